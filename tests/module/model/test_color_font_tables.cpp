// Colour and font tables: reference sequences against the resulting table and host
// releases, the no-colour value, refusals, freeing, shared font names and the dump.
#include "model/model.h"

#include "messages/message_center.h"
#include "support/model_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::ModelTest;

// A widget whose tables start empty (the fixture's default references dropped).
class TablesTest : public ModelTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, as it provides the widget and the defaults that the
        // lines below empty.
        ModelTest::SetUp();
        pfd_color_table_free(widget);
        pfd_font_table_free(widget);
        // The defaults held pointers to entries that have just been freed; clearing them keeps
        // later code from following or releasing them.
        defaults->fill_color_ref = defaults->s_color_ref = defaults->z_color_ref = nullptr;
        defaults->x_color_ref = defaults->arrow_color_ref = defaults->text_color_ref = nullptr;
        defaults->font_ref = nullptr;
        // Freeing the tables has itself added to these records, so they are cleared afterwards and
        // then hold just what the test causes.
        released_colors.clear();
        released_fonts.clear();
        // Taken last, with both tables empty, so that any difference later comes from entries the
        // test made.
        baseline_blocks_ = record_pool_blocks();
    }

    // Copies the entries in list order, so comparing the result checks the ascending order as well
    // as the counts.
    std::vector<std::pair<host_color, int32_t>> colors() const
    {
        std::vector<std::pair<host_color, int32_t>> out;
        for (const pfd_color_entry *e = widget->color_table; e; e = e->next) out.emplace_back(e->color, e->count);
        return out;
    }

    std::vector<std::pair<host_font *, int32_t>> fonts() const
    {
        std::vector<std::pair<host_font *, int32_t>> out;
        for (const pfd_font_entry *e = widget->font_table; e; e = e->next) out.emplace_back(e->font, e->count);
        return out;
    }

    size_t baseline_blocks_ = 0;
};

// ---- Reference sequences ------------------------------------------------------------------

// A step references a key (> 0) or unreferences it (< 0); kNone stands for 0xFFFF.
constexpr int64_t kNone = HOST_NO_COLOR;

struct SequenceCase {
    const char *name;
    // Signed and 64 bits wide, so that a key and its negative both fit, including the no-colour
    // value.
    std::vector<int64_t> steps;
    std::vector<std::pair<int64_t, int32_t>> table;  // key, count, ascending
    // Holds the keys in the order in which the host was asked to release them.
    std::vector<int64_t> released;
};

// In unref_to_zero_releases, 5 climbs to 2 and falls to 0, so its entry goes and 5 is released,
// while 3 stays at 1. In unref_unknown_changes_nothing, 4 falls between the entries 3 and 5, and 6
// and 7 fall behind the last one. The no-colour value is counted and sorted like any other, 65535
// coming between 3 and 70000; it just does not reach the release record.
const SequenceCase kSequences[] = {
    {"five_twice_three_once", {5, 5, 3}, {{3, 1}, {5, 2}}, {}},
    {"unref_once_keeps_entry", {5, 5, 3, -5}, {{3, 1}, {5, 1}}, {}},
    {"unref_to_zero_releases", {5, 5, 3, -5, -5}, {{3, 1}}, {5}},
    {"unref_unknown_changes_nothing", {5, 3, -7, -4, -6}, {{3, 1}, {5, 1}}, {}},
    {"inserted_in_order", {9, 1, 5, 12, 2}, {{1, 1}, {2, 1}, {5, 1}, {9, 1}, {12, 1}}, {}},
    {"released_then_referenced_again", {5, -5, 5}, {{5, 1}}, {5}},
    {"no_colour_entry_is_never_released", {kNone, kNone, -kNone, -kNone}, {}, {}},
    {"no_colour_sorts_like_any_number", {kNone, 3, 70000}, {{3, 1}, {kNone, 1}, {70000, 1}}, {}},
};

