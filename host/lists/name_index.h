// name_index.h: the first item of each name of a long list, found by name.
//
// One flat table of item positions (open addressing, linear probing), filed
// under the names' fingerprints: nothing is allocated per name, and a name
// is compared with the item itself only where the fingerprints agree. The
// list keeps the fingerprints (one per item, 0 for no name) and says which
// names are the same; the index keeps positions only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace duv {

class NameIndex {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    // Every call is given the list's fingerprints (`fingerprints[p]` is the
    // fingerprint of the item at position p), wherever they lie now.

    // The position filed for a name of that fingerprint for which `same`
    // (given a position) holds, or npos.
    template <class Same>
    size_t find(uint32_t fingerprint, const uint32_t *fingerprints, Same &&same) const
    {
        if (slots_.empty()) return npos;
        for (size_t s = fingerprint & mask();; s = (s + 1) & mask()) {
            const uint32_t filed = slots_[s];
            if (filed == kEmpty) return npos;
            if (fingerprints[filed - 1] == fingerprint && same(filed - 1)) return filed - 1;
        }
    }

    // Files `position` unless a position of the same name is filed already:
    // the first of each name stays. Throws std::bad_alloc, leaving the index
    // as it was.
    template <class Same>
    void add(size_t position, const uint32_t *fingerprints, Same &&same)
    {
        if (position >= std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();  // filed as position + 1
        if ((count_ + 1) * 2 > slots_.size()) grow(fingerprints);
        const uint32_t fingerprint = fingerprints[position];
        size_t s = fingerprint & mask();
        for (; slots_[s] != kEmpty; s = (s + 1) & mask())
            if (fingerprints[slots_[s] - 1] == fingerprint && same(slots_[s] - 1)) return;
        slots_[s] = static_cast<uint32_t>(position + 1);
        ++count_;
    }

    // Takes `position` out when it is filed (it holds the only item of its
    // name left), keeping every other position findable.
    void remove(size_t position, const uint32_t *fingerprints);

    // Room for `names` names without growing; throws std::bad_alloc.
    void reserve(size_t names, const uint32_t *fingerprints);
    size_t size() const { return count_; }
    void clear();

private:
    static constexpr uint32_t kEmpty = 0;  // slots hold position + 1
    size_t mask() const { return slots_.size() - 1; }
    void grow(const uint32_t *fingerprints);
    void refile(size_t capacity, const uint32_t *fingerprints);

    std::vector<uint32_t> slots_;
    size_t count_ = 0;
};

}  // namespace duv
