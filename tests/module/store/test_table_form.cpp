// The table form: the columns in order with their types, text and note columns as many
// as the diagram needs, missing values and blanks where a column does not apply, OUT
// renamed, and the reader's checks (message 319), required columns (306) and rows (304).
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::StoreTest;

// Adds to the store fixture a way to load data sets that no save of the widget produced: columns
// missing, out of order or holding values the reader must refuse. Tests that save instead use only
// what StoreTest offers.
class TableForm : public StoreTest {
protected:
    // Write a data set TST.HAND by hand: columns ("_X1_ N", "_LINK_ $84") and rows of
    // values ("." missing, text for character columns).
    void write_table(const std::vector<std::string> &columns, const std::vector<std::vector<std::string>> &rows)
    {
        // The 8 is the length of the name. A test may call write_table twice:
        // MissingRequiredColumnIs306AndNoRowsIs304 relies on the second call replacing the first
        // table, columns included.
        host_dataset *ds = duv::ops::host_ds_open("TST.HAND", 8, 1);
        ASSERT_NE(ds, nullptr);
        std::vector<char> types;
        for (const std::string &c : columns) {
            // The specification is split at its blank, so it needs exactly one. "_LINK_ $84" gives
            // the name _LINK_, type '$' and length 84; "_X1_ N" gives type 'N', whose length is 8
            // whatever follows.
            const size_t blank = c.find(' ');
            const std::string name = c.substr(0, blank);
            const char type = c[blank + 1];
            const int32_t length = type == '$' ? std::stoi(c.substr(blank + 2)) : 8;
            // A failed ASSERT leaves only this function, which must return void for it to compile;
            // the calling test carries on with its next statement.
            ASSERT_EQ(duv::ops::host_ds_define(ds, name.data(), static_cast<int32_t>(name.size()), type, length), 0) << c;
            types.push_back(type);
        }
        host_ds_row *row = duv::ops::host_ds_row_new(ds);
        for (const auto &values : rows) {
            // The index also picks the type, so a row may not hold more values than there are
            // columns.
            for (size_t i = 0; i < values.size(); ++i) {
                // The host numbers columns from 1, in the order they were defined, while the
                // vectors count from 0.
                const auto p = static_cast<int32_t>(i + 1);
                // Only numeric columns read "." as missing; in a character column it is stored as
                // text. Anything else numeric goes through std::stod, which throws on an empty
                // string, so a numeric cell needs "." or a number.
                if (types[i] == 'N')
                    duv::ops::host_ds_put_num(row, p, values[i] == "." ? testsupport::missing_value() : std::stod(values[i]));
                else
                    duv::ops::host_ds_put_char(row, p, values[i].data(), static_cast<int32_t>(values[i].size()));
            }
            ASSERT_EQ(duv::ops::host_ds_write_row(ds, row), 0);
        }
        duv::ops::host_ds_row_free(row);
        ASSERT_EQ(duv::ops::host_ds_close(ds, 1), 0);
    }

    // TableRowCheck fills its rows by position, type first and id second, so reordering this list
    // means reordering those rows too.
    const std::vector<std::string> kRequired = {"_TYPE_ N", "_ID_ N", "_X1_ N", "_Y1_ N", "_X2_ N", "_Y2_ N"};
};

// Builds the full column list a save should give, in write_table's notation. With texts 3 and
// notes 3 that is 13 leading columns, 3 texts, 27 attributes and 3 notes, 46 in all, or 56 with
// the ten UNDOC columns.
std::vector<std::string> expected_columns(int texts, int notes, bool undoc)
{
    std::vector<std::string> c = {"_VUE_ N",  "_SUBVUE_ N", "_LINK_ $84", "_TYPE_ N", "_ID_ N", "_LABEL_ $32",
                                  "_LEVEL_ N", "_HID_ N",    "_TID_ N",    "_X1_ N",   "_Y1_ N", "_X2_ N",
                                  "_Y2_ N"};
    for (int j = 1; j <= texts; ++j) c.push_back("_TEXT" + std::to_string(j) + "_ $200");
    for (const char *n : {"_JTEXT_ $2", "_TCOLOR_ $8", "_LWIDTH_ N", "_LSTYLE_ N", "_LCOLOR_ $8", "_ICOLOR_ $8",
                          "_SCOLOR_ $8", "_HEAD_ $1", "_APOS_ N", "_TPOS_ N", "_STYPE_ N", "_SWIDTH_ N",
                          "_XCOLOR_ $8", "_ZCOLOR_ $8", "_FONT_ $200", "_PERP_ N", "_OPTION_ N", "_FAMILY_ N",
                          "_FNAME_ $200", "_CSET_ N", "_POINTS_ N", "_STYLE_ N", "_WEIGHT_ N", "_WIDTH_ N",
                          "_PRTY_ $8", "_PORT_ N", "_CORNER_ N"})
        c.push_back(n);
    if (undoc)
        for (const char *n : {"_TRCKHT_ N", "_DRILL_ N", "_REMOVE_ N", "_EDIT_ N", "_MOVE_ N", "_COPY_ N", "_GROW_ N",
                              "_PASTE_ N", "_MAXIN_ N", "_MAXOUT_ N"})
            c.push_back(n);
    // Notes close the list, after the UNDOC columns when those are present, so switching UNDOC on
    // shifts their positions.
    for (int j = 1; j <= notes; ++j) c.push_back("_NOTE" + std::to_string(j) + "_ $40");
    return c;
}

