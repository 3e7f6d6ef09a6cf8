// test_lists.cpp: host lists through the table-2 operations and the store's C++ interface.
#include "lists/list_name.h"
#include "lists/list_ops.h"
#include "lists/list_store.h"
#include "lists/missing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace duv::ops;

namespace {

// Fixture for tests that need a list. The store behind duv::lists() is shared by the whole
// process, so lists or a storage refusal left by one test would reach the next; both are cleared
// before and after each test. id_ and list_ name the same list, once as an id and once as a
// pointer.
class ListsTest : public ::testing::Test {
protected:
    // The order matters: a refusal still switched on would make host_list_create return 0, so it
    // is lifted before the list is made. A failed ASSERT here makes the framework skip the test
    // body, so tests can use list_ without checking it.
    void SetUp() override
    {
        duv::lists().reset();
        duv::lists().refuse_storage(0);
        id_ = host_list_create();
        ASSERT_GT(id_, 0);
        list_ = host_list_from_id(id_);
        ASSERT_NE(list_, nullptr);
    }
    // Runs even when a test stopped early at a failed ASSERT, perhaps with refusal still on. The
    // reset also drops the extra lists that tests create and never delete themselves.
    void TearDown() override
    {
        duv::lists().refuse_storage(0);
        duv::lists().reset();
    }

    // Starts from -7, which no test stores, so a failed read cannot pass for a real value. It uses
    // EXPECT because ASSERT needs a function returning void; the caller goes on with -7 and the
    // failure message carries the name.
    double num(const char *name) const
    {
        double value = -7;
        EXPECT_EQ(host_list_get_num(list_, name, HOST_NAME_NUL, &value), HOST_OK) << name;
        return value;
    }
    // Positions count from 1. The buffer of 40 exceeds the 32 significant characters of a name,
    // and the reported length is capped at 40 so that the string never reads past the buffer. An
    // unnamed item gives an empty string.
    std::string name_at(int32_t position) const
    {
        int32_t kind = 0, length = 0;
        char name[40] = {};
        EXPECT_EQ(host_list_item_info(list_, position, &kind, name, sizeof name, &length), HOST_OK);
        return std::string(name, static_cast<size_t>(std::min(length, 40)));
    }

