// The list-form reader: every check that rejects an item (message 312 naming the key,
// the item's position and its name), the defaults for absent and missing values, NaN and
// infinity as missing, and items that are not lists.
#include "store_fixture.h"

#include "messages/message_center.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using testsupport::StoreTest;
using testsupport::put_list;
using testsupport::put_num;
using testsupport::put_text;

// Both values have static storage, so the lambdas in the tables below use them without a capture
// and still convert to a plain ItemEdit.
const double kMissing = testsupport::missing_value();
const double kInfinity = std::numeric_limits<double>::infinity();

using ItemEdit = std::function<void(host_list *item)>;

// Keeps an empty diagram list in the widget's own instance list. Tests first add items to it and
// then load, so an edit made after the load has no effect on the objects already read.
class ListReader : public StoreTest {
protected:
    // The base set-up has to run first, because the lines after it use the instance list and the
    // widget.
    void SetUp() override
    {
        StoreTest::SetUp();
        diagram = testsupport::make_list(&diagram_id);
        put_list(duv::ops::host_list_from_id(instance_list), "OBJLIST", diagram_id);
        // Input type 0 reads the widget's own OBJLIST, the list put there just above.
        set_input(0);
    }

    // An item that passes every check: a rectangle node, id 1.
    host_list *valid_item(const std::string &name)
    {
        // The id is 1 for every item unless a test changes it. Repeated ids are no reason for
        // rejection, so several such items load side by side.
        host_list *item = duv::ops::host_list_from_id(testsupport::add_item(diagram, name));
        put_num(item, "_ID_", 1);
        put_num(item, "_TYPE_", PFD_T_RECT);
        put_num(item, "_X1_", 10);
        put_num(item, "_Y1_", 20);
        put_num(item, "_X2_", 50);
        put_num(item, "_Y2_", 60);
        return item;
    }

    static void remove(host_list *item, const char *key)
    {
        duv::ops::host_list_delete_item(item, key, HOST_NAME_NUL);
    }

    // One valid item "A1", then the item under test "B2"; loads them.
    void load_pair(const ItemEdit &edit)
    {
        // A1 takes position 1 and B2 position 2. The load returns 0 even when B2 is turned down: a
        // bad item costs that item, not the diagram.
        valid_item("A1");
        edit(valid_item("B2"));
        EXPECT_EQ(load_checked(), 0);
    }

    // The object read from a single edited item.
    pfd_object *load_one(const ItemEdit &edit)
    {
        edit(valid_item("ONLY"));
        EXPECT_EQ(load_checked(), 0);
        // The streamed text is evaluated only when the expectation fails, so `front()` is not
        // reached on an empty vector.
        EXPECT_TRUE(messages_of(555, 312).empty()) << messages_of(555, 312).front();
        return widget->first_object;
    }

    // The pointer and the id stand for the same list: items are added through the pointer, and
    // other lists refer to it by the id.
    host_list *diagram = nullptr;
    host_list_id diagram_id = 0;
};

// ---- Rejections -------------------------------------------------------------------------

struct Rejection {
    const char *name;
    const char *key;  // the key message 312 names
    // Applied to an item that passes every check, so what the edit changes is the sole cause of
    // the rejection.
    ItemEdit edit;
};

