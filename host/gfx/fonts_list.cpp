// fonts_list.cpp: font descriptions to and from host lists (item names in fonts.h).
#include "gfx/fonts.h"

#include "lists/list_store.h"
#include "lists/missing.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

namespace duv {

namespace {

// Turns a font description into a host list and back. Writing creates a list in the shared store,
// sets one item per field with the padding of texts removed, and destroys the list again if a step
// throws. Reading starts from a local copy of the default description and lets a DescReader
// overwrite the fields whose items are usable. The reader remembers its first error and looks
// nothing up after it, so the status is checked once, after the last field, and only then is the
// copy handed out.
template <size_t N>
std::string_view unpadded(const char (&field)[N])
{
    std::string_view text(field, N);
    // The explicit length 2 puts the NUL into the set; without it the literal would end there and
    // only blanks would be stripped.
    size_t end = text.find_last_not_of(std::string_view(" \0", 2));
    // A field of nothing but padding finds no end and gives an empty view. "Ab" followed by blanks
    // ends at index 1 and gives two characters.
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// Reads items into description fields; the first bad item stops it.
class DescReader {
public:
    explicit DescReader(const host_list &list) : list_(list) {}
    int32_t status() const { return status_; }

    template <size_t N>
    void text(std::string_view name, char (&field)[N])
    {
        const ListItem *item = find(name);
        if (!item) return;
        if (item->value.kind != ItemKind::character) return fail(HOST_E_TYPE);
        const std::string_view value = item->value.text;
        // A text of exactly N bytes fits, because no terminator is stored; a shorter one is
        // followed by the blanks written first.
        if (value.size() > N) return fail(HOST_E_RANGE);
        std::memset(field, ' ', N);
        std::memcpy(field, value.data(), value.size());
    }

    void whole(std::string_view name, int32_t &field)
    {
        double value = 0;
        if (!number(name, value)) return;
        // The range is tested before the cast, since converting a double that does not fit int32_t
        // is undefined. 2.5 fails because it truncates to 2, 3e9 is whole but too large, and a NaN
        // fails because it differs from itself.
        if (value != std::trunc(value) || value < std::numeric_limits<int32_t>::min() ||
            value > std::numeric_limits<int32_t>::max())
            return fail(HOST_E_RANGE);
        field = static_cast<int32_t>(value);
    }

    void real(std::string_view name, double &field)
    {
        double value = 0;
        if (number(name, value)) field = value;
    }

private:
    const ListItem *find(std::string_view name)
    {
        // After an error every later item looks absent, so the remaining reads leave their fields
        // alone.
        return status_ == HOST_OK ? list_.find_item(name) : nullptr;
    }

    // False when the item is absent, missing-valued or bad.
    bool number(std::string_view name, double &value)
    {
        const ListItem *item = find(name);
        if (!item) return false;
        if (item->value.kind != ItemKind::numeric) {
            fail(HOST_E_TYPE);
            return false;
        }
        if (is_missing(item->value.number)) return false;
        value = item->value.number;
        return true;
    }

    void fail(int32_t code)
    {
        if (status_ == HOST_OK) status_ = code;
    }

    const host_list &list_;
    int32_t status_ = HOST_OK;
};

}  // namespace

host_list_id font_desc_to_list(const host_font_desc &desc)
{
    ListStore &store = lists();
    const host_list_id id = store.create();
    if (id == 0) throw std::bad_alloc();
    host_list *list = store.get(id);
    try {
        list->set("NAME", ItemValue::of_text(unpadded(desc.name)));
        list->set("OPTION", ItemValue::of_text(unpadded(desc.option)));
        list->set("FAMILY", ItemValue::of_number(desc.family));
        list->set("FILE", ItemValue::of_text(unpadded(desc.file)));
        list->set("CHARSET", ItemValue::of_number(desc.charset));
        list->set("POINTS", ItemValue::of_number(desc.points));
        list->set("STYLE", ItemValue::of_number(desc.style));
        list->set("WEIGHT", ItemValue::of_number(desc.weight));
        list->set("WIDTH", ItemValue::of_number(desc.width));
        list->set("PRIORITY", ItemValue::of_text(unpadded(desc.priority)));
        list->set("PORT", ItemValue::of_number(desc.port));
    } catch (...) {
        // The id has not been returned yet, so no caller could destroy the half-filled list.
        store.destroy(id);
        throw;
    }
    return id;
}

int32_t font_desc_from_list(const host_list &list, host_font_desc &out)
{
    host_font_desc desc = default_font_desc();
    DescReader read(list);
    read.text("NAME", desc.name);
    read.text("OPTION", desc.option);
    read.whole("FAMILY", desc.family);
    read.text("FILE", desc.file);
    read.whole("CHARSET", desc.charset);
    read.real("POINTS", desc.points);
    read.whole("STYLE", desc.style);
    read.whole("WEIGHT", desc.weight);
    read.whole("WIDTH", desc.width);
    read.text("PRIORITY", desc.priority);
    read.whole("PORT", desc.port);
    if (read.status() != HOST_OK) return read.status();
    out = desc;
    return HOST_OK;
}

}  // namespace duv
