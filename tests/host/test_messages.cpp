// test_messages.cpp: the host's message texts, argument formatting and the message operations (table 6).
#include "messages/message_center.h"
#include "messages/message_format.h"
#include "messages/message_ops.h"
#include "messages/message_texts.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using duv::IssuedMessage;
using duv::MessageLevel;
using duv::messages;
namespace ops = duv::ops;

// Names one numbered message. The tables below fill it by position, so the group has to stay ahead
// of the number.
struct MessageKey {
    int32_t group;
    int32_t number;
};

// Gives the trace label of a table entry, such as 555/21, so that a failure inside a loop tells
// which message it concerns.
std::string key_name(MessageKey key)
{
    return std::to_string(key.group) + "/" + std::to_string(key.number);
}

// Builds a character argument from a pointer and a separate length, so a case can pass a length
// that is shorter than the text, negative, or paired with a null pointer. The argument borrows the
// text, which must outlive it.
host_arg char_arg(const char *text, int32_t length)
{
    // Value-initialised, so the fields that belong to the other argument types are zero rather
    // than leftovers from the stack.
    host_arg arg{};
    arg.type = HOST_T_CHAR;
    arg.text = text;
    arg.length = length;
    return arg;
}

// Takes the length from strlen, so the text must be non-null and terminated. Blanks at the end
// count: "_TYPE_ " is passed as 7 characters.
host_arg char_arg(const char *text) { return char_arg(text, static_cast<int32_t>(std::strlen(text))); }

// Builds a numeric argument. Integers travel as doubles too, which is why the format cases check
// that 7 prints without decimals.
host_arg num_arg(double value)
{
    host_arg arg{};
    arg.type = HOST_T_NUM;
    arg.num = value;
    return arg;
}

// Builds an argument of a type that has no text form; the formatter is expected to put nothing in
// its place.
host_arg list_arg(host_list_id id)
{
    host_arg arg{};
    arg.type = HOST_T_LIST;
    arg.list = id;
    return arg;
}

// Distinct widget identities; the centre never looks inside them.
int widget_storage[3];
// Yields a distinct non-null address for i from 0 to 2. The pointer serves as a key and must not
// be dereferenced, since an int lies behind it.
host_widget_object *widget(int i) { return reinterpret_cast<host_widget_object *>(&widget_storage[i]); }

// Clears the message centre around each test. The centre reached through messages() keeps its
// records from one call to the next, so without this the counts and the [0] lookups below would
// depend on which tests ran before.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override { messages().reset(); }
    // Also drops an observer left by the test, whose lambda may hold references to locals that are
    // gone by now.
    void TearDown() override { messages().reset(); }
};

// ---- The texts ------------------------------------------------------------------

// Every numbered message the widget issues or fetches, group by group as
// docs/host-interface.md lists them.
const MessageKey k_widget_messages[] = {
    {129, 53},
    {146, 503},
    {518, 88},
    {532, 1}, {532, 3}, {532, 5}, {532, 15}, {532, 111},
    {554, 13}, {554, 21}, {554, 22}, {554, 23}, {554, 27}, {554, 28}, {554, 40}, {554, 42},
    {554, 52}, {554, 104}, {554, 105}, {554, 107}, {554, 119}, {554, 152}, {554, 153},
    {554, 154}, {554, 155}, {554, 158},
    {555, 21}, {555, 41}, {555, 42}, {555, 43}, {555, 44}, {555, 45}, {555, 65}, {555, 66},
    {555, 231}, {555, 232}, {555, 233}, {555, 234}, {555, 235}, {555, 236}, {555, 237},
    {555, 238}, {555, 239}, {555, 240}, {555, 241}, {555, 242}, {555, 243}, {555, 244},
    {555, 245}, {555, 246}, {555, 247}, {555, 248}, {555, 256}, {555, 257}, {555, 258},
    {555, 259}, {555, 260}, {555, 261}, {555, 262}, {555, 263}, {555, 264}, {555, 249},
    {555, 251}, {555, 252}, {555, 253}, {555, 250}, {555, 300}, {555, 301}, {555, 302},
    {555, 304}, {555, 305}, {555, 306}, {555, 307}, {555, 308}, {555, 311}, {555, 312},
    {555, 313}, {555, 314}, {555, 315}, {555, 317}, {555, 318}, {555, 319}, {555, 321},
    {555, 322}, {555, 323}, {555, 324}, {555, 325}, {555, 326}, {555, 327}, {555, 329},
    {555, 330}, {555, 331},
    {556, 93},
    {556, 91}, {556, 1}, {556, 2}, {556, 3}, {556, 4}, {556, 5}, {556, 6}, {556, 7}, {556, 8},
    {556, 9}, {556, 10},
    {556, 92}, {556, 30}, {556, 31}, {556, 32}, {556, 33}, {556, 34}, {556, 35},
    {556, 90}, {556, 62}, {556, 63}, {556, 64}, {556, 65}, {556, 66}, {556, 67}, {556, 68},
    {556, 69}, {556, 70}, {556, 71}, {556, 72}, {556, 73}, {556, 74}, {556, 75}, {556, 76},
    {556, 60}, {556, 61},
    {556, 100}, {556, 101},
    {556, 110}, {556, 111}, {556, 112}, {556, 113}, {556, 114}, {556, 115}, {556, 116},
    {556, 117}, {556, 118},
    {556, 120}, {556, 121}, {556, 122},
    {556, 125}, {556, 126},
    {556, 130}, {556, 131}, {556, 132}, {556, 133},
    {556, 140}, {556, 141}, {556, 142}, {556, 143},
    {556, 145}, {556, 146}, {556, 147}, {556, 148}, {556, 149},
    {556, 155}, {556, 156},
    {556, 160}, {556, 161},
};

