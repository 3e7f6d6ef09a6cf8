// Fixed-width text routines: trimming and comparing checked against byte-wise
// references over a sweep of inputs, case conversion through a stand-in host,
// and the edge cases of searching, joining, justifying and number formatting.
#include "text/fixed_text.h"

#include "core/op_tables.h"
#include "entry/host_ops.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// ---- Helpers ----------------------------------------------------------------

// A copy of a text in a heap block of exactly its length, at a chosen offset
// from the block's start, so the sanitizer reports any read past the end and
// word loads meet every alignment. An empty text is a null pointer.
class ExactText {
public:
    explicit ExactText(const std::string &text, size_t offset = 0)
        : block_(new char[offset + text.size()]), data_(block_.get() + offset),
          size_(static_cast<int32_t>(text.size()))
    {
        std::memcpy(data_, text.data(), text.size());
    }
    const char *data() const { return size_ ? data_ : nullptr; }
    int32_t size() const { return size_; }

private:
    std::unique_ptr<char[]> block_;
    char *data_;
    int32_t size_;
};

// Bytes as a readable literal for failure messages.
std::string shown(const std::string &text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + "\" (" + std::to_string(text.size()) + ")";
}

int32_t length_of(const std::string &s) { return static_cast<int32_t>(s.size()); }

// ---- Byte-wise references -----------------------------------------------------

int32_t reference_length(const std::string &text)
{
    size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    return static_cast<int32_t>(n);
}

// The order of the longer text's extra bytes against the blanks the shorter
// one is taken to have there.
int32_t reference_tail(const std::string &longer, size_t from)
{
    for (size_t k = from; k < longer.size(); ++k) {
        const auto byte = static_cast<unsigned char>(longer[k]);
        const auto position = static_cast<int32_t>(k + 1);
        if (byte != ' ') return byte < ' ' ? -position : position;
    }
    return 0;
}

int32_t reference_compare(const std::string &a, const std::string &b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t k = 0; k < common; ++k) {
        const auto ca = static_cast<unsigned char>(a[k]);
        const auto cb = static_cast<unsigned char>(b[k]);
        const auto position = static_cast<int32_t>(k + 1);
        if (ca != cb) return ca < cb ? -position : position;
    }
    if (a.size() > b.size()) return reference_tail(a, common);
    return -reference_tail(b, common);
}

// ---- The sweep of inputs -------------------------------------------------------

// Bodies of every length 0..40 in several make-ups, each followed by several
// amounts of padding: letters, bytes above 0x7F, NUL bytes inside, blanks in
// the middle, and control bytes just below the blank.
std::string body(int kind, size_t length)
{
    std::string text(length, '\0');
    for (size_t i = 0; i < length; ++i) {
        switch (kind) {
        case 0: text[i] = static_cast<char>('A' + i % 26); break;
        case 1: text[i] = static_cast<char>(0x80 + (i * 37) % 128); break;
        case 2: text[i] = i % 3 == 1 ? '\0' : static_cast<char>('a' + i % 26); break;
        case 3: text[i] = i % 4 == 1 || i % 9 == 3 ? ' ' : 'x'; break;
        default: text[i] = static_cast<char>(i % 2 ? 0x1F : 0x21); break;
        }
    }
    // A body never ends in a blank, so the padding is exactly what trims away.
    if (length > 0 && text.back() == ' ') text.back() = 'Z';
    return text;
}

const std::vector<std::string> &sample_texts()
{
    static const std::vector<std::string> samples = [] {
        std::vector<std::string> out;
        const size_t pads[] = {0, 1, 3, 7, 8, 9, 16, 17};
        for (size_t total = 0; total <= 40; ++total) {
            out.push_back(std::string(total, ' '));
            for (int kind = 0; kind < 5; ++kind)
                for (size_t pad : pads)
                    if (pad < total) out.push_back(body(kind, total - pad) + std::string(pad, ' '));
        }
        return out;
    }();
    return samples;
}

// ---- Trimming ----------------------------------------------------------------------

