// The text pool: the growth rule of a reserve, compaction that keeps every run in walk
// order with the edited object last, refusals that leave the pool as it was, release and
// append accounting, and the root list a compaction walks from.
#include "model/model.h"

#include "support/model_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using testsupport::ModelTest;

class TextPoolTest : public ModelTest {
protected:
    pfd_text_pool &pool() { return defaults->text_pool; }

    // A free text whose run is `bytes` long, all one letter.
    pfd_object *text_node(int32_t bytes, char letter = 'a')
    {
        pfd_object *o = node(PFD_T_TEXT, 10, 10, 4, 4);
        if (bytes > 0) {
            EXPECT_TRUE(set_text(o, std::string(static_cast<size_t>(bytes), letter)));
        }
        return o;
    }

    // Give an object's text back as deleting it does: the run and its line records.
    void drop_text(pfd_object *o)
    {
        pfd_text_release(widget, o);
        while (pfd_text_line *line = o->first_line) {
            o->first_line = line->next;
            pfd_free_record(defaults, PFD_REC_TEXT_LINE, line);
        }
        o->last_line = nullptr;
        o->line_count = 0;
    }

    // Every object's text, to compare across a compaction.
    static std::map<pfd_object *, std::string> texts(const std::vector<pfd_object *> &objects)
    {
        std::map<pfd_object *, std::string> out;
        for (pfd_object *o : objects) out[o] = text_of(o);
        return out;
    }

    bool ends_at_top(const pfd_object *o) { return o->text + o->text_size == pool().start + pool().top; }
};

// ---- The growth rule -------------------------------------------------------------------

struct GrowthCase {
    const char *name;
    int32_t garbage;  // bytes released below the live text
    int32_t live;
    int32_t request;
    int32_t size;     // pool size after the reserve
};

const GrowthCase kGrowth[] = {
    {"three_quarters_used_keeps_size", 0, 7680, 1, 10240},
    {"just_over_three_quarters_doubles", 0, 7681, 1, 20480},
    {"seventy_six_percent_doubles", 0, 7783, 0, 20480},
    {"garbage_counts_as_room", 5000, 3000, 7000, 10240},
    {"exact_fit_keeps_size", 0, 240, 10000, 10240},
    {"one_past_free_is_k1", 0, 0, 10241, 30720},
    {"full_pool_one_more_byte", 0, 10240, 1, 30720},
    {"k_rounds_up", 0, 1000, 20000, 40960},
};

class GrowthTest : public TextPoolTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(GrowthTest, ReserveCompactsToTheSizeTheRuleGives)
{
    const GrowthCase c = GetParam();
    pfd_object *dropped = c.garbage ? text_node(c.garbage, 'g') : nullptr;
    pfd_object *kept = text_node(c.live, 'k');
    if (dropped) drop_text(dropped);
    ASSERT_EQ(pool().garbage, c.garbage);

    ASSERT_EQ(pfd_text_reserve(widget, nullptr, c.request), 0);
    EXPECT_EQ(pool().size, c.size);
    EXPECT_EQ(pool().top, c.live);
    EXPECT_EQ(pool().free_bytes, c.size - c.live);
    EXPECT_GE(pool().free_bytes, c.request);
    EXPECT_EQ(pool().garbage, 0);
    EXPECT_EQ(text_of(kept), std::string(static_cast<size_t>(c.live), 'k'));
    EXPECT_EQ(invariants(), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, GrowthTest, ::testing::ValuesIn(kGrowth),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

// ---- Refused growth ------------------------------------------------------------------------

struct RefusalCase {
    const char *name;
    int32_t live;
    int32_t request;
    bool refuse_all;   // else only the first (grown) block is refused
    int32_t result;
    int32_t size;      // pool size afterwards
    long attempts;     // blocks asked of the host
};

const RefusalCase kRefusals[] = {
    {"fallback_to_same_size", 7681, 1, false, 0, 10240, 2},
    {"fallback_to_size_plus_k", 10240, 1, false, 0, 10241, 2},
    {"both_refused", 7681, 1, true, 1, 10240, 2},
    {"fallback_too_small_is_not_tried", 0, 20481, false, 1, 10240, 1},
};

class RefusalTest : public TextPoolTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, FallsBackOrLeavesThePoolUnchanged)
{
    const RefusalCase c = GetParam();
    pfd_object *kept = text_node(c.live, 'k');
    const pfd_text_pool before = pool();
    const char *kept_text = kept->text;
    const long allocations = host->allocations();