// Tells a message that exists with an empty text from one that is absent: 554/21 must be found and
// be empty, the others in the list must be found with words in them.
TEST(MessageTexts, EveryWidgetMessageHasTextAndOnlyTheLineClearerIsEmpty)
{
    for (MessageKey key : k_widget_messages) {
        SCOPED_TRACE(key_name(key));
        auto text = duv::find_message_text(key.group, key.number);
        // Must stay an ASSERT, because the next lines dereference the optional. It ends the whole
        // test, so keys after the first absent one go unchecked in that run.
        ASSERT_TRUE(text.has_value());
        bool clears_line = key.group == 554 && key.number == 21;
        EXPECT_EQ(text->empty(), clears_line);
    }
}

// Covers the three ways to ask for a message that does not exist. lookup answers "" here just as
// it does for 554/21, so a caller who must tell the two apart needs exists or find_message_text.
TEST(MessageTexts, UnknownMessagesAreAbsentNotEmpty)
{
    // The keys include near misses: 554/-21 and -1/21 share a number or a group with real
    // messages, and would be found if the sign were dropped or the group ignored.
    for (MessageKey key : {MessageKey{555, 999}, MessageKey{556, 0}, MessageKey{0, 0},
                           MessageKey{-1, 21}, MessageKey{554, -21}, MessageKey{532, 2}}) {
        SCOPED_TRACE(key_name(key));
        EXPECT_FALSE(duv::find_message_text(key.group, key.number).has_value());
        EXPECT_FALSE(messages().exists(key.group, key.number));
        EXPECT_EQ(messages().lookup(key.group, key.number), "");
    }
}

// Looks up each row by its own key and expects that same row back. A row hidden behind another
// with the same key but a different text fails here.
TEST(MessageTexts, EveryTableRowIsReachableByLookup)
{
    for (const duv::MessageText &row : duv::message_texts()) {
        SCOPED_TRACE(key_name({row.group, row.number}));
        auto text = duv::find_message_text(row.group, row.number);
        ASSERT_TRUE(text.has_value());
        // Compares the addresses, not the characters: the view must point at the row's own text,
        // so equal wording from another row is not enough unless both share one literal.
        EXPECT_EQ(text->data(), row.text);
    }
}

// Highest %n of each message that takes arguments, by its situation; every
// other message takes none, so a stray %n in its text would show a blank.
const std::map<std::pair<int32_t, int32_t>, int> k_argument_counts = {
    {{129, 53}, 1},  {{146, 503}, 1}, {{532, 111}, 1}, {{554, 27}, 1},  {{554, 119}, 2},
    {{555, 65}, 1},  {{555, 302}, 1}, {{555, 304}, 1}, {{555, 305}, 1}, {{555, 306}, 1},
    {{555, 307}, 4}, {{555, 312}, 3}, {{555, 318}, 1}, {{555, 319}, 2}, {{555, 323}, 1},
    {{555, 324}, 1}, {{555, 330}, 1},
};

