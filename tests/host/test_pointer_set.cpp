// test_pointer_set.cpp: the flat pointer sets against std::set, through inserts, erases
// (tombstones), re-inserts and growth, for pointers spread by a hash and for records
// whose slots follow their addresses, with address patterns that crowd a table's runs.
#include "core/pointer_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

const void *at(uintptr_t address) { return reinterpret_cast<const void *>(address); }

struct AddressPattern {
    std::string name;
    std::vector<const void *> addresses;
};

// Pointers are only stored and compared, never followed: made-up addresses will do.
std::vector<AddressPattern> patterns()
{
    std::vector<AddressPattern> all;
    AddressPattern dense{"records_side_by_side", {}};  // 128-byte records in one run of memory
    for (uintptr_t i = 0; i < 5000; ++i) dense.addresses.push_back(at(0x10000000 + i * 128));
    all.push_back(dense);
    AddressPattern pages{"page_starts", {}};  // the same low bits, many pages
    for (uintptr_t i = 0; i < 3000; ++i) pages.addresses.push_back(at(0x20000000 + i * 4096));
    all.push_back(pages);
    AddressPattern far{"far_apart", {}};  // addresses a power of two apart
    for (uintptr_t i = 0; i < 2000; ++i) far.addresses.push_back(at(0x40000000 + (i << 20)));
    all.push_back(far);
    AddressPattern scattered{"scattered", {}};
    std::mt19937_64 random(11);
    for (int i = 0; i < 4000; ++i) scattered.addresses.push_back(at((random() & 0x7FFFFFFFFF80ull) | 0x80));
    all.push_back(scattered);
    return all;
}

template <class Set>
void check_against_reference(const AddressPattern &pattern)
{
    SCOPED_TRACE(pattern.name);
    Set set;
    std::set<const void *> reference;
    std::mt19937 random(5);
    const auto &addresses = pattern.addresses;
    for (int step = 0; step < 40000; ++step) {
        const void *p = addresses[random() % addresses.size()];
        switch (random() % 4) {
        case 0:
        case 1:
            set.insert(p);
            reference.insert(p);
            break;
        case 2:
            ASSERT_EQ(set.erase(p), reference.erase(p) == 1);
            break;
        default:
            ASSERT_EQ(set.contains(p), reference.count(p) == 1);
        }
        ASSERT_EQ(set.size(), reference.size());
    }
    for (const void *p : addresses) ASSERT_EQ(set.contains(p), reference.count(p) == 1);
    size_t visited = 0;
    set.for_each([&](const void *p) {
        ++visited;
        EXPECT_EQ(reference.count(p), 1u);
    });
    EXPECT_EQ(visited, reference.size());
    EXPECT_FALSE(set.contains(nullptr));
    set.clear();
    EXPECT_EQ(set.size(), 0u);
    EXPECT_FALSE(set.contains(addresses.front()));
}

TEST(PointerSet, AgreesWithAReferenceSetForEveryAddressPattern)
{
    for (const AddressPattern &pattern : patterns()) {
        check_against_reference<duv::PointerSet>(pattern);
        check_against_reference<duv::BasicPointerSet<7>>(pattern);
    }
}

}  // namespace