class ColorSequenceTest : public TablesTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(ColorSequenceTest, TableAndReleases)
{
    const SequenceCase &c = GetParam();
    // The sign is stripped before the conversion to host_color, so a step and its negative address
    // the same entry.
    for (int64_t step : c.steps) {
        const auto color = static_cast<host_color>(step < 0 ? -step : step);
        if (step > 0) {
            pfd_color_entry *entry = pfd_color_ref(widget, color);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->color, color);
        } else {
            pfd_color_unref(widget, color);
        }
    }
    std::vector<std::pair<host_color, int32_t>> table;
    for (const auto &[key, count] : c.table) table.emplace_back(static_cast<host_color>(key), count);
    // The expected table is written in ascending order, whatever the order of the steps: 9, 1, 5,
    // 12, 2 has to come out as 1, 2, 5, 9, 12.
    EXPECT_EQ(colors(), table);
    std::vector<host_color> released(c.released.begin(), c.released.end());
    EXPECT_EQ(released_colors, released);
    // An entry takes one pool block, so the block count follows the table size; an entry unlinked
    // but not given back would show up here.
    EXPECT_EQ(record_pool_blocks(), baseline_blocks_ + table.size()) << "removed entries go back to the pool";
}

// The case names become part of the test names. GoogleTest accepts letters, digits and underscores
// there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Colors, ColorSequenceTest, ::testing::ValuesIn(kSequences),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

// The same sequences over (made-up) font handles.
class FontSequenceTest : public TablesTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(FontSequenceTest, TableAndReleases)
{
    const SequenceCase &c = GetParam();
    for (int64_t step : c.steps) {
        // Turns the key into a handle value, so the order of the keys is also the expected order
        // of the fonts.
        host_font *font = fake_font(static_cast<uintptr_t>(step < 0 ? -step : step));
        if (step > 0) {
            pfd_font_entry *entry = pfd_font_ref(widget, font);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->font, font);
        } else {
            pfd_font_unref(widget, font);
        }
    }
    std::vector<std::pair<host_font *, int32_t>> table;
    for (const auto &[key, count] : c.table) table.emplace_back(fake_font(static_cast<uintptr_t>(key)), count);
    EXPECT_EQ(fonts(), table);
    std::vector<host_font *> released;
    for (int64_t key : c.released) released.push_back(fake_font(static_cast<uintptr_t>(key)));
    EXPECT_EQ(released_fonts, released);
}

// Every colour case but those about the no-colour value.
std::vector<SequenceCase> font_sequences()
{
    std::vector<SequenceCase> cases;
    // The filter goes by the case name: a new case about the no-colour value needs "no_colour" in
    // its name, or it would run for fonts too.
    for (const SequenceCase &c : kSequences)
        if (std::string(c.name).find("no_colour") == std::string::npos) cases.push_back(c);
    return cases;
}