// Collects the digits used as placeholders and compares them with the full run from 1 to the
// expected count. A message listed with 3 must use %1, %2 and %3; using %1 and %3 alone fails,
// while repeating one is fine.
TEST(MessageTexts, PlaceholdersMatchTheArgumentsEachMessageReceives)
{
    for (const duv::MessageText &row : duv::message_texts()) {
        SCOPED_TRACE(key_name({row.group, row.number}));
        std::set<int> used;
        std::string_view text = row.text;
        // Written as i + 1 < size because size() - 1 would wrap around for the empty text of
        // 554/21. A lone percent sign at the end is thereby left out, as it is no placeholder.
        for (size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '%') continue;
            // Steps over both characters of an escape. In %%1 the second percent sign would
            // otherwise pair with the 1 and count as a placeholder.
            if (text[i + 1] == '%') { ++i; continue; }
            if (text[i + 1] >= '1' && text[i + 1] <= '9') used.insert(text[i + 1] - '0');
        }
        auto found = k_argument_counts.find({row.group, row.number});
        // A message missing from the map is expected to take no arguments, so a new text with
        // placeholders needs an entry there.
        int expected = found == k_argument_counts.end() ? 0 : found->second;
        std::set<int> all;
        for (int n = 1; n <= expected; ++n) all.insert(n);
        EXPECT_EQ(used, all);
    }
}

// Texts fetched into fixed buffers must fit them whole.
struct FetchLimit {
    int32_t group;
    int32_t first;
    // Inclusive, so a single message is written with first equal to last.
    int32_t last;
    // Capacity in characters with no room set aside for a terminator, since the fetch operations
    // do not write one.
    size_t limit;
};
// Ranges may span numbers that have no text; those are passed over, because the test walks the
// rows of the text table and not the numbers. Whether a needed message exists is checked by the
// test over k_widget_messages.
const FetchLimit k_fetch_limits[] = {
    {556, 0, 999, 40},    // menu labels and the class description
    {555, 301, 301, 40},  // title of the top-level diagram
    {555, 331, 331, 40},  // notes heading of an object without text
    {554, 21, 21, 40},    // notes window title
    {554, 22, 23, 16},    // notes window captions
    {554, 107, 107, 16},  // lines window title
    {555, 308, 308, 80},  // the task's message line
    {555, 231, 264, 80},  // palette hints, shown on the message line
};

TEST(MessageTexts, FetchedTextsFitTheirBuffers)
{
    for (const FetchLimit &limit : k_fetch_limits) {
        for (const duv::MessageText &row : duv::message_texts()) {
            if (row.group != limit.group || row.number < limit.first || row.number > limit.last)
                continue;
            SCOPED_TRACE(key_name({row.group, row.number}));
            // Equality passes: a text of exactly 16 characters fills a 16-character buffer whole,
            // as no NUL is added.
            EXPECT_LE(std::strlen(row.text), limit.limit);
        }
    }
}

// Requires the hints from 555/231 to 555/264 to differ from one another in wording, since a
// repeated text would leave the user unable to tell two palette states apart.
TEST(MessageTexts, PaletteHintsTellTheirStatesApart)
{
    std::map<std::string, int32_t> seen;
    for (int32_t number = 231; number <= 264; ++number) {
        auto text = duv::find_message_text(555, number);
        if (!text) continue;  // 254 and 255 are not palette messages
        // emplace leaves an existing entry in place, so on a repeat the iterator still points to
        // the first number with this text and the failure can name both messages.
        auto [it, fresh] = seen.emplace(std::string(*text), number);
        EXPECT_TRUE(fresh) << "555/" << number << " repeats 555/" << it->second;
    }
}

// ---- Argument formatting ---------------------------------------------------------

const char k_abc[3] = {'a', 'b', 'c'};  // not NUL-terminated: reading past it is a fault

// One formatting example. The arguments hold pointers into literals or k_abc, which live for the
// whole program, so the table can be built once and reused.
struct FormatCase {
    const char *name;
    const char *pattern;
    std::vector<host_arg> args;
    const char *expected;
};

