// fonts.cpp: the font registry (handles by description, reference counted) and the default description.
#include "gfx/fonts.h"

#include "gfx/pango_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace duv {

namespace {

constexpr int32_t kFamilySans = 2;
constexpr int32_t kWeightNormal = 400;
constexpr int32_t kWidthNormal = 5;

// Blanks the whole field first, so a short text leaves no old bytes behind. A text longer than N
// is cut to N bytes, and no NUL is added: readers must go by the field's size.
template <size_t N>
void set_padded(char (&field)[N], std::string_view text)
{
    std::memset(field, ' ', N);
    std::memcpy(field, text.data(), std::min(N, text.size()));
}

// The view points into the field and is valid only as long as the field is. Only trailing padding
// goes; a field of nothing but padding gives an empty view.
template <size_t N>
std::string_view unpadded(const char (&field)[N])
{
    std::string_view text(field, N);
    // The explicit length 2 keeps the NUL in the set; without it the literal would end at the
    // blank.
    size_t end = text.find_last_not_of(std::string_view(" \0", 2));
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// Changes only a to z, independent of the locale; other bytes pass through.
std::string upper_ascii(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// One string per distinct description (the same test as same_font_desc):
// every field, texts unpadded and length-prefixed so that no two differ only
// in where one field ends.
std::string key_of(const host_font_desc &desc)
{
    std::string key;
    auto text = [&](std::string_view t) {
        // The texts "ab", "c" give "2:ab1:c", while "a", "bc" give "1:a2:bc".
        key += std::to_string(t.size());
        key += ':';
        key += t;
    };
    auto number = [&](auto n) {
        key += std::to_string(n);
        key += ';';
    };
    // Only the name ignores case; the other three texts must match exactly.
    text(upper_ascii(unpadded(desc.name)));
    text(unpadded(desc.option));
    text(unpadded(desc.file));
    text(unpadded(desc.priority));
    number(desc.family);
    number(desc.charset);
    number(desc.style);
    number(desc.weight);
    number(desc.width);
    number(desc.port);
    // The size enters by its exact bits, since decimal text could round two close sizes to one
    // key.
    uint64_t bits = 0;
    std::memcpy(&bits, &desc.points, sizeof bits);
    number(bits);
    return key;
}

// What a handle draws with: an installed family and a usable size.
host_font_desc realised_desc(const host_font_desc &asked)
{
    host_font_desc realised = asked;
    set_padded(realised.name, pango_family_for(asked));
    // NaN passes the <= 0 test, so isfinite has to catch it, along with the infinities.
    if (!std::isfinite(realised.points) || realised.points <= 0) realised.points = kDefaultFontPoints;
    return realised;
}

}  // namespace

host_font_desc default_font_desc()
{
    host_font_desc desc{};
    set_padded(desc.name, kDefaultFontFamily);
    set_padded(desc.option, "");
    set_padded(desc.file, "");
    set_padded(desc.priority, "");
    desc.family = kFamilySans;
    desc.points = kDefaultFontPoints;
    desc.weight = kWeightNormal;
    desc.width = kWidthNormal;
    return desc;
}

bool same_font_desc(const host_font_desc &a, const host_font_desc &b)
{
    return key_of(a) == key_of(b);
}

// Equal descriptions share one handle, and each call adds a reference that needs its own release.
// The registry keeps ownership of the record.
host_font *FontRegistry::realise(const host_font_desc &desc)
{
    std::string key = key_of(desc);
    if (auto found = by_key_.find(key); found != by_key_.end()) {
        ++found->second->references;
        return found->second.get();
    }
    auto font = std::make_unique<host_font>();
    font->desc = desc;
    font->realised = realised_desc(desc);
    font->references = 1;
    host_font *handle = font.get();
    // Goes first, while the key is still intact; the next insertion moves it away. Should that one
    // throw, this entry is taken out again so both maps hold the same handles.
    by_handle_.emplace(handle, key);
    try {
        by_key_.emplace(std::move(key), std::move(font));
    } catch (...) {
        by_handle_.erase(handle);
        throw;
    }
    return handle;
}

// Looks the pointer up before reading through it, so null or an unknown handle gets HOST_E_RANGE.
// With two references, the first release leaves one and keeps the font; the second removes it.
int32_t FontRegistry::release(const host_font *font)
{
    auto found = by_handle_.find(font);
    if (found == by_handle_.end()) return HOST_E_RANGE;
    auto entry = by_key_.find(found->second);
    if (entry != by_key_.end() && --entry->second->references > 0) return HOST_OK;
    // Frees the record, so `font` dangles from here on; the handle entry is erased through its
    // iterator.
    if (entry != by_key_.end()) by_key_.erase(entry);
    by_handle_.erase(found);
    return HOST_OK;
}

int32_t FontRegistry::references(const host_font *font) const
{
    return live(font) ? font->references : 0;
}

// Frees every font whatever its count, so handles still held elsewhere dangle.
void FontRegistry::reset()
{
    by_handle_.clear();
    by_key_.clear();
}

// Checks that the handle is live before reading it. A reference into a live font lasts only until
// that font is freed; the fallback, built on first need, stays until exit.
const host_font_desc &drawn_font_desc(const host_font *font)
{
    if (font && fonts().live(font)) return font->realised;
    static const host_font_desc fallback = default_font_desc();
    return fallback;
}

FontRegistry &fonts()
{
    // Never destroyed: devices and widgets may release fonts during exit.
    static auto *registry = new FontRegistry;
    return *registry;
}

}  // namespace duv