    host_list_id id_ = 0;
    host_list *list_ = nullptr;
};

// ---- item kinds ------------------------------------------------------------------

// Each kind is written by name, then read with every reader: only the reader
// of its kind succeeds, and the others leave their outputs alone.
TEST_F(ListsTest, EachKindReadsOnlyAsItsOwnKind)
{
    // Static so that the lambdas below can take its address without capturing anything. The
    // pointer and reference cases both store this address, which lets one check serve for both.
    static int target = 0;
    struct Case {
        const char *label;
        std::function<int32_t(host_list *)> write;
        int32_t kind;
    };
    const Case cases[] = {
        {"numeric", [](host_list *l) { return host_list_set_num(l, "V", 1, 2.5); }, HOST_T_NUM},
        {"character", [](host_list *l) { return host_list_set_char(l, "V", 1, "text", 4); }, HOST_T_CHAR},
        {"sub-list", [](host_list *l) { return host_list_set_list(l, "V", 1, 42); }, HOST_T_LIST},
        {"pointer", [](host_list *l) { return host_list_set_ptr(l, "V", 1, &target); }, HOST_T_PTR},
        {"reference", [](host_list *l) { return host_list_set_ref(l, "V", 1, &target); }, HOST_T_REF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(host_list_clear(list_), HOST_OK);
        ASSERT_EQ(c.write(list_), HOST_OK);
        // Gives the return code a reader owes: OK when the item is of its kind, otherwise a type
        // error. The item does exist, so a "no item" answer would be wrong here.
        auto expected = [&](bool own) { return own ? HOST_OK : HOST_E_TYPE; };

        // The outputs start from values that were not stored, so an untouched output can be told
        // from a written one. The item is written as "V" and read as "v", so each read also
        // depends on case folding.
        double number = -1;
        EXPECT_EQ(host_list_get_num(list_, "v", 1, &number), expected(c.kind == HOST_T_NUM));
        EXPECT_EQ(number, c.kind == HOST_T_NUM ? 2.5 : -1);
        EXPECT_EQ(host_list_get_num_at(list_, 1, &number), expected(c.kind == HOST_T_NUM));

        char text[8] = "#######";
        int32_t length = -1;
        EXPECT_EQ(host_list_get_char(list_, "v", 1, text, 8, &length), expected(c.kind == HOST_T_CHAR));
        // Seven marks and a NUL go in. A successful read of "text" overwrites four of them and
        // leaves "text###", although the capacity of 8 had room for a terminator; a refused read
        // leaves all seven.
        EXPECT_EQ(std::string(text, 7), c.kind == HOST_T_CHAR ? "text###" : "#######");
        EXPECT_EQ(length, c.kind == HOST_T_CHAR ? 4 : -1);
        EXPECT_EQ(host_list_get_char_at(list_, 1, text, 8, &length), expected(c.kind == HOST_T_CHAR));

        host_list_id sub = -1;
        EXPECT_EQ(host_list_get_list(list_, "v", 1, &sub), expected(c.kind == HOST_T_LIST));
        EXPECT_EQ(sub, c.kind == HOST_T_LIST ? 42 : -1);
        EXPECT_EQ(host_list_get_list_at(list_, 1, &sub), expected(c.kind == HOST_T_LIST));

        void *pointer = nullptr;
        // host_list_get_ptr accepts pointers and references alike, so it cannot tell the two
        // apart. Only the kind from host_list_item_info below does.
        bool is_pointer = c.kind == HOST_T_PTR || c.kind == HOST_T_REF;
        EXPECT_EQ(host_list_get_ptr(list_, "v", 1, &pointer), expected(is_pointer));
        EXPECT_EQ(pointer, is_pointer ? &target : nullptr);

        int32_t kind = 0;
        // A null name buffer is allowed when its capacity is 0, which asks for the kind and the
        // name length alone.
        EXPECT_EQ(host_list_item_info(list_, 1, &kind, nullptr, 0, &length), HOST_OK);
        EXPECT_EQ(kind, c.kind);
    }
}

// A writer finds its item by name and ignores the kind already there. "A" turns from text into a
// number but stays at position 1 before "B", so the count is 2 and not 3.
TEST_F(ListsTest, WritingAnotherKindUnderTheSameNameReplacesTheValue)
{
    ASSERT_EQ(host_list_set_char(list_, "A", 1, "x", 1), HOST_OK);
    ASSERT_EQ(host_list_set_num(list_, "B", 1, 1), HOST_OK);
    ASSERT_EQ(host_list_set_num(list_, "A", 1, 7), HOST_OK);
    EXPECT_EQ(host_list_count(list_), 2);
    EXPECT_EQ(num("A"), 7);
    EXPECT_EQ(name_at(1), "A");
}

TEST_F(ListsTest, TextsKeepEveryByteAndAreLimitedTo16BitLengths)
{
    // The second byte is a NUL, so anything that treated the text as a C string would stop after
    // 'a'. That is why the length is passed explicitly and the result compared with memcmp.
    const char bytes[] = {'a', '\0', '\xE9', '\xFF', 'z'};
    ASSERT_EQ(host_list_set_char(list_, "T", 1, bytes, 5), HOST_OK);
    char out[5] = {};
    int32_t length = 0;
    ASSERT_EQ(host_list_get_char(list_, "T", 1, out, 5, &length), HOST_OK);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(std::memcmp(out, bytes, 5), 0);

    // 0xFFFF is the greatest length a 16-bit field holds. One byte more is refused by both the
    // named writer and the insert, instead of wrapping round to a length of 0.
    std::string longest(0xFFFF, 'x');
    EXPECT_EQ(host_list_set_char(list_, "L", 1, longest.data(), 0xFFFF), HOST_OK);
    std::string too_long(0x10000, 'x');
    EXPECT_EQ(host_list_set_char(list_, "L", 1, too_long.data(), 0x10000), HOST_E_RANGE);
    EXPECT_EQ(host_list_insert_char(list_, 1, too_long.data(), 0x10000), HOST_E_RANGE);
    // A null buffer with capacity 0 asks only for the length. The answer is still 0xFFFF, so the
    // refused write of 0x10000 bytes did not disturb the earlier text.
    ASSERT_EQ(host_list_get_char(list_, "L", 1, nullptr, 0, &length), HOST_OK);
    EXPECT_EQ(length, 0xFFFF);
}

// The buffer gets at most `capacity` bytes, no NUL, and the full length is reported.
TEST_F(ListsTest, GetCharCopiesAtMostTheCapacity)
{
    ASSERT_EQ(host_list_set_char(list_, "T", 1, "Hello", 5), HOST_OK);
    struct Case {
        int32_t capacity;
        const char *buffer_after;
    };
    // The bytes copied are the smaller of capacity and text length: capacity 3 gives "Hel" and
    // five marks, capacity 8 copies five bytes and leaves three. The reported length is 5 in each
    // row, so a caller sees truncation by comparing it with the capacity.
    const Case cases[] = {{0, "########"}, {3, "Hel#####"}, {5, "Hello###"}, {8, "Hello###"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.capacity);
        // The ninth byte holds the NUL that EXPECT_STREQ needs. No row has a capacity above 8, so
        // the copy cannot reach it.
        char buffer[9] = "########";
        int32_t length = -1;
        ASSERT_EQ(host_list_get_char(list_, "T", 1, buffer, c.capacity, &length), HOST_OK);
        EXPECT_EQ(length, 5);
        EXPECT_STREQ(buffer, c.buffer_after);
    }
}

// ---- names -------------------------------------------------------------------------

TEST_F(ListsTest, NamesCompareIgnoringCaseAndTrailingBlanks)
{
    // Lengths are given in bytes, or as HOST_NAME_NUL when the name runs to its NUL. Writer and
    // reader get separate lengths so that the two forms can be mixed within one row.
    struct Case {
        const char *written;
        int32_t written_length;
        const char *asked;
        int32_t asked_length;
        bool found;
    };
    // The last two rows guard the edges of the fold. '@' and '`' are 0x40 and 0x60, '[' and '{'
    // are 0x5B and 0x7B: each pair differs by 0x20, just as 'A' and 'a' do. A fold that changed
    // that bit without checking for a letter would match them. 0xC9 and 0xE9 differ by the same
    // bit.
    const Case cases[] = {
        {"Alpha", 5, "ALPHA", 5, true},
        {"Alpha", 5, "alpha", HOST_NAME_NUL, true},
        {"Alpha", HOST_NAME_NUL, "alpha   ", 8, true},
        {"Alpha   ", 8, "ALPHA", HOST_NAME_NUL, true},
        {"Alphabet", 5, "alpha", HOST_NAME_NUL, true},  // the length cuts the name
        {"Alpha", 5, "Alph", 4, false},
        {"Alpha", 5, " Alpha", 6, false},                // leading blanks count
        {"\xE9t\xE9", 3, "\xE9T\xE9", 3, true},          // ASCII letters fold ...
        {"\xE9t\xE9", 3, "\xC9T\xC9", 3, false},         // ... bytes above 0x7F do not
        {"A_1", 3, "a_1", 3, true},
        {"[x]", 3, "[X]", 3, true},
        {"@", 1, "`", 1, false},                         // neighbours of the letters do not fold
        {"{x", 2, "[X", 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.written) + " / " + c.asked);
        ASSERT_EQ(host_list_clear(list_), HOST_OK);
        ASSERT_EQ(host_list_set_num(list_, c.written, c.written_length, 1), HOST_OK);
        double value = 0;
        EXPECT_EQ(host_list_get_num(list_, c.asked, c.asked_length, &value), c.found ? HOST_OK : HOST_E_NOITEM);
        // The stored value is 1, so the flag reads 1 exactly when the name is found. This runs
        // every row through a second lookup path.
        EXPECT_EQ(host_list_get_flag(list_, c.asked, c.asked_length), c.found ? 1 : 0);
    }
}

// The limit counts characters after trailing blanks are dropped. The padded name is 40 bytes long
// but has 32 significant ones, so it is accepted and finds the item that name32 made: the count
// stays 1 and the value becomes 3.
TEST_F(ListsTest, NamesHaveAtMost32SignificantCharacters)
{
    std::string name32(32, 'N');
    std::string name33(33, 'N');
    std::string padded = name32 + "        ";
    EXPECT_EQ(host_list_set_num(list_, name32.c_str(), HOST_NAME_NUL, 1), HOST_OK);
    EXPECT_EQ(host_list_set_num(list_, name33.c_str(), HOST_NAME_NUL, 2), HOST_E_RANGE);
    EXPECT_EQ(host_list_set_num(list_, padded.c_str(), 40, 3), HOST_OK);
    EXPECT_EQ(host_list_count(list_), 1);
    EXPECT_EQ(num(name32.c_str()), 3);
    double value = 0;
    // A reader given a name that is too long reports a range error, not a missing item, so callers
    // can tell a malformed name from an absent one.
    EXPECT_EQ(host_list_get_num(list_, name33.c_str(), 33, &value), HOST_E_RANGE);
    // A blank-padded name keeps at most 32 bytes: the padding beyond does not count.
    ASSERT_EQ(host_list_insert_num(list_, padded.c_str(), 40, 4, 1), HOST_OK);
    // The insert put a second item of this name in front, so position 1 shows what was stored from
    // the padded form and not the name kept from the first write.
    EXPECT_EQ(name_at(1), name32);
}

// Four spellings of "no name": null with length 0, an empty C string, blanks only, and null with
// HOST_NAME_NUL. None is an error for a writer, but lookups and deletes by such a name answer "no
// item" even though unnamed items exist.
TEST_F(ListsTest, EmptyOrBlankNamesMakeUnnamedItemsThatNoLookupFinds)
{
    ASSERT_EQ(host_list_set_num(list_, nullptr, 0, 1), HOST_OK);
    ASSERT_EQ(host_list_set_num(list_, "", HOST_NAME_NUL, 2), HOST_OK);
    ASSERT_EQ(host_list_set_num(list_, "   ", 3, 3), HOST_OK);
    ASSERT_EQ(host_list_set_num(list_, nullptr, HOST_NAME_NUL, 4), HOST_OK);
    EXPECT_EQ(host_list_count(list_), 4);  // each one appended, none replaced
    double value = 0;
    EXPECT_EQ(host_list_get_num(list_, "", 0, &value), HOST_E_NOITEM);
    EXPECT_EQ(host_list_get_num(list_, " ", 1, &value), HOST_E_NOITEM);
    EXPECT_EQ(host_list_delete_item(list_, nullptr, 0), HOST_E_NOITEM);
    int32_t kind = 0, length = -1;
    ASSERT_EQ(host_list_item_info(list_, 1, &kind, nullptr, 0, &length), HOST_OK);
    EXPECT_EQ(length, 0);
}

// Writers replace the first item of the name in place; inserts add another
// of the same name, which lookups do not see until the first goes.
TEST_F(ListsTest, WritersReplaceTheFirstItemOfTheName)
{
    ASSERT_EQ(host_list_set_num(list_, "Width", 5, 1), HOST_OK);
    ASSERT_EQ(host_list_set_num(list_, "Height", 6, 2), HOST_OK);
    ASSERT_EQ(host_list_set_num(list_, "WIDTH ", 6, 3), HOST_OK);
    EXPECT_EQ(host_list_count(list_), 2);
    EXPECT_EQ(name_at(1), "Width");  // stored as first given
    EXPECT_EQ(num("width"), 3);

    // The list is now Width=3, Height=2, width=9. Lookup still gives 3; the first delete removes
    // that item and uncovers the 9, the second removes the 9, and the third finds nothing. Height
    // is the one item left.
    ASSERT_EQ(host_list_insert_num(list_, "width", 5, 9, HOST_POS_END), HOST_OK);
    EXPECT_EQ(host_list_count(list_), 3);
    EXPECT_EQ(num("Width"), 3);
    ASSERT_EQ(host_list_delete_item(list_, "Width", 5), HOST_OK);
    EXPECT_EQ(num("Width"), 9);
    EXPECT_EQ(host_list_delete_item(list_, "Width", 5), HOST_OK);
    EXPECT_EQ(host_list_delete_item(list_, "Width", 5), HOST_E_NOITEM);
    EXPECT_EQ(host_list_count(list_), 1);
}

// Items keep the fingerprint of their name as given, lookups work out the
// fingerprint of the name folded: the two must agree for every byte, in
// every place of a word, with and without blank padding.
TEST(ListNames, FingerprintOfANameIsThatOfItsFoldedForm)
{
    // The lengths lie on both sides of 8 and run up to the limit of 32, so code that works through
    // eight bytes at a time meets short, exact and overhanging words.
    for (size_t length : {1u, 7u, 8u, 9u, 16u, 31u, 32u}) {
        for (int byte = 0; byte < 256; ++byte) {
            // First, middle and last place of the name: 0, 3 and 6 for length 7. For length 1 all
            // three are place 0.
            for (size_t at : {size_t{0}, length / 2, length - 1}) {
                std::string name(length, 'q');
                name[at] = static_cast<char>(byte);
                // The padded form of a 32-character name is 35 bytes long, yet must give the same
                // fingerprint, because the limit applies after the blanks are dropped.
                for (const std::string &given : {name, name + "   "}) {
                    const std::string folded = duv::fold_name(given);
                    // A name that folds to nothing, such as a single blank, is expected to give 0,
                    // the same answer as a name that is too long. So 0 stands for "cannot name an
                    // item".
                    const uint32_t expected = folded.empty() ? 0 : duv::folded_fingerprint(folded);
                    ASSERT_EQ(duv::name_fingerprint(given), expected) << "byte " << byte << " at " << at;
                }
            }
        }
    }
    EXPECT_EQ(duv::name_fingerprint(std::string(33, 'a')), 0u) << "too long to name an item";
}

// The name index must give the same answer as a linear search for the first
// item of a name, whatever mix of edits came before.
// Short lists are scanned; long ones keep an index, which appends keep up
// to date, deleting the last item edits and other edits drop. A long list
// of a few hundred names, many of them repeated, goes through all of that.
TEST_F(ListsTest, NameLookupAgreesWithALinearSearchAcrossEdits)
{
    // Each case has a pool of names to draw from and a starting size. The short one starts empty
    // and the long one with 400 items, so both ways of looking up face the same edits.
    struct Case {
        std::vector<std::string> names;
        size_t filled;  // items appended before the edits
    };
    std::vector<std::string> many;
    // Odd numbers get a small letter, even ones a capital, and multiples of 3 trailing blanks: "N0
    // ", "n1", "N2", "n3  ". Since i and i + 150 give the same string, each of 150 names is in the
    // pool twice. The empty name added after them covers unnamed items.
    for (int i = 0; i < 300; ++i) many.push_back((i % 2 ? "n" : "N") + std::to_string(i % 150) + (i % 3 ? "" : "  "));
    many.push_back("");
    const Case cases[] = {{{"a", "B", "c", "A ", "b", "D", ""}, 0}, {many, 400}};
    for (const Case &c : cases) {
        host_list_clear(list_);
        // The fixed seed gives the same sequence of edits on each run, so the step named in a
        // failure can be reached again.
        std::mt19937 random(12345);
        auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
        for (size_t i = 0; i < c.filled; ++i)
            ASSERT_EQ(host_list_insert_num(list_, c.names[pick(c.names.size())].c_str(), HOST_NAME_NUL, 1, HOST_POS_END), HOST_OK);
        for (int step = 0; step < 3000; ++step) {
            const char *name = c.names[pick(c.names.size())].c_str();
            auto count = static_cast<int32_t>(list_->size());
            // A valid position from 1 to count. On an empty list it is 1, where an insert still
            // succeeds but deleting or replacing must give a range error; the ternaries below
            // expect just that.
            int32_t position = count == 0 ? 1 : static_cast<int32_t>(pick(static_cast<size_t>(count))) + 1;
            // The mix leans towards growth: three of the eight draws always add an item and a
            // fourth adds one when the name is new, while at most three remove one. The long list
            // therefore does not shrink away.
            switch (pick(8)) {
            case 0: ASSERT_EQ(host_list_set_num(list_, name, HOST_NAME_NUL, step), HOST_OK); break;
            case 1: ASSERT_EQ(host_list_insert_num(list_, name, HOST_NAME_NUL, step, position), HOST_OK); break;
            case 2: ASSERT_EQ(host_list_delete_at(list_, position), count ? HOST_OK : HOST_E_RANGE); break;
            // Replacing changes the name as well as the value at that position, so a lookup of the
            // old name may have to move on to a later duplicate or find nothing.
            case 3: ASSERT_EQ(host_list_replace_item(list_, position, name, HOST_NAME_NUL, 0), count ? HOST_OK : HOST_E_RANGE); break;
            // The result is not checked, because the drawn name may be absent or empty and "no
            // item" is then a correct answer.
            case 4: host_list_delete_item(list_, name, HOST_NAME_NUL); break;
            case 5: ASSERT_EQ(host_list_delete_at(list_, HOST_POS_END), count ? HOST_OK : HOST_E_RANGE); break;
            case 6:
            case 7: ASSERT_EQ(host_list_insert_num(list_, name, HOST_NAME_NUL, step, HOST_POS_END), HOST_OK); break;
            }
            for (size_t k = 0; k < 8; ++k) {
                const std::string &asked = c.names[pick(c.names.size())];
                size_t expected = host_list::npos;
                // The plain search that find() is held to. Positions here count from 0, unlike
                // those of the host operations. An empty name is never matched, so npos is
                // expected for it. Comparing positions and not values shows that the first of
                // several duplicates was found.
                for (size_t i = 0; i < list_->size() && expected == host_list::npos; ++i)
                    if (duv::is_named(asked) && duv::same_name(list_->at(i).name, asked)) expected = i;
                ASSERT_EQ(list_->find(asked), expected) << "step " << step << " name '" << asked << "'";
            }
        }
        if (c.filled) {
            EXPECT_GT(list_->size(), 64u) << "the long list stayed long enough to be indexed";
        }
    }
}

// ---- positions ------------------------------------------------------------------------

TEST_F(ListsTest, ReadersByPosition)
{
    for (double v : {10.0, 20.0, 30.0}) ASSERT_EQ(host_list_insert_num(list_, nullptr, 0, v, HOST_POS_END), HOST_OK);
    struct Case {
        int32_t position;
        int32_t rc;
        double value;
    };
    // HOST_POS_END reads the last item. -2 and the smallest 32-bit integer are refused, so other
    // negative numbers do not count back from the end. A refused read leaves the output at -1.
    const Case cases[] = {{1, HOST_OK, 10}, {3, HOST_OK, 30}, {HOST_POS_END, HOST_OK, 30},
                          {0, HOST_E_RANGE, -1}, {4, HOST_E_RANGE, -1}, {-2, HOST_E_RANGE, -1},
                          {std::numeric_limits<int32_t>::min(), HOST_E_RANGE, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        double value = -1;
        EXPECT_EQ(host_list_get_num_at(list_, c.position, &value), c.rc);
        EXPECT_EQ(value, c.value);
    }
    ASSERT_EQ(host_list_clear(list_), HOST_OK);
    double value = -1;
    // With no items there is no last one, so HOST_POS_END is out of range for a reader, although
    // the writers take it as "append".
    EXPECT_EQ(host_list_get_num_at(list_, HOST_POS_END, &value), HOST_E_RANGE);
    EXPECT_EQ(host_list_get_num_at(list_, 1, &value), HOST_E_RANGE);
}

// Writers by position, starting from the list "b", "c" each time; the result
// is the items' texts in order.
TEST_F(ListsTest, WritersByPosition)
{
    using Edit = std::function<int32_t(host_list *)>;
    struct Case {
        const char *label;
        Edit edit;
        int32_t rc;
        const char *result;
    };
    // With two items an insert takes positions 1 to 3, as 3 means behind the last, and 4 is
    // refused. A delete takes only 1 and 2, because it needs an existing item. Each refused edit
    // must leave "bc".
    const Case cases[] = {
        {"insert at 1", [](host_list *l) { return host_list_insert_char(l, 1, "a", 1); }, HOST_OK, "abc"},
        {"insert at 2", [](host_list *l) { return host_list_insert_char(l, 2, "a", 1); }, HOST_OK, "bac"},
        {"insert at count+1", [](host_list *l) { return host_list_insert_char(l, 3, "a", 1); }, HOST_OK, "bca"},
        {"insert at end", [](host_list *l) { return host_list_insert_char(l, HOST_POS_END, "a", 1); }, HOST_OK, "bca"},
        {"insert at 0", [](host_list *l) { return host_list_insert_char(l, 0, "a", 1); }, HOST_E_RANGE, "bc"},
        {"insert at count+2", [](host_list *l) { return host_list_insert_char(l, 4, "a", 1); }, HOST_E_RANGE, "bc"},
        {"insert at -2", [](host_list *l) { return host_list_insert_char(l, -2, "a", 1); }, HOST_E_RANGE, "bc"},
        {"append", [](host_list *l) { return host_list_set_char_at(l, "a", 1); }, HOST_OK, "bca"},
        {"delete at 1", [](host_list *l) { return host_list_delete_at(l, 1); }, HOST_OK, "c"},
        {"delete at end", [](host_list *l) { return host_list_delete_at(l, HOST_POS_END); }, HOST_OK, "b"},
        {"delete at 3", [](host_list *l) { return host_list_delete_at(l, 3); }, HOST_E_RANGE, "bc"},
        {"delete at 0", [](host_list *l) { return host_list_delete_at(l, 0); }, HOST_E_RANGE, "bc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(host_list_clear(list_), HOST_OK);
        ASSERT_EQ(host_list_set_char_at(list_, "b", 1), HOST_OK);
        ASSERT_EQ(host_list_set_char_at(list_, "c", 1), HOST_OK);
        EXPECT_EQ(c.edit(list_), c.rc);
        std::string texts;
        for (const duv::ListItem &item : list_->items()) texts += item.value.text;
        EXPECT_EQ(texts, c.result);
    }
}

// Nothing creates lists 77 and 78 here: an item stores a sub-list's id as a plain number and does
// not ask whether that list exists. Negative ids are refused all the same.
TEST_F(ListsTest, ReplaceItemPutsASubListAtAPositionOrAppends)
{
    ASSERT_EQ(host_list_set_num(list_, "A", 1, 1), HOST_OK);
    ASSERT_EQ(host_list_set_num(list_, "B", 1, 2), HOST_OK);
    ASSERT_EQ(host_list_replace_item(list_, 1, "Sub", 3, 77), HOST_OK);
    ASSERT_EQ(host_list_replace_item(list_, HOST_POS_END, nullptr, 0, 78), HOST_OK);
    // The list has three items by now, so 4 is count + 1. An insert would take that position, but
    // a replace needs an existing item or HOST_POS_END.
    EXPECT_EQ(host_list_replace_item(list_, 4, "X", 1, 79), HOST_E_RANGE);
    EXPECT_EQ(host_list_replace_item(list_, 1, "X", 1, -1), HOST_E_RANGE);

    EXPECT_EQ(host_list_count(list_), 3);
    double value = 0;
    EXPECT_EQ(host_list_get_num(list_, "A", 1, &value), HOST_E_NOITEM);  // replaced, name and all
    host_list_id sub = 0;
    ASSERT_EQ(host_list_get_list(list_, "SUB", 3, &sub), HOST_OK);
    EXPECT_EQ(sub, 77);
    ASSERT_EQ(host_list_get_list_at(list_, HOST_POS_END, &sub), HOST_OK);
    EXPECT_EQ(sub, 78);
    EXPECT_EQ(name_at(3), "");
}

// ---- flags, missing value, attributes, info ---------------------------------------------

TEST_F(ListsTest, FlagIsOnOnlyForANumberExactlyOne)
{
    struct Case {
        const char *label;
        std::function<void(host_list *)> write;
        int32_t flag;
    };
    // The comparison is exact: the next double above 1 already reads as off. The missing value is
    // a NaN, which equals nothing, and the text "1" is not a number at all.
    const Case cases[] = {
        {"1", [](host_list *l) { host_list_set_num(l, "F", 1, 1.0); }, 1},
        {"0", [](host_list *l) { host_list_set_num(l, "F", 1, 0.0); }, 0},
        {"2", [](host_list *l) { host_list_set_num(l, "F", 1, 2.0); }, 0},
        {"-1", [](host_list *l) { host_list_set_num(l, "F", 1, -1.0); }, 0},
        {"nearly 1", [](host_list *l) { host_list_set_num(l, "F", 1, std::nextafter(1.0, 2.0)); }, 0},
        {"missing", [](host_list *l) { host_list_set_num(l, "F", 1, duv::missing_value()); }, 0},
        {"text 1", [](host_list *l) { host_list_set_char(l, "F", 1, "1", 1); }, 0},
        {"absent", [](host_list *) {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(host_list_clear(list_), HOST_OK);
        c.write(list_);
        EXPECT_EQ(host_list_get_flag(list_, "f", HOST_NAME_NUL), c.flag);
    }
    // The function returns the flag itself and has no way to report an error, so a null list or a
    // bad name length reads as off.
    EXPECT_EQ(host_list_get_flag(nullptr, "F", 1), 0);
    EXPECT_EQ(host_list_get_flag(list_, "F", -5), 0);
}

TEST(MissingValue, IsTheHostNaNAndAnyNonFiniteNumberCounts)
{
    // Compared as bits because a NaN is not equal even to itself; a comparison of doubles would
    // fail here although the value is right.
    EXPECT_EQ(std::bit_cast<uint64_t>(duv::missing_value()), HOST_MISSING_BITS);
    const double inf = std::numeric_limits<double>::infinity();
    // Infinities count as missing as well, while the largest double and the smallest denormal are
    // ordinary numbers. The test is for finiteness, not for one particular bit pattern.
    for (double v : {duv::missing_value(), std::nan(""), inf, -inf}) EXPECT_TRUE(duv::is_missing(v)) << v;
    for (double v : {0.0, -0.0, 1.0, std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()})
        EXPECT_FALSE(duv::is_missing(v)) << v;
}

TEST_F(ListsTest, NumbersAreStoredBitForBitIncludingTheMissingValue)
{
    for (double v : {duv::missing_value(), -0.0, std::numeric_limits<double>::denorm_min(), 0.1}) {
        ASSERT_EQ(host_list_set_num(list_, "N", 1, v), HOST_OK);
        double out = 0;
        ASSERT_EQ(host_list_get_num(list_, "N", 1, &out), HOST_OK);
        // Comparing bits catches what comparing values would hide: -0.0 equals 0.0, so a lost sign
        // would go unnoticed, and the missing value would never compare equal.
        EXPECT_EQ(std::bit_cast<uint64_t>(out), std::bit_cast<uint64_t>(v));
    }
}

TEST_F(ListsTest, AttributesOfItemsAndOfTheListItself)
{
    ASSERT_EQ(host_list_set_char_at(list_, "entry", 5), HOST_OK);
    ASSERT_EQ(host_list_set_attr(list_, 1, 8, 8, "S'COOL", 6), HOST_OK);
    // For attributes HOST_POS_END means the list itself, not its last item as in the readers. The
    // checks below show both sets side by side: the only item keeps 8 and the list gets 32.
    ASSERT_EQ(host_list_set_attr(list_, HOST_POS_END, 32, 32, nullptr, 0), HOST_OK);
    EXPECT_EQ(host_list_set_attr(list_, 2, 1, 1, nullptr, 0), HOST_E_RANGE);
    EXPECT_EQ(host_list_set_attr(list_, 1, 1, 1, nullptr, 3), HOST_E_RANGE);

    const duv::ItemAttributes &item = list_->at(0).attributes();
    EXPECT_EQ(item.a, 8);
    EXPECT_EQ(item.b, 8);
    EXPECT_EQ(item.text, "S'COOL");
    EXPECT_EQ(list_->attributes().a, 32);
    EXPECT_EQ(list_->attributes().b, 32);
}

// host_list_info's first-item identity tells whether the first item is still
// the same one: a new value keeps it, a new first item changes it.
TEST_F(ListsTest, InfoGivesTheFlagWordAndTheFirstItemsIdentity)
{
    // Both outputs start at 1, so the zeros below must have been written by the call. An empty
    // list has no first item and reports identity 0.
    uint32_t flags = 1;
    uint64_t first = 1;
    ASSERT_EQ(host_list_info(list_, &flags, &first), HOST_OK);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(first, 0u);

    list_->flags = 0x8000;
    ASSERT_EQ(host_list_set_num(list_, "A", 1, 1), HOST_OK);
    ASSERT_EQ(host_list_set_num(list_, "B", 1, 2), HOST_OK);
    uint64_t identity = 0;
    ASSERT_EQ(host_list_info(list_, &flags, &identity), HOST_OK);
    EXPECT_EQ(flags, 0x8000u);
    EXPECT_NE(identity, 0u);

    ASSERT_EQ(host_list_set_num(list_, "A", 1, 5), HOST_OK);
    ASSERT_EQ(host_list_info(list_, &flags, &first), HOST_OK);
    EXPECT_EQ(first, identity);

    ASSERT_EQ(host_list_delete_at(list_, 1), HOST_OK);
    // The new first item has the same name and value as the deleted one and still gets another
    // identity. The identity belongs to the item and not to its content, so callers can detect a
    // replacement that looks the same.
    ASSERT_EQ(host_list_insert_num(list_, "A", 1, 5, 1), HOST_OK);
    ASSERT_EQ(host_list_info(list_, &flags, &first), HOST_OK);
    EXPECT_NE(first, identity);
}

// ---- copy, clear, delete ------------------------------------------------------------------

TEST_F(ListsTest, CopyReplacesTheTargetsItemsAndSharesSubLists)
{
    host_list_id sub_id = host_list_create();
    host_list *target = host_list_from_id(host_list_create());
    ASSERT_EQ(host_list_set_num(list_, "N", 1, 1), HOST_OK);
    ASSERT_EQ(host_list_set_list(list_, "S", 1, sub_id), HOST_OK);
    ASSERT_EQ(host_list_set_attr(list_, 1, 3, 4, "t", 1), HOST_OK);
    ASSERT_EQ(host_list_set_num(target, "OLD", 3, 9), HOST_OK);
    // Set so that the check below can show that a copy replaces items but leaves the target's flag
    // word alone.
    target->flags = 0x10;

    ASSERT_EQ(host_list_copy(list_, target), HOST_OK);
    EXPECT_EQ(host_list_count(target), 2);
    double value = 0;
    EXPECT_EQ(host_list_get_num(target, "OLD", 3, &value), HOST_E_NOITEM);
    host_list_id copied_sub = 0;
    ASSERT_EQ(host_list_get_list(target, "S", 1, &copied_sub), HOST_OK);
    // The copied item holds the same id, so both lists now refer to one sub-list and a change to
    // it is seen through either.
    EXPECT_EQ(copied_sub, sub_id);
    EXPECT_EQ(target->at(0).attributes().text, "t");
    EXPECT_EQ(target->flags, 0x10u);
    // Copied items get identities of their own, so an identity taken from the source does not
    // match the target's first item.
    EXPECT_NE(target->first_identity(), list_->first_identity());

    // The copy is independent: changing it leaves the source alone.
    ASSERT_EQ(host_list_set_num(target, "N", 1, 2), HOST_OK);
    EXPECT_EQ(num("N"), 1);
    // Copying a list onto itself must succeed and keep both items. Emptying the target before
    // reading the source would lose them.
    EXPECT_EQ(host_list_copy(list_, list_), HOST_OK);
    EXPECT_EQ(host_list_count(list_), 2);
}

TEST_F(ListsTest, DeletingAListLeavesItsSubListsAndItsIdGoesStale)
{
    host_list_id sub_id = host_list_create();
    ASSERT_EQ(host_list_set_list(list_, "S", 1, sub_id), HOST_OK);
    // The pointer is kept on purpose. After the delete, operations given it must answer "bad
    // list", so they have to recognise a dead list before relying on its contents.
    host_list *stale = list_;
    ASSERT_EQ(host_list_delete(id_), HOST_OK);

    EXPECT_EQ(host_list_from_id(id_), nullptr);
    EXPECT_EQ(host_list_delete(id_), HOST_E_BADLIST);
    EXPECT_NE(host_list_from_id(sub_id), nullptr);
    EXPECT_EQ(host_list_count(stale), HOST_E_BADLIST);
    EXPECT_EQ(host_list_set_num(stale, "A", 1, 1), HOST_E_BADLIST);
    EXPECT_EQ(host_list_id_of(stale), 0);

    host_list_id newer = host_list_create();
    EXPECT_GT(newer, sub_id);  // ids only grow: the stale id stays stale
    EXPECT_EQ(host_list_from_id(id_), nullptr);
    // A reset empties the store but does not restart the numbering. An id kept from before a reset
    // therefore cannot come to mean a list created later.
    duv::lists().reset();
    EXPECT_GT(host_list_create(), newer);
}

// Clearing removes the items only. The id stays valid and the flag word keeps its 4, so other
// holders of the list can go on using it.
TEST_F(ListsTest, ClearEmptiesTheListButKeepsItsIdentity)
{
    ASSERT_EQ(host_list_set_num(list_, "A", 1, 1), HOST_OK);
    list_->flags = 4;
    ASSERT_EQ(host_list_clear(list_), HOST_OK);
    EXPECT_EQ(host_list_count(list_), 0);
    EXPECT_EQ(host_list_id_of(list_), id_);
    EXPECT_EQ(list_->flags, 4u);
    double value = 0;
    EXPECT_EQ(host_list_get_num(list_, "A", 1, &value), HOST_E_NOITEM);
}

// ---- bad input ------------------------------------------------------------------------------

TEST_F(ListsTest, EveryOperationRefusesANullList)
{
    double d = 0;
    char buf[4];
    int32_t n = 0;
    host_list_id id = 0;
    void *p = nullptr;
    uint32_t flags = 0;
    uint64_t first = 0;
    // The calls run while this table is being built, and the loop afterwards only compares the
    // codes. Names and outputs are otherwise acceptable, and the null list is what must decide the
    // result.
    const std::vector<std::pair<const char *, int32_t>> results = {
        {"clear", host_list_clear(nullptr)},
        {"copy from", host_list_copy(nullptr, list_)},
        {"copy to", host_list_copy(list_, nullptr)},
        {"count", host_list_count(nullptr)},
        {"info", host_list_info(nullptr, &flags, &first)},
        {"get_num", host_list_get_num(nullptr, "A", 1, &d)},
        {"get_char", host_list_get_char(nullptr, "A", 1, buf, 4, &n)},
        {"get_list", host_list_get_list(nullptr, "A", 1, &id)},
        {"get_ptr", host_list_get_ptr(nullptr, "A", 1, &p)},
        {"get_num_at", host_list_get_num_at(nullptr, 1, &d)},
        {"get_char_at", host_list_get_char_at(nullptr, 1, buf, 4, &n)},
        {"get_list_at", host_list_get_list_at(nullptr, 1, &id)},
        {"item_info", host_list_item_info(nullptr, 1, &n, buf, 4, &n)},
        {"set_num", host_list_set_num(nullptr, "A", 1, 1)},
        {"set_char", host_list_set_char(nullptr, "A", 1, "x", 1)},
        {"set_list", host_list_set_list(nullptr, "A", 1, 1)},
        {"set_ref", host_list_set_ref(nullptr, "A", 1, nullptr)},
        {"set_ptr", host_list_set_ptr(nullptr, "A", 1, nullptr)},
        {"set_char_at", host_list_set_char_at(nullptr, "x", 1)},
        {"insert_num", host_list_insert_num(nullptr, "A", 1, 1, 1)},
        {"insert_char", host_list_insert_char(nullptr, 1, "x", 1)},
        {"set_attr", host_list_set_attr(nullptr, 1, 0, 0, nullptr, 0)},
        {"delete_at", host_list_delete_at(nullptr, 1)},
        {"replace_item", host_list_replace_item(nullptr, 1, nullptr, 0, 1)},
        {"delete_item", host_list_delete_item(nullptr, "A", 1)},
    };
    for (const auto &[name, rc] : results) EXPECT_EQ(rc, HOST_E_BADLIST) << name;
    EXPECT_EQ(host_list_id_of(nullptr), 0);
    EXPECT_EQ(host_list_delete(0), HOST_E_BADLIST);
    // Zero, a negative id and one far beyond those handed out are all unknown, and each gives a
    // null pointer.
    for (host_list_id bad : {0, -1, id_ + 1000}) EXPECT_EQ(host_list_from_id(bad), nullptr) << bad;
    EXPECT_EQ(host_list_count(list_), 0);  // copies refused above changed nothing
}

TEST_F(ListsTest, BadNamesLengthsAndOutputsGiveRangeAndChangeNothing)
{
    // The only item is a text named "A". Reading it as a number or a list into a null output must
    // still give a range error and not a type error, so the arguments are checked before the kind
    // of the item.
    ASSERT_EQ(host_list_set_char(list_, "A", 1, "abc", 3), HOST_OK);
    double d = -1;
    int32_t n = -1;
    host_list_id id = -1;
    char buf[4] = "###";
    struct Case {
        const char *label;
        std::function<int32_t()> call;
    };
    // The lambdas capture by reference, so a wrongly written output shows up in the variables
    // checked after the loop. HOST_NAME_NUL as a text length is refused too: the "up to the NUL"
    // form exists for names only, since texts may contain NULs.
    const Case cases[] = {
        {"name length -1", [&] { return host_list_get_num(list_, "A", -1, &d); }},
        {"name length -1000", [&] { return host_list_set_num(list_, "A", -1000, 1); }},
        {"null name, length 3", [&] { return host_list_set_num(list_, nullptr, 3, 1); }},
        {"null name to delete", [&] { return host_list_delete_item(list_, nullptr, 2); }},
        {"insert, bad name", [&] { return host_list_insert_num(list_, "A", -2, 1, 1); }},
        {"replace, bad name", [&] { return host_list_replace_item(list_, 1, nullptr, 5, 1); }},
        {"text length -1", [&] { return host_list_set_char(list_, "B", 1, "x", -1); }},
        {"text length -999", [&] { return host_list_set_char(list_, "B", 1, "x", HOST_NAME_NUL); }},
        {"null text, length 2", [&] { return host_list_insert_char(list_, 1, nullptr, 2); }},
        {"negative list id", [&] { return host_list_set_list(list_, "B", 1, -3); }},
        {"null number output", [&] { return host_list_get_num_at(list_, 1, nullptr); }},
        {"null list output", [&] { return host_list_get_list(list_, "A", 1, nullptr); }},
        {"null length output", [&] { return host_list_get_char(list_, "A", 1, buf, 4, nullptr); }},
        {"negative capacity", [&] { return host_list_get_char(list_, "A", 1, buf, -1, &n); }},
        {"null buffer, capacity 4", [&] { return host_list_get_char(list_, "A", 1, nullptr, 4, &n); }},
        {"null kind output", [&] { return host_list_item_info(list_, 1, nullptr, buf, 4, &n); }},
        {"null info outputs", [&] { return host_list_info(list_, nullptr, nullptr); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.call(), HOST_E_RANGE);
    }
    EXPECT_EQ(d, -1);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(id, -1);
    EXPECT_STREQ(buf, "###");
    EXPECT_EQ(host_list_count(list_), 1);
}

// ---- refused storage ----------------------------------------------------------------------------

TEST_F(ListsTest, RefusedStorageGivesNoMemoryAndLeavesTheListAsItWas)
{
    ASSERT_EQ(host_list_set_num(list_, "A", 1, 1), HOST_OK);
    host_list *other = host_list_from_id(host_list_create());
    ASSERT_EQ(host_list_set_num(other, "B", 1, 2), HOST_OK);
    size_t lists_before = duv::lists().size();
    struct Case {
        const char *label;
        std::function<int32_t()> call;
    };
    // Creating a list returns an id and not a code, so its 0 is translated to fit the table.
    // Replacing an existing number is listed as well: even a write that adds no item asks for
    // storage and can be refused.
    const Case cases[] = {
        {"create", [] { return host_list_create() == 0 ? HOST_E_NOMEM : HOST_OK; }},
        {"set_num new", [&] { return host_list_set_num(list_, "Z", 1, 1); }},
        {"set_num replace", [&] { return host_list_set_num(list_, "A", 1, 5); }},
        {"set_char", [&] { return host_list_set_char(list_, "Z", 1, "text", 4); }},
        {"insert_char", [&] { return host_list_insert_char(list_, 1, "t", 1); }},
        {"replace_item", [&] { return host_list_replace_item(list_, 1, "Z", 1, 3); }},
        {"set_attr", [&] { return host_list_set_attr(list_, 1, 1, 1, "t", 1); }},
        {"copy", [&] { return host_list_copy(other, list_); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Refusal is switched on just around the one call, so neither the preparation nor the
        // checks that follow can use it up or fail because of it.
        duv::lists().refuse_storage(1);
        EXPECT_EQ(c.call(), HOST_E_NOMEM);
        duv::lists().refuse_storage(0);
        ASSERT_EQ(list_->size(), 1u);
        // Each row would leave its own mark if it were half applied: a second item, the value 5,
        // attribute 1 or an extra list in the store. The checks cover all of these after each row.
        EXPECT_EQ(num("A"), 1);
        EXPECT_EQ(list_->at(0).attributes().a, 0);
        EXPECT_EQ(duv::lists().size(), lists_before);
    }
    // Refusing from the 2nd request on: the first succeeds, the rest fail.
    duv::lists().refuse_storage(2, true);
    // Writing "X" uses up the one request that is granted, so "Y" and "Z" are both refused. Once
    // refusal is lifted the same write of "Z" succeeds, so the failures left nothing blocked.
    EXPECT_EQ(host_list_set_num(list_, "X", 1, 1), HOST_OK);
    EXPECT_EQ(host_list_set_num(list_, "Y", 1, 1), HOST_E_NOMEM);
    EXPECT_EQ(host_list_set_num(list_, "Z", 1, 1), HOST_E_NOMEM);
    duv::lists().refuse_storage(0);
    EXPECT_EQ(host_list_set_num(list_, "Z", 1, 1), HOST_OK);
}

// ---- the store's C++ interface ----------------------------------------------------------------------

// Many lists made and deleted in waves (as diagrams are loaded and closed):
// every live id still finds its own list, every deleted one none.
TEST_F(ListsTest, IdsFindTheirListsThroughWavesOfDeletions)
{
    std::vector<host_list_id> live{id_}, gone;
    for (int wave = 0; wave < 4; ++wave) {
        for (int i = 0; i < 3000; ++i) live.push_back(host_list_create());
        std::vector<host_list_id> kept;
        for (size_t i = 0; i < live.size(); ++i) {
            // Keeps every third list and deletes the rest, so survivors from earlier waves are
            // thinned out along with new ones. The first wave goes from 3001 lists to 1001, and
            // 1482 remain after the fourth. id_ is excepted because it belongs to the fixture.
            if (live[i] != id_ && i % 3 != 0) {
                ASSERT_EQ(host_list_delete(live[i]), HOST_OK);
                gone.push_back(live[i]);
            } else {
                kept.push_back(live[i]);
            }
        }
        live.swap(kept);
    }
    for (host_list_id id : live) {
        const host_list *list = host_list_from_id(id);
        ASSERT_NE(list, nullptr) << id;
        EXPECT_EQ(list->id(), id);
    }
    for (host_list_id id : gone) EXPECT_EQ(host_list_from_id(id), nullptr) << id;
    // New ids are larger than the old ones and the survivors keep their order, so live is
    // ascending. The comparison therefore also requires ids() to return them in ascending order,
    // without gaps or leftovers.
    EXPECT_EQ(duv::lists().ids(), live);
    EXPECT_EQ(duv::lists().size(), live.size());
}

// Deleting the middle one of three lists shows that ids() leaves it out and keeps the order of the
// others. The fixture's list must still be alive under its old pointer and id.
TEST_F(ListsTest, StoreListsItsLiveIdsInOrder)
{
    host_list_id second = host_list_create();
    host_list_id third = host_list_create();
    ASSERT_EQ(host_list_delete(second), HOST_OK);
    EXPECT_EQ(duv::lists().ids(), (std::vector<host_list_id>{id_, third}));
    EXPECT_TRUE(duv::lists().alive(list_));
    EXPECT_EQ(list_->id(), id_);
}

}  // namespace