// The less obvious rules pinned here concern blanks and missing numbers. A blank at the end of an
// argument stays, so "key %1has" with "_TYPE_ " gives "key _TYPE_ has". An empty argument between
// two blanks takes one of them along, but before a full stop the blank remains. A missing or
// infinite number prints as a single dot, while an argument that was not passed prints as nothing.
const FormatCase k_format_cases[] = {
    {"key keeps its trailing blank", "key %1has", {char_arg("_TYPE_ ")}, "key _TYPE_ has"},
    {"arguments in any order", "%2-%1-%2", {char_arg("a"), char_arg("b")}, "b-a-b"},
    {"ninth argument", "%9", {num_arg(1), num_arg(2), num_arg(3), num_arg(4), num_arg(5),
                              num_arg(6), num_arg(7), num_arg(8), num_arg(9)}, "9"},
    {"integer without decimals", "n=%1", {num_arg(7)}, "n=7"},
    {"large integer", "%1", {num_arg(123456789)}, "123456789"},
    {"negative integer", "%1", {num_arg(-3)}, "-3"},
    {"fraction in shortest form", "%1", {num_arg(2.5)}, "2.5"},
    {"decimal fraction", "%1", {num_arg(0.1)}, "0.1"},
    {"negative zero", "%1", {num_arg(-0.0)}, "0"},
    {"host missing value", "[%1]", {num_arg(std::bit_cast<double>(HOST_MISSING_BITS))}, "[.]"},
    {"infinity counts as missing", "%1", {num_arg(std::numeric_limits<double>::infinity())}, "."},
    {"missing argument is empty", "a%2b", {char_arg("x")}, "ab"},
    {"no arguments at all", "a%1b", {}, "ab"},
    {"empty argument between blanks leaves one", "the diagram %1 is empty", {char_arg("")}, "the diagram is empty"},
    {"empty argument before a stop keeps the blank", "named %1.", {char_arg("")}, "named ."},
    {"percent escape", "100%% of %1", {num_arg(5)}, "100% of 5"},
    {"escape before a digit", "%%1", {char_arg("x")}, "%1"},
    {"lone percent at the end", "50%", {}, "50%"},
    {"percent before other text", "%0 %x %z", {char_arg("x")}, "%0 %x %z"},
    {"length bounds the text", "<%1>", {char_arg(k_abc, 2)}, "<ab>"},
    {"exact unterminated text", "<%1>", {char_arg(k_abc, 3)}, "<abc>"},
    {"negative length is empty", "<%1>", {char_arg("abc", -1)}, "<>"},
    {"null text is empty", "<%1>", {char_arg(nullptr, 4)}, "<>"},
    {"list argument is empty", "<%1>", {list_arg(12)}, "<>"},
    {"bytes above 0x7F pass as they are", "%1", {char_arg("\xC4\xE9")}, "\xC4\xE9"},
};

// Calls the formatter directly, without the message table or the centre, so a failure here lies in
// the substitution itself.
TEST(MessageFormat, SubstitutesArguments)
{
    for (const FormatCase &c : k_format_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(duv::format_message(c.pattern, c.args), c.expected);
    }
}

// ---- host_msg_text and host_msg_format ----------------------------------------------

TEST_F(MessagesTest, TextCopiesWithinCapacityAndLeavesTheRestAlone)
{
    std::string full(messages().lookup(556, 93));
    // The text must be longer than 5 characters, or the case with capacity 5 would not cut
    // anything off.
    ASSERT_GT(full.size(), 5u);

    // Runs from ample room through an exact fit and real truncation to zero and negative
    // capacities, which must write nothing.
    struct Case {
        int32_t capacity;
        size_t written;
    } cases[] = {{80, full.size()},
                 {static_cast<int32_t>(full.size()), full.size()},
                 {5, 5},
                 {1, 1},
                 {0, 0},
                 {-4, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.capacity);
        // Larger than the largest capacity passed, so that the check of the character after the
        // text stays inside the array even if 80 characters are written.
        char buffer[96];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(ops::host_msg_text(556, 93, buffer, c.capacity), static_cast<int32_t>(c.written));
        EXPECT_EQ(std::string(buffer, c.written), full.substr(0, c.written));
        // The filler must survive directly after the copied characters. This also shows that no
        // NUL is appended: callers have to use the returned count as the length.
        EXPECT_EQ(buffer[c.written], '#') << "wrote beyond the text or the capacity";
    }
}

// The result 0 stands for an unknown message, for the known but empty 554/21 and for a null buffer
// alike, so it cannot serve to tell these apart.
TEST_F(MessagesTest, TextOfUnknownEmptyOrUnwritableMessageIsZero)
{
    char buffer[40];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(ops::host_msg_text(555, 999, buffer, sizeof buffer), 0);
    EXPECT_EQ(ops::host_msg_text(554, 21, buffer, sizeof buffer), 0);
    EXPECT_EQ(ops::host_msg_text(556, 93, nullptr, 40), 0);
    // The first two calls were given a real buffer and must have left it untouched.
    EXPECT_EQ(buffer[0], '#');
}

