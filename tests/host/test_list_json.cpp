// test_list_json.cpp: the JSON form of host lists: round trips, number exactness, malformed input.
#include "lists/list_json.h"
#include "lists/list_store.h"
#include "lists/missing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using duv::ItemKind;
using duv::ItemValue;

// The list store is shared by the whole program, so each test starts and ends with an empty one.
// Several tests compare the number of live lists before and after a call, and leftovers would blur
// what they see.
class ListJsonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        duv::lists().reset();
        duv::lists().refuse_storage(0);
    }
    void TearDown() override
    {
        // Refusals are switched off first, so that a test that ended early cannot pass one on to
        // the next.
        duv::lists().refuse_storage(0);
        duv::lists().reset();
    }

    static host_list_id make() { return duv::lists().create(); }
    // The pointer is not checked, so the id must belong to a live list.
    static host_list &at(host_list_id id) { return *duv::lists().get(id); }
    // Appends an item at the end, which keeps the order of the calls. A failed ASSERT leaves only
    // this helper, and the calling test runs on.
    static void add(host_list_id id, std::string_view name, ItemValue value)
    {
        host_list &list = at(id);
        ASSERT_EQ(list.insert(list.size(), name, std::move(value)), HOST_OK);
    }

    static std::string write(host_list_id id, bool pretty = false)
    {
        std::string out, error;
        EXPECT_EQ(duv::list_to_json(id, out, error, pretty), HOST_OK) << error;
        return out;
    }
    // A failed read leaves the id as it was, so the caller then gets 0 besides the recorded
    // failure.
    static host_list_id read(std::string_view text)
    {
        host_list_id id = 0;
        std::string error;
        EXPECT_EQ(duv::list_from_json(text, id, error), HOST_OK) << error;
        return id;
    }
};

// Comparing patterns is stricter than comparing values: -0.0 equals 0.0 but differs in its sign
// bit, and a NaN never equals itself although its pattern can.
uint64_t bits(double value) { return std::bit_cast<uint64_t>(value); }

// Same items in the same order: names byte for byte, numbers bit for bit,
// sub-lists compared by content.
void expect_same_lists(host_list_id expected_id, host_list_id actual_id, const std::string &path = "list")
{
    const host_list *expected = duv::lists().get(expected_id);
    const host_list *actual = duv::lists().get(actual_id);
    // ASSERT returns from this level of the recursion only. It stops the null pointers from being
    // used below, while the levels above go on to their next items.
    ASSERT_TRUE(expected && actual) << path;
    ASSERT_EQ(actual->size(), expected->size()) << path;
    for (size_t i = 0; i < expected->size(); ++i) {
        const duv::ListItem &e = expected->at(i);
        const duv::ListItem &a = actual->at(i);
        // Places count from 1, so the first item of the second item's list is reported as
        // "list[2][1]".
        std::string where = path + "[" + std::to_string(i + 1) + "]";
        EXPECT_EQ(a.name, e.name) << where;
        ASSERT_EQ(a.value.kind, e.value.kind) << where;
        switch (e.value.kind) {
        case ItemKind::numeric: EXPECT_EQ(bits(a.value.number), bits(e.value.number)) << where; break;
        case ItemKind::character: EXPECT_EQ(a.value.text, e.value.text) << where; break;
        // The ids of the two lists differ by nature, so their contents are compared. The recursion
        // ends only for lists that do not contain themselves.
        case ItemKind::list: expect_same_lists(e.value.list, a.value.list, where); break;
        case ItemKind::pointer:
        case ItemKind::reference: ADD_FAILURE() << where << ": pointer items are not read back"; break;
        }
    }
}

// ---- round trips ---------------------------------------------------------------------

