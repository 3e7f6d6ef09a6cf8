// Record pools: free lists recycle cleared records per kind, views come back blank-named,
// notes blocks are always fresh, refusals and bad kinds give null.
#include "model/model.h"

#include "support/model_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using testsupport::ModelTest;

struct KindCase {
    int32_t kind;
    size_t size;
    const char *name;
};

const KindCase kRecycledKinds[] = {
    {PFD_REC_ARROW, sizeof(pfd_arrow), "arrow"},
    {PFD_REC_NODE_GEOM, sizeof(pfd_node_geom), "node_geom"},
    {PFD_REC_ATTACHMENT, sizeof(pfd_attachment), "attachment"},
    {PFD_REC_OBJECT, sizeof(pfd_object), "object"},
    {PFD_REC_TEXT_LINE, sizeof(pfd_text_line), "text_line"},
    {PFD_REC_VIEW, sizeof(pfd_view), "view"},
    {PFD_REC_NAME_RANGE, sizeof(pfd_name_range), "name_range"},
};

// A record as pfd_alloc must hand it out: zero bytes, a view's two names blank.
bool is_fresh(int32_t kind, const void *record, size_t size)
{
    std::string expected(size, '\0');
    if (kind == PFD_REC_VIEW) {
        pfd_view blank{};
        std::memset(blank.in_name, ' ', sizeof blank.in_name);
        std::memset(blank.out_name, ' ', sizeof blank.out_name);
        std::memcpy(expected.data(), &blank, size);
    }
    return std::memcmp(record, expected.data(), size) == 0;
}

class PoolsTest : public ModelTest, public ::testing::WithParamInterface<KindCase> {};

// A freed record, dirtied by its user, comes back cleared (link included) before the host
// is asked for anything; the most recently freed comes back first.
TEST_P(PoolsTest, FreedRecordsAreReusedClearedAndLastInFirstOut)
{
    const KindCase c = GetParam();
    void *a = pfd_alloc(defaults, c.kind);
    void *b = pfd_alloc(defaults, c.kind);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(is_fresh(c.kind, a, c.size));
    std::memset(a, 0x5A, c.size);
    std::memset(b, 0xA5, c.size);

    pfd_free_record(defaults, c.kind, a);
    pfd_free_record(defaults, c.kind, b);
    EXPECT_EQ(free_count(c.kind), 2u);
    const size_t blocks = record_pool_blocks();
    host->refuse_from_nth_allocation(1);  // reuse must not need the host

    EXPECT_EQ(pfd_alloc(defaults, c.kind), b);
    EXPECT_TRUE(is_fresh(c.kind, b, c.size)) << "record or its link not cleared";
    EXPECT_EQ(pfd_alloc(defaults, c.kind), a);
    EXPECT_TRUE(is_fresh(c.kind, a, c.size));
    EXPECT_EQ(free_count(c.kind), 0u);
    EXPECT_EQ(record_pool_blocks(), blocks);
    EXPECT_EQ(pfd_alloc(defaults, c.kind), nullptr) << "empty free list and a refusing host";
}

// Free lists are per kind: a freed record of one kind never serves another.
TEST_P(PoolsTest, FreeListsAreKeptPerKind)
{
    const KindCase c = GetParam();
    void *record = pfd_alloc(defaults, c.kind);
    ASSERT_NE(record, nullptr);
    pfd_free_record(defaults, c.kind, record);
    for (const KindCase &other : kRecycledKinds) {
        if (other.kind == c.kind) continue;
        void *fresh = pfd_alloc(defaults, other.kind);
        EXPECT_NE(fresh, record) << other.name << " took a freed " << c.name;
    }
    EXPECT_EQ(free_count(c.kind), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PoolsTest, ::testing::ValuesIn(kRecycledKinds),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(ModelTest, NotesBlocksAreFreshBlanksAndGoBackToTheHost)
{
    const size_t blocks = record_pool_blocks();
    auto *notes = static_cast<char *>(pfd_alloc(defaults, PFD_REC_NOTES));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(std::string(notes, PFD_NOTES_LEN), std::string(PFD_NOTES_LEN, ' '));
    EXPECT_EQ(record_pool_blocks(), blocks + 1);

    std::memset(notes, 'x', PFD_NOTES_LEN);
    pfd_free_record(defaults, PFD_REC_NOTES, notes);
    EXPECT_EQ(record_pool_blocks(), blocks) << "a notes block is given back, not kept";
    EXPECT_EQ(free_count(PFD_REC_NOTES), 0u);
    EXPECT_EQ(defaults->free_lists[PFD_REC_NOTES], nullptr);

    auto *again = static_cast<char *>(pfd_alloc(defaults, PFD_REC_NOTES));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::string(again, PFD_NOTES_LEN), std::string(PFD_NOTES_LEN, ' '));
}

TEST_F(ModelTest, RefusedAllocationGivesNull)
{
    for (int32_t kind = PFD_REC_ARROW; kind < PFD_REC_KINDS; ++kind) {
        host->refuse_nth_allocation(1);
        EXPECT_EQ(pfd_alloc(defaults, kind), nullptr) << "kind " << kind;
    }
    host->allow_all_allocations();
    EXPECT_NE(pfd_alloc(defaults, PFD_REC_OBJECT), nullptr);
}

TEST_F(ModelTest, BadKindsAndNullArgumentsAreHarmless)
{
    for (int32_t kind : {-1, 0, static_cast<int>(PFD_REC_KINDS), 1000}) {
        EXPECT_EQ(pfd_alloc(defaults, kind), nullptr) << "kind " << kind;
        char block[16] = {1};
        pfd_free_record(defaults, kind, block);  // must neither write nor push it
        EXPECT_EQ(block[0], 1);
    }
    EXPECT_EQ(pfd_alloc(nullptr, PFD_REC_OBJECT), nullptr);
    pfd_free_record(defaults, PFD_REC_OBJECT, nullptr);
    pfd_free_record(nullptr, PFD_REC_OBJECT, pfd_alloc(defaults, PFD_REC_OBJECT));
    EXPECT_EQ(free_count(PFD_REC_OBJECT), 0u);
}

}  // namespace