TEST_F(MessagesTest, FormatFillsTheBufferWithoutIssuing)
{
    host_arg args[] = {num_arg(2), num_arg(3)};
    std::string expected = messages().format(554, 119, args);
    // Makes sure the expected text really contains an argument; otherwise the comparison below
    // would also pass if both paths dropped the arguments.
    ASSERT_NE(expected.find("2"), std::string::npos);

    char buffer[100];
    int32_t written = ops::host_msg_format(554, 119, args, 2, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(written)), expected);
    EXPECT_TRUE(messages().issued().empty());

    // Refilled because the first call has overwritten the buffer, and the check of buffer[6] needs
    // the filler back.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(ops::host_msg_format(554, 119, args, 2, buffer, 6), 6);
    EXPECT_EQ(std::string(buffer, 6), expected.substr(0, 6));
    EXPECT_EQ(buffer[6], '#');
}

// Separates two kinds of failure: a negative count or a null vector with a positive count is
// HOST_E_RANGE, while an unknown message or a capacity of 0 merely writes 0 characters.
TEST_F(MessagesTest, FormatRefusesBadArgumentsAndUnknownMessages)
{
    char buffer[40];
    std::memset(buffer, '#', sizeof buffer);
    host_arg one = num_arg(1);
    EXPECT_EQ(ops::host_msg_format(554, 119, &one, -1, buffer, sizeof buffer), HOST_E_RANGE);
    EXPECT_EQ(ops::host_msg_format(554, 119, nullptr, 2, buffer, sizeof buffer), HOST_E_RANGE);
    EXPECT_EQ(ops::host_msg_format(555, 999, &one, 1, buffer, sizeof buffer), 0);
    EXPECT_EQ(ops::host_msg_format(554, 119, &one, 1, buffer, 0), 0);
    EXPECT_EQ(buffer[0], '#');
}

// ---- Issuing -------------------------------------------------------------------

TEST_F(MessagesTest, IssueRecordsTheMessageForItsWidgetAndShowsIt)
{
    // Issuing does two things at once, adding a record and replacing the widget's line, and both
    // are checked for the widget that was passed and not for its neighbour.
    EXPECT_EQ(ops::host_msg_issue(widget(0), 555, 66), HOST_OK);
    ASSERT_EQ(messages().issued().size(), 1u);
    const IssuedMessage &m = messages().issued()[0];
    EXPECT_EQ(m.group, 555);
    EXPECT_EQ(m.number, 66);
    EXPECT_EQ(m.text, messages().lookup(555, 66));
    EXPECT_EQ(m.widget, widget(0));
    // This numbered message carries no level; in the literal texts further down, a level comes
    // from a prefix.
    EXPECT_EQ(m.level, MessageLevel::none);
    EXPECT_EQ(messages().line(widget(0)), messages().lookup(555, 66));
    EXPECT_EQ(messages().line(widget(1)), "");
}

TEST_F(MessagesTest, IssueWithArgumentsFormatsThem)
{
    host_arg args[] = {char_arg("_TYPE_ "), num_arg(7), char_arg("PFD12")};
    // A null widget is accepted, and the record keeps it as null.
    EXPECT_EQ(ops::host_msg_issue_args(nullptr, 555, 312, args, 3), HOST_OK);
    ASSERT_EQ(messages().issued().size(), 1u);
    const std::string &text = messages().issued()[0].text;
    EXPECT_EQ(text, messages().format(555, 312, args));
    // The key's trailing blank is what parts it from the word that follows, so trimming the
    // argument would run the two together as "_TYPE_has".
    EXPECT_NE(text.find("_TYPE_ has"), std::string::npos) << text;
    EXPECT_NE(text.find("Item 7 (PFD12)"), std::string::npos) << text;
    EXPECT_EQ(messages().issued()[0].widget, nullptr);
}

