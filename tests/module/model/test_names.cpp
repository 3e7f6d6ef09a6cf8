// test_names.cpp: automatic names, the free-number set, label comparison and relabelling.
#include "support/model_fixture.h"
#include "support/model_invariants.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <utility>
#include <vector>

namespace {

using Ranges = std::vector<std::pair<int64_t, int64_t>>;
constexpr int64_t kMax = PFD_NAME_NUMBER_MAX;

class NamesTest : public testsupport::ModelTest {
protected:
    Ranges ranges() const
    {
        Ranges out;
        for (const pfd_name_range *r = defaults->free_names; r; r = r->next) out.emplace_back(r->low, r->high);
        return out;
    }

    void set_ranges(const Ranges &wanted)
    {
        while (pfd_name_range *r = defaults->free_names) {
            defaults->free_names = r->next;
            pfd_free_record(defaults, PFD_REC_NAME_RANGE, r);
        }
        pfd_name_range **slot = &defaults->free_names;
        for (const auto &[low, high] : wanted) {
            auto *r = static_cast<pfd_name_range *>(pfd_alloc(defaults, PFD_REC_NAME_RANGE));
            ASSERT_NE(r, nullptr);
            r->low = static_cast<int32_t>(low);
            r->high = static_cast<int32_t>(high);
            *slot = r;
            slot = &r->next;
        }
    }

    std::string new_name()
    {
        char label[PFD_LABEL_LEN];
        int16_t length = -1;
        pfd_new_name(widget, &length, label);
        const std::string field(label, PFD_LABEL_LEN);
        EXPECT_EQ(field.find_first_not_of(' ', static_cast<size_t>(length)), std::string::npos)
            << "the label is blank padded after its length";
        return field.substr(0, static_cast<size_t>(length));
    }

    int32_t claim(const std::string &label) { return pfd_claim_name(widget, label.data(), static_cast<int32_t>(label.size())); }
    void release(const std::string &label) { pfd_release_name(widget, label.data(), static_cast<int32_t>(label.size())); }
};

// ---- Sequences of new / release / claim against the free set ----------------------------

struct Step {
    char op;            // 'n' new name (expect the label), 'r' release, 'c' claim (expect the result)
    std::string label;
    int32_t result = 0;
};

struct SequenceCase {
    const char *name;
    Ranges initial;     // empty: the set as a new widget has it
    std::vector<Step> steps;
    Ranges after;
};

std::ostream &operator<<(std::ostream &out, const SequenceCase &c) { return out << c.name; }

class NameSequence : public NamesTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(NameSequence, LeavesTheExpectedFreeSet)
{
    const SequenceCase &c = GetParam();
    if (!c.initial.empty()) set_ranges(c.initial);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step &s = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + " " + s.op + " " + s.label);
        if (s.op == 'n') {
            EXPECT_EQ(new_name(), s.label);
        }
        if (s.op == 'r') release(s.label);
        if (s.op == 'c') {
            EXPECT_EQ(claim(s.label), s.result);
        }
    }
    EXPECT_EQ(ranges(), c.after);
}