// Each list is written, checked against its exact JSON text, read back into
// new lists and compared item by item.
TEST_F(ListJsonTest, ListsRoundTripThroughTheirExactJsonForm)
{
    struct Case {
        const char *label;
        std::function<void(host_list_id)> build;
        const char *json;
    };
    // A list becomes an object only if each item that is written has a name and no two names are
    // alike. Otherwise it becomes an array of [name, value] pairs, because an object could not
    // hold those names faithfully.
    const Case cases[] = {
        {"empty list", [](host_list_id) {}, "{}"},
        {"all named, no two alike: object",
         [](host_list_id l) {
             add(l, "A", ItemValue::of_number(1));
             add(l, "b", ItemValue::of_text("x"));
             add(l, "C", ItemValue::of_number(-2.5));
         },
         R"({"A":1,"b":"x","C":-2.5})"},
        {"an unnamed item: pairs",
         [](host_list_id l) {
             // A single item without a name moves the whole list to pairs, with null standing for
             // the missing name. B is written as a pair too, although it could have been a key.
             add(l, "", ItemValue::of_number(1));
             add(l, "B", ItemValue::of_number(2));
         },
         R"([[null,1],["B",2]])"},
        {"names alike ignoring case and blanks: pairs",
         [](host_list_id l) {
             // The names "A" and "a " count as one name in a list, so they are alike here, yet
             // each must come back with its own case and blank.
             add(l, "A", ItemValue::of_number(1));
             add(l, "a ", ItemValue::of_number(2));
         },
         R"([["A",1],["a ",2]])"},
        {"nested lists by the same rule",
         [](host_list_id l) {
             // The form is chosen for each list by itself: an object can hold pairs, and an empty
             // list is written as {} wherever it stands.
             host_list_id object = make(), pairs = make(), empty = make();
             add(object, "x", ItemValue::of_number(1));
             add(pairs, "", ItemValue::of_text("t"));
             add(l, "O", ItemValue::of_list(object));
             add(l, "P", ItemValue::of_list(pairs));
             add(l, "E", ItemValue::of_list(empty));
         },
         R"({"O":{"x":1},"P":[[null,"t"]],"E":{}})"},
        {"Latin-1 bytes become their characters",
         [](host_list_id l) { add(l, "\xE9t\xE9", ItemValue::of_text("caf\xE9 \xFF\xA0")); },
         "{\"\xC3\xA9t\xC3\xA9\":\"caf\xC3\xA9 \xC3\xBF\xC2\xA0\"}"},
        {"missing value is null",
         [](host_list_id l) { add(l, "M", ItemValue::of_number(duv::missing_value())); },
         R"({"M":null})"},
        {"control characters and quotes are escaped",
         [](host_list_id l) { add(l, "T", ItemValue::of_text(std::string("a\"b\\c\n\x01\0z", 9))); },
         R"({"T":"a\"b\\c\n\u0001\u0000z"})"},
        {"empty text",
         [](host_list_id l) { add(l, "T", ItemValue::of_text("")); },
         R"({"T":""})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        host_list_id original = make();
        c.build(original);
        std::string json = write(original);
        EXPECT_EQ(json, c.json);
        // The copy is compared with the original and then written again. The comparison finds lost
        // items, and the second writing finds a form that would change on the next trip.
        host_list_id copy = read(json);
        expect_same_lists(original, copy);
        EXPECT_EQ(write(copy), json);
    }
}

TEST_F(ListJsonTest, NumbersReadBackBitForBit)
{
    // These sit at the edges of number formatting: the sign of zero, the smallest and largest
    // doubles, and whole numbers near integer limits. 9007199254740993 is 2^53 + 1, which no
    // double holds, so the literal already stands for 9007199254740992. 18446744073709551616 is
    // 2^64, one more than an unsigned 64-bit integer can take.
    const double values[] = {0.1, 1.0 / 3, -0.0, 0.0, 1e300, -1e-300,
                             std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(), 9007199254740993.0, 123456789012345678.0,
                             1e20, 18446744073709551616.0, -7, 2.5e-8};
    for (double v : values) {
        SCOPED_TRACE(v);
        host_list_id list = make();
        add(list, "N", ItemValue::of_number(v));
        host_list_id copy = read(write(list));
        EXPECT_EQ(bits(at(copy).at(0).value.number), bits(v));
    }
    host_list_id integers = make();
    add(integers, "I", ItemValue::of_number(100));
    add(integers, "J", ItemValue::of_number(-3));
    // Whole numbers are written without a point or an exponent.
    EXPECT_EQ(write(integers), R"({"I":100,"J":-3})");
}

