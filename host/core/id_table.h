// id_table.h: records by positive integer id in one flat table (open addressing, linear
// probing): the host's lists by their ids, which every call naming a list by id looks up.
// No node is allocated per record, and a lookup reads one slot in the common case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace duv {

template <class Record>
class IdTable {
public:
    // The record of that id, or null.
    Record *get(int32_t id) const
    {
        if (id <= 0 || slots_.empty()) return nullptr;
        for (size_t i = slot_of(id);; i = (i + 1) & mask()) {
            if (slots_[i].id == id) return slots_[i].record;
            if (slots_[i].id == kEmpty) return nullptr;
        }
    }

    // Files `record` (not null) under `id` (positive, not filed yet).
    // Throws std::bad_alloc, leaving the table as it was.
    void insert(int32_t id, Record *record)
    {
        if ((used_ + 1) * 4 > slots_.size() * 3) rehash(live_ * 2 + 16);
        size_t i = slot_of(id);
        while (slots_[i].id > 0) i = (i + 1) & mask();
        if (slots_[i].id == kEmpty) ++used_;
        slots_[i] = Slot{id, record};
        ++live_;
    }

    // Takes the record of that id out of the table; null when there is none.
    Record *erase(int32_t id)
    {
        if (id <= 0 || slots_.empty()) return nullptr;
        for (size_t i = slot_of(id);; i = (i + 1) & mask()) {
            if (slots_[i].id == kEmpty) return nullptr;
            if (slots_[i].id != id) continue;
            Record *record = slots_[i].record;
            slots_[i] = Slot{kErased, nullptr};  // keeps probe chains going
            --live_;
            return record;
        }
    }

    size_t size() const { return live_; }

    template <class Visit>
    void for_each(Visit &&visit) const
    {
        for (const Slot &slot : slots_)
            if (slot.id > 0) visit(slot.id, slot.record);
    }

    void clear()
    {
        slots_.clear();
        used_ = live_ = 0;
    }

private:
    static constexpr int32_t kEmpty = 0;
    static constexpr int32_t kErased = -1;
    struct Slot {
        int32_t id = kEmpty;
        Record *record = nullptr;
    };

    size_t mask() const { return slots_.size() - 1; }
    // Ids are handed out one after another and mostly looked up in that
    // order: by the id itself they sit side by side and never collide
    // while fewer than the slots are live.
    size_t slot_of(int32_t id) const { return static_cast<uint32_t>(id) & mask(); }

    // A table of a power-of-two size at least twice `wanted`, holding the
    // live records only.
    void rehash(size_t wanted)
    {
        size_t capacity = 16;
        while (capacity < wanted * 2) capacity *= 2;
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        used_ = live_ = 0;
        for (const Slot &slot : old)
            if (slot.id > 0) {
                size_t i = slot_of(slot.id);
                while (slots_[i].id != kEmpty) i = (i + 1) & mask();
                slots_[i] = slot;
                ++used_;
                ++live_;
            }
    }

    std::vector<Slot> slots_;
    size_t used_ = 0;  // slots not empty (live or erased)
    size_t live_ = 0;
};

}  // namespace duv