// An unusable value falls in one of three groups: out of range, of the wrong kind (text for a
// number or the reverse), or absent where the key is required. A new check in the reader needs a
// row here, and a key that has a default needs one in kAccepted too.
const Rejection kRejections[] = {
    {"type_zero", "_TYPE_", [](host_list *i) { put_num(i, "_TYPE_", 0); }},
    {"type_25", "_TYPE_", [](host_list *i) { put_num(i, "_TYPE_", 25); }},
    {"type_absent", "_TYPE_", [](host_list *i) { duv::ops::host_list_delete_item(i, "_TYPE_", HOST_NAME_NUL); }},
    {"type_missing", "_TYPE_", [](host_list *i) { put_num(i, "_TYPE_", kMissing); }},
    {"type_as_text", "_TYPE_", [](host_list *i) { put_text(i, "_TYPE_", "2"); }},
    {"id_absent", "_ID_", [](host_list *i) { duv::ops::host_list_delete_item(i, "_ID_", HOST_NAME_NUL); }},
    {"id_infinite", "_ID_", [](host_list *i) { put_num(i, "_ID_", kInfinity); }},
    {"id_checked_before_type", "_ID_",
     [](host_list *i) {
         // Both keys are bad, but one message is expected and it must name _ID_, which pins the
         // order of the two checks.
         put_num(i, "_ID_", kMissing);
         put_num(i, "_TYPE_", 99);
     }},
    {"level_negative", "_LEVEL_", [](host_list *i) { put_num(i, "_LEVEL_", -1); }},
    {"ntext_negative", "_NTEXT_", [](host_list *i) { put_num(i, "_NTEXT_", -2); }},
    {"error_two", "_ERROR_", [](host_list *i) { put_num(i, "_ERROR_", 2); }},
    {"line_width_negative", "_LWIDTH_", [](host_list *i) { put_num(i, "_LWIDTH_", -1); }},
    {"line_style_three", "_LSTYLE_", [](host_list *i) { put_num(i, "_LSTYLE_", 3); }},
    {"head_side_x", "_HSIDE_", [](host_list *i) { put_text(i, "_HSIDE_", "X"); }},
    {"tail_side_empty", "_TSIDE_", [](host_list *i) { put_text(i, "_TSIDE_", ""); }},
    {"join_pos_above_one", "_APOS_", [](host_list *i) { put_num(i, "_APOS_", 1.5); }},
    {"text_pos_with_text", "_TPOS_",
     [](host_list *i) {
         // The text line matters: the same 1.5 is accepted for an item without text, as the row
         // text_pos_free_without_text shows.
         put_num(i, "_NTEXT_", 1);
         put_text(i, "_TEXT1_", "x");
         put_num(i, "_TPOS_", 1.5);
     }},
    {"head_x", "_HEAD_", [](host_list *i) { put_text(i, "_HEAD_", "X"); }},
    {"corner_three", "_CORNER_", [](host_list *i) { put_num(i, "_CORNER_", 3); }},
    {"shape_style_eight", "_STYPE_", [](host_list *i) { put_num(i, "_STYPE_", 8); }},
    {"style_width_negative", "_SWIDTH_", [](host_list *i) { put_num(i, "_SWIDTH_", -3); }},
    {"label_as_number", "_LABEL_", [](host_list *i) { put_num(i, "_LABEL_", 5); }},
    {"coordinate_as_text", "_X2_", [](host_list *i) { put_text(i, "_X2_", "50"); }},
    {"text_line_as_number", "_TEXT2_",
     [](host_list *i) {
         // The first line is good, so the reader has to get as far as the second, and the message
         // must carry the number of that line in its key.
         put_num(i, "_NTEXT_", 2);
         put_text(i, "_TEXT1_", "a");
         put_num(i, "_TEXT2_", 7);
     }},
    {"font_as_text", "_FATTR_", [](host_list *i) { put_text(i, "_FATTR_", "Arial"); }},
    {"colour_as_number", "_ICOLOR_", [](host_list *i) { put_num(i, "_ICOLOR_", 3); }},
};

class ListRejection : public ListReader, public ::testing::WithParamInterface<Rejection> {};