    if (c.refuse_all)
        host->refuse_from_nth_allocation(1);
    else
        host->refuse_nth_allocation(1);
    EXPECT_EQ(pfd_text_reserve(widget, kept, c.request), c.result);
    host->allow_all_allocations();
    EXPECT_EQ(host->allocations() - allocations, c.attempts);
    EXPECT_EQ(pool().size, c.size);
    if (c.result != 0) {
        EXPECT_EQ(pool().start, before.start);
        EXPECT_EQ(pool().top, before.top);
        EXPECT_EQ(pool().free_bytes, before.free_bytes);
        EXPECT_EQ(pool().garbage, before.garbage);
        EXPECT_EQ(kept->text, kept_text);
    } else {
        EXPECT_GE(pool().free_bytes, c.request);
        EXPECT_EQ(pool().garbage, 0);
    }
    EXPECT_EQ(invariants(), "");
}

INSTANTIATE_TEST_SUITE_P(Host, RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

// ---- Release and compaction -----------------------------------------------------------------

TEST_F(TextPoolTest, ReleaseAtTheTopFreesBytesElsewhereLeavesGarbage)
{
    pfd_object *low = text_node(100, 'l');
    pfd_object *high = text_node(50, 'h');

    drop_text(low);
    EXPECT_EQ(pool().garbage, 100);
    EXPECT_EQ(pool().top, 150);
    EXPECT_EQ(low->text, nullptr);
    EXPECT_EQ(low->text_size, 0);
    EXPECT_EQ(invariants(), "");

    drop_text(high);
    EXPECT_EQ(pool().top, 100) << "the top run goes back to the free bytes";
    EXPECT_EQ(pool().free_bytes, 10240 - 100);
    EXPECT_EQ(pool().garbage, 100) << "garbage below stays until a compaction";
    EXPECT_EQ(invariants(), "");

    pfd_text_release(widget, high);  // no text any more: nothing happens
    EXPECT_EQ(pool().top, 100);
}

TEST_F(TextPoolTest, ReserveAlwaysCopiesAndOnlyItReclaimsGarbage)
{
    pfd_object *low = text_node(300, 'l');
    pfd_object *kept = text_node(200, 'k');
    drop_text(low);
    const char *old_start = pool().start;

    ASSERT_EQ(pfd_text_reserve(widget, nullptr, 1), 0);  // fits above the top already
    EXPECT_NE(pool().start, old_start) << "a reserve compacts into a new block";
    EXPECT_EQ(pool().garbage, 0);
    EXPECT_EQ(pool().top, 200);
    EXPECT_EQ(kept->text, pool().start);
    EXPECT_EQ(text_of(kept), std::string(200, 'k'));
    EXPECT_EQ(invariants(), "");
}

// Whatever the edited object is, its own run ends at the top afterwards, so deleting its
// text at once gives every byte back to the free space.
TEST_F(TextPoolTest, EditedObjectEndsAtTheTop)
{
    pfd_object *a = node(PFD_T_RECT, 50, 50, 20, 20);
    pfd_object *r = arrow({{0, 0}, {0, 40}, {40, 40}, {40, 80}});
    pfd_object *b = node(PFD_T_RECT, 150, 50, 20, 20);
    ASSERT_TRUE(set_text(a, {"node", "a"}));
    ASSERT_TRUE(set_text(b, "node b"));
    std::vector<pfd_object *> segs = segments_of(r);
    for (size_t i = 0; i < segs.size(); ++i) ASSERT_TRUE(set_text(segs[i], "segment " + std::to_string(i)));
    build_in(a);
    pfd_object *inner = node(PFD_T_RECT, 5, 5, 4, 4);
    ASSERT_TRUE(set_text(inner, "inner"));
    build_in(nullptr);
    pfd_object *unlisted = static_cast<pfd_object *>(pfd_alloc(defaults, PFD_REC_OBJECT));
    unlisted->type = PFD_T_TEXT;

    for (pfd_object *editing : {a, b, segs[0], segs[1], segs[2], inner, unlisted}) {
        if (editing == unlisted) pfd_text_append(widget, unlisted, "new", 3);
        const auto before = texts({a, b, segs[0], segs[1], segs[2], inner, unlisted});
        ASSERT_EQ(pfd_text_reserve(widget, editing, 10), 0);
        EXPECT_TRUE(ends_at_top(editing)) << text_of(editing);
        EXPECT_EQ(texts({a, b, segs[0], segs[1], segs[2], inner, unlisted}), before);
        if (editing != unlisted) {
            EXPECT_EQ(invariants(), "");
        }
    }
    const int32_t top = pool().top;
    const int32_t size = unlisted->text_size;
    pfd_text_release(widget, unlisted);
    EXPECT_EQ(pool().top, top - size);
    EXPECT_EQ(pool().garbage, 0);
    EXPECT_EQ(invariants(), "");
}

// Runs are copied densely in walk order: the list, each arrow's further segments after
// its first, each sub-diagram after its node; the list on screen of a drilled view is
// reached through its parent even when its head changed while it was shown.
TEST_F(TextPoolTest, CompactionKeepsEveryRunInWalkOrder)
{
    pfd_object *a = node(PFD_T_RECT, 50, 50, 20, 20);
    pfd_object *r = arrow({{0, 0}, {0, 40}, {40, 40}});
    pfd_object *b = node(PFD_T_RECT, 150, 50, 20, 20);
    build_in(a);
    pfd_object *a1 = node(PFD_T_RECT, 5, 5, 4, 4);
    build_in(a1);
    pfd_object *a11 = node(PFD_T_RECT, 5, 5, 4, 4);
    build_in(b);  // b's sub-diagram exists but is empty
    build_in(nullptr);
    std::vector<pfd_object *> order = {a, a1, a11, r, segments_of(r)[1]};
    for (pfd_object *o : order) ASSERT_TRUE(set_text(o, "text of " + label_of(o)));
    ASSERT_TRUE(set_text(b, "text of b"));

    show_subdiagram(b);
    pfd_object *shown = node(PFD_T_RECT, 5, 5, 4, 4);  // the sub-diagram's first object
    ASSERT_TRUE(set_text(shown, "shown"));
    ASSERT_EQ(b->subdiagram->first, nullptr) << "the view's head is stale until synchronised";
    order.push_back(b);
    order.push_back(shown);

    const auto before = texts(order);
    ASSERT_EQ(pfd_text_reserve(widget, nullptr, 0), 0);
    EXPECT_EQ(b->subdiagram->first, shown);
    EXPECT_EQ(texts(order), before);
    int32_t offset = 0;
    for (pfd_object *o : order) {
        EXPECT_EQ(o->text, pool().start + offset) << label_of(o) << " out of walk order";
        offset += o->text_size;
    }
    EXPECT_EQ(pool().top, offset);
    EXPECT_EQ(invariants(), "");
}

// ---- Append ---------------------------------------------------------------------------------

TEST_F(TextPoolTest, AppendPlacesBytesAtTheTop)
{
    pfd_object *a = text_node(0);
    pfd_object *b = text_node(0);
    pfd_text_append(widget, a, "one", 3);
    pfd_text_append(widget, b, "two\0lines", 9);
    EXPECT_EQ(a->text, pool().start);
    EXPECT_EQ(b->text, pool().start + 3);
    EXPECT_EQ(text_of(b), "two\nlines");
    EXPECT_EQ(pool().top, 12);
    EXPECT_EQ(pool().free_bytes, 10240 - 12);

    pfd_text_append(widget, b, "!", 1);  // the run at the top grows in place
    EXPECT_EQ(text_of(b), "two\nlines!");
    pfd_text_append(widget, a, "?", 1);  // a run below the top cannot
    EXPECT_EQ(text_of(a), "one");
    EXPECT_EQ(pool().top, 13);
    EXPECT_EQ(invariants(), "");
}

TEST_F(TextPoolTest, AppendRefusesWhatDoesNotFitOrMakesNoSense)
{
    pfd_object *a = text_node(0);
    const std::string big(10241, 'x');
    pfd_text_append(widget, a, big.data(), static_cast<int32_t>(big.size()));
    pfd_text_append(widget, a, "abc", -3);
    pfd_text_append(widget, a, nullptr, 3);
    pfd_text_append(widget, nullptr, "abc", 3);
    pfd_text_append(nullptr, a, "abc", 3);
    EXPECT_EQ(a->text, nullptr);
    EXPECT_EQ(pool().top, 0);
    EXPECT_EQ(pfd_text_reserve(nullptr, nullptr, 1), 1);
    pfd_text_release(nullptr, a);
    EXPECT_EQ(invariants(), "");
}

// ---- Root list and view head ------------------------------------------------------------------

TEST_F(TextPoolTest, RootListIsTheBottomOfTheDrillStack)
{
    pfd_object *top_node = node(PFD_T_RECT, 50, 50, 20, 20);
    build_in(top_node);
    pfd_object *middle = node(PFD_T_RECT, 5, 5, 4, 4);
    build_in(nullptr);
    EXPECT_EQ(pfd_root_list(widget), top_node);

    show_subdiagram(top_node);
    show_subdiagram(middle);
    EXPECT_EQ(widget->first_object, nullptr);
    EXPECT_EQ(pfd_root_list(widget), top_node);

    pfd_object *deep = node(PFD_T_RECT, 1, 1, 2, 2);
    EXPECT_EQ(middle->subdiagram->first, nullptr);
    pfd_sync_view_head(widget);
    EXPECT_EQ(middle->subdiagram->first, deep);
    EXPECT_EQ(pfd_root_list(nullptr), nullptr);
}

}  // namespace