TEST_F(TableForm, ColumnsInOrderSizedToTheMostLinesAndNotes)
{
    for (const bool undoc : {false, true}) {
        SCOPED_TRACE(undoc ? "UNDOC" : "no UNDOC");
        // Without this the second turn would save the first turn's nodes as well.
        clear_diagram();
        defaults->undoc = undoc ? 1 : 0;
        pfd_object *a = node(PFD_T_RECT, 50, 50, 40, 40, "A");
        set_text(a, {"one", "two", "three"});
        pfd_object *b = node(PFD_T_RECT, 150, 50, 40, 40, "B");
        set_text(b, "single");
        // The last note with text is the third, so three columns are expected: blank notes before
        // it keep their place, those after it need no column.
        give_notes(b, {"", "", "third", "", ""});
        set_output(1, "TST.COLS");
        ASSERT_EQ(pfd_save(widget, 1), 0);
        EXPECT_EQ(table_columns("COLS"), expected_columns(3, 3, undoc));
    }
}

TEST_F(TableForm, ColumnsThatDoNotApplyAreMissingOrBlank)
{
    pfd_object *n = node(PFD_T_RECT, 50, 50, 40, 40, "N");
    pfd_object *a = arrow({{70, 50}, {200, 50}}, "A");
    // Only the tail is attached. The arrow's row therefore has a missing _HID_ and a _TID_ of 2,
    // the _ID_ the node gets in its own row.
    connect(a, n, nullptr);
    set_output(2, "TST.ROWS");
    ASSERT_EQ(pfd_save(widget, 1), 0);
    // Rows last object first: the arrow, then the node.
    const std::string rows = table_rows("ROWS");
    // Cutting at 'MM', the _JTEXT_ value, also checks that no _TEXTn_ column was made: one would
    // stand between the coordinates and _JTEXT_ and make the comparison fail.
    const std::string arrow_row = rows.substr(0, rows.find('\n'));
    const std::string node_row = rows.substr(rows.find('\n') + 1);
    // _VUE_|_SUBVUE_|_LINK_|_TYPE_|_ID_|_LABEL_|_LEVEL_|_HID_|_TID_|coordinates...
    EXPECT_EQ(arrow_row.substr(0, arrow_row.find("|'MM'")), "1|.|''|1|1|'A'|0|.|2|200|50|70|50");
    // A node centred on (50,50) and 40 wide and high is stored by its corners, 30|30|70|70. An
    // arrow stores its head first, hence 200|50 before 70|50 above.
    EXPECT_EQ(node_row.substr(0, node_row.find("|'MM'")), "1|0|''|2|2|'N'|0|.|.|30|30|70|70");
    // _HEAD_, _APOS_, _TPOS_, _STYPE_, _SWIDTH_ and the colours: arrow then node.
    EXPECT_NE(arrow_row.find("|''|''|'H'|0|0.5|.|.|''|''|"), std::string::npos) << arrow_row;
    // This pattern starts at _HEAD_: blank, then _APOS_ and _TPOS_ missing, then _STYPE_ and
    // _SWIDTH_ as 0. The arrow's pattern starts two columns earlier, at _ICOLOR_ and _SCOLOR_, and
    // has the last two missing instead.
    EXPECT_NE(node_row.find("|''|.|.|0|0|"), std::string::npos) << node_row;
    EXPECT_EQ(std::string(widget->out_name, 8), "TST.ROWS");
    ASSERT_EQ(messages_of(554, 27).size(), 1u);
    EXPECT_NE(messages_of(554, 27)[0].find("ROWS"), std::string::npos);
}

