// names_ops.cpp: table 8, names and national language: storage-name parsing,
// formatting, number reading, case conversion.
#include "core/host.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace duv {

// The upper-case table of the host's code page (Latin-1): ASCII letters and
// the accented letters of Latin-1 map to their capitals; 0xDF and 0xFF have
// none.
const uint8_t *upper_case_table()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // pointer.
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = static_cast<uint8_t>(b);
        for (int b = 'a'; b <= 'z'; ++b) t[b] = static_cast<uint8_t>(b - 32);
        // Capitals lie 32 below their small letters, so 0xE9 becomes 0xC9. 0xF7 is the division
        // sign, and shifting it would give the multiplication sign 0xD7.
        for (int b = 0xE0; b <= 0xFE; ++b)
            if (b != 0xF7) t[b] = static_cast<uint8_t>(b - 32);
        return t;
    }();
    return table.data();
}

namespace {

bool valid_part(std::string_view part, size_t max)
{
    if (part.empty() || part.size() > max) return false;
    // The character functions of the C library are undefined for negative values, which a plain
    // char above 0x7F can have.
    const unsigned char first = static_cast<unsigned char>(part[0]);
    if (!(std::isalpha(first) || first == '_')) return false;
    for (char c : part) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || u == '_')) return false;
    }
    return true;
}

void put_field(char *field, size_t width, std::string_view part)
{
    if (!field) return;
    // Fields are blank-padded and carry no terminator: "abc" in a width of 8 becomes ABC and five
    // blanks. An empty part blanks the whole field, and a null field is skipped.
    std::memset(field, ' ', width);
    for (size_t i = 0; i < part.size() && i < width; ++i)
        field[i] = static_cast<char>(upper_case_table()[static_cast<uint8_t>(part[i])]);
}

// Zero bytes are stripped only at the end, where a counted length may include a terminator.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

}  // namespace
}  // namespace duv

namespace duv::ops {

int32_t host_name_split(const char *name, int32_t length, char *library8, char *catalog32, char *entry32,
                        char *type8, int32_t *levels)
{
    if (!name || (length < 0 && length != HOST_NAME_NUL)) return HOST_E_RANGE;
    const size_t n = length == HOST_NAME_NUL ? std::strlen(name) : static_cast<size_t>(length);
    std::string_view text = trim(std::string_view(name, n));
    std::string_view parts[4];
    int count = 0;
    while (true) {
        const size_t dot = text.find('.');
        // Tested before a part is stored, so a fifth part is refused instead of running past the
        // array. "a.b.c.d" leaves the loop at its last part with count 4.
        if (count == 4) return HOST_E_BADNAME;
        parts[count++] = text.substr(0, dot);
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    static const size_t widths[4] = {8, 32, 32, 8};
    // All parts are checked before any field is written, so a bad name leaves the caller's buffers
    // untouched. An empty part, as in "a..b", fails here too.
    for (int i = 0; i < count; ++i)
        if (!valid_part(parts[i], widths[i])) return HOST_E_BADNAME;
    char *fields[4] = {library8, catalog32, entry32, type8};
    // Parts fill the fields from the left: "a.b" puts A in library8 and B in catalog32, blanks the
    // other two and gives 2 levels.
    for (int i = 0; i < 4; ++i) put_field(fields[i], widths[i], i < count ? parts[i] : std::string_view());
    if (levels) *levels = count;
    return HOST_OK;
}

int32_t host_fmt_read_num(const char *text, int32_t length, double *out)
{
    if (!text || length <= 0 || !out) return HOST_E_FORMAT;
    std::string_view s = trim(std::string_view(text, static_cast<size_t>(length)));
    if (s.empty()) return HOST_E_FORMAT;
    // std::from_chars accepts a leading minus but no plus. A lone "+" leaves nothing to parse and
    // is refused below.
    if (s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up, so "12x" fails. The isfinite test is needed because
    // from_chars also reads "inf" and "nan". The output is written only on success.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return HOST_E_FORMAT;
    *out = v;
    return HOST_OK;
}

int32_t host_fmt_text(char *buf, int32_t capacity, const char *pattern, const host_arg *argv, int32_t argc)
{
    if (!buf || capacity <= 0 || !pattern || argc < 0 || (argc > 0 && !argv)) return HOST_E_RANGE;
    std::string out;
    int32_t next = 0;
    for (const char *p = pattern; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        ++p;
        if (*p == '%') {
            out += '%';
            continue;
        }
        int width = 0;
        while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
        // A pattern that ends inside a directive stops here, before the loop's own step could move
        // p past the terminator.
        if (!*p) break;
        // Each directive other than %% takes the next argument, whatever its letter. Once they run
        // out, the value stays empty.
        const host_arg *a = next < argc ? &argv[next++] : nullptr;
        std::string value;
        if (a && a->type == HOST_T_CHAR && a->text && a->length > 0)
            value.assign(a->text, static_cast<size_t>(a->length));
        else if (a && a->type == HOST_T_NUM)
            value = std::to_string(static_cast<long long>(a->num));
        if (*p == 'b') {
            // The cut comes before the trim, and nothing is padded: %5b on "ABC  XY" keeps "ABC  "
            // and yields "ABC". Only this directive uses the width.
            if (width > 0 && value.size() > static_cast<size_t>(width)) value.resize(static_cast<size_t>(width));
            value = std::string(trim(value));
        } else if (*p == 'u') {
            for (char &c : value) c = static_cast<char>(upper_case_table()[static_cast<uint8_t>(c)]);
        }
        out += value;
    }
    // Text beyond the capacity is dropped and no terminator is added, so the caller must go by the
    // returned length.
    const size_t n = std::min(out.size(), static_cast<size_t>(capacity));
    std::memcpy(buf, out.data(), n);
    return static_cast<int32_t>(n);
}

// This host has no case-conversion or comparison service of its own: callers
// use its upper-case table.
int32_t host_nls_upcase(char *, int32_t) { return HOST_E_UNAVAILABLE; }
int32_t host_nls_compare(const char *, const char *, int32_t) { return HOST_E_UNAVAILABLE; }
const uint8_t *host_nls_upper_table(void) { return upper_case_table(); }

}  // namespace duv::ops
