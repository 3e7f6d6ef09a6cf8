// test_text_entry.cpp: the host's text entry (how each key class edits the bytes handed to it), the
// caret service and the clipboard.
#include "gfx/caret.h"
#include "gfx/clipboard.h"
#include "gfx/colors.h"
#include "gfx/gfx_context.h"
#include "gfx/gfx_ops.h"
#include "gfx/recorder.h"
#include "gfx/text_entry.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testsupport::HostTest;
namespace op = duv::ops;

// Texts are written with '|' for the line separator and '^' for the caret.
struct Edit {
    const char *what;
    const char *before;
    // Key class code; the row names tell the effect: 0 types text, 5 starts a new line, 8 to 11
    // move the caret, 12 to 16 and 18 delete.
    int32_t key;
    const char *typed;
    // 1 pushes the bytes after the caret along; 0 writes over them up to the end of the line.
    int32_t insert;
    const char *after;
};

// Drives the text entry one key at a time. The result is written in the same markup as the input,
// so a single string comparison checks the bytes, the length and the caret.
class TextEntryTest : public HostTest {
protected:
    static constexpr size_t kGuard = 8;  // bytes past the capacity that must stay untouched

    // Hands `text` to the record with room for `capacity` bytes and applies one key.
    std::string apply(const std::string &text, int32_t key, const char *typed, int32_t insert, int32_t capacity = 64)
    {
        // The guard starts as '#' like the rest, so a write past the capacity shows. The buffer is
        // a member, which lets a test look at it after apply() returns.
        buffer.assign(static_cast<size_t>(capacity) + kGuard, '#');
        std::string plain;
        int32_t caret = 0;
        for (char c : text) {
            if (c == '^')
                caret = static_cast<int32_t>(plain.size());
            else
                plain += c == '|' ? duv::kLineSeparator : c;
        }
        std::copy(plain.begin(), plain.end(), buffer.begin());
        // The fixture's own address stands for the widget; apply_key() gets the same one below,
        // since keys from a widget that is not the owner leave the buffer alone.
        host_text_entry *r = duv::text_entry().record_for(this);
        r->buffer = buffer.data();
        r->length = static_cast<int32_t>(plain.size());
        r->capacity = capacity;
        r->caret = caret;
        duv::text_entry().apply_key(key, typed, insert, this);
        const std::string after = shown(*r);
        // forget() drops the buffer and sets the length to 0, so the result has to be taken before
        // it.
        duv::text_entry().forget(this);
        return after;
    }

    static std::string shown(const host_text_entry &r)
    {
        std::string out;
        // Goes one step past the last byte so that a caret at the end of the text is shown too;
        // that step reads no byte.
        for (int32_t i = 0; i <= r.length; ++i) {
            if (i == r.caret) out += '^';
            if (i < r.length) out += r.buffer[i] == duv::kLineSeparator ? '|' : r.buffer[i];
        }
        return out;
    }

    std::string buffer;
};