TEST(FixedTextLength, EdgeCases)
{
    EXPECT_EQ(pfd_text_length("AB  ", 4), 2);
    EXPECT_EQ(pfd_text_length("    ", 4), 0);
    EXPECT_EQ(pfd_text_length(nullptr, 4), 0);
    EXPECT_EQ(pfd_text_length("AB", 0), 0);
    EXPECT_EQ(pfd_text_length("AB", -2), 0);
    // Only the blank trims: a NUL or a tab at the end stays.
    EXPECT_EQ(pfd_text_length("AB\0 "s.data(), 4), 3);
    EXPECT_EQ(pfd_text_length("AB\t ", 4), 3);
}

TEST(FixedTextLength, MatchesByteWiseReferenceAtEveryAlignment)
{
    for (const std::string &text : sample_texts()) {
        for (size_t offset : {0, 1, 3, 7}) {
            const ExactText exact(text, offset);
            EXPECT_EQ(pfd_text_length(exact.data(), exact.size()), reference_length(text))
                << shown(text) << " at offset " << offset;
        }
    }
}

TEST(FixedTextAll, EveryByteMustMatch)
{
    EXPECT_EQ(pfd_text_all(' ', "", 0), 1);
    EXPECT_EQ(pfd_text_all(' ', nullptr, 8), 1);
    EXPECT_EQ(pfd_text_all(' ', "X", -1), 1);
    for (char value : {' ', 'A', '\0', static_cast<char>(0xFF), static_cast<char>(0x80)}) {
        for (size_t length = 1; length <= 40; ++length) {
            const std::string same(length, value);
            const ExactText exact(same, length % 8);
            EXPECT_EQ(pfd_text_all(value, exact.data(), exact.size()), 1) << shown(same);
            for (size_t k = 0; k < length; ++k) {
                std::string odd = same;
                odd[k] = static_cast<char>(value ^ 0x01);
                const ExactText odd_exact(odd);
                EXPECT_EQ(pfd_text_all(value, odd_exact.data(), odd_exact.size()), 0) << shown(odd);
            }
        }
    }
}

// ---- Comparing ----------------------------------------------------------------------

struct CompareCase {
    const char *a;
    int32_t a_length;
    const char *b;
    int32_t b_length;
    int32_t expected;
};

TEST(FixedTextCompare, EdgeCases)
{
    const CompareCase cases[] = {
        {"AB", 2, "AB   ", 5, 0},
        {"ABC", 3, "ABD", 3, -3},
        {"ABD", 3, "ABC", 3, 3},
        {"AB", 2, "AB X", 4, -4},          // X above the blank: the shorter sorts first
        {"AB X", 4, "AB", 2, 4},
        {"AB", 2, "AB \x01", 4, 4},        // a byte below the blank sorts the longer first
        {"AB \x01", 4, "AB", 2, -4},
        {"AB", 2, "AB \0", 4, 4},          // NUL is below the blank too
        {"\x80", 1, "\x7F", 1, 1},         // bytes are unsigned
        {"\x7F", 1, "\xFF", 1, -1},
        {"", 0, "", 0, 0},
        {nullptr, 5, "   ", 3, 0},         // null is an empty text
        {"ABC", -1, "   ", 3, 0},          // so is a negative length
        {nullptr, 0, "A", 1, -1},
        {"A", 0, "\x01", 1, 1},
    };
    for (const CompareCase &c : cases) {
        EXPECT_EQ(pfd_text_compare(c.a, c.a_length, c.b, c.b_length), c.expected)
            << (c.a ? shown(std::string(c.a, std::max(c.a_length, 0))) : "null") << " vs "
            << (c.b ? shown(std::string(c.b, std::max(c.b_length, 0))) : "null");
    }
}

// Compares both orders against the reference; the result must also flip sign
// exactly when the arguments swap.
void expect_compare_matches(const std::string &a, const std::string &b)
{
    const ExactText ea(a, a.size() % 5), eb(b, b.size() % 3);
    const int32_t forward = pfd_text_compare(ea.data(), ea.size(), eb.data(), eb.size());
    const int32_t backward = pfd_text_compare(eb.data(), eb.size(), ea.data(), ea.size());
    EXPECT_EQ(forward, reference_compare(a, b)) << shown(a) << " vs " << shown(b);
    EXPECT_EQ(backward, -forward) << shown(a) << " vs " << shown(b);
}