TEST_F(MessagesTest, IssuingTheEmptyMessageClearsTheLineButIsRecorded)
{
    // Both widgets get a line first, so that the clearing of one can be seen to leave the other
    // alone.
    ops::host_msg_issue(widget(0), 555, 311);
    ops::host_msg_issue(widget(1), 555, 311);
    EXPECT_EQ(ops::host_msg_issue(widget(0), 554, 21), HOST_OK);
    EXPECT_EQ(messages().line(widget(0)), "");
    // The entry is removed from the map and not kept with an empty text; line() answers "" for a
    // widget without an entry.
    EXPECT_EQ(messages().lines().count(widget(0)), 0u);
    EXPECT_EQ(messages().line(widget(1)), messages().lookup(555, 311));
    ASSERT_EQ(messages().issued().size(), 3u);
    EXPECT_EQ(messages().issued()[2].number, 21);
    EXPECT_EQ(messages().issued()[2].text, "");
}

// An unknown number returns HOST_E_NOTFOUND but is still recorded, with a substitute text that
// carries the arguments. So 532/2059 with "x" and 7 becomes "message 532/2059 (x, 7)", and the
// values are not lost.
TEST_F(MessagesTest, UnknownMessagesAreRecordedUnderTheirNumbers)
{
    host_arg args[] = {char_arg("x"), num_arg(7)};
    EXPECT_EQ(ops::host_msg_issue(widget(0), 555, 999), HOST_E_NOTFOUND);
    EXPECT_EQ(ops::host_msg_issue_args(widget(0), 532, 2059, args, 2), HOST_E_NOTFOUND);
    ASSERT_EQ(messages().issued().size(), 2u);
    EXPECT_EQ(messages().issued()[0].text, "message 555/999");
    EXPECT_EQ(messages().issued()[1].text, "message 532/2059 (x, 7)");
    EXPECT_EQ(messages().issued()[1].group, 532);
    EXPECT_EQ(messages().issued()[1].number, 2059);
}

TEST_F(MessagesTest, IssueRefusesBadArgumentVectors)
{
    host_arg one = num_arg(1);
    EXPECT_EQ(ops::host_msg_issue_args(widget(0), 555, 323, &one, -1), HOST_E_RANGE);
    EXPECT_EQ(ops::host_msg_issue_args(widget(0), 555, 323, nullptr, 1), HOST_E_RANGE);
    EXPECT_TRUE(messages().issued().empty());
    // A null vector is fine when the count is 0: the check is on the pair, not on the pointer
    // alone.
    EXPECT_EQ(ops::host_msg_issue_args(widget(0), 555, 323, nullptr, 0), HOST_OK);
}

// ---- Literal texts -------------------------------------------------------------

struct LiteralCase {
    const char *given;
    MessageLevel level;
    // The text after the level prefix has been taken off, expected both in the record and on the
    // widget's line.
    const char *recorded;
};

// A prefix counts when it is exactly %1z (note) or %2z (warning) at the very start. %3z, an
// unfinished %2 and a prefix after a blank stay as ordinary text. Nothing else is substituted, so
// %1 and %% inside a literal come through unchanged.
const LiteralCase k_literal_cases[] = {
    {"%2zA node name was changed to avoid duplicate names.", MessageLevel::warning,
     "A node name was changed to avoid duplicate names."},
    {"%1zThe view was stored.", MessageLevel::note, "The view was stored."},
    {"OOPS. Object must contain _CLASSNAME_.", MessageLevel::none,
     "OOPS. Object must contain _CLASSNAME_."},
    {"%3zNot a level.", MessageLevel::none, "%3zNot a level."},
    {"%2", MessageLevel::none, "%2"},
    {"%2z", MessageLevel::warning, ""},
    {"Keep %1 and %% as they stand", MessageLevel::none, "Keep %1 and %% as they stand"},
    {" %2zprefix only at the start", MessageLevel::none, " %2zprefix only at the start"},
};

TEST_F(MessagesTest, LiteralTextsKeepTheirWordsAndGiveTheirLevel)
{
    for (const LiteralCase &c : k_literal_cases) {
        SCOPED_TRACE(c.given);
        // The fixture resets once per test, not per case; without this the second case would find
        // two records and read the first one's.
        messages().reset();
        EXPECT_EQ(ops::host_msg_issue_text(widget(2), c.given, static_cast<int32_t>(std::strlen(c.given))),
                  HOST_OK);
        ASSERT_EQ(messages().issued().size(), 1u);
        const IssuedMessage &m = messages().issued()[0];
        EXPECT_EQ(m.text, c.recorded);
        EXPECT_EQ(m.level, c.level);
        // Literal texts are recorded under 0/0, which is no numbered message, so the two kinds can
        // be told apart in the records.
        EXPECT_EQ(m.group, 0);
        EXPECT_EQ(m.number, 0);
        EXPECT_EQ(m.widget, widget(2));
        EXPECT_EQ(messages().line(widget(2)), c.recorded);
    }
}