TEST_F(TableForm, TooManyLinesKeepTheFirst99)
{
    pfd_object *n = node(PFD_T_RECT, 50, 50, 40, 40, "N");
    std::vector<std::string> lines;
    for (int i = 1; i <= 120; ++i) lines.push_back("line " + std::to_string(i));
    std::string run;
    // Lines within a run are separated by a null character, with none after the last, so 120 lines
    // carry 119 of them. The separator is built with a count because the literal "\0" would
    // convert to an empty string.
    for (size_t i = 0; i < lines.size(); ++i) run += (i ? std::string(1, '\0') : "") + lines[i];
    set_text(n, {run});  // one run; the line count below makes it 120 lines
    n->line_count = 120;
    set_output(1, "TST.MANY");
    ASSERT_EQ(pfd_save(widget, 1), 0);
    const auto columns = table_columns("MANY");
    // rfind with position 0 matches only at the start of the name, so _JTEXT_ is not counted.
    EXPECT_EQ(std::count_if(columns.begin(), columns.end(), [](const std::string &c) { return c.rfind("_TEXT", 0) == 0; }),
              99);
    clear_diagram();
    set_input(1, "TST.MANY");
    ASSERT_EQ(load_checked(), 0);
    EXPECT_EQ(widget->first_object->line_count, 99);
}

TEST_F(TableForm, TextColumnsCountInColumnOrder)
{
    write_table({"_TYPE_ N", "_ID_ N", "_X1_ N", "_Y1_ N", "_X2_ N", "_Y2_ N", "_TEXT7_ $20", "_TEXT1_ $20",
                 "_TEXT2_ $20"},
                {{"2", "1", "0", "0", "10", "10", "seventh  ", "", "second"}});
    set_input(1, "TST.HAND");
    ASSERT_EQ(load_checked(), 0);
    ASSERT_NE(widget->first_object, nullptr);
    // _TEXT7_ comes first because its column does; sorting by number would put "second" first.
    // Trailing blanks are dropped, and the empty _TEXT1_ adds no line between the two.
    EXPECT_EQ(text_of(widget->first_object), "seventh\nsecond");
}

TEST_F(TableForm, MissingRequiredColumnIs306AndNoRowsIs304)
{
    write_table({"_ID_ N", "_X1_ N", "_Y1_ N", "_X2_ N", "_Y2_ N"}, {{"1", "0", "0", "1", "1"}});
    set_input(1, "TST.HAND");
    EXPECT_NE(load_checked(), 0);
    EXPECT_EQ(messages_of(555, 306).size(), 1u);
    write_table(kRequired, {});
    // The input set above still names TST.HAND, so this load reads the replaced table, which has
    // its columns but no rows.
    EXPECT_NE(load_checked(), 0);
    EXPECT_EQ(messages_of(555, 304).size(), 1u);
    set_input(1, "TST.NOSUCH");
    EXPECT_NE(load_checked(), 0);
    // Messages are not cleared between loads, so the count includes the 304 for the empty table.
    EXPECT_EQ(messages_of(555, 304).size(), 2u);
    EXPECT_EQ(widget->first_object, nullptr);
}

struct RowCheck {
    const char *name;
    const char *column;  // an extra column ("" none)
    const char *value;   // its value
    const char *id;      // _ID_ value
    const char *type;    // _TYPE_ value
    const char *key;     // message 319 names it; null: the row is read
};

// Each case strays in at most one value, so a refusal can name only one key. Missing is judged by
// column: "." in _ID_ or _TYPE_ drops the row, while in _LEVEL_ it is read.
const RowCheck kRowChecks[] = {
    {"id_missing", "", "", ".", "2", "_ID_"},
    {"type_zero", "", "", "1", "0", "_TYPE_"},
    {"type_missing", "", "", "1", ".", "_TYPE_"},
    {"level_negative", "_LEVEL_ N", "-1", "1", "2", "_LEVEL_"},
    {"line_width_negative", "_LWIDTH_ N", "-1", "1", "2", "_LWIDTH_"},
    {"line_style_three", "_LSTYLE_ N", "3", "1", "2", "_LSTYLE_"},
    {"join_pos_two", "_APOS_ N", "2", "1", "2", "_APOS_"},
    {"head_x", "_HEAD_ $1", "X", "1", "2", "_HEAD_"},
    {"corner_three", "_CORNER_ N", "3", "1", "2", "_CORNER_"},
    {"shape_style_eight", "_STYPE_ N", "8", "1", "2", "_STYPE_"},
    {"style_width_negative", "_SWIDTH_ N", "-2", "1", "2", "_SWIDTH_"},
    {"level_missing_is_zero", "_LEVEL_ N", ".", "1", "2", nullptr},
    {"head_blank_is_accepted", "_HEAD_ $1", " ", "1", "2", nullptr},
    {"text_pos_free_without_text_columns", "_TPOS_ N", "7", "1", "2", nullptr},
};

class TableRowCheck : public TableForm, public ::testing::WithParamInterface<RowCheck> {};