TEST(FixedTextCompare, MatchesByteWiseReferenceForADifferenceAtEveryPosition)
{
    const unsigned char replacements[] = {0x00, 0x1F, 0x20, 0x7F, 0x80, 0xFF};
    for (const std::string &text : sample_texts()) {
        expect_compare_matches(text, text);
        for (size_t k = 0; k < text.size(); ++k) {
            for (unsigned char byte : replacements) {
                std::string other = text;
                other[k] = static_cast<char>(byte);
                expect_compare_matches(text, other);
            }
        }
    }
}

TEST(FixedTextCompare, MatchesByteWiseReferenceWhenOneTextIsLonger)
{
    const char extras[] = {'\0', 0x1F, 0x21, 'X', static_cast<char>(0x80), static_cast<char>(0xFF)};
    for (const std::string &text : sample_texts()) {
        const std::string trimmed = text.substr(0, static_cast<size_t>(reference_length(text)));
        expect_compare_matches(trimmed, text);
        expect_compare_matches(text.substr(0, text.size() / 2), text);
        for (size_t blanks : {0, 1, 7, 8, 9, 16, 17}) {
            const std::string padded = text + std::string(blanks, ' ');
            expect_compare_matches(text, padded);
            for (char extra : extras) expect_compare_matches(text, padded + extra + "  ");
        }
    }
}

// ---- Case, through the host ---------------------------------------------------------

// The stand-in host's code page: ASCII and Latin-1 letters have capitals;
// 0xF7 (division sign), 0xDF and 0xFF do not.
unsigned char expected_upper(unsigned char byte)
{
    if (byte >= 'a' && byte <= 'z') return static_cast<unsigned char>(byte - 32);
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) return static_cast<unsigned char>(byte - 32);
    return byte;
}

std::string every_byte()
{
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b) all[static_cast<size_t>(b)] = static_cast<char>(b);
    return all;
}

// What a stand-in case service saw, and what it answers.
struct FakeService {
    int calls = 0;
    int32_t last_length = 0;
    int32_t answer = HOST_OK;
};
FakeService g_service;

// A case service that marks every byte, so its work is recognisable.
int32_t fake_upcase(char *text, int32_t length)
{
    ++g_service.calls;
    g_service.last_length = length;
    if (g_service.answer == HOST_OK) std::memset(text, '#', static_cast<size_t>(length));
    return g_service.answer;
}

int32_t fake_compare(const char *, const char *, int32_t length)
{
    ++g_service.calls;
    g_service.last_length = length;
    return g_service.answer;
}

const uint8_t *no_upper_table() { return nullptr; }

// A table whose upper case of a blank is not a blank.
const uint8_t *blank_raising_table()
{
    static uint8_t table[256];
    for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(expected_upper(static_cast<unsigned char>(b)));
    table[' '] = '_';
    return table;
}

class FixedTextCase : public testsupport::HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        g_service = FakeService{};
    }
    void TearDown() override
    {
        // Put back every slot a test replaced before the host goes.
        for (auto it = swapped_.rbegin(); it != swapped_.rend(); ++it)
            host->ops().swap(it->table, it->slot, it->previous);
        swapped_.clear();
        HostTest::TearDown();
    }

    template <class Fn>
    void replace(int table, int slot, Fn *fn)
    {
        swapped_.push_back({table, slot, host->ops().swap(table, slot, reinterpret_cast<host_op>(fn))});
    }

private:
    struct Swap {
        int table, slot;
        host_op previous;
    };
    std::vector<Swap> swapped_;
};

TEST_F(FixedTextCase, UpcaseUsesTheHostTableForEveryByte)
{
    std::string text = every_byte();
    pfd_upcase(text.data(), length_of(text));
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(static_cast<unsigned char>(text[static_cast<size_t>(b)]), expected_upper(static_cast<unsigned char>(b)))
            << "byte " << b;
    EXPECT_EQ(host->services()->used[host_nls_upper_table_table], 1);
}