// The given length bounds the reading in both calls: k_abc has no terminator, and a length of 3
// covers just the prefix %2z, which leaves an empty text that is still a warning.
TEST_F(MessagesTest, LiteralTextReadsOnlyItsLength)
{
    EXPECT_EQ(ops::host_msg_issue_text(nullptr, k_abc, 3), HOST_OK);
    EXPECT_EQ(ops::host_msg_issue_text(nullptr, "%2zWarned twice", 3), HOST_OK);
    ASSERT_EQ(messages().issued().size(), 2u);
    EXPECT_EQ(messages().issued()[0].text, "abc");
    EXPECT_EQ(messages().issued()[1].text, "");
    EXPECT_EQ(messages().issued()[1].level, MessageLevel::warning);
}

TEST_F(MessagesTest, LiteralTextRefusesBadLengths)
{
    EXPECT_EQ(ops::host_msg_issue_text(nullptr, "abc", -1), HOST_E_RANGE);
    // HOST_NAME_NUL is refused as a length here, so the caller has to count the characters of the
    // text.
    EXPECT_EQ(ops::host_msg_issue_text(nullptr, "abc", HOST_NAME_NUL), HOST_E_RANGE);
    EXPECT_EQ(ops::host_msg_issue_text(nullptr, nullptr, 3), HOST_E_RANGE);
    EXPECT_TRUE(messages().issued().empty());
    // Null with length 0 is an empty text and is accepted.
    EXPECT_EQ(ops::host_msg_issue_text(nullptr, nullptr, 0), HOST_OK);
}

// ---- The message line ----------------------------------------------------------------

TEST_F(MessagesTest, LineIsPerWidgetReplacedAndClearedWithoutIssuing)
{
    // Widget 0 is set twice with widget 1 in between, which shows that a new line replaces the old
    // one of the same widget and does not disturb the other.
    EXPECT_EQ(ops::host_msg_line(widget(0), 555, 231), HOST_OK);
    EXPECT_EQ(ops::host_msg_line(widget(1), 555, 249), HOST_OK);
    EXPECT_EQ(ops::host_msg_line(widget(0), 555, 232), HOST_OK);
    EXPECT_EQ(messages().line(widget(0)), messages().lookup(555, 232));
    EXPECT_EQ(messages().line(widget(1)), messages().lookup(555, 249));

    EXPECT_EQ(ops::host_msg_line(widget(0), 554, 21), HOST_OK);
    EXPECT_EQ(messages().line(widget(0)), "");
    EXPECT_EQ(messages().line(widget(1)), messages().lookup(555, 249));
    // This is the difference from host_msg_issue: setting or clearing the line leaves no record.
    EXPECT_TRUE(messages().issued().empty());
}

// The line shows the substitute text even though the call reports HOST_E_NOTFOUND, so the result
// alone does not mean the line was left as it was.
TEST_F(MessagesTest, LineOfUnknownMessageNamesIt)
{
    EXPECT_EQ(ops::host_msg_line(widget(0), 555, 254), HOST_E_NOTFOUND);
    EXPECT_EQ(messages().line(widget(0)), "message 555/254");
}

// ---- Log and status -------------------------------------------------------------------

TEST_F(MessagesTest, LogKeepsLinesInOrderAndNamesTheirLevel)
{
    // The runs of blanks and the blanks at the end must reach the log unchanged, as lines laid out
    // in columns depend on them.
    const char *dump = "Color=3         count=2   trailing  ";
    EXPECT_EQ(ops::host_msg_log(dump, static_cast<int32_t>(std::strlen(dump))), HOST_OK);
    EXPECT_EQ(ops::host_msg_log(" ", 1), HOST_OK);
    const char *warning = "%2zThe current object is invalid; it has been reset.";
    EXPECT_EQ(ops::host_msg_log(warning, static_cast<int32_t>(std::strlen(warning))), HOST_OK);
    // 8 is the full length with the prefix: 3 characters for %1z and 5 for "Done.".
    EXPECT_EQ(ops::host_msg_log("%1zDone.", 8), HOST_OK);
    EXPECT_EQ(ops::host_msg_log(k_abc, 2), HOST_OK);

    // A log line has no level field, so the prefix is turned into the words "NOTE: " or "WARNING:
    // "; an issued text loses the prefix and keeps the level beside it.
    std::vector<std::string> expected = {dump, " ",
                                         "WARNING: The current object is invalid; it has been reset.",
                                         "NOTE: Done.", "ab"};
    EXPECT_EQ(messages().log_lines(), expected);
    EXPECT_TRUE(messages().issued().empty());
}

