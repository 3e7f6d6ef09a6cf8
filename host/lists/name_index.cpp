// name_index.cpp: growing the name index and taking positions out of it.
#include "lists/name_index.h"


namespace duv {

void NameIndex::grow(const uint32_t *fingerprints)
{
    refile(slots_.empty() ? 128 : slots_.size() * 2, fingerprints);
}

void NameIndex::reserve(size_t names, const uint32_t *fingerprints)
{
    size_t capacity = slots_.empty() ? 128 : slots_.size();
    while (names * 2 > capacity) capacity *= 2;
    if (capacity != slots_.size()) refile(capacity, fingerprints);
}

// Every filed position again, in a table of `capacity` slots (a power of two).
void NameIndex::refile(size_t capacity, const uint32_t *fingerprints)
{
    std::vector<uint32_t> slots(capacity, kEmpty);
    const size_t mask = capacity - 1;
    for (uint32_t filed : slots_) {
        if (filed == kEmpty) continue;
        size_t s = fingerprints[filed - 1] & mask;
        while (slots[s] != kEmpty) s = (s + 1) & mask;
        slots[s] = filed;
    }
    slots_.swap(slots);
}

// Linear probing without markers for taken-out slots: the positions after
// the freed slot in its run move back where their own probe would reach
// them first.
void NameIndex::remove(size_t position, const uint32_t *fingerprints)
{
    if (slots_.empty()) return;
    size_t hole = fingerprints[position] & mask();
    for (;; hole = (hole + 1) & mask()) {
        if (slots_[hole] == kEmpty) return;
        if (slots_[hole] == position + 1) break;
    }
    for (size_t s = (hole + 1) & mask(); slots_[s] != kEmpty; s = (s + 1) & mask()) {
        const size_t home = fingerprints[slots_[s] - 1] & mask();
        // The entry at s may fill the hole when its home is not in (hole, s].
        const bool reachable = hole <= s ? (home <= hole || home > s) : (home <= hole && home > s);
        if (!reachable) continue;
        slots_[hole] = slots_[s];
        hole = s;
    }
    slots_[hole] = kEmpty;
    --count_;
}

// The table goes too: a list that drops its index again and again should not
// clear a large table each time, and a rebuild sizes it anew.
void NameIndex::clear()
{
    std::vector<uint32_t>().swap(slots_);
    count_ = 0;
}

}  // namespace duv