TEST_F(ListJsonTest, EveryNonFiniteNumberIsWrittenAsNullAndReadAsTheMissingValue)
{
    const double inf = std::numeric_limits<double>::infinity();
    host_list_id list = make();
    // The items have no names, so the list is written as pairs and each line of the expected text
    // shows null twice, once as name and once as value.
    for (double v : {std::nan(""), -std::nan(""), inf, -inf, duv::missing_value()})
        add(list, "", ItemValue::of_number(v));
    std::string json = write(list);
    EXPECT_EQ(json, "[[null,null],[null,null],[null,null],[null,null],[null,null]]");
    const host_list &copy = at(read(json));
    // The trip loses information here: both infinities and either NaN come back with the one bit
    // pattern of the missing value.
    for (const duv::ListItem &item : copy.items()) EXPECT_EQ(bits(item.value.number), HOST_MISSING_BITS);
}

TEST_F(ListJsonTest, PointerItemsAreLeftOutAndDoNotDecideTheForm)
{
    int target = 0;
    host_list_id list = make();
    // Either of the two pointer items would force pairs if it counted, the first by having no name
    // and the other because "a" is like "A". The remaining item alone decides, so an object is
    // written.
    add(list, "", ItemValue::of_pointer(&target));
    add(list, "A", ItemValue::of_number(1));
    add(list, "a", ItemValue::of_reference(&target));
    EXPECT_EQ(write(list), R"({"A":1})");
}

TEST_F(ListJsonTest, SubListItemsWithoutALiveListAreNull)
{
    // The id is kept after its list is destroyed. Such a dead id and the id 0 are both written as
    // null instead of failing the whole write.
    host_list_id gone = make();
    ASSERT_TRUE(duv::lists().destroy(gone));
    host_list_id list = make();
    add(list, "NONE", ItemValue::of_list(0));
    add(list, "GONE", ItemValue::of_list(gone));
    EXPECT_EQ(write(list), R"({"NONE":null,"GONE":null})");
}

TEST_F(ListJsonTest, ASharedSubListIsWrittenAtEachPlaceAndReadAsSeparateLists)
{
    host_list_id shared = make();
    add(shared, "x", ItemValue::of_number(1));
    host_list_id list = make();
    // The same list is met twice side by side and not inside itself, so this is no cycle. The text
    // cannot say that the two were one, which is why reading makes two lists.
    add(list, "A", ItemValue::of_list(shared));
    add(list, "B", ItemValue::of_list(shared));
    std::string json = write(list);
    EXPECT_EQ(json, R"({"A":{"x":1},"B":{"x":1}})");
    const host_list &copy = at(read(json));
    EXPECT_NE(copy.at(0).value.list, copy.at(1).value.list);
}

TEST_F(ListJsonTest, PrettyFormIndentsByTwoSpaces)
{
    host_list_id sub = make();
    add(sub, "", ItemValue::of_text("x"));
    host_list_id list = make();
    add(list, "A", ItemValue::of_number(1));
    add(list, "S", ItemValue::of_list(sub));
    std::string json = write(list, true);
    // The [name, value] pairs are spread over lines like any other array, so the unnamed item
    // takes four lines.
    EXPECT_EQ(json, "{\n  \"A\": 1,\n  \"S\": [\n    [\n      null,\n      \"x\"\n    ]\n  ]\n}");
    expect_same_lists(list, read(json));
}

// ---- reading what others wrote ----------------------------------------------------------

TEST_F(ListJsonTest, ReadingAcceptsBooleansEscapesAndRepeatedKeys)
{
    // A byte-order mark before the list is no part of it.
    EXPECT_EQ(at(read("\xEF\xBB\xBF{\"a\": 1}")).at(0).value.number, 1);

    // "On" and "on" are alike and the last key is empty, so this object could not have been
    // written in this form. The reader still takes it, turning true into 1 and false into 0.
    host_list_id id = read("{ \"On\": true, \"Off\" : false,\n \"e\": \"\\u00e9\\t\", \"on\": 2, \"\": 3 }");
    const host_list &list = at(id);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list.at(0).value.number, 1);
    EXPECT_EQ(list.at(1).value.number, 0);
    EXPECT_EQ(list.at(2).value.text, "\xE9\t");
    EXPECT_EQ(list.at(3).name, "on");  // a repeated name is another item, in order
    // The lookup ignores case and gives the first match, so "ON" finds the item at 0 and not the
    // one at 3.
    EXPECT_EQ(list.find("ON"), 0u);
    EXPECT_EQ(list.at(4).name, "");     // an empty key is no name
    // Written again, the list takes the form of pairs because of the names alike and the nameless
    // item. The booleans have become plain numbers by then.
    EXPECT_EQ(write(id), "[[\"On\",1],[\"Off\",0],[\"e\",\"\xC3\xA9\\t\"],[\"on\",2],[null,3]]");
}

