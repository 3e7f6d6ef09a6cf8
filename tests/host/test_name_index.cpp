// test_name_index.cpp: the flat index of a long list's names, with fingerprints chosen to
// collide, so that runs of taken slots wrap around the table and removals must close gaps.
#include "lists/name_index.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <vector>

namespace {

// Items are name numbers; a name's fingerprint is one of a few values whose home slots
// sit at both ends of the smallest table.
struct Items {
    std::vector<int> names;
    std::vector<uint32_t> fingerprints;

    static uint32_t fingerprint_of(int name)
    {
        static const uint32_t homes[] = {1, 126, 127, 0x80000001u, 0x7F};
        return homes[name % 5];
    }
    void append(int name)
    {
        names.push_back(name);
        fingerprints.push_back(fingerprint_of(name));
    }
};

// The index keeps the first position filed for each name; a removed one is
// forgotten, and the next item of its name is filed in its place.
TEST(NameIndex, FindsTheFirstOfEachNameThroughAddsAndRemovals)
{
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        Items items;
        duv::NameIndex index;
        std::map<int, size_t> first;  // name -> first position, the reference
        auto file = [&](size_t p) {
            index.add(p, items.fingerprints.data(), [&](size_t q) { return items.names[q] == items.names[p]; });
            first.try_emplace(items.names[p], p);
        };
        for (int step = 0; step < 400; ++step) {
            if (!first.empty() && random() % 3 == 0) {
                // A filed position leaves, wherever it sits in its run of slots.
                auto it = std::next(first.begin(), static_cast<long>(random() % first.size()));
                index.remove(it->second, items.fingerprints.data());
                first.erase(it);
            } else {
                items.append(static_cast<int>(random() % 60));
                file(items.names.size() - 1);
            }
            ASSERT_EQ(index.size(), first.size()) << "round " << round << " step " << step;
            for (int name = 0; name < 60; ++name) {
                auto it = first.find(name);
                const size_t expected = it == first.end() ? duv::NameIndex::npos : it->second;
                const size_t found = index.find(Items::fingerprint_of(name), items.fingerprints.data(),
                                                [&](size_t q) { return items.names[q] == name; });
                ASSERT_EQ(found, expected) << "round " << round << " step " << step << " name " << name;
            }
        }
    }
}

}  // namespace