TEST_F(TextEntryTest, EachKeyClassEditsTheBytesAndMovesTheCaret)
{
    // Overwriting stops at a separator and inserts from there: XYZ typed at "ab^c|ef" replaces c,
    // then puts Y and Z before the separator. Deleting a separator joins two lines. Deleting the
    // last line also takes the separator before it, and the caret goes to the start of the line
    // that remains.
    const Edit edits[] = {
        {"insert", "ab^cd", 0, "XY", 1, "abXY^cd"},
        {"overwrite", "ab^cd|ef", 0, "X", 0, "abX^d|ef"},
        {"overwrite stops at the line end", "ab^c|ef", 0, "XYZ", 0, "abXYZ^|ef"},
        {"new line", "ab^cd", 5, "", 1, "ab|^cd"},
        {"line start", "ab|cd^e", 8, "", 1, "ab|^cde"},
        {"line end", "ab|^cde|f", 9, "", 1, "ab|cde^|f"},
        {"text start", "ab|cd^", 10, "", 1, "^ab|cd"},
        {"text end", "a^b|cd", 11, "", 1, "ab|cd^"},
        {"delete", "a^bc", 12, "", 1, "a^c"},
        {"delete at a line end joins", "ab^|cd", 12, "", 1, "ab^cd"},
        {"delete at the text end", "ab^", 12, "", 1, "ab^"},
        {"backspace", "ab^c", 13, "", 1, "a^c"},
        {"backspace at a line start joins", "ab|^cd", 13, "", 1, "ab^cd"},
        {"backspace at the text start", "^ab", 13, "", 1, "^ab"},
        {"delete to line end", "a^bc|d", 14, "", 1, "a^|d"},
        {"delete to line end at its end", "abc^|d", 14, "", 1, "abc^d"},
        {"delete to line start", "x|ab^c", 15, "", 1, "x|^c"},
        {"delete to line start at its start", "x|^abc", 15, "", 1, "x^abc"},
        {"clear line", "x|a^bc|y", 16, "", 1, "x|^|y"},
        {"delete line", "x|a^bc|y", 18, "", 1, "x|^y"},
        {"delete the last line", "x|a^bc", 18, "", 1, "^x"},
        {"delete the only line", "a^bc", 18, "", 1, "^"},
        {"caret keys leave everything", "a^b|c", 3, "", 1, "a^b|c"},
        {"bytes above 0x7F are characters", "^", 0, "\xE9\xFF", 1, "\xE9\xFF^"},
    };
    for (const Edit &e : edits) EXPECT_EQ(apply(e.before, e.key, e.typed, e.insert), e.after) << e.what;
}

TEST_F(TextEntryTest, AKeyThatWouldOverfillTheBufferChangesNothing)
{
    // A key is applied whole or not at all: four bytes and XYZ make seven, one more than the
    // capacity of 6, so not even X goes in.
    EXPECT_EQ(apply("ab^cd", 0, "XYZ", 1, 6), "ab^cd");
    EXPECT_EQ(apply("ab^cd", 0, "XY", 0, 5), "abXY^") << "overwriting needs no more room";
    EXPECT_EQ(apply("abcd^", 5, "", 1, 4), "abcd^");
    // Index 4 is the first guard byte behind a capacity of 4, still there from the last apply().
    EXPECT_EQ(buffer[4], '#') << "nothing written past the capacity";
}

TEST_F(TextEntryTest, WithoutABufferOrWithABrokenRecordAKeyIsOnlyRecorded)
{
    host_text_entry *r = duv::text_entry().record_for(nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->buffer, nullptr);
    // With no buffer there is nothing to edit: the typed bytes, their count and the mode are kept,
    // and the length stays 0.
    duv::text_entry().apply_key(0, "hello", 0);
    EXPECT_EQ(r->key_class, 0);
    EXPECT_EQ(r->inserted_count, 5);
    EXPECT_EQ(std::string(r->inserted, 5), "hello");
    EXPECT_EQ(r->insert_mode, 0);
    EXPECT_EQ(r->length, 0);

    char bytes[8] = "abc";
    const host_text_entry broken[] = {
        {bytes, 3, 2, 0},   // longer than its capacity
        {bytes, 3, 8, 9},   // caret beyond the text
        {bytes, -1, 8, 0},  // negative length
    };
    for (const host_text_entry &b : broken) {
        *r = b;
        // Key 12 deletes the byte at the caret, so applying it to the first row, with its caret at
        // 0, would turn abc into bc.
        duv::text_entry().apply_key(12, "", 1);
        EXPECT_EQ(std::string(bytes, 3), "abc");
        EXPECT_EQ(r->length, b.length);
    }
    std::string long_key(100, 'k');
    duv::text_entry().apply_key(0, long_key, 1);
    EXPECT_EQ(r->inserted_count, duv::kMaxInserted);
}

TEST_F(TextEntryTest, TheRecordNamesTheCurrentDevicesLineEnd)
{
    EXPECT_EQ(op::host_gfx_text_info(), duv::text_entry().record());
    EXPECT_EQ(op::host_gfx_text_info()->line_end, '\n');
}