// Objects side by side mostly have the same keys in the same places; each
// must still get exactly its own names, as when read alone: keys that start
// or end alike, escapes, blanks, case, long escaped forms, nested objects.
TEST_F(ListJsonTest, ObjectsSideBySideKeepTheirOwnNames)
{
    // Each text departs slightly from the ones before it in the same places: "AB" turns into "A",
    // then "ABC", then "ab  ", and a run of escapes changes in its last digit or is spelt out as
    // plain letters. A name taken over from a neighbour on a partial match would be wrong here.
    const std::vector<std::string> objects = {
        R"({"AB": 1, "x": {"p": 1, "q": 2}, "A\"B": 3, "k\\": 4, "": 5, "\u0041\u0041\u0041\u0041\u0041\u0041\u0041\u0041\u0041": 6})",
        R"({"AB": 1, "x": {"p": 1, "qq": 2}, "A\"B": 3, "k\\": 4, "": 5, "\u0041\u0041\u0041\u0041\u0041\u0041\u0041\u0041\u0041": 6})",
        R"({"A": 1, "x": {"pq": 1}, "A\"": 3, "k\\\"": 4, "e": 5, "\u0041\u0041\u0041\u0041\u0041\u0041\u0041\u0041\u0042": 6})",
        R"({"ABC": 1, "x": 7, "A\"B": 3, "k": 4, "": 5, "AAAAAAAAA": 6})",
        R"({"ab  ": 1, "X": [["p", 1]], "a\"b": 3, "k\\": 4, " ": 5, "\u0041\u0041\u0041\u0041\u0041\u0041\u0041\u0041\u0041": 6})",
        R"({"\u0041B": 1, "x": {"p": 1, "q": 2}, "caf\u00e9": 3})",
    };
    std::string all = "{";
    // The objects become the values of the keys "1" to "6" in one outer object, which puts them
    // directly behind one another in a single read.
    for (size_t i = 0; i < objects.size(); ++i) all += (i ? ",\"" : "\"") + std::to_string(i + 1) + "\": " + objects[i];
    all += "}";
    const host_list_id together = read(all);
    ASSERT_EQ(at(together).size(), objects.size());
    // Each object is also read alone, where there is no neighbour to take names from, and that
    // result is the measure for the one read together.
    for (size_t i = 0; i < objects.size(); ++i)
        expect_same_lists(read(objects[i]), at(together).at(i).value.list, "object " + std::to_string(i + 1));
    // The first name here is the start of the "AB" before it, and the next object's "ABC" goes on
    // from this "A", so a comparison of too few characters would fail in one direction or the
    // other.
    EXPECT_EQ(at(at(together).at(2).value.list).at(0).name, "A");
    EXPECT_EQ(at(at(together).at(3).value.list).at(0).name, "ABC");
    EXPECT_EQ(at(at(together).at(2).value.list).at(2).name, "A\"");
}

// Whether a name repeats within an object is taken over from the object
// before only where every earlier name is the same: a lookup by a repeated
// name must still find its first item, after a lookup of a later one.
TEST_F(ListJsonTest, ARepeatedNameIsFoundFirstWhateverTheObjectsBeforeHad)
{
    // In the third object c comes twice, and the fourth has the same keys in the same places. In
    // the fifth, c stands where the fourth had its second c, but no c precedes it, so what was
    // known about repeats must not be carried over.
    const host_list_id id = read(R"({"1": {"a": 1, "b": 2, "c": 3}, "2": {"c": 4}, "3": {"c": 5, "b": 6, "c": 7},)"
                                 R"( "4": {"c": 8, "b": 9, "c": 10}, "5": {"a": 11, "b": 12, "c": 13}})");
    const host_list &all = at(id);
    ASSERT_EQ(all.size(), 5u);
    // For {"c": 5, "b": 6, "c": 7} the first c is 5 and there are two distinct names, although the
    // object has three items.
    const struct {
        double first_c;
        size_t distinct;
    } cases[] = {{3, 3}, {4, 1}, {5, 2}, {8, 2}, {13, 3}};
    for (size_t i = 0; i < all.size(); ++i) {
        const host_list &object = at(all.at(i).value.list);
        // This lookup moves the point where the next search begins to behind b. In the third
        // object a search that merely went on from there would meet the later c, with 7, before
        // the first one, with 5.
        object.find("b");  // the next scan would start after it
        const duv::ListItem *c = object.find_item("c");
        ASSERT_NE(c, nullptr) << "object " << i + 1;
        EXPECT_EQ(c->value.number, cases[i].first_c) << "object " << i + 1;
        EXPECT_EQ(object.distinct_names(), cases[i].distinct) << "object " << i + 1;
    }
}