TEST_F(MessagesTest, LogRefusesBadLengths)
{
    EXPECT_EQ(ops::host_msg_log("abc", -1), HOST_E_RANGE);
    EXPECT_EQ(ops::host_msg_log(nullptr, 5), HOST_E_RANGE);
    EXPECT_TRUE(messages().log_lines().empty());
}

// Codes are stored as given, including 0, and touch neither the issued messages nor the log. The
// operation itself returns HOST_OK whatever code it is handed.
TEST_F(MessagesTest, StatusCodesAreKeptInOrder)
{
    EXPECT_EQ(ops::host_msg_status(HOST_E_NOMEM), HOST_OK);
    EXPECT_EQ(ops::host_msg_status(0), HOST_OK);
    EXPECT_EQ(ops::host_msg_status(3), HOST_OK);
    EXPECT_EQ(messages().statuses(), (std::vector<int32_t>{HOST_E_NOMEM, 0, 3}));
    EXPECT_TRUE(messages().issued().empty());
    EXPECT_TRUE(messages().log_lines().empty());
}

// ---- Observer and reset ---------------------------------------------------------------

TEST_F(MessagesTest, ObserverHearsIssuedMessagesAndLogLinesInOrder)
{
    std::vector<std::string> heard;
    // A notice carries either an issued message or a log line: issued is tested first, and
    // log_line is read when it is null. The lambda refers to the local vector, so it must not be
    // called after the test body ends.
    messages().set_observer([&](const duv::MessageNotice &notice) {
        if (notice.issued)
            heard.push_back(std::to_string(notice.issued->number) + ":" + notice.issued->text);
        else
            heard.push_back("log:" + std::string(notice.log_line));
    });
    ops::host_msg_issue(widget(0), 555, 315);
    ops::host_msg_log("one", 3);
    ops::host_msg_line(widget(0), 555, 231);  // a line is not a message
    ops::host_msg_status(5);
    // The length of 9 includes the prefix; the observer hears the text with it already removed,
    // under number 0.
    ops::host_msg_issue_text(widget(0), "%2zwarned", 9);

    // Five calls give three notices, as the line and the status are not announced.
    std::vector<std::string> expected = {"315:" + std::string(messages().lookup(555, 315)),
                                         "log:one", "0:warned"};
    EXPECT_EQ(heard, expected);
}

// An exception thrown by the observer must not reach the caller of the operation, and the message
// or log line must be kept all the same.
TEST_F(MessagesTest, FailingObserverDoesNotFailTheOperation)
{
    messages().set_observer([](const duv::MessageNotice &) { throw std::runtime_error("listener"); });
    EXPECT_EQ(ops::host_msg_issue(widget(0), 555, 315), HOST_OK);
    EXPECT_EQ(ops::host_msg_log("x", 1), HOST_OK);
    EXPECT_EQ(messages().issued().size(), 1u);
    EXPECT_EQ(messages().log_lines().size(), 1u);
}

// Fills each of the four stores before the reset, so that an empty one afterwards proves it was
// cleared, and then issues once more to show that the observer is gone.
TEST_F(MessagesTest, ResetForgetsEverything)
{
    int heard = 0;
    messages().set_observer([&](const duv::MessageNotice &) { ++heard; });
    ops::host_msg_issue(widget(0), 555, 315);
    ops::host_msg_line(widget(1), 555, 231);
    ops::host_msg_log("x", 1);
    ops::host_msg_status(1);
    messages().reset();
    EXPECT_TRUE(messages().issued().empty());
    EXPECT_TRUE(messages().lines().empty());
    EXPECT_TRUE(messages().log_lines().empty());
    EXPECT_TRUE(messages().statuses().empty());
    ops::host_msg_issue(widget(0), 555, 315);
    // The two notices are the issue and the log line from before the reset. A count of 3 would
    // mean the observer had outlived it.
    EXPECT_EQ(heard, 2);
}

}  // namespace
