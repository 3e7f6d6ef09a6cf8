/* fixed_text.cpp: trimming, comparing, case conversion, searching, joining,
 * justifying and number formatting for blank-padded fixed-width texts. */
#include "text/fixed_text.h"

#include "entry/host_ops.h"

#include <stdarg.h>
#include <string.h>

namespace {

constexpr char k_blank = ' ';
constexpr uint64_t k_ones = 0x0101010101010101ull;
constexpr uint64_t k_blank_word = k_ones * 0x20u;

/* Eight bytes as one word. memcpy, not a pointer cast: names sit at any
 * address inside records, and the compiler turns this into one load. */
inline uint64_t load_word(const uint8_t *bytes)
{
    uint64_t word;
    memcpy(&word, bytes, sizeof word);
    return word;
}

inline const uint8_t *bytes_of(const char *text) { return reinterpret_cast<const uint8_t *>(text); }

/* The usable length of a text: a null pointer or a non-positive length is an
 * empty text. */
inline int32_t usable_length(const char *text, int32_t length) { return text && length > 0 ? length : 0; }

/* Upper case of one byte through the host's table. A host that hands out no
 * table still gets the ASCII letters upper-cased rather than a crash. */
inline uint8_t upper_of(const uint8_t *table, uint8_t byte)
{
    if (table) return table[byte];
    return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - ('a' - 'A')) : byte;
}

/* The first position below `n` where two runs differ, or `n`. Whole words
 * are compared while they are equal; the byte loop then finds the exact
 * position inside the first word that differs. */
int32_t first_difference(const uint8_t *a, const uint8_t *b, int32_t n)
{
    int32_t i = 0;
    while (n - i >= 8 && load_word(a + i) == load_word(b + i)) i += 8;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

/* The first position in [from, n) that does not hold a blank, or `n`. */
int32_t first_non_blank(const uint8_t *text, int32_t from, int32_t n)
{
    int32_t i = from;
    while (n - i >= 8 && load_word(text + i) == k_blank_word) i += 8;
    while (i < n && text[i] == k_blank) ++i;
    return i;
}

/* How the extra bytes [from, n) of the longer text order it against the
 * shorter one, whose missing bytes count as blanks: 0 when they are all
 * blanks, else -(k + 1) when the first non-blank (at k) is below the blank
 * and k + 1 when above. */
int32_t tail_order(const uint8_t *longer, int32_t from, int32_t n)
{
    const int32_t k = first_non_blank(longer, from, n);
    if (k == n) return 0;
    return longer[k] < k_blank ? -(k + 1) : k + 1;
}

/* The output side of a join: the room it may fill and what it has written. */
struct JoinWriter {
    char *buffer;
    int32_t room;
    int32_t written;

    bool full() const { return written >= room; }

    void put(const char *text, int32_t length)
    {
        int32_t n = usable_length(text, length);
        if (n > room - written) n = room - written;
        if (n <= 0) return;
        memcpy(buffer + written, text, static_cast<size_t>(n));
        written += n;
    }

    void put_byte(char byte)
    {
        if (!full()) buffer[written++] = byte;
    }
};

/* A negative capacity asks for a NUL after the text instead of blank
 * padding; ~capacity is then the room for the text itself. */
JoinWriter join_begin(char *buffer, int32_t capacity)
{
    const int32_t room = buffer ? (capacity < 0 ? ~capacity : capacity) : 0;
    return JoinWriter{buffer, room, 0};
}

/* Place one piece, with the separator before every piece but the first. */
void join_piece(JoinWriter &out, int32_t index, int32_t separator, const char *text, int32_t length)
{
    if (index > 0 && separator >= 0) out.put_byte(static_cast<char>(separator));
    out.put(text, length);
}

int32_t join_end(JoinWriter &out, int32_t capacity)
{
    if (!out.buffer) return 0;
    if (capacity < 0) {
        out.buffer[out.written] = '\0';
    } else {
        memset(out.buffer + out.written, k_blank, static_cast<size_t>(out.room - out.written));
    }
    return out.written;
}

/* Where a text of length `text_length` starts in a field of `field_length`
 * bytes after justification by `letter`; `current` for an unknown letter. */
int32_t justified_start(char letter, int32_t field_length, int32_t text_length, int32_t current)
{
    switch (letter) {
    case 'L':
    case 'l':
        return 0;
    case 'R':
    case 'r':
        return field_length - text_length;
    case 'C':
    case 'c':
        return (field_length - text_length) / 2; /* never negative: floor */
    default:
        return current;
    }
}

} // namespace

/* ---- Case ------------------------------------------------------------------ */