// ---- nesting limits and self-containing lists -----------------------------------------------

TEST_F(ListJsonTest, ListsNest256DeepButNotDeeper)
{
    // Builds lists one inside the other and returns the outermost. The depth counts that one too:
    // a depth of 1 is a single empty list, and 256 puts 255 more inside it.
    auto chain = [](size_t depth) {
        host_list_id outer = make(), current = outer;
        for (size_t level = 1; level < depth; ++level) {
            host_list_id inner = make();
            add(current, "in", ItemValue::of_list(inner));
            current = inner;
        }
        return outer;
    };
    host_list_id deepest = chain(duv::kMaxListDepth);
    expect_same_lists(deepest, read(write(deepest)));

    host_list_id too_deep = chain(duv::kMaxListDepth + 1);
    // The text is filled in beforehand to show that a failed write does not leave half a result in
    // it.
    std::string out = "unchanged", error;
    EXPECT_EQ(duv::list_to_json(too_deep, out, error), HOST_E_FORMAT);
    EXPECT_NE(error.find("deeper than 256"), std::string::npos) << error;
    EXPECT_EQ(out, "unchanged");

    std::string json;
    // The loop runs 257 times and the innermost {} adds one more level, so the text nests 258
    // deep, beyond the limit of 256.
    for (size_t i = 0; i <= duv::kMaxListDepth; ++i) json += "{\"in\":";
    json += "{}";
    json += std::string(duv::kMaxListDepth + 1, '}');
    size_t before = duv::lists().size();
    host_list_id id = -5;
    EXPECT_EQ(duv::list_from_json(json, id, error), HOST_E_FORMAT);
    EXPECT_NE(error.find("deeper than 256"), std::string::npos) << error;
    // By the time the limit is met the outer levels have been read, so the count shows that no
    // list from the failed read is left in the store.
    EXPECT_EQ(duv::lists().size(), before);
    EXPECT_EQ(id, -5);
}

TEST_F(ListJsonTest, AListThatContainsItselfIsAnErrorNotARecursion)
{
    host_list_id self = make();
    add(self, "me", ItemValue::of_list(self));
    // A longer loop than the first: outer holds inner, which holds outer again. The writer has to
    // compare with all the lists it is inside, not just with the nearest one.
    host_list_id outer = make(), inner = make();
    add(outer, "a", ItemValue::of_list(inner));
    add(inner, "b", ItemValue::of_list(outer));
    // The loop is entered from either of its lists, and each entry must report the same error.
    for (host_list_id id : {self, outer, inner}) {
        std::string out = "unchanged", error;
        EXPECT_EQ(duv::list_to_json(id, out, error), HOST_E_FORMAT);
        EXPECT_NE(error.find("contains itself"), std::string::npos) << error;
        EXPECT_EQ(out, "unchanged");
    }
}

TEST_F(ListJsonTest, WritingAListThatDoesNotExistFails)
{
    // No list was made in this test, so the id belongs to none. The message has to name the id, so
    // that the caller can tell which list was meant.
    std::string out, error;
    EXPECT_EQ(duv::list_to_json(12345, out, error), HOST_E_BADLIST);
    EXPECT_NE(error.find("12345"), std::string::npos);
}