TEST_F(FixedTextCase, UpcaseLeavesEmptyTextsAlone)
{
    std::string text = "abc";
    pfd_upcase(text.data(), 0);
    pfd_upcase(text.data(), -3);
    pfd_upcase(nullptr, 3);
    EXPECT_EQ(text, "abc");
}

TEST_F(FixedTextCase, UpcaseHandsTheTextToTheCaseServiceWhenThereIsOne)
{
    replace(host_nls_upcase_table, host_nls_upcase_slot, &fake_upcase);
    std::string text = "abc xyz";
    pfd_upcase(text.data(), 5);
    EXPECT_EQ(text, "#####yz");  // only the five bytes handed over
    EXPECT_EQ(g_service.calls, 1);
    EXPECT_EQ(g_service.last_length, 5);
}

TEST_F(FixedTextCase, UpcaseFallsBackToTheTableWhenTheServiceFails)
{
    g_service.answer = HOST_E_RANGE;
    replace(host_nls_upcase_table, host_nls_upcase_slot, &fake_upcase);
    std::string text = "abc\xE9";
    pfd_upcase(text.data(), length_of(text));
    EXPECT_EQ(text, "ABC\xC9");
}

TEST_F(FixedTextCase, UpcaseWithoutAnyTableStillRaisesAsciiLetters)
{
    replace(host_nls_upper_table_table, host_nls_upper_table_slot, &no_upper_table);
    std::string text = "az{\xE9";
    pfd_upcase(text.data(), length_of(text));
    EXPECT_EQ(text, "AZ{\xE9");
}

// Blank padding is skipped only where the table keeps blanks as they are.
TEST_F(FixedTextCase, UpcaseRaisesPaddingOnlyWhereTheTableChangesBlanks)
{
    std::string padded = "a b   ";
    pfd_upcase(padded.data(), length_of(padded));
    EXPECT_EQ(padded, "A B   ");
    replace(host_nls_upper_table_table, host_nls_upper_table_slot, &blank_raising_table);
    padded = "a b   ";
    pfd_upcase(padded.data(), length_of(padded));
    EXPECT_EQ(padded, "A_B___");
}

struct NocaseCase {
    std::string a;
    std::string b;
    int32_t expected;
};

TEST_F(FixedTextCase, EqualNocaseThroughTheTable)
{
    const NocaseCase cases[] = {
        {"_all_", "_ALL_", 1},
        {"_ALL_", "_ALL_ ", 0},         // lengths differ
        {"\xE9t\xE9", "\xC9T\xC9", 1},  // Latin-1 letters have capitals
        {"\xF7", "\xD7", 0},            // division and multiplication signs are not letters
        {"\xFF", "\xDF", 0},
        {"a\0b"s, "A\0B"s, 1},
        {"a\0b"s, "A B", 0},
        {"@", "`", 0},                  // neighbours of the letters are left alone
        {"[", "{", 0},
        {"", "", 1},
    };
    for (const NocaseCase &c : cases) {
        const ExactText a(c.a), b(c.b);
        EXPECT_EQ(pfd_text_equal_nocase(a.data(), a.size(), b.data(), b.size()), c.expected)
            << shown(c.a) << " vs " << shown(c.b);
        EXPECT_EQ(pfd_text_equal_nocase(b.data(), b.size(), a.data(), a.size()), c.expected)
            << shown(c.b) << " vs " << shown(c.a);
    }
    // Every byte against its own upper case: the table's whole mapping.
    const std::string all = every_byte();
    std::string upper = all;
    for (char &c : upper) c = static_cast<char>(expected_upper(static_cast<unsigned char>(c)));
    EXPECT_EQ(pfd_text_equal_nocase(all.data(), 256, upper.data(), 256), 1);
}

TEST_F(FixedTextCase, EqualNocaseTreatsNullAndNonPositiveLengthsAsEmpty)
{
    EXPECT_EQ(pfd_text_equal_nocase(nullptr, 4, "", 0), 1);
    EXPECT_EQ(pfd_text_equal_nocase("ab", -1, nullptr, 0), 1);
    EXPECT_EQ(pfd_text_equal_nocase(nullptr, 4, "abcd", 4), 0);
}