TEST_F(TextEntryTest, OnlyTheWidgetThatHandedTheBufferOverHasItsKeysApplied)
{
    int first = 0, second = 0;
    char bytes[8] = "ab";
    // The record holds no buffer yet, so this call makes `first` its owner. The buffer handed over
    // next keeps the later call for `second` from taking it, though that call returns the same
    // record.
    host_text_entry *r = duv::text_entry().record_for(&first);
    *r = host_text_entry{bytes, 2, 8, 2};
    EXPECT_EQ(duv::text_entry().record_for(&second), r);
    EXPECT_EQ(duv::text_entry().owner(), &first) << "a record holding a buffer keeps its owner";

    duv::text_entry().apply_key(0, "x", 1, &second);
    EXPECT_EQ(std::string(bytes), "ab");
    EXPECT_EQ(r->inserted_count, 1) << "the key is still recorded";
    duv::text_entry().apply_key(0, "x", 1, &first);
    EXPECT_EQ(std::string(bytes), "abx");

    // Forgetting is tied to the owner as well; otherwise one widget going away would cut off
    // another's text.
    duv::text_entry().forget(&second);
    EXPECT_EQ(r->buffer, bytes);
    duv::text_entry().forget(&first);
    EXPECT_EQ(r->buffer, nullptr) << "a widget that goes away takes its buffer along";
    EXPECT_EQ(r->length, 0);
}

// ---- Caret ----------------------------------------------------------------------------------------

class CaretTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        red = duv::colors().allocate(duv::Rgb8{255, 0, 0});
    }
    std::string drawn() { return duv::gfx().default_device().dump(); }
    host_color red = HOST_NO_COLOR;
};

TEST_F(CaretTest, TheCaretIsABarOrABlockDrawnAndErasedByExclusiveOr)
{
    const std::string bar = "set_color " + std::to_string(red) + "\ndraw_mode 6\nrect 10 20 2 12 fill=1\ndraw_mode 3\n";
    // The last two arguments choose bar or block and show or erase. From a cell 7 wide the bar
    // takes 2, while a block fills all 7.
    ASSERT_EQ(op::host_gfx_caret(10, 20, 7, 12, red, 1, 1), HOST_OK);
    EXPECT_EQ(drawn(), bar);
    // Exclusive or restores the pixels when the same rectangle is drawn twice, so erasing must
    // repeat the remembered place and size, not the zeros passed here.
    ASSERT_EQ(op::host_gfx_caret(0, 0, 0, 0, red, 0, 0), HOST_OK) << "erasing takes the caret where it was";
    EXPECT_EQ(drawn(), bar + bar);
    duv::gfx().default_device().clear();
    ASSERT_EQ(op::host_gfx_caret(1, 2, 3, 4, red, 0, 0), HOST_OK);
    EXPECT_EQ(drawn(), "") << "nothing shown, nothing erased";

    const std::string block = "set_color " + std::to_string(red) + "\ndraw_mode 6\nrect 30 40 7 12 fill=1\ndraw_mode 3\n";
    ASSERT_EQ(op::host_gfx_caret(30, 40, 7, 12, red, 0, 1), HOST_OK);
    // This call first repeats the block at 30, which takes it off, then draws the one at 50.
    // Without the first step both would stay visible.
    ASSERT_EQ(op::host_gfx_caret(50, 40, 7, 12, red, 0, 1), HOST_OK);
    const std::string moved = "set_color " + std::to_string(red) + "\ndraw_mode 6\nrect 50 40 7 12 fill=1\ndraw_mode 3\n";
    EXPECT_EQ(drawn(), block + block + moved) << "a second caret erases the first";
    EXPECT_TRUE(duv::caret().shown());
}

