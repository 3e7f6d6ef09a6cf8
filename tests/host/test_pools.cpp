// test_pools.cpp: memory pools through the service block's pool records and the table-7 operations.
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace duv::ops;

namespace {

class PoolsTest : public testsupport::HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        pool_ = host_mem_pool_create(0, 0);
        ASSERT_NE(pool_, nullptr);
    }
    void TearDown() override
    {
        if (pool_) host_mem_release(pool_);
        HostTest::TearDown();
    }

    const duv::Pool &pool() const { return *duv::Pool::from(pool_); }

    struct Block {
        unsigned char *at;
        size_t size;
        unsigned char fill;
    };

    Block take(size_t size, unsigned char fill)
    {
        auto *at = static_cast<unsigned char *>(host_mem_pool_alloc(pool_, size));
        EXPECT_NE(at, nullptr) << size << " bytes";
        if (at) std::memset(at, fill, size);
        return {at, size, fill};
    }

    static bool zeroed(const unsigned char *at, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            if (at[i] != 0) return false;
        return true;
    }

    static bool intact(const Block &b)
    {
        for (size_t i = 0; i < b.size; ++i)
            if (b.at[i] != b.fill) return false;
        return true;
    }

    host_pool *pool_ = nullptr;
};

// Blocks of every size class, on one page and over many, large ones too:
// each comes zeroed and aligned, and writing one never touches another.
TEST_F(PoolsTest, BlocksAreZeroedAlignedAndApart)
{
    const size_t sizes[] = {0, 1, 8, 15, 16, 17, 48, 100, 192, 511, 624, 1000, 1024, 1025, 5000, 70000};
    std::vector<Block> blocks;
    for (int round = 0; round < 40; ++round)  // many pages of small blocks
        for (size_t size : sizes) {
            auto *at = static_cast<unsigned char *>(host_mem_pool_alloc(pool_, size));
            ASSERT_NE(at, nullptr) << size << " bytes";
            EXPECT_EQ(reinterpret_cast<uintptr_t>(at) % 16, 0u) << size << " bytes";
            EXPECT_TRUE(zeroed(at, size)) << size << " bytes";
            const auto fill = static_cast<unsigned char>(blocks.size() % 251 + 1);
            std::memset(at, fill, size);
            blocks.push_back({at, size, fill});
        }
    EXPECT_EQ(pool().block_count(), blocks.size());
    for (const Block &b : blocks) {
        EXPECT_TRUE(intact(b)) << b.size << " bytes";
        EXPECT_TRUE(pool().holds(b.at));
    }
}

// A block given back is no longer the pool's; the next of its size comes
// zeroed, whatever the freed one held; the other blocks keep their bytes.
TEST_F(PoolsTest, FreedBlocksLeaveAndComeBackZeroed)
{
    std::vector<Block> kept;
    std::vector<Block> freed;
    for (int i = 0; i < 2000; ++i) {
        const size_t size = 16 + static_cast<size_t>(i % 40) * 24;  // 16 .. 952, then large
        (i % 3 == 0 ? freed : kept).push_back(take(size + (i % 7 == 0 ? 2000 : 0), static_cast<unsigned char>(i % 250 + 1)));
    }
    for (const Block &b : freed) host_mem_pool_free(pool_, b.at);
    EXPECT_EQ(pool().block_count(), kept.size());
    for (const Block &b : freed) EXPECT_FALSE(pool().holds(b.at));
    for (const Block &b : freed) {
        auto *again = static_cast<unsigned char *>(host_mem_pool_alloc(pool_, b.size));
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(zeroed(again, b.size)) << b.size << " bytes";
    }
    for (const Block &b : kept) EXPECT_TRUE(intact(b)) << b.size << " bytes";
    EXPECT_EQ(pool().block_count(), kept.size() + freed.size());
}

// What is not a block in use of this pool is ignored when given back: a
// block freed already, a pointer inside a block, another pool's block, the
// C library's memory, null.
TEST_F(PoolsTest, WhatIsNotALiveBlockIsIgnored)
{
    host_pool *other = host_mem_pool_create(0, 0);
    ASSERT_NE(other, nullptr);
    const Block small = take(40, 0x11), large = take(3000, 0x22), neighbour = take(40, 0x33);
    auto *theirs = static_cast<unsigned char *>(host_mem_pool_alloc(other, 40));
    ASSERT_NE(theirs, nullptr);
    std::vector<unsigned char> heap(64, 0x44);
    auto *gone = static_cast<unsigned char *>(host_mem_pool_alloc(pool_, 40));
    host_mem_pool_free(pool_, gone);
    const size_t count = pool().block_count();

    void *strangers[] = {gone, small.at + 16, small.at + 1, large.at + 16, theirs, heap.data(), nullptr};
    for (void *p : strangers) host_mem_pool_free(pool_, p);

    EXPECT_EQ(pool().block_count(), count);
    for (const Block &b : {small, large, neighbour}) {
        EXPECT_TRUE(pool().holds(b.at));
        EXPECT_TRUE(intact(b));
    }
    EXPECT_TRUE(duv::Pool::from(other)->holds(theirs));
    EXPECT_FALSE(pool().holds(theirs));
    EXPECT_FALSE(pool().holds(small.at + 16));
    host_mem_release(other);
}

// The service block's class pools serve through their first two words, and
// the host's refusals reach every pool.
TEST_F(PoolsTest, ClassPoolsServeAndAllocationsCanBeRefused)
{
    host_pool *records = host->services()->pool1;
    auto *block = static_cast<unsigned char *>(records->alloc(records, 100, 0));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(duv::Pool::from(records)->holds(block));
    records->release(records, block);
    EXPECT_FALSE(duv::Pool::from(records)->holds(block));

    host->refuse_nth_allocation(2);
    EXPECT_NE(host_mem_pool_alloc(pool_, 32), nullptr);
    EXPECT_EQ(host_mem_pool_alloc(pool_, 32), nullptr);
    EXPECT_NE(host_mem_pool_alloc(pool_, 32), nullptr);
    host->allow_all_allocations();
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Sanitized builds still catch a module writing past its block or into a
// block it gave back.
TEST_F(PoolsTest, OverrunsAndUseAfterFreeAreCaught)
{
    auto *block = static_cast<volatile char *>(host_mem_pool_alloc(pool_, 40));
    auto *next = static_cast<volatile char *>(host_mem_pool_alloc(pool_, 40));
    ASSERT_NE(block, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_DEATH(block[40] = 1, "use-after-poison");
    host_mem_pool_free(pool_, const_cast<char *>(next));
    EXPECT_DEATH(next[0] = 1, "use-after-poison");
}
#endif
