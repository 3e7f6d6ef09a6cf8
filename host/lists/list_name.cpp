// list_name.cpp: folding, comparing and decoding item names.
#include "lists/list_name.h"

#include "host_types.h"

#include <algorithm>
#include <cstring>

namespace duv {

namespace {
char fold_byte(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

std::string_view significant_name(std::string_view name)
{
    size_t end = name.size();
    while (end > 0 && name[end - 1] == ' ') --end;
    return name.substr(0, end);
}

std::string fold_name(std::string_view name)
{
    std::string folded(significant_name(name));
    for (char &c : folded) c = fold_byte(c);
    return folded;
}

FoldedName::FoldedName(std::string_view name)
{
    std::string_view significant = significant_name(name);
    if (significant.size() > kMaxNameLength) return;
    for (char c : significant) bytes_[size_++] = fold_byte(c);
    valid_ = true;
}

bool same_name(std::string_view a, std::string_view b)
{
    a = significant_name(a);
    b = significant_name(b);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold_byte(a[i]) != fold_byte(b[i])) return false;
    return true;
}

bool same_as_folded(std::string_view name, std::string_view folded)
{
    name = significant_name(name);
    if (name.size() != folded.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (fold_byte(name[i]) != folded[i]) return false;
    return true;
}

uint32_t folded_fingerprint(std::string_view folded)
{
    // Eight bytes at a time: names are short, and this runs for every lookup.
    constexpr uint64_t kMix = 0xFF51AFD7ED558CCDull;
    uint64_t h = (folded.size() + 1) * 0x9E3779B97F4A7C15ull;
    size_t i = 0;
    for (; i + 8 <= folded.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, folded.data() + i, 8);
        h = (h ^ word) * kMix;
    }
    if (i < folded.size()) {
        uint64_t word = 0;  // the last bytes; a loop, not a call to memcpy
        for (size_t k = 0; i + k < folded.size(); ++k)
            word |= uint64_t{static_cast<unsigned char>(folded[i + k])} << (8 * k);
        h = (h ^ word) * kMix;
    }
    h ^= h >> 29;
    const uint32_t fingerprint = static_cast<uint32_t>(h ^ (h >> 32));
    return fingerprint ? fingerprint : 1;
}

uint32_t name_fingerprint(std::string_view name)
{
    const FoldedName folded(name);
    if (!folded.valid() || folded.view().empty()) return 0;
    return folded_fingerprint(folded.view());
}

std::string_view stored_name(std::string_view name)
{
    return name.substr(0, std::max(significant_name(name).size(), std::min(name.size(), kMaxNameLength)));
}

int32_t name_argument(const char *name, int32_t length, std::string_view &out)
{
    if (length < 0 && length != HOST_NAME_NUL) return HOST_E_RANGE;
    if (!name) {
        if (length > 0) return HOST_E_RANGE;
        out = {};
        return HOST_OK;
    }
    std::string_view given = length == HOST_NAME_NUL ? std::string_view(name, std::strlen(name))
                                                     : std::string_view(name, static_cast<size_t>(length));
    if (!name_fits(given)) return HOST_E_RANGE;
    out = given;
    return HOST_OK;
}

}  // namespace duv
