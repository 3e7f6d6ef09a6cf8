// colors.cpp: the colour table: numbering, reference counts and reuse of colour numbers.
#include "gfx/colors.h"

#include <algorithm>

namespace duv {

host_color ColorTable::allocate(Rgb8 rgb)
{
    if (auto found = by_rgb_.find(key(rgb)); found != by_rgb_.end()) {
        ++entries_[found->second - 1].references;
        return found->second;
    }
    if (free_.empty() && entries_.size() >= kMaxColor) return HOST_NO_COLOR;
    // Everything that can throw happens before the table changes.
    if (free_.empty() && entries_.size() == entries_.capacity())
        entries_.reserve(std::max<size_t>(16, 2 * entries_.size()));
    auto slot = by_rgb_.emplace(key(rgb), HOST_NO_COLOR).first;
    host_color color = take_number();
    entries_[color - 1] = Entry{rgb, 1};
    slot->second = color;
    return color;
}

// Reuses the lowest released number, else extends the table by one.
host_color ColorTable::take_number()
{
    if (!free_.empty()) {
        host_color color = *free_.begin();
        free_.erase(free_.begin());
        return color;
    }
    entries_.emplace_back();
    return static_cast<host_color>(entries_.size());
}

int32_t ColorTable::release(host_color color)
{
    const Entry *live = live_entry(color);
    if (!live) return HOST_E_RANGE;
    Entry &entry = entries_[color - 1];
    if (--entry.references > 0) return HOST_OK;
    by_rgb_.erase(key(entry.rgb));
    try {
        free_.insert(color);
    } catch (...) {
        // Without room to remember it the number is simply not reused.
    }
    return HOST_OK;
}

const ColorTable::Entry *ColorTable::live_entry(host_color color) const
{
    if (color == 0 || color > entries_.size()) return nullptr;
    const Entry &entry = entries_[color - 1];
    return entry.references > 0 ? &entry : nullptr;
}

std::optional<Rgb8> ColorTable::rgb8(host_color color) const
{
    const Entry *entry = live_entry(color);
    if (!entry) return std::nullopt;
    return entry->rgb;
}

uint32_t ColorTable::references(host_color color) const
{
    const Entry *entry = live_entry(color);
    return entry ? entry->references : 0;
}

void ColorTable::reset()
{
    entries_.clear();
    by_rgb_.clear();
    free_.clear();
    approximate_ = false;
}

ColorTable &colors()
{
    static ColorTable table;
    return table;
}

}  // namespace duv