TEST_F(FixedTextCase, EqualNocaseTakesTheComparisonServiceAnswer)
{
    replace(host_nls_compare_table, host_nls_compare_slot, &fake_compare);
    g_service.answer = 0;
    EXPECT_EQ(pfd_text_equal_nocase("abc", 3, "abc", 3), 0);
    g_service.answer = 1;
    EXPECT_EQ(pfd_text_equal_nocase("abc", 3, "xyz", 3), 1);
    EXPECT_EQ(g_service.calls, 2);
    EXPECT_EQ(g_service.last_length, 3);
    // Texts of different lengths never reach the service.
    EXPECT_EQ(pfd_text_equal_nocase("abc", 3, "abc ", 4), 0);
    EXPECT_EQ(g_service.calls, 2);
}

TEST_F(FixedTextCase, EqualNocaseFallsBackToTheTableWhenTheServiceFails)
{
    g_service.answer = HOST_E_RANGE;
    replace(host_nls_compare_table, host_nls_compare_slot, &fake_compare);
    EXPECT_EQ(pfd_text_equal_nocase("abc", 3, "ABC", 3), 1);
    EXPECT_EQ(pfd_text_equal_nocase("abc", 3, "ABD", 3), 0);
    EXPECT_EQ(g_service.calls, 2);
}

// ---- Searching -------------------------------------------------------------------------

struct FindCase {
    std::string text;
    const char *pattern;
    int32_t pattern_length;
    int32_t expected;
};

TEST(FixedTextFind, Cases)
{
    const FindCase cases[] = {
        {"ABCABD", "ABD", 3, 3},
        {"ABCABD", "ABC", 3, 0},
        {"ABCABD", "BD", 2, 4},          // at the very end
        {"ABCABD", "ABCABD", 6, 0},      // the whole text
        {"ABCABD", "ABCABDX", 7, -1},    // longer than the text
        {"ABCABD", "ABE", 3, -1},
        {"AAAB", "AAB", 3, 1},           // a partial match must not skip the real one
        {"A\0B\0C"s, "\0C", 2, 3},       // NUL bytes inside text and pattern
        {"XY.Z", "Y.Z\0junk", -1, 1},    // a negative length: the pattern ends at NUL
        {"XY.Z", "Y.Z\0junk", HOST_NAME_NUL, 1},
        {"XY.Z", "Q\0Y", -1, -1},
        {"ab\xE9\xFF", "\xFF", 1, 3},    // bytes above 0x7F
        {"abc", "ABC", 3, -1},           // case matters
        {"ABC", "ABC", 0, 0},            // an empty pattern is found at once
        {"ABC", "", -1, 0},
        {"ABC", nullptr, 3, 0},
        {"", "", 0, 0},
        {"", "A", 1, -1},                // an empty text holds nothing else
    };
    for (const FindCase &c : cases) {
        const ExactText text(c.text, 3);
        EXPECT_EQ(pfd_text_find(text.data(), text.size(), c.pattern, c.pattern_length), c.expected)
            << shown(c.text) << " pattern length " << c.pattern_length;
    }
    EXPECT_EQ(pfd_text_find(nullptr, 3, "A", 1), -1);
    EXPECT_EQ(pfd_text_find("ABC", -3, "A", 1), -1);
}

// ---- Joining ------------------------------------------------------------------------------

struct JoinCase {
    const char *what;
    std::vector<pfd_text_piece> pieces;  // at most three
    int32_t capacity;
    int32_t separator;
    std::string expected;  // what the buffer holds: padding or NUL included
    int32_t result;
};