TEST_P(TableRowCheck, SkipsTheRowNamingKeyAndRowNumber)
{
    const RowCheck &c = GetParam();
    std::vector<std::string> columns = kRequired;
    // Apart from id_missing, both rows carry _ID_ 1. The cases with a null key expect two objects,
    // so a repeated id must not drop a row.
    std::vector<std::string> good = {"2", "1", "0", "0", "10", "10"};
    std::vector<std::string> tested = {c.type, c.id, "0", "0", "10", "10"};
    if (*c.column) {
        columns.push_back(c.column);
        // The good row needs a value the reader accepts in the extra column too, otherwise it
        // would be refused as well and the object count would be wrong.
        good.push_back(std::string(c.column).find('$') != std::string::npos ? " " : ".");
        tested.push_back(c.value);
    }
    // The tested row goes second, so its row number is 2, and the good row shows that a refusal
    // leaves other rows alone.
    write_table(columns, {good, tested});
    set_input(2, "TST.HAND");
    // A refused row is reported by message, not by the return code.
    ASSERT_EQ(load_checked(), 0);
    int objects = 0;
    for (pfd_object *o = widget->first_object; o; o = o->next) ++objects;
    const auto texts = messages_of(555, 319);
    if (!c.key) {
        EXPECT_EQ(objects, 2);
        EXPECT_TRUE(texts.empty());
        return;
    }
    EXPECT_EQ(objects, 1);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(std::string(c.key) + " "), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("2"), std::string::npos) << texts[0];
}

INSTANTIATE_TEST_SUITE_P(Rows, TableRowCheck, ::testing::ValuesIn(kRowChecks),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(TableForm, ColourColumnsAbsentBlankOrUnknown)
{
    // Three cells cover blank, unknown and valid colours; _SCOLOR_ is left out to cover the absent
    // column.
    write_table({"_TYPE_ N", "_ID_ N", "_X1_ N", "_Y1_ N", "_X2_ N", "_Y2_ N", "_TCOLOR_ $8", "_LCOLOR_ $8",
                 "_ICOLOR_ $8"},
                {{"2", "1", "0", "0", "10", "10", "", "NOTACOLR", "red"}});
    set_input(1, "TST.HAND");
    ASSERT_EQ(load_checked(), 0);
    const pfd_object *o = widget->first_object;
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->text_color, defaults->text_color) << "a blank text colour is the default text colour";
    EXPECT_EQ(o->line_color, widget->contrast_color) << "an unknown colour is the contrast colour";
    EXPECT_EQ(o->s_color, defaults->s_color) << "an absent column is the widget default";
    char parsed[8];
    ASSERT_EQ(duv::ops::host_color_parse("RED", 3, parsed), 0);
    // The expected value comes from the same host calls rather than a fixed number, and lower-case
    // "red" in the table must give the same colour as "RED" here.
    EXPECT_EQ(o->fill_color, duv::ops::host_color_alloc(parsed, nullptr, nullptr));
}

TEST_F(TableForm, SubviewAndLinkGiveTheViewsOfTheRules)
{
    // The rows pair _SUBVUE_ with _LINK_: -3 with a name, a positive view whose link must be
    // ignored, a missing view with a name, and -3 with a blank link, which gives no sub-diagram.
    write_table({"_TYPE_ N", "_ID_ N", "_X1_ N", "_Y1_ N", "_X2_ N", "_Y2_ N", "_SUBVUE_ N", "_LINK_ $84",
                 "_LABEL_ $32"},
                {{"2", "1", "0", "0", "10", "10", "-3", "TST.CAT.NONE", "OWN"},
                 {"2", "2", "0", "0", "10", "10", "2", "IGNORED", "INLINE"},
                 {"2", "3", "0", "0", "10", "10", ".", "TST.CAT.NAMED", "NAMED"},
                 {"2", "4", "0", "0", "10", "10", "-3", "", "NONE"}});
    set_input(1, "TST.HAND");
    ASSERT_EQ(load_checked(), 0);
    // The entries named do not exist: those sub-diagrams yield nothing and go.
    for (pfd_object *o = widget->first_object; o; o = o->next) {
        if (label_of(o) == "INLINE") {
            ASSERT_NE(o->subdiagram, nullptr);
            EXPECT_EQ(o->subdiagram->kind, 0);
            // Blanks here show that the text "IGNORED" was not taken as the entry to read.
            EXPECT_EQ(std::string(o->subdiagram->in_name, 3), "   ");
        } else {
            EXPECT_EQ(o->subdiagram, nullptr) << label_of(o);
        }
    }
    EXPECT_EQ(messages_of(555, 318).size(), 1u) << "the missing SLIST entry";
}

}  // namespace
