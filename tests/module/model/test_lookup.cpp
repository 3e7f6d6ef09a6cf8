// test_lookup.cpp: finding objects by label and nodes by embedded host object across
// the root list and every sub-diagram.
#include "support/model_fixture.h"
#include "support/model_invariants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class LookupTest : public testsupport::ModelTest {
protected:
    pfd_object *find(const std::string &label)
    {
        return pfd_find_by_label(widget, label.data(), static_cast<int32_t>(label.size()));
    }
    static host_object *fake_host_object(uintptr_t n) { return reinterpret_cast<host_object *>(n * 0x40); }
};

TEST_F(LookupTest, FindsTheFirstHolderInSearchOrder)
{
    pfd_object *a = node(2, 10, 10, 20, 20, "A");
    pfd_object *twin = node(2, 40, 10, 20, 20, "TWIN");
    node(2, 70, 10, 20, 20, "TWIN");
    pfd_object *arrow_obj = arrow({{0, 0}, {50, 0}, {50, 50}}, "FLOW");
    EXPECT_EQ(find("A"), a);
    EXPECT_EQ(find("TWIN"), twin);
    EXPECT_EQ(find("FLOW"), arrow_obj) << "an arrow is found by its first segment";
    EXPECT_EQ(find("MISSING"), nullptr);
}

TEST_F(LookupTest, SearchesEachSubDiagramRightAfterItsNode)
{
    pfd_object *outer = node(2, 10, 10, 20, 20, "OUTER");
    node(2, 40, 10, 20, 20, "SECOND");
    node(2, 70, 10, 20, 20, "DUP");  // later in the root list than OUTER's sub-diagram
    build_in(outer);
    pfd_object *inner = node(2, 10, 10, 20, 20, "INNER");
    build_in(inner);
    pfd_object *deep_dup = node(2, 10, 10, 20, 20, "DUP");
    build_in(nullptr);
    ASSERT_EQ(invariants(), "");

    EXPECT_EQ(find("DUP"), deep_dup) << "depth first: OUTER's sub-diagram comes before SECOND";
    EXPECT_EQ(find("INNER"), inner);
}

TEST_F(LookupTest, FindsEveryObjectWhateverViewIsOnScreen)
{
    pfd_object *parent = node(2, 10, 10, 20, 20, "PARENT");
    pfd_object *after = node(2, 40, 10, 20, 20, "AFTER");
    build_in(parent);
    pfd_object *child = node(2, 10, 10, 20, 20, "CHILD");
    build_in(nullptr);

    EXPECT_EQ(find("CHILD"), child) << "inside a sub-diagram while the root is on screen";
    show_subdiagram(parent);
    pfd_object *added = node(2, 40, 40, 20, 20, "ADDED");  // only the list on screen holds it yet
    EXPECT_EQ(find("AFTER"), after);
    EXPECT_EQ(find("ADDED"), added);
    EXPECT_EQ(find("CHILD"), child);
}

TEST_F(LookupTest, TrailingBlanksDoNotCountAndBytesCompareExactly)
{
    pfd_object *ab = node(2, 10, 10, 20, 20, "AB");
    pfd_object *accented = node(2, 40, 10, 20, 20, "\xC9T\xC9");
    pfd_object *with_nul = node(2, 70, 10, 20, 20);
    pfd_set_label(widget, with_nul, std::string("N\0L", 3).data(), 3);

    EXPECT_EQ(find("AB "), ab);
    EXPECT_EQ(find("AB" + std::string(30, ' ')), ab);
    EXPECT_EQ(find("AB X"), nullptr);
    EXPECT_EQ(find("A"), nullptr);
    EXPECT_EQ(find("\xC9T\xC9"), accented);
    EXPECT_EQ(find("\xE9T\xE9"), nullptr) << "lookup does not fold case";
    EXPECT_EQ(find(std::string("N\0L", 3)), with_nul);
    EXPECT_EQ(find("N L"), nullptr);
}

TEST_F(LookupTest, LabelsThatCannotExistFindNothing)
{
    node(2, 10, 10, 20, 20, std::string(32, 'X').c_str());
    pfd_object *blank = arrow({{0, 0}, {10, 0}});
    std::memset(blank->label, ' ', PFD_LABEL_LEN);
    blank->label_length = 0;

    EXPECT_NE(find(std::string(32, 'X')), nullptr);
    EXPECT_EQ(find(std::string(33, 'X')), nullptr) << "more than 32 significant characters";
    EXPECT_EQ(find("   "), nullptr) << "a blank label names nothing";
    EXPECT_EQ(pfd_find_by_label(widget, nullptr, 5), nullptr);
    EXPECT_EQ(pfd_find_by_label(widget, "AB", -1), nullptr);
    EXPECT_EQ(pfd_find_by_label(nullptr, "AB", 2), nullptr);
}

TEST_F(LookupTest, DeeplyNestedSubDiagramsAreSearchedWithoutRecursion)
{
    constexpr int kDepth = 20000;
    pfd_object *parent = node(2, 10, 10, 20, 20, "LEVEL0");
    for (int level = 1; level < kDepth; ++level) {
        build_in(parent);
        parent = node(2, 10, 10, 20, 20, ("LEVEL" + std::to_string(level)).c_str());
        ASSERT_NE(parent, nullptr);
    }
    build_in(nullptr);
    pfd_object *last = node(2, 40, 10, 20, 20, "LAST");
    EXPECT_EQ(find("LEVEL" + std::to_string(kDepth - 1)), parent);
    EXPECT_EQ(find("LAST"), last) << "the walk climbs back out of every level";
}

TEST_F(LookupTest, FindsANodeByItsEmbeddedHostObject)
{
    pfd_object *holder = node(2, 10, 10, 20, 20);
    build_in(holder);
    pfd_object *text = node(PFD_T_TEXT, 10, 10, 20, 20);
    pfd_object *embedded = node(PFD_T_EMBEDDED, 40, 10, 20, 20);
    build_in(nullptr);
    node_geom(text)->embedded = fake_host_object(1);  // free text is never a host object's node
    node_geom(embedded)->embedded = fake_host_object(1);

    EXPECT_EQ(pfd_find_by_host_object(widget, fake_host_object(1)), embedded);
    EXPECT_EQ(pfd_find_by_host_object(widget, fake_host_object(2)), nullptr);
    EXPECT_EQ(pfd_find_by_host_object(widget, nullptr), nullptr);
}

}  // namespace