const JoinCase k_join_cases[] = {
    {"cut at the capacity", {{"LIB", 3}, {"CAT", 3}, {"ENTRY", 5}}, 10, '.', "LIB.CAT.EN", 10},
    {"padded with blanks", {{"LIB", 3}, {"CAT", 3}, {"ENTRY", 5}}, 16, '.', "LIB.CAT.ENTRY   ", 13},
    {"no separator", {{"LIB", 3}, {"CAT", 3}, {"ENTRY", 5}}, 12, -1, "LIBCATENTRY ", 11},
    {"NUL after the text", {{"LIB", 3}, {"CAT", 3}, {"ENTRY", 5}}, ~20, '.', "LIB.CAT.ENTRY\0"s, 13},
    {"NUL after the room", {{"LIB", 3}, {"CAT", 3}, {"ENTRY", 5}}, ~10, '.', "LIB.CAT.EN\0"s, 10},
    {"no separator after the last", {{"LIB", 3}, {"CAT", 3}}, 8, '.', "LIB.CAT ", 7},
    {"full after a piece", {{"LIB", 3}, {"CAT", 3}}, 3, '.', "LIB", 3},
    {"full after a separator", {{"LIB", 3}, {"CAT", 3}}, 4, '.', "LIB.", 4},
    {"a piece one byte too long", {{"ABCD", 4}}, 3, '.', "ABC", 3},
    {"NUL after a cut piece", {{"ABCD", 4}}, ~3, '.', "ABC\0"s, 3},
    {"NUL as the separator", {{"A", 1}, {"B", 1}}, 4, 0, "A\0B "s, 3},
    {"empty pieces keep their separators", {{"", 0}, {nullptr, 5}, {"B", 1}}, 4, '/', "//B ", 3},
    {"negative lengths are empty", {{"A", -4}, {"B", 1}}, 3, '.', ".B ", 2},
    {"separator byte above 0x7F", {{"A", 1}, {"B", 1}}, 3, 0xB7, "A\xB7" "B", 3},
    {"no pieces", {}, 4, '.', "    ", 0},
    {"no room", {{"LIB", 3}}, 0, '.', "", 0},
    {"no room but the NUL", {{"LIB", 3}}, ~0, '.', "\0"s, 0},
};

// Runs one case with a buffer that has guard bytes beyond what the case may
// touch, and checks the result, the buffer and the guard.
void expect_join(const JoinCase &c, bool through_varargs)
{
    std::vector<char> buffer(c.expected.size() + 8, '#');
    std::vector<pfd_text_piece> pieces = c.pieces;
    const auto count = static_cast<int32_t>(pieces.size());
    pieces.resize(3, pfd_text_piece{nullptr, 0});
    const int32_t result =
        through_varargs
            ? pfd_text_join(buffer.data(), c.capacity, c.separator, count, pieces[0].text, pieces[0].length,
                            pieces[1].text, pieces[1].length, pieces[2].text, pieces[2].length)
            : pfd_text_join_pieces(buffer.data(), c.capacity, c.separator, c.pieces.data(), count);
    const std::string got(buffer.data(), c.expected.size());
    const std::string guard(buffer.data() + c.expected.size(), 8);
    const char *form = through_varargs ? " (varargs)" : " (array)";
    EXPECT_EQ(result, c.result) << c.what << form;
    EXPECT_EQ(got, c.expected) << c.what << form << ": " << shown(got);
    EXPECT_EQ(guard, std::string(8, '#')) << c.what << form << ": wrote past the buffer";
}

TEST(FixedTextJoin, ArrayAndVarargsFormsAgreeOnEveryCase)
{
    for (const JoinCase &c : k_join_cases) {
        expect_join(c, true);
        expect_join(c, false);
    }
}

TEST(FixedTextJoin, BadArgumentsWriteNothing)
{
    EXPECT_EQ(pfd_text_join(nullptr, 10, '.', 1, "LIB", 3), 0);
    EXPECT_EQ(pfd_text_join(nullptr, ~10, '.', 1, "LIB", 3), 0);
    char buffer[4] = {'#', '#', '#', '#'};
    // No pieces at all: only the padding.
    EXPECT_EQ(pfd_text_join_pieces(buffer, 3, '.', nullptr, 2), 0);
    EXPECT_EQ(std::string(buffer, 4), "   #");
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(pfd_text_join(buffer, 2, '.', -1), 0);
    EXPECT_EQ(std::string(buffer, 4), "  ##");
}

// ---- Justifying -----------------------------------------------------------------------------

struct JustifyCase {
    std::string field;
    char letter;
    std::string expected;
    int32_t length;
    int32_t start;
};

