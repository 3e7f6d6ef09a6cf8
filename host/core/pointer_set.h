// pointer_set.h: a set of pointers kept in one flat table (open addressing, linear probing):
// the host's tests that a handle it gave out is alive (lists, row buffers), which every call
// on one makes, and a pool's record of the blocks it handed out. No node is allocated per
// pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace duv {

// kApartLog2: 0 for pointers to anything; n when the set holds pointers to
// records at least 2^n bytes long. Records made one after another mostly lie
// side by side in memory and are looked up again in the order they were
// made (the lists of a file as it is read, then as the widget reads them):
// spread over the table by a hash, each lookup missed the cache once. Given
// their size, the records of one stretch of memory (kStretchLog2) take a run
// of slots of their own, so a walk in that order finds its slots in cache;
// the stretches are spread over the table by a hash. A run has a slot for
// every half record, so even records packed back to back fill at most every
// other slot of it: where two stretches' runs overlap, the records of one
// mostly find the free slots between the other's. (With a slot a record,
// packed records filled their run solid, and a lookup where two runs met
// stepped over the rest of the other: some fifty slots a lookup with the
// table three quarters full.)
template <unsigned kApartLog2 = 0>
class BasicPointerSet {
public:
    bool contains(const void *p) const
    {
        if (!p || slots_.empty()) return false;
        for (size_t i = slot_of(p);; i = (i + 1) & mask()) {
            if (slots_[i] == p) return true;
            if (slots_[i] == nullptr) return false;
        }
    }

    // Adds p (not null). Throws std::bad_alloc, leaving the set as it was.
    void insert(const void *p)
    {
        if (contains(p)) return;
        if ((used_ + 1) * 4 > slots_.size() * 3) rehash(live_ * 2 + 16);
        size_t i = slot_of(p);
        while (slots_[i] != nullptr && slots_[i] != tombstone()) i = (i + 1) & mask();
        if (slots_[i] == nullptr) ++used_;
        slots_[i] = p;
        ++live_;
    }

    bool erase(const void *p)
    {
        if (!p || slots_.empty()) return false;
        for (size_t i = slot_of(p);; i = (i + 1) & mask()) {
            if (slots_[i] == nullptr) return false;
            if (slots_[i] != p) continue;
            slots_[i] = tombstone();
            --live_;
            return true;
        }
    }

    void clear()
    {
        slots_.clear();
        used_ = live_ = 0;
    }

    size_t size() const { return live_; }

    template <class Visit>
    void for_each(Visit &&visit) const
    {
        for (const void *p : slots_)
            if (p != nullptr && p != tombstone()) visit(p);
    }

private:
    // Erased slots keep probe chains going; no list lives at this address.
    static const void *tombstone() { return reinterpret_cast<const void *>(uintptr_t{1}); }
    size_t mask() const { return slots_.size() - 1; }

    static constexpr unsigned kStretchLog2 = 14;
    static constexpr unsigned kSlotLog2 = kApartLog2 > 0 ? kApartLog2 - 1 : 0;  // bytes of a stretch a slot stands for
    static_assert(kApartLog2 < kStretchLog2, "a stretch holds more than one record");

    static uint64_t mix(uint64_t x) { return (x * 0x9E3779B97F4A7C15ull) >> 32; }

    size_t slot_of(const void *p) const
    {
        const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
        if constexpr (kApartLog2 == 0) {
            return static_cast<size_t>(mix(address)) & mask();
        } else {
            constexpr unsigned kRunLog2 = kStretchLog2 - kSlotLog2;
            const uint64_t place = (address >> kSlotLog2) & ((uint64_t{1} << kRunLog2) - 1);
            return static_cast<size_t>((mix(address >> kStretchLog2) << kRunLog2) | place) & mask();
        }
    }

    // A table of a power-of-two size at least `wanted`, holding the live
    // pointers only.
    void rehash(size_t wanted)
    {
        size_t capacity = 16;
        while (capacity < wanted * 2) capacity *= 2;
        std::vector<const void *> old(capacity, nullptr);
        old.swap(slots_);
        used_ = live_ = 0;
        for (const void *p : old)
            if (p != nullptr && p != tombstone()) {
                size_t i = slot_of(p);
                while (slots_[i] != nullptr) i = (i + 1) & mask();
                slots_[i] = p;
                ++used_;
                ++live_;
            }
    }

    std::vector<const void *> slots_;  // null: empty; tombstone(): erased
    size_t used_ = 0;                  // slots not empty (live or erased)
    size_t live_ = 0;
};

using PointerSet = BasicPointerSet<>;

}  // namespace duv