const SequenceCase kSequences[] = {
    {"first_three_names", {}, {{'n', "PFD0"}, {'n', "PFD1"}, {'n', "PFD2"}}, {{3, kMax}}},
    {"released_number_is_reused_first",
     {},
     {{'n', "PFD0"}, {'n', "PFD1"}, {'n', "PFD2"}, {'r', "PFD1"}, {'n', "PFD1"}, {'n', "PFD3"}},
     {{4, kMax}}},
    {"releases_merge_back_into_one_range",
     {},
     {{'n', "PFD0"}, {'n', "PFD1"}, {'n', "PFD2"}, {'r', "PFD0"}, {'r', "PFD2"}, {'r', "PFD1"}},
     {{0, kMax}}},
    {"release_below_every_range_inserts_a_single",
     {{5, 9}, {20, 30}},
     {{'r', "PFD2"}, {'r', "PFD15"}},
     {{2, 2}, {5, 9}, {15, 15}, {20, 30}}},
    {"release_above_every_range_appends", {{0, 4}}, {{'r', "PFD9"}}, {{0, 4}, {9, 9}}},
    {"releasing_a_free_number_changes_nothing", {{0, 4}, {9, 9}}, {{'r', "PFD3"}, {'r', "PFD9"}}, {{0, 4}, {9, 9}}},
    {"claim_inside_splits_and_a_second_claim_reports_in_use",
     {},
     {{'c', "PFD7", 0}, {'c', "PFD7", 1}, {'n', "PFD0"}},
     {{1, 6}, {8, kMax}}},
    {"claim_at_the_edges_of_a_range", {{3, 9}}, {{'c', "PFD3", 0}, {'c', "PFD9", 0}, {'c', "PFD2", 1}}, {{4, 8}}},
    {"claiming_the_last_number_of_a_later_range_removes_only_it",
     {{0, 1}, {3, 3}, {6, kMax}},
     {{'c', "PFD3", 0}, {'n', "PFD0"}, {'n', "PFD1"}, {'n', "PFD6"}},
     {{7, kMax}}},
    {"claim_above_every_range_is_in_use", {{0, 4}}, {{'c', "PFD5", 1}}, {{0, 4}}},
    {"labels_that_are_not_automatic_never_touch_the_set",
     {},
     {{'c', "MYNODE", 0}, {'c', "PFD05", 0}, {'c', "PFD 5", 0}, {'c', "PFD+5", 0}, {'c', "PFD5.0", 0},
      {'c', "PFD1E3", 0}, {'c', "PFD-1", 0}, {'c', "pfd5", 0}, {'c', "PFD", 0}, {'r', "PFDX"}},
     {{0, kMax}}},
    {"six_digit_numbers_are_read_whole", {}, {{'c', "PFD123456", 0}, {'c', "PFD12345", 0}},
     {{0, 12344}, {12346, 123455}, {123457, kMax}}},
    {"upper_end_of_the_number_range",
     {{kMax - 1, kMax}},
     {{'n', "PFD2147483645"}, {'n', "PFD2147483646"}, {'n', ""}, {'c', "PFD2147483647", 0},
      {'r', "PFD2147483646"}, {'r', "PFD2147483645"}},
     {{kMax - 1, kMax}}},
    {"an_empty_set_takes_a_released_number_back", {{5, 5}}, {{'n', "PFD5"}, {'r', "PFD5"}}, {{5, 5}}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, NameSequence, ::testing::ValuesIn(kSequences),
                         [](const auto &test) { return std::string(test.param.name); });

// ---- Reading automatic labels ---------------------------------------------------------

struct NumberCase {
    std::string label;
    int64_t number;
};

std::ostream &operator<<(std::ostream &out, const NumberCase &c) { return out << '"' << c.label << '"'; }

class AutoNumber : public NamesTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(AutoNumber, ReadsOnlyCanonicalWholeNumbers)
{
    const NumberCase &c = GetParam();
    EXPECT_EQ(pfd_auto_name_number(c.label.data(), static_cast<int32_t>(c.label.size())), c.number);
}

INSTANTIATE_TEST_SUITE_P(Labels, AutoNumber,
                         ::testing::Values(NumberCase{"PFD0", 0}, NumberCase{"PFD17   ", 17},
                                           NumberCase{"PFD99999", 99999}, NumberCase{"PFD123456", 123456},
                                           NumberCase{"PFD2147483646", kMax}, NumberCase{"PFD2147483647", -1},
                                           NumberCase{"PFD99999999999", -1}, NumberCase{"PFD05", -1},
                                           NumberCase{"PFD", -1}, NumberCase{"PFD   ", -1},
                                           NumberCase{"PFD1.5", -1}, NumberCase{"PFD1X", -1},
                                           NumberCase{"XPFD1", -1}, NumberCase{std::string("PFD1\0", 5), -1}));

TEST_F(NamesTest, AutoNumberTakesNoLabelFromABadPointerOrLength)
{
    EXPECT_EQ(pfd_auto_name_number(nullptr, 5), -1);
    EXPECT_EQ(pfd_auto_name_number("PFD12", -5), -1);
    EXPECT_EQ(pfd_auto_name_number("PFD12", 3), -1);
}

// ---- Refused range records: numbers may be lost, never handed out twice -----------------

TEST_F(NamesTest, ClaimWithoutARangeRecordKeepsTheLargerPart)
{
    host->refuse_nth_allocation(1);
    EXPECT_EQ(claim("PFD7"), 0);
    host->allow_all_allocations();
    EXPECT_EQ(ranges(), (Ranges{{8, kMax}}));

    set_ranges({{0, 100}, {200, 300}});
    host->refuse_from_nth_allocation(1);
    EXPECT_EQ(claim("PFD90"), 0);
    host->allow_all_allocations();
    EXPECT_EQ(ranges(), (Ranges{{0, 89}, {200, 300}}));
    EXPECT_EQ(lost_records(), "");
}

TEST_F(NamesTest, ReleaseWithoutARangeRecordLosesOnlyThatNumber)
{
    set_ranges({{0, 4}, {9, kMax}});
    host->refuse_nth_allocation(1);
    release("PFD7");
    host->allow_all_allocations();
    EXPECT_EQ(ranges(), (Ranges{{0, 4}, {9, kMax}}));
    EXPECT_EQ(lost_records(), "");
}

TEST_F(NamesTest, EmptiedRangesGoBackToTheFreeList)
{
    set_ranges({{0, 0}, {2, 2}, {4, kMax}});
    const size_t before = free_count(PFD_REC_NAME_RANGE);
    EXPECT_EQ(new_name(), "PFD0");
    EXPECT_EQ(claim("PFD2"), 0);
    release("PFD3");  // joins [4, max] without a record
    EXPECT_EQ(free_count(PFD_REC_NAME_RANGE), before + 2);
    EXPECT_EQ(ranges(), (Ranges{{3, kMax}}));
}

// ---- Label comparison ----------------------------------------------------------------------

struct EqualCase {
    std::string a, b;
    int32_t equal;
};

std::ostream &operator<<(std::ostream &out, const EqualCase &c) { return out << '"' << c.a << "\" vs \"" << c.b << '"'; }

class LabelEqual : public NamesTest, public ::testing::WithParamInterface<EqualCase> {};

TEST_P(LabelEqual, IgnoresTrailingBlanksAndComparesBytes)
{
    const EqualCase &c = GetParam();
    const auto la = static_cast<int32_t>(c.a.size()), lb = static_cast<int32_t>(c.b.size());
    EXPECT_EQ(pfd_label_equal(c.a.data(), la, c.b.data(), lb), c.equal);
    EXPECT_EQ(pfd_label_equal(c.b.data(), lb, c.a.data(), la), c.equal) << "symmetric";
}

INSTANTIATE_TEST_SUITE_P(
    Labels, LabelEqual,
    ::testing::Values(EqualCase{"AB", "AB", 1}, EqualCase{"AB", "AB ", 1}, EqualCase{"AB", "AB X", 0},
                      EqualCase{"AB", "ABC", 0}, EqualCase{"AB", "ab", 0}, EqualCase{"", "   ", 1},
                      EqualCase{std::string("A\0B", 3), std::string("A\0B  ", 5), 1},
                      EqualCase{std::string("A\0B", 3), "A B", 0}, EqualCase{std::string("AB\0", 3), "AB", 0},
                      EqualCase{"\xE9T\xC9", "\xE9T\xC9 ", 1}, EqualCase{"\xE9", "\xC9", 0}));

TEST_F(NamesTest, LabelEqualTreatsNullAndNonPositiveLengthsAsEmpty)
{
    EXPECT_EQ(pfd_label_equal(nullptr, 4, "  ", 2), 1);
    EXPECT_EQ(pfd_label_equal("AB", -2, "", 0), 1);
    EXPECT_EQ(pfd_label_equal("AB", 0, "AB", 2), 0);
}

// ---- Relabelling objects -----------------------------------------------------------------------

TEST_F(NamesTest, RenamingAnAutomaticLabelGivesItsNumberBack)
{
    for (int i = 0; i < 6; ++i) ASSERT_NE(node(2, 50 * i, 50, 20, 20), nullptr);  // PFD0 .. PFD5
    pfd_object *fifth = list_of(widget->first_object)[5];
    ASSERT_EQ(label_of(fifth), "PFD5");
    pfd_set_label(widget, fifth, "mynode", 6);
    EXPECT_EQ(label_of(fifth), "MYNODE");
    EXPECT_EQ(new_name(), "PFD5");
    EXPECT_EQ(invariants(), "");
}

TEST_F(NamesTest, RenamingToAFreeAutomaticLabelTakesItsNumber)
{
    pfd_object *n = node(2, 50, 50, 20, 20, "START");
    pfd_set_label(widget, n, "pfd7", 4);
    EXPECT_EQ(label_of(n), "PFD7");
    std::vector<std::string> names;
    for (int i = 0; i < 9; ++i) names.push_back(new_name());
    EXPECT_EQ(names, (std::vector<std::string>{"PFD0", "PFD1", "PFD2", "PFD3", "PFD4", "PFD5", "PFD6", "PFD8", "PFD9"}));
}

TEST_F(NamesTest, SetLabelCutsToThirtyTwoAndKeepsBytes)
{
    pfd_object *n = node(2, 50, 50, 20, 20, "START");
    const std::string long_label = "abcdefghijklmnopqrstuvwxyz0123456789";  // 36 characters
    pfd_set_label(widget, n, long_label.data(), static_cast<int32_t>(long_label.size()));
    EXPECT_EQ(label_of(n), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_EQ(n->label_length, 32);

    const std::string bytes("n\0\xE9x  ", 6);
    pfd_set_label(widget, n, bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(std::string(n->label, 4), std::string("N\0\xC9X", 4)) << "upper-cased through the host's table";
    EXPECT_EQ(n->label_length, 4) << "trailing blanks are not significant";

    pfd_set_label(widget, n, "ignored", -3);
    EXPECT_EQ(n->label_length, 0);
    EXPECT_EQ(std::string(n->label, PFD_LABEL_LEN), std::string(PFD_LABEL_LEN, ' '));
    EXPECT_EQ(invariants(), "");
}

TEST_F(NamesTest, RelabellingToTheSameAutomaticLabelKeepsItsNumberInUse)
{
    pfd_object *n = node(2, 50, 50, 20, 20);  // PFD0
    pfd_set_label(widget, n, "PFD0", 4);
    EXPECT_EQ(ranges(), (Ranges{{1, kMax}}));
}

}  // namespace