TEST(FixedTextJustify, Cases)
{
    const JustifyCase cases[] = {
        {"  AB      ", 'C', "    AB    ", 2, 4},
        {"  AB      ", 'c', "    AB    ", 2, 4},
        {"  AB      ", 'R', "        AB", 2, 8},
        {"  AB      ", 'r', "        AB", 2, 8},
        {"  AB      ", 'L', "AB        ", 2, 0},
        {"  AB      ", 'l', "AB        ", 2, 0},
        {"  AB      ", 'X', "  AB      ", 2, 2},  // an unknown letter moves nothing
        {"  AB      ", '\0', "  AB      ", 2, 2},
        {" AB      ", 'C', "   AB    ", 2, 3},    // the odd spare blank goes right
        {"  A B  ", 'L', "A B    ", 3, 0},        // inner blanks belong to the text
        {"   ABCDEF", 'L', "ABCDEF   ", 6, 0},    // moves that overlap, both ways
        {"ABCDEF   ", 'R', "   ABCDEF", 6, 3},
        {"ABCD", 'R', "ABCD", 4, 0},
        {"ABCD", 'C', "ABCD", 4, 0},
        {"\0 A "s, 'R', " \0 A"s, 3, 1},          // NUL is text, not a blank
        {"  \xE9\xFF", 'L', "\xE9\xFF  ", 2, 0},
        {"     ", 'C', "     ", 0, 0},            // all blanks: nothing to place
        {"     ", 'X', "     ", 0, 0},
    };
    for (const JustifyCase &c : cases) {
        std::string field = c.field;
        int32_t length = -7, start = -7;
        pfd_text_justify(field.data(), length_of(field), c.letter, &length, &start);
        EXPECT_EQ(field, c.expected) << shown(c.field) << " '" << c.letter << "'";
        EXPECT_EQ(length, c.length) << shown(c.field) << " '" << c.letter << "'";
        EXPECT_EQ(start, c.start) << shown(c.field) << " '" << c.letter << "'";
    }
}

TEST(FixedTextJustify, EmptyFieldsAndMissingOutputs)
{
    int32_t length = -7, start = -7;
    pfd_text_justify(nullptr, 10, 'C', &length, &start);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(start, 0);
    std::string field = "  AB";
    length = start = -7;
    pfd_text_justify(field.data(), 0, 'L', &length, &start);
    EXPECT_EQ(field, "  AB");
    EXPECT_EQ(length, 0);
    EXPECT_EQ(start, 0);
    pfd_text_justify(field.data(), 4, 'L', nullptr, nullptr);
    EXPECT_EQ(field, "AB  ");
}

// ---- Numbers and byte replacement -------------------------------------------------------------

TEST(FixedTextIntText, WritesExactlyTheDigits)
{
    const std::pair<int32_t, std::string> cases[] = {
        {0, "0"},          {7, "7"},
        {-7, "-7"},        {10, "10"},
        {-10, "-10"},      {1000000000, "1000000000"},
        {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"},
    };
    for (const auto &[value, expected] : cases) {
        char buffer[PFD_INT_TEXT_MAX + 4];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(pfd_int_text(value, buffer), length_of(expected)) << value;
        EXPECT_EQ(std::string(buffer, expected.size()), expected) << value;
        EXPECT_EQ(buffer[expected.size()], '#') << value << ": no padding or NUL";
    }
    EXPECT_EQ(pfd_int_text(5, nullptr), 0);
}

TEST(FixedTextReplaceByte, ReplacesEveryOccurrenceInTheTextOnly)
{
    std::string text = "A.B..C.";
    pfd_text_replace_byte(text.data(), 6, '.', '_');
    EXPECT_EQ(text, "A_B__C.");  // the byte beyond the length stays
    std::string high = "\xFF" "a\xFF";
    pfd_text_replace_byte(high.data(), 3, '\xFF', '\0');
    EXPECT_EQ(high, "\0a\0"s);
    std::string untouched = "...";
    pfd_text_replace_byte(untouched.data(), 0, '.', '_');
    pfd_text_replace_byte(untouched.data(), -3, '.', '_');
    pfd_text_replace_byte(nullptr, 3, '.', '_');
    EXPECT_EQ(untouched, "...");
}

}  // namespace
