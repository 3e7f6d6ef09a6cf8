// list_name.cpp: folding, comparing and decoding item names.
#include "lists/list_name.h"

#include "host_types.h"

#include <algorithm>
#include <cstring>

namespace duv {

namespace {
// Only the 26 ASCII lower-case letters change. A byte above 0x7F falls outside the range whether
// char is signed or not, so it passes through as it is.
char fold_byte(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

// The result is a view into the caller's bytes. Only the space character is dropped, not tabs or
// NULs; an all-blank name gives an empty view.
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
    // Tested before the loop below writes, since bytes_ holds only kMaxNameLength characters. An
    // over-long name leaves size_ at 0 and valid_ false, while an empty name is valid with an
    // empty view.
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

// Only name is trimmed and folded here. The other side must already be in folded form, or equal
// names would compare as different.
bool same_as_folded(std::string_view name, std::string_view folded)
{
    name = significant_name(name);
    if (name.size() != folded.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (fold_byte(name[i]) != folded[i]) return false;
    return true;
}

namespace {

// Eight bytes at a time: names are short, and this runs for every lookup and
// every item stored.
constexpr uint64_t kMix = 0xFF51AFD7ED558CCDull;
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// The word with its ASCII lower-case letters upper-cased (fold_byte on each byte).
uint64_t fold_word(uint64_t word)
{
    const uint64_t ascii = ~word & kHighBits;                   // bytes below 0x80
    // With the high bits cleared, the additions below cannot carry into the next byte: 0x7F + 0x1F
    // is 0x9E at most.
    const uint64_t seven = word & ~kHighBits;
    const uint64_t from_a = seven + (0x80 - 'a') * kOnes;        // high bit: byte >= 'a'
    // Adds 5 to each byte: 'z' (0x7A) gives 0x7F and keeps the high bit clear, '{' (0x7B) gives
    // 0x80 and sets it.
    const uint64_t past_z = seven + (0x80 - 'z' - 1) * kOnes;    // high bit: byte > 'z'
    const uint64_t lower = from_a & ~past_z & ascii;
    return word - (lower >> 2);                                  // 0x80 >> 2 == 0x20
}

template <bool Fold>
uint32_t fingerprint_of(const char *bytes, size_t size)
{
    // The size goes into the start value because the last word is padded with zero bytes, which
    // alone would not tell a short name from one ending in NULs.
    uint64_t h = (size + 1) * 0x9E3779B97F4A7C15ull;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ (Fold ? fold_word(word) : word)) * kMix;
    }
    if (i < size) {
        uint64_t word = 0;  // the last bytes; a loop, not a call to memcpy
        for (size_t k = 0; i + k < size; ++k)
            word |= uint64_t{static_cast<unsigned char>(bytes[i + k])} << (8 * k);
        h = (h ^ (Fold ? fold_word(word) : word)) * kMix;
    }
    h ^= h >> 29;
    const uint32_t fingerprint = static_cast<uint32_t>(h ^ (h >> 32));
    // 0 is reserved for "no name", so a hash that comes out as 0 becomes 1.
    return fingerprint ? fingerprint : 1;
}

}  // namespace

uint32_t folded_fingerprint(std::string_view folded)
{
    return fingerprint_of<false>(folded.data(), folded.size());
}

uint32_t name_fingerprint(std::string_view name)
{
    const std::string_view significant = significant_name(name);
    if (significant.empty() || significant.size() > kMaxNameLength) return 0;
    return fingerprint_of<true>(significant.data(), significant.size());
}

std::string_view stored_name(std::string_view name)
{
    // "AB" with 40 blanks keeps 32 bytes; "AB" with 3 blanks keeps all 5.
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
    // out is written only after this check, and then borrows the caller's bytes.
    if (!name_fits(given)) return HOST_E_RANGE;
    out = given;
    return HOST_OK;
}

}  // namespace duv