// A long list is handed on in pieces: together they are the text written
// whole, a long text may make one piece larger than the rest, and once a
// piece is refused nothing more is put and the write fails.
TEST_F(ListJsonTest, ALongListIsHandedOnInPiecesUntilOneIsRefused)
{
    host_list_id id = make();
    for (int i = 0; i < 20000; ++i) {
        host_list_id item = make();
        add(item, "_X1_", ItemValue::of_number(i * 0.5));
        // The label of item 7000 is the large one. Each of its 60000 bytes becomes two in UTF-8,
        // so the text takes 120000 bytes in the output.
        add(item, "_LABEL_", ItemValue::of_text(i == 7000 ? std::string(60000, '\xE9') : "Node " + std::to_string(i)));
        add(id, std::to_string(i + 1), ItemValue::of_list(item));
    }
    const std::string whole = write(id, true);
    std::vector<std::string> pieces;
    // Each piece is copied as it arrives, so the test does not rely on the bytes staying valid
    // after the call returns.
    const duv::PutBytes keep = [&pieces](std::string_view bytes) {
        pieces.emplace_back(bytes);
        return true;
    };
    std::string error;
    ASSERT_EQ(duv::list_to_json(id, keep, error, true), HOST_OK) << error;
    // With more than two pieces, a refusal of the second one falls in the middle of the list and
    // leaves output that could wrongly follow.
    ASSERT_GT(pieces.size(), 2u);
    std::string joined;
    for (const std::string &piece : pieces) joined += piece;
    EXPECT_EQ(joined, whole);

    size_t put_after_refusal = 0, calls = 0;
    // Accepts the first piece and refuses from the second on. The call count must therefore end at
    // exactly 2: fewer would mean the text came in one piece, more that the writer went on after
    // the refusal.
    const duv::PutBytes refuse_second = [&](std::string_view) {
        ++calls;
        if (calls > 2) ++put_after_refusal;
        return calls == 1;
    };
    EXPECT_EQ(duv::list_to_json(id, refuse_second, error, true), HOST_E_IO);
    EXPECT_EQ(calls, 2u);
    EXPECT_EQ(put_after_refusal, 0u);
    EXPECT_FALSE(error.empty());
}

// ---- malformed input ------------------------------------------------------------------------