// ValuesIn copies the cases, so the temporary vector may go away after this statement.
INSTANTIATE_TEST_SUITE_P(Fonts, FontSequenceTest, ::testing::ValuesIn(font_sequences()),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(TablesTest, NullFontIsCountedButNeverReleased)
{
    pfd_font_ref(widget, nullptr);
    pfd_font_ref(widget, fake_font(1));
    // Null is an ordinary key that sorts before the handles. Dropping its last reference removes
    // the entry but must not hand null to the host.
    EXPECT_EQ(fonts(), (std::vector<std::pair<host_font *, int32_t>>{{nullptr, 1}, {fake_font(1), 1}}));
    pfd_font_unref(widget, nullptr);
    EXPECT_EQ(fonts(), (std::vector<std::pair<host_font *, int32_t>>{{fake_font(1), 1}}));
    EXPECT_TRUE(released_fonts.empty());
}

// ---- Refusals and freeing -------------------------------------------------------------------

TEST_F(TablesTest, RefusedEntryLeavesTableUnchangedAndExistingEntriesStillCount)
{
    pfd_color_ref(widget, 5);
    pfd_font_ref(widget, fake_font(5));
    // From here each allocation fails. A new key needs an entry and gets null back, while a known
    // key has its count raised and still succeeds.
    host->refuse_from_nth_allocation(1);
    EXPECT_EQ(pfd_color_ref(widget, 3), nullptr);
    EXPECT_EQ(pfd_font_ref(widget, fake_font(3)), nullptr);
    EXPECT_NE(pfd_color_ref(widget, 5), nullptr) << "a new count needs no memory";
    EXPECT_NE(pfd_font_ref(widget, fake_font(5)), nullptr);
    host->allow_all_allocations();
    // The refused keys have left no trace, and 5 has reached 2 through the reference made without
    // memory.
    EXPECT_EQ(colors(), (std::vector<std::pair<host_color, int32_t>>{{5, 2}}));
    EXPECT_EQ(fonts(), (std::vector<std::pair<host_font *, int32_t>>{{fake_font(5), 2}}));
    pfd_color_unref(widget, 3);  // the refused reference: nothing to release
    EXPECT_TRUE(released_colors.empty());
}

TEST_F(TablesTest, FreeingReleasesEverythingButNoColourAndNullFont)
{
    // 7 is referenced twice, so that a release per count could be told from a release per entry.
    for (host_color c : {7u, HOST_NO_COLOR, 2u, 7u}) pfd_color_ref(widget, c);
    for (host_font *f : {fake_font(4), static_cast<host_font *>(nullptr), fake_font(2)}) pfd_font_ref(widget, f);
    pfd_color_table_free(widget);
    pfd_font_table_free(widget);
    EXPECT_EQ(widget->color_table, nullptr);
    EXPECT_EQ(widget->font_table, nullptr);
    // One release per entry, in table order: 7 appears once despite its count of 2, and the
    // no-colour value is missing.
    EXPECT_EQ(released_colors, (std::vector<host_color>{2, 7}));
    EXPECT_EQ(released_fonts, (std::vector<host_font *>{fake_font(2), fake_font(4)}));
    // The entries for the no-colour value and the null font are not released to the host, but
    // their blocks still have to go back to the pool.
    EXPECT_EQ(record_pool_blocks(), baseline_blocks_);
}

TEST_F(TablesTest, NullWidgetIsHarmless)
{
    EXPECT_EQ(pfd_color_ref(nullptr, 1), nullptr);
    EXPECT_EQ(pfd_font_ref(nullptr, nullptr), nullptr);
    pfd_color_unref(nullptr, 1);
    pfd_font_unref(nullptr, nullptr);
    pfd_color_table_free(nullptr);
    pfd_font_table_free(nullptr);
    pfd_dump_tables(nullptr);
    // 1 is the failure result of pfd_font_name, the same one that a refused allocation gives.
    EXPECT_EQ(pfd_font_name(nullptr, nullptr, "Sans"), 1);
}

// ---- Font names -------------------------------------------------------------------------------

TEST_F(TablesTest, FontNamesAreSharedPerHandleAndTheTableGrowsByItsStep)
{
    pfd_object *a = node(PFD_T_RECT, 10, 10, 4, 4);
    pfd_object *b = node(PFD_T_RECT, 20, 10, 4, 4);
    pfd_object *c = node(PFD_T_RECT, 30, 10, 4, 4);
    // Two objects share one handle and the third has another, so the test can tell sharing by
    // handle from sharing by name.
    a->font = b->font = fake_font(1);
    c->font = fake_font(2);

    // A null name counts as success and leaves the object without a name.
    EXPECT_EQ(pfd_font_name(defaults, a, nullptr), 0);
    EXPECT_EQ(a->font_desc.name, nullptr);

    // A writable array, so that it can be altered after the call; the stored name must not follow
    // the change.
    char name[] = "DejaVu Sans";
    ASSERT_EQ(pfd_font_name(defaults, a, name), 0);
    ASSERT_NE(a->font_desc.name, nullptr);
    EXPECT_NE(a->font_desc.name, name) << "the table keeps its own copy";
    name[0] = 'X';
    EXPECT_STREQ(a->font_desc.name, "DejaVu Sans");

    // The handle already has a name, so "Other name" is ignored and b gets the very pointer that a
    // has.
    ASSERT_EQ(pfd_font_name(defaults, b, "Other name"), 0);
    EXPECT_EQ(b->font_desc.name, a->font_desc.name) << "one string per font handle";
    ASSERT_EQ(pfd_font_name(defaults, c, "Mono"), 0);
    EXPECT_STREQ(c->font_desc.name, "Mono");
    EXPECT_STREQ(a->font_desc.name, "DejaVu Sans") << "growing the array keeps the strings";
    EXPECT_EQ(defaults->font_name_count, 2);
    // Two handles are named by now, and the array has grown to exactly two slots.
    EXPECT_EQ(defaults->font_name_capacity, 2);

    // With both slots taken, the next new handle makes the array grow by the step: 2 + 3 = 5. The
    // step can be changed while the table is in use.
    defaults->font_name_step = 3;
    pfd_object *d = node(PFD_T_RECT, 40, 10, 4, 4);
    d->font = fake_font(3);
    ASSERT_EQ(pfd_font_name(defaults, d, "Serif"), 0);
    EXPECT_EQ(defaults->font_name_capacity, 5);
}

// Refusing the name copy or the grown array leaves the object's name and the table alone.
TEST_F(TablesTest, RefusedFontNameKeepsTheOldName)
{
    pfd_object *a = node(PFD_T_RECT, 10, 10, 4, 4);
    a->font = fake_font(1);
    ASSERT_EQ(pfd_font_name(defaults, a, "Sans"), 0);  // fills the one slot
    const char *old_name = a->font_desc.name;
    // The second object brings a new handle while the table is full, so naming it needs both a
    // copy of the name and a larger array.
    pfd_object *b = node(PFD_T_RECT, 20, 10, 4, 4);
    b->font = fake_font(2);
    // Gives b a known name before the call, which makes an overwritten or cleared pointer visible.
    b->font_desc.name = old_name;

    // Refuses a single allocation at a time: once the first, once the second. Together they cover
    // a failure before anything is made and one after something has to be given back.
    for (long refused : {1L, 2L}) {
        host->refuse_nth_allocation(refused);
        EXPECT_EQ(pfd_font_name(defaults, b, "Mono"), 1) << "allocation " << refused << " refused";
        host->allow_all_allocations();
        EXPECT_EQ(b->font_desc.name, old_name);
        EXPECT_EQ(defaults->font_name_count, 1);
        EXPECT_EQ(defaults->font_name_capacity, 1);
        // Two blocks are what the table holds after its first name: the array and the string. A
        // third would be left from the refused call.
        EXPECT_EQ(duv::Pool::from(defaults->font_name_pool)->block_count(), 2u) << "nothing left behind";
    }
    // Nothing is refused now, and the same request succeeds, so the failed calls did not spoil the
    // table.
    EXPECT_EQ(pfd_font_name(defaults, b, "Mono"), 0);
    EXPECT_STREQ(b->font_desc.name, "Mono");
}

// ---- The dump ---------------------------------------------------------------------------------

TEST_F(TablesTest, DumpWritesBothTablesToTheLog)
{
    pfd_color_ref(widget, 5);
    pfd_color_ref(widget, 5);
    pfd_color_ref(widget, 3);
    pfd_color_ref(widget, 123456789);
    pfd_font_ref(widget, fake_font(1));
    char font_text[64];
    // What %p prints depends on the platform, so the expected text is built with the same
    // conversion and not written out.
    std::snprintf(font_text, sizeof font_text, "Font=%p  count=1   ", static_cast<void *>(fake_font(1)));

    // Clears what was logged earlier, since the comparison covers the whole log.
    duv::messages().reset();
    pfd_dump_tables(widget);
    // Colours come out in key order, 3 before 5, although 5 was referenced first. The number is
    // padded to 8 places; 123456789 has nine, so its line is one character longer and the digits
    // are not cut.
    EXPECT_EQ(duv::messages().log_lines(), (std::vector<std::string>{
                                                "Color=3         count=1   ",
                                                "Color=5         count=2   ",
                                                "Color=123456789  count=1   ",
                                                " ",
                                                font_text,
                                                "------------------------",
                                            }));

    duv::messages().reset();
    pfd_color_table_free(widget);
    pfd_font_table_free(widget);
    pfd_dump_tables(widget);
    // With both tables empty, the separator and the closing line are still written.
    EXPECT_EQ(duv::messages().log_lines(), (std::vector<std::string>{" ", "------------------------"}));
}

}  // namespace