void pfd_upcase(char *text, int32_t length)
{
    if (usable_length(text, length) == 0) return;
    if (host_nls_upcase(text, length) == HOST_OK) return;
    /* No case service, or one that failed part-way: the table gives the
     * same result and upper-casing twice changes nothing. */
    const uint8_t *table = host_nls_upper_table();
    /* Fixed fields are mostly blank padding, which stays as it is wherever
     * a blank's upper case is a blank. */
    if (upper_of(table, ' ') == ' ')
        while (length > 0 && text[length - 1] == ' ') --length;
    for (int32_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(upper_of(table, static_cast<uint8_t>(text[i])));
}

int32_t pfd_text_equal_nocase(const char *a, int32_t a_length, const char *b, int32_t b_length)
{
    const int32_t length = usable_length(a, a_length);
    if (length != usable_length(b, b_length)) return 0;
    if (length == 0) return 1;
    const int32_t answer = host_nls_compare(a, b, length);
    if (answer == 0 || answer == 1) return answer;
    /* No comparison service (or it failed): compare through the table. */
    const uint8_t *table = host_nls_upper_table();
    const uint8_t *ua = bytes_of(a);
    const uint8_t *ub = bytes_of(b);
    for (int32_t i = 0; i < length; ++i)
        if (upper_of(table, ua[i]) != upper_of(table, ub[i])) return 0;
    return 1;
}

/* ---- Trimming and comparing ----------------------------------------------- */

int32_t pfd_text_length(const char *text, int32_t length)
{
    int32_t n = usable_length(text, length);
    const uint8_t *bytes = bytes_of(text);
    /* Names are mostly padding: drop whole words of blanks from the end. */
    while (n >= 8 && load_word(bytes + n - 8) == k_blank_word) n -= 8;
    while (n > 0 && bytes[n - 1] == k_blank) --n;
    return n;
}

int32_t pfd_text_all(char value, const char *text, int32_t length)
{
    const int32_t n = usable_length(text, length);
    const uint8_t *bytes = bytes_of(text);
    const uint8_t byte = static_cast<uint8_t>(value);
    const uint64_t word = k_ones * byte;
    int32_t i = 0;
    while (n - i >= 8 && load_word(bytes + i) == word) i += 8;
    while (i < n && bytes[i] == byte) ++i;
    return i == n ? 1 : 0;
}

int32_t pfd_text_compare(const char *a, int32_t a_length, const char *b, int32_t b_length)
{
    const int32_t la = usable_length(a, a_length);
    const int32_t lb = usable_length(b, b_length);
    const uint8_t *ua = bytes_of(a);
    const uint8_t *ub = bytes_of(b);
    const int32_t common = la < lb ? la : lb;
    const int32_t k = first_difference(ua, ub, common);
    if (k < common) return ua[k] < ub[k] ? -(k + 1) : k + 1;
    if (la > lb) return tail_order(ua, common, la);
    if (lb > la) return -tail_order(ub, common, lb);
    return 0;
}

/* ---- Searching -------------------------------------------------------------- */

int32_t pfd_text_find(const char *text, int32_t length, const char *pattern, int32_t pattern_length)
{
    if (!pattern) return 0;
    size_t pattern_size = pattern_length < 0 ? strlen(pattern) : static_cast<size_t>(pattern_length);
    if (pattern_size == 0) return 0;
    const int32_t n = usable_length(text, length);
    if (n == 0 || pattern_size > static_cast<size_t>(n)) return -1;
    const int32_t last_start = n - static_cast<int32_t>(pattern_size);
    /* memchr finds candidates for the first byte; memcmp checks the rest. */
    int32_t i = 0;
    while (i <= last_start) {
        const void *hit = memchr(text + i, pattern[0], static_cast<size_t>(last_start - i + 1));
        if (!hit) return -1;
        i = static_cast<int32_t>(static_cast<const char *>(hit) - text);
        if (memcmp(text + i + 1, pattern + 1, pattern_size - 1) == 0) return i;
        ++i;
    }
    return -1;
}

/* ---- Joining ---------------------------------------------------------------- */

int32_t pfd_text_join(char *buffer, int32_t capacity, int32_t separator, int32_t piece_count, ...)
{
    JoinWriter out = join_begin(buffer, capacity);
    va_list pieces;
    va_start(pieces, piece_count);
    for (int32_t i = 0; i < piece_count && !out.full(); ++i) {
        const char *text = va_arg(pieces, const char *);
        const int32_t length = va_arg(pieces, int32_t);
        join_piece(out, i, separator, text, length);
    }
    va_end(pieces);
    return join_end(out, capacity);
}

int32_t pfd_text_join_pieces(char *buffer, int32_t capacity, int32_t separator,
                             const pfd_text_piece *pieces, int32_t piece_count)
{
    JoinWriter out = join_begin(buffer, capacity);
    if (!pieces) piece_count = 0;
    for (int32_t i = 0; i < piece_count && !out.full(); ++i)
        join_piece(out, i, separator, pieces[i].text, pieces[i].length);
    return join_end(out, capacity);
}

/* ---- Justifying, numbers, byte replacement --------------------------------- */

void pfd_text_justify(char *field, int32_t field_length, char justification,
                      int32_t *text_length, int32_t *text_start)
{
    const int32_t n = usable_length(field, field_length);
    const int32_t lead = first_non_blank(bytes_of(field), 0, n);
    int32_t length = 0;
    int32_t start = 0;
    if (lead < n) {
        length = pfd_text_length(field + lead, n - lead);
        start = justified_start(justification, n, length, lead);
        if (start != lead) {
            /* Everything outside the text was blank, so blanking all but the
             * text's new place fills exactly what the move vacated. */
            memmove(field + start, field + lead, static_cast<size_t>(length));
            memset(field, k_blank, static_cast<size_t>(start));
            memset(field + start + length, k_blank, static_cast<size_t>(n - start - length));
        }
    }
    if (text_length) *text_length = length;
    if (text_start) *text_start = start;
}

int32_t pfd_int_text(int32_t value, char *buffer)
{
    if (!buffer) return 0;
    /* Unsigned magnitude: -INT32_MIN does not fit in an int32_t. */
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char digits[10];
    int32_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0);
    int32_t written = 0;
    if (value < 0) buffer[written++] = '-';
    while (count > 0) buffer[written++] = digits[--count];
    return written;
}

void pfd_text_replace_byte(char *text, int32_t length, char old_byte, char new_byte)
{
    const int32_t n = usable_length(text, length);
    for (int32_t i = 0; i < n; ++i)
        if (text[i] == old_byte) text[i] = new_byte;
}