// A1 must survive as the single object and B2 must leave one message, even where its edit breaks
// two keys.
TEST_P(ListRejection, SkipsTheItemNamingKeyPositionAndName)
{
    load_pair(GetParam().edit);
    ASSERT_NE(widget->first_object, nullptr);
    EXPECT_EQ(widget->first_object->next, nullptr) << "the rejected item created nothing";
    const auto texts = messages_of(555, 312);
    ASSERT_EQ(texts.size(), 1u);
    // The added blank requires the key to stand in the message as a whole word with a blank behind
    // it.
    const std::string key = std::string(GetParam().key) + " ";
    EXPECT_NE(texts[0].find(key), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("2"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("B2"), std::string::npos) << texts[0];
}

INSTANTIATE_TEST_SUITE_P(Keys, ListRejection, ::testing::ValuesIn(kRejections),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

// ---- Defaults and accepted values ------------------------------------------------------

struct Accepted {
    const char *name;
    ItemEdit edit;
    // Receives the widget's defaults besides the object, so that a row can compare with the
    // default in force instead of repeating its number.
    std::function<void(const pfd_object *, const pfd_defaults *)> check;
};

// The cast is unchecked, so this is for objects read from an item that went through `make_arrow`.
pfd_arrow *arrow_of(const pfd_object *o) { return static_cast<pfd_arrow *>(o->geom); }

// The item keeps the rectangle's coordinates, which now read as ends: _X1_ and _Y1_ (10, 20) for
// the head, _X2_ and _Y2_ (50, 60) for the tail.
void make_arrow(host_list *i) { put_num(i, "_TYPE_", PFD_T_ARROW); }

// An absent key and a key with a missing value are separate cases and need not agree. For _VUE_
// both give 1, but for _TPOS_ absence gives 0.5 and a missing value gives 0.
const Accepted kAccepted[] = {
    {"view_absent_is_one", [](host_list *) {}, [](const pfd_object *o, const pfd_defaults *) { EXPECT_EQ(o->view, 1); }},
    {"view_missing_is_one", [](host_list *i) { put_num(i, "_VUE_", kMissing); },
     [](const pfd_object *o, const pfd_defaults *) { EXPECT_EQ(o->view, 1); }},
    {"numbers_truncate", [](host_list *i) { put_num(i, "_VUE_", 2.9); },
     [](const pfd_object *o, const pfd_defaults *) { EXPECT_EQ(o->view, 2); }},
    {"line_width_absent_is_default", [](host_list *) {},
     [](const pfd_object *o, const pfd_defaults *d) { EXPECT_EQ(o->line_width, d->line_width); }},
    {"line_width_infinite_is_default", [](host_list *i) { put_num(i, "_LWIDTH_", kInfinity); },
     [](const pfd_object *o, const pfd_defaults *d) { EXPECT_EQ(o->line_width, d->line_width); }},
    {"line_style_missing_is_default", [](host_list *i) { put_num(i, "_LSTYLE_", kMissing); },
     [](const pfd_object *o, const pfd_defaults *d) { EXPECT_EQ(o->line_style, d->line_style); }},
    {"shape_style_missing_is_default", [](host_list *i) { put_num(i, "_STYPE_", kMissing); },
     [](const pfd_object *o, const pfd_defaults *d) { EXPECT_EQ(o->shape_style, d->shape_style); }},
    {"style_width_absent_is_default", [](host_list *) {},
     [](const pfd_object *o, const pfd_defaults *d) { EXPECT_EQ(o->style_width, d->style_width); }},
    {"permission_absent_is_default", [](host_list *) {},
     [](const pfd_object *o, const pfd_defaults *d) {
         // TakesTheValueOrTheDefault sets this default to 0, which lets the next row show that a
         // stored -4 becomes 1 on its own account.
         EXPECT_EQ(o->drillable, d->drillable);
         EXPECT_EQ(o->trckhot, 0) << "TRCKHOT has no widget default";
     }},
    {"permission_non_zero_is_one", [](host_list *i) { put_num(i, "_DRILLABLE_", -4); },
     [](const pfd_object *o, const pfd_defaults *) { EXPECT_EQ(o->drillable, 1); }},
    {"max_in_absent_is_default", [](host_list *) {},
     [](const pfd_object *o, const pfd_defaults *d) { EXPECT_EQ(o->max_in, d->max_in); }},
    {"max_in_three", [](host_list *i) { put_num(i, "_MAX_IN_", 3); },
     [](const pfd_object *o, const pfd_defaults *) { EXPECT_EQ(o->max_in, 3); }},
    {"justification_absent_is_mm", [](host_list *) {},
     [](const pfd_object *o, const pfd_defaults *) {
         EXPECT_EQ(o->justify_v, 'M');
         EXPECT_EQ(o->justify_h, 'M');
     }},
    {"justification_vertical_first", [](host_list *i) { put_text(i, "_JTEXT_", "ul"); },
     [](const pfd_object *o, const pfd_defaults *) {
         // The letters are taken in upper case: "ul" puts 'U' in the vertical field and 'L' in the
         // horizontal one.
         EXPECT_EQ(o->justify_v, 'U');
         EXPECT_EQ(o->justify_h, 'L');
     }},
    {"no_text_no_lines_and_half", [](host_list *) {},
     [](const pfd_object *o, const pfd_defaults *) {
         EXPECT_EQ(o->line_count, 0);
         EXPECT_EQ(o->text_pos, 0.5);
     }},
    {"text_pos_free_without_text", [](host_list *i) { put_num(i, "_TPOS_", 1.5); },
     [](const pfd_object *o, const pfd_defaults *) { EXPECT_EQ(o->text_pos, 1.5); }},
    {"text_pos_missing_is_zero", [](host_list *i) { put_num(i, "_TPOS_", kMissing); },
     [](const pfd_object *o, const pfd_defaults *) { EXPECT_EQ(o->text_pos, 0.0); }},
    {"absent_lines_make_none",
     [](host_list *i) {
         // Three lines are announced and the second is absent. It leaves no empty line behind; the
         // third simply becomes the second.
         put_num(i, "_NTEXT_", 3);
         put_text(i, "_TEXT1_", "one");
         put_text(i, "_TEXT3_", "three");
     },
     [](const pfd_object *o, const pfd_defaults *) {
         EXPECT_EQ(o->line_count, 2);
         // Lines are separated by a zero byte with none after the last: 3 + 1 + 5 = 9 bytes. The
         // explicit length is needed because a string built from the literal alone would end at
         // the first zero byte.
         EXPECT_EQ(std::string(o->text, static_cast<size_t>(o->text_size)), std::string("one\0three", 9));
     }},
    {"huge_line_count_reads_the_lines_there",
     [](host_list *i) {
         // Two of the billion announced lines exist. They come out by their number, although
         // _TEXT2_ was stored first, and fill 5 + 1 + 6 = 12 bytes.
         put_num(i, "_NTEXT_", 1e9);
         put_text(i, "_TEXT2_", "second");
         put_text(i, "_TEXT1_", "first");
     },
     [](const pfd_object *o, const pfd_defaults *) {
         EXPECT_EQ(o->line_count, 2);
         EXPECT_EQ(std::string(o->text, static_cast<size_t>(o->text_size)), std::string("first\0second", 12));
     }},
    {"head_first_letter_counts",
     [](host_list *i) {
         make_arrow(i);
         // The widget default is 'T' during this test, so an 'H' can only have come from the item.
         put_text(i, "_HEAD_", "Head");
     },
     [](const pfd_object *o, const pfd_defaults *) { EXPECT_EQ(arrow_of(o)->head_style, 'H'); }},
    {"head_absent_is_default", make_arrow,
     [](const pfd_object *o, const pfd_defaults *d) { EXPECT_EQ(arrow_of(o)->head_style, d->arrow_head); }},
    {"corner_missing_is_default",
     [](host_list *i) {
         make_arrow(i);
         put_num(i, "_CORNER_", kMissing);
     },
     [](const pfd_object *o, const pfd_defaults *d) { EXPECT_EQ(arrow_of(o)->corner, d->arrow_corner); }},
    {"end_ids_missing_are_none",
     [](host_list *i) {
         make_arrow(i);
         // _HID_ holds a missing value while _TID_ is not there at all; both must read as -1.
         put_num(i, "_HID_", kMissing);
     },
     [](const pfd_object *o, const pfd_defaults *) {
         EXPECT_EQ(arrow_of(o)->head_id, -1);
         EXPECT_EQ(arrow_of(o)->tail_id, -1);
     }},
    {"side_given_leaves_end_at_origin",
     [](host_list *i) {
         make_arrow(i);
         // A full word is accepted here, whereas "X" and an empty text are rejected for the side
         // keys. The stored head point (10, 20) is then ignored and the head stays at 0, 0, while
         // the tail keeps its 50.
         put_text(i, "_HSIDE_", "left");
     },
     [](const pfd_object *o, const pfd_defaults *) {
         EXPECT_EQ(arrow_of(o)->head_x, 0);
         EXPECT_EQ(arrow_of(o)->head_y, 0);
         EXPECT_EQ(arrow_of(o)->tail_x, 50);
     }},
    {"label_upper_cased", [](host_list *i) { put_text(i, "_LABEL_", "mixer 1  "); },
     [](const pfd_object *o, const pfd_defaults *) {
         // Trailing blanks go and the inner one stays: nine characters become seven.
         EXPECT_EQ(std::string(o->label, static_cast<size_t>(o->label_length)), "MIXER 1");
     }},
    {"blank_label_gets_a_name", [](host_list *i) { put_text(i, "_LABEL_", "   "); },
     [](const pfd_object *o, const pfd_defaults *) {
         // A label of blanks counts as no label, and in a diagram without other objects the first
         // automatic name is PFD0.
         EXPECT_EQ(std::string(o->label, static_cast<size_t>(o->label_length)), "PFD0");
     }},
    {"error_flag", [](host_list *i) { put_num(i, "_ERROR_", 1); },
     [](const pfd_object *o, const pfd_defaults *) { EXPECT_EQ(o->error, 1); }},
    {"centre_by_integer_division",
     [](host_list *i) {
         // (11 + 20) / 2 is 15 in integers; rounding would give 16.
         put_num(i, "_X1_", 11);
         put_num(i, "_X2_", 20);
     },
     [](const pfd_object *o, const pfd_defaults *) { EXPECT_EQ(static_cast<pfd_node_geom *>(o->geom)->cx, 15); }},
    {"frameless_types_lose_styles",
     [](host_list *i) {
         put_num(i, "_TYPE_", PFD_T_TEXT);
         // Style 3 and the colour RED are both valid, so it is the text type that drops them. The
         // widget default 5 must not come back in their place either.
         put_num(i, "_STYPE_", 3);
         put_text(i, "_ICOLOR_", "RED");
     },
     [](const pfd_object *o, const pfd_defaults *) {
         EXPECT_EQ(o->shape_style, 0);
         EXPECT_EQ(o->fill_color, HOST_NO_COLOR);
     }},
};

class ListAccepted : public ListReader, public ::testing::WithParamInterface<Accepted> {};

TEST_P(ListAccepted, TakesTheValueOrTheDefault)
{
    // The defaults are set before the load because the reader takes them while it builds the
    // object. The numbers all differ from one another, so a field filled from the wrong default is
    // noticed.
    defaults->line_width = 4;
    defaults->line_style = 2;
    defaults->shape_style = 5;
    defaults->style_width = 6;
    defaults->drillable = 0;
    defaults->max_in = 9;
    defaults->arrow_head = 'T';
    defaults->arrow_corner = 1;
    const pfd_object *o = load_one(GetParam().edit);
    ASSERT_NE(o, nullptr);
    GetParam().check(o, defaults);
}

INSTANTIATE_TEST_SUITE_P(Values, ListAccepted, ::testing::ValuesIn(kAccepted),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

// ---- Colours ----------------------------------------------------------------------------

struct ColorCase {
    const char *name;
    const char *stored;   // null: absent
    bool parsed;          // the stored name is used, else the widget default
};

// "CX00FF00FF" has ten characters. Cut to eight it would be the good name CX00FF00, so falling
// back to the default shows that the reader does not shorten it.
const ColorCase kColors[] = {
    {"absent", nullptr, false},
    {"blank", "        ", false},
    {"unknown_name", "NOTACOLR", false},
    {"too_long", "CX00FF00FF", false},
    {"lower_case_name", "red", true},
    {"hex_name", "CX00FF80", true},
};

class ListColor : public ListReader, public ::testing::WithParamInterface<ColorCase> {};

// `load_one` also expects no message 312: an unusable colour name costs the item its colour but
// not its place in the diagram. A colour stored as a number, by contrast, rejects the item.
TEST_P(ListColor, ParsesOrFallsBackToTheWidgetDefault)
{
    const ColorCase &c = GetParam();
    const pfd_object *o = load_one([&](host_list *i) {
        // A null name leaves the key out altogether, which also avoids making a string from a null
        // pointer.
        if (c.stored) put_text(i, "_ICOLOR_", c.stored);
    });
    ASSERT_NE(o, nullptr);
    if (!c.parsed) {
        EXPECT_EQ(o->fill_color, defaults->fill_color);
        return;
    }
    char parsed[8];
    std::string upper = c.stored;
    // "red" has to load as RED does, so the expected colour is parsed from the upper-case name.
    for (char &ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    ASSERT_EQ(duv::ops::host_color_parse(upper.data(), static_cast<int32_t>(upper.size()), parsed), 0);
    // The expected value goes through the same parse and allocation, so the comparison relies on
    // `host_color_alloc` giving equal values for equal colours.
    EXPECT_EQ(o->fill_color, duv::ops::host_color_alloc(parsed, nullptr, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Names, ListColor, ::testing::ValuesIn(kColors),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

// A load remembers the colours it has met: with more names than it keeps,
// names that share a place in its memory and names met again after others,
// every object still gets the colours it names.
TEST_F(ListReader, ManyColourNamesEachReachTheirObjects)
{
    constexpr int kNames = 45;
    auto name_of = [](int n) {
        // Eight characters and the closing zero byte.
        char text[9];
        // The step adds 3, 5 and 7 to the three bytes. The last name, n = 44, is CX94FD64, so the
        // number stays within six digits and the 45 names are all different.
        std::snprintf(text, sizeof text, "CX%06X", 0x102030 + n * 0x030507);
        return std::string(text);
    };
    auto color_of = [&](int n) {
        const std::string name = name_of(n);
        char parsed[8];
        EXPECT_EQ(duv::ops::host_color_parse(name.data(), 8, parsed), 0);
        return duv::ops::host_color_alloc(parsed, nullptr, nullptr);
    };
    // More objects than names: objects 45 to 59 ask again for the text colours of objects 0 to 14,
    // after all the other names have come by.
    constexpr int kObjects = 60;
    for (int i = 0; i < kObjects; ++i) {
        host_list *item = valid_item("N" + std::to_string(i));
        // The list comes out in reverse order of the items, so the id carries the item's number to
        // the checks after the load.
        put_num(item, "_ID_", i + 1);
        put_text(item, "_TCOLOR_", name_of(i % kNames));
        put_text(item, "_LCOLOR_", name_of((i + 1) % kNames));
        // 7 and 45 have no common factor, so the fill colours run through all 45 names in another
        // order than the text colours. Item 10 asks for names 10, 11 and 25.
        put_text(item, "_ICOLOR_", name_of((i * 7) % kNames));
    }
    ASSERT_EQ(load_checked(), 0);
    int objects = 0;
    for (const pfd_object *o = widget->first_object; o; o = o->next, ++objects) {
        const int i = o->id - 1;  // the item's number
        SCOPED_TRACE(i);
        EXPECT_EQ(o->text_color, color_of(i % kNames));
        EXPECT_EQ(o->line_color, color_of((i + 1) % kNames));
        EXPECT_EQ(o->fill_color, color_of((i * 7) % kNames));
    }
    // The checks in the loop say nothing about objects that are not there, so the count has to be
    // checked as well.
    EXPECT_EQ(objects, kObjects);
}

// ---- The diagram list as a whole -------------------------------------------------------------

TEST_F(ListReader, SkipsItemsThatAreNotLists)
{
    // A number and a text in place of an item are passed over silently, unlike a list with bad
    // keys, which brings message 312.
    put_num(diagram, "1", 5);
    put_text(diagram, "2", "text");
    valid_item("3");
    EXPECT_EQ(load_checked(), 0);
    ASSERT_NE(widget->first_object, nullptr);
    EXPECT_EQ(widget->first_object->next, nullptr);
    EXPECT_TRUE(duv::messages().issued().empty());
}

TEST_F(ListReader, EmptyOwnListIsAnEmptyDiagramWithoutMessage)
{
    EXPECT_EQ(load_checked(), 0);
    EXPECT_EQ(widget->first_object, nullptr);
    EXPECT_TRUE(duv::messages().issued().empty());
}

TEST_F(ListReader, EmptyGivenListIsMessage304)
{
    // Input type 5 takes this list instead of OBJLIST. Both are empty here, but an empty list is
    // an error only when it is the given one: the load fails and issues a single message.
    widget->in_list = duv::ops::host_list_create();
    set_input(5);
    EXPECT_NE(load_checked(), 0);
    EXPECT_EQ(messages_of(555, 304).size(), 1u);
}

TEST_F(ListReader, ItemsInReverseGiveTheStoredOrder)
{
    // The items are stored as C, B, A and the object list must read A, B, C. Whoever writes a list
    // therefore has to put the last object first.
    for (const char *label : {"C", "B", "A"}) put_text(valid_item(label), "_LABEL_", label);
    EXPECT_EQ(load_checked(), 0);
    std::string order;
    for (pfd_object *o = widget->first_object; o; o = o->next) order += label_of(o);
    EXPECT_EQ(order, "ABC");
}

TEST_F(ListReader, AutomaticLabelsReadAreTakenOutOfTheFreeSet)
{
    // If the stored PFD0 were not marked as used, the unlabelled second item would receive the
    // same name and the two labels would clash.
    put_text(valid_item("1"), "_LABEL_", "PFD0");
    valid_item("2");  // no label: the next free name
    EXPECT_EQ(load_checked(), 0);
    std::string labels;
    for (pfd_object *o = widget->first_object; o; o = o->next) labels += label_of(o) + " ";
    // The second item stands first because of the reversed order, and its label is PFD1, the next
    // name after the one taken.
    EXPECT_EQ(labels, "PFD1 PFD0 ");
}

}  // namespace