// Every bad text is refused with a message saying what and where, and every
// list the failed read had created is gone again.
TEST_F(ListJsonTest, MalformedTextIsRefusedWithAPlaceAndLeavesNoList)
{
    struct Case {
        const char *label;
        std::string json;
        const char *message;  // a part of the expected error
    };
    const Case cases[] = {
        {"empty text", "", "no JSON text"},
        {"number at top", "42", "line 1, column 1: expected a JSON object or array"},
        {"string at top", "\"abc\"", "line 1, column 1: expected a JSON object or array"},
        {"truncated object", R"({"a": {"b": [[null, 1]])", "line 1, column "},
        {"truncated string", R"({"a": "abc)", "line 1, column 7: a string is opened but never closed"},
        {"string left open on a later line", "{\"a\": \"x\\\"y\",\n \"b\": \"c", "line 2, column 7: a string is opened"},
        {"half a surrogate pair", R"({"a": "\ud800"})", "a string holds a bad escape"},
        {"missing value", R"({"a":})", "line 1, column 6: "},
        {"trailing comma", R"({"a":1,})", "line 1, column 8: "},
        {"text after the list", R"({"a":1} x)", "line 1, column 9: unexpected text after the list"},
        {"array of numbers", "[1, 2]", "line 1, column 2: expected a [name, value] pair"},
        {"number as name", "[[1, 2]]", "line 1, column 3: expected a string or null as item name"},
        {"list as name", "[[[], 2]]", "line 1, column 3: expected a string or null as item name"},
        {"pair too short", R"([["a"]])", "line 1, column 2: expected a [name, value] pair"},
        {"pair too long", R"([["a", 1, 2]])", "line 1, column 11: expected a [name, value] pair"},
        {"bad null", R"({"a": nul})", "line 1, column 7: expected null"},
        {"bad null as name", R"([[nul, 1]])", "line 1, column 3: expected null"},
        {"bad true", R"({"a": tru})", "line 1, column 7: expected true or false"},
        {"number out of range", R"({"a": 1e400})", "line 1, column 7: not a valid number"},
        {"leading zero", R"({"a": 01})", "line 1, column 7: not a valid number"},
        {"character beyond Latin-1", R"({"a": "\u0100"})", "line 1, column 7: character U+0100 is not Latin-1"},
        {"name beyond Latin-1", R"({"\u20ac": 1})", "line 1, column 2: character U+20AC is not Latin-1"},
        {"emoji", R"({"a": "\ud83d\ude00"})", "U+1F600"},
        {"invalid UTF-8", "{\"a\": \"\xFF\"}", "line 1, column 8: the text is not valid UTF-8"},
        {"name too long", "{\"" + std::string(33, 'n') + "\": 1}", "line 1, column 2: item name longer than 32"},
        {"text too long", "{\"t\": \"" + std::string(0x10000, 'x') + "\"}", "text longer than 65535"},
        {"place on a later line", "{\n  \"a\": 1,\n  \"b\": [[7, 1]]\n}",
         "line 3, column 10: expected a string or null as item name"},
        {"fails after lists were made", R"({"a": {"b": {}}, "c": [[1, 1]]})", "line 1, column 25: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        size_t before = duv::lists().size();
        // A value no read would plausibly give, so any write to the id during a failed read can be
        // seen.
        host_list_id id = -5;
        std::string error;
        EXPECT_EQ(duv::list_from_json(c.json, id, error), HOST_E_FORMAT);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(id, -5);
        EXPECT_EQ(duv::lists().size(), before);
        // Read where it lies (the text has the parser's read-ahead spare):
        // the same refusal at the same place.
        std::string roomy;
        // The room is reserved before the text is assigned, so that the assignment can use it.
        // Since the spare capacity is what this second read depends on, it is asserted before the
        // call.
        roomy.reserve(c.json.size() + duv::kJsonReadAhead);
        roomy = c.json;
        ASSERT_GE(roomy.capacity(), roomy.size() + duv::kJsonReadAhead);
        std::string in_place_error;
        EXPECT_EQ(duv::list_from_json_text(roomy, id, in_place_error), HOST_E_FORMAT);
        // Both ways of reading must give the same message, including the place, so a caller need
        // not know which one was used.
        EXPECT_EQ(in_place_error, error);
        EXPECT_EQ(duv::lists().size(), before);
    }
}

TEST_F(ListJsonTest, TextWithRoomToSpareIsReadWhereItLies)
{
    const std::string json = R"({"a": 1, "b": "text", "c": [["x", null], [null, 2]], "d": {}})";
    // The same text is read once without asking for spare room and once with the read-ahead the
    // parser wants. The results must not differ.
    for (size_t spare : {size_t{0}, duv::kJsonReadAhead}) {
        std::string text;
        text.reserve(json.size() + spare);
        text = json;
        host_list_id id = 0;
        std::string error, back;
        ASSERT_EQ(duv::list_from_json_text(text, id, error), HOST_OK) << error;
        ASSERT_EQ(duv::list_to_json(id, back, error), HOST_OK);
        // The blanks of the input are gone because the text is written anew from the list. The
        // inner list stays as pairs because one of its items has no name.
        EXPECT_EQ(back, R"({"a":1,"b":"text","c":[["x",null],[null,2]],"d":{}})") << "spare " << spare;
    }
}

// Refusing the 1st, 2nd, ... storage request of a read: each attempt fails
// cleanly until the read needs no more than it gets.
TEST_F(ListJsonTest, RefusedStorageDuringAReadLeavesNoListBehind)
{
    const std::string json = R"({"a": {"b": [[null, "t"], ["c", {}]]}, "d": 4, "e": [[null, null]]})";
    host_list_id expected = read(json);
    size_t before = duv::lists().size();
    int refused = 0;
    // The attempts go on after the first success. From there on the refused request lies beyond
    // what the read needs, and it must succeed with the full list.
    for (long nth = 1; nth < 100; ++nth) {
        for (bool and_after : {false, true}) {
            duv::lists().refuse_storage(nth, and_after);
            host_list_id id = -5;
            std::string error;
            int32_t rc = duv::list_from_json(json, id, error);
            // Refusals are lifted straight after the read, so that the comparison and the other
            // steps below are not refused storage themselves.
            duv::lists().refuse_storage(0);
            if (rc == HOST_OK) {
                expect_same_lists(expected, id);
                // The copy is destroyed so that it does not count in a later comparison with the
                // number taken before the loop.
                ASSERT_TRUE(duv::lists().destroy(id));
                continue;
            }
            ++refused;
            EXPECT_EQ(rc, HOST_E_NOMEM);
            EXPECT_EQ(id, -5);
            EXPECT_FALSE(error.empty());
            ASSERT_EQ(duv::lists().size(), before) << "refusing request " << nth;
        }
    }
    EXPECT_GE(refused, 2 * 10);  // 4 lists and 6 items: every request was refused once
}

}  // namespace