TEST_F(CaretTest, BadCaretArgumentsAreRefused)
{
    // One argument is wrong in each call: no colour, an x too large for 16 signed bits, a negative
    // width, a show flag of 2. The empty dump at the end shows that they are refused before any
    // drawing.
    EXPECT_EQ(op::host_gfx_caret(0, 0, 7, 12, HOST_NO_COLOR, 1, 1), HOST_E_RANGE);
    EXPECT_EQ(op::host_gfx_caret(40000, 0, 7, 12, red, 1, 1), HOST_E_RANGE);
    EXPECT_EQ(op::host_gfx_caret(0, 0, -1, 12, red, 1, 1), HOST_E_RANGE);
    EXPECT_EQ(op::host_gfx_caret(0, 0, 7, 12, red, 1, 2), HOST_E_RANGE);
    EXPECT_EQ(drawn(), "");
}

// ---- Clipboard ------------------------------------------------------------------------------------

std::vector<std::string> read_all(int32_t capacity)
{
    std::vector<std::string> lines;
    if (!op::host_clip_open()) return lines;
    std::string buf(static_cast<size_t>(capacity), '\0');
    // The call returns the full length of the line even when fewer bytes fit, hence the cut to the
    // capacity: "first line" with room for 5 returns 10 and yields "first". An empty line returns
    // 0 and keeps the loop going; a negative value ends it.
    for (int32_t length; (length = op::host_clip_next_line(buf.data(), capacity)) >= 0;)
        lines.emplace_back(buf.data(), static_cast<size_t>(std::min(length, capacity)));
    op::host_clip_close();
    return lines;
}

TEST(Clipboard, TextIsSplitIntoLinesAtAnyLineEnd)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A line end closes a line rather than opening another, so a trailing one adds nothing while a
    // lone one gives a single empty line. CR LF counts once, and a zero byte splits like a line
    // end; that text needs its explicit length of 3 to get past the zero.
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {std::string("a\0b", 3), {"a", "b"}},
        {"\n", {""}},
        {"a\n\nb", {"a", "", "b"}},
    };
    for (const Case &c : cases) {
        duv::clipboard().set_text(c.text);
        EXPECT_EQ(duv::clipboard().lines(), c.lines) << '"' << c.text << '"';
        EXPECT_EQ(duv::clipboard().has_text(), !c.lines.empty());
    }
    duv::clipboard().clear();
}

TEST(Clipboard, LinesAreMeasuredFirstAndCopiedUpToTheRoomGiven)
{
    ASSERT_EQ(op::host_clip_put("first line\nsecond", 17), HOST_OK);
    ASSERT_EQ(op::host_clip_open(), 1);
    // A null buffer without room asks for the length, yet the reading still moves on: the second
    // call measures the second line. Copying after measuring therefore takes a new reading, as
    // read_all() starts.
    EXPECT_EQ(op::host_clip_next_line(nullptr, 0), 10);
    EXPECT_EQ(op::host_clip_next_line(nullptr, 0), 6);
    EXPECT_EQ(op::host_clip_next_line(nullptr, 0), -1);
    EXPECT_EQ(op::host_clip_close(), HOST_OK);
    EXPECT_EQ(read_all(5), (std::vector<std::string>{"first", "secon"}));
    EXPECT_EQ(read_all(64), (std::vector<std::string>{"first line", "second"}));

    EXPECT_EQ(op::host_clip_next_line(nullptr, 0), -1) << "no reading open";
    ASSERT_EQ(op::host_clip_open(), 1);
    EXPECT_EQ(op::host_clip_next_line(nullptr, 4), HOST_E_RANGE);
    EXPECT_EQ(op::host_clip_next_line(nullptr, -1), HOST_E_RANGE);
    EXPECT_EQ(op::host_clip_abort(), HOST_OK);
    // A null text is refused with a length of 3 but accepted below with a length of 0.
    EXPECT_EQ(op::host_clip_put(nullptr, 3), HOST_E_RANGE);
    EXPECT_EQ(op::host_clip_put("x", -1), HOST_E_RANGE);
    ASSERT_EQ(op::host_clip_put(nullptr, 0), HOST_OK);
    EXPECT_EQ(op::host_clip_open(), 0) << "an empty text empties the clipboard";
    op::host_clip_close();
}

}  // namespace
