// pool.h: the memory pools the host hands to modules (host_pool records).
//
// A module allocates its records one by one through a pool: a diagram of
// 100,000 objects asks for some 300,000 small blocks at load and walks them
// over and over afterwards. Small blocks therefore are cut from pages in
// allocation order (an object's records, and the objects read one after the
// other, lie side by side), and the pool knows its pages rather than every
// block, so a block costs no search structure of its own. Larger blocks
// come from the C library, one by one.
//
// Whatever a module gives back is checked first: a pointer that is not a
// live block of the pool (foreign, already freed, or inside a block) is
// ignored rather than corrupting the heap.
//
// Built with AddressSanitizer, every block is followed by a poisoned gap and
// freed blocks stay poisoned, held back for a while before they are handed
// out again, so overruns and use after free are still reported.
#pragma once

#include "core/pointer_set.h"
#include "host_types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace duv {

class Host;

// The small blocks of a pool: cut one after the other from pages of 16 KiB,
// a page for each stride (the size rounded up to 16 bytes), so that records
// of one kind lie side by side: a walk over a hundred thousand objects then
// reads memory in order instead of skipping over the records between them.
// Each page is led by a header with a bit per 16-byte grain where a block
// starts and a bit per block in use; blocks given back wait on a list per
// stride for the next block of that stride.
class PoolPages {
public:
    static constexpr size_t kPage = 16384;
    static constexpr size_t kHeader = 272;       // page header; blocks start after it
    static constexpr size_t kGrain = 16;         // block alignment and stride step
    static constexpr size_t kLargestStride = 1024;

    PoolPages() = default;
    ~PoolPages() { clear(); }
    PoolPages(const PoolPages &) = delete;
    PoolPages &operator=(const PoolPages &) = delete;

    // The stride a block of `size` bytes takes, or 0 when it is too large for a page.
    static size_t stride_for(size_t size);
    // A zeroed block of `size` bytes (stride_for(size) != 0); null when storage is refused.
    void *allocate(size_t size);
    // True when `block` is the start of a block in use.
    bool holds(const void *block) const;
    // Gives a block back; false when it is not a block in use (nothing changes then).
    bool release(void *block);
    // Frees every page.
    void clear();
    size_t blocks() const { return blocks_; }

private:
    struct PageHeader;

    static PageHeader *page_of(const void *block);
    static size_t grain_of(const PageHeader *page, const void *block);
    static size_t stride_at(const PageHeader *page, size_t grain);
    PageHeader *new_page();
    void *cut(size_t stride);
    void chain_free(void *block);

    std::array<void *, kLargestStride / kGrain> free_{};  // by stride: blocks chained through their first word
    std::deque<void *> quarantine_;  // freed blocks held back (sanitized builds only)
    std::array<PageHeader *, kLargestStride / kGrain> cutting_{};  // by stride: the page being cut
    PointerSet pages_;               // every page cut so far
    struct Run {
        void *start;
        size_t bytes;
    };
    std::vector<Run> runs_;          // runs of pages from the C library
    char *run_next_ = nullptr;       // the unused pages of the newest run
    char *run_end_ = nullptr;
    size_t next_run_pages_ = 1;      // runs double up to a limit, so small pools stay small
    size_t blocks_ = 0;
};

// A pool as the module sees it (host_pool first) plus the host's bookkeeping.
// Every block is zeroed; every block still held is freed with the pool.
struct Pool {
    host_pool record;  // must stay first: the module calls record.alloc(&record, ...)
    Host *host;
    std::string name;
    size_t bytes = 0;  // bytes asked for, over the pool's life

    Pool(Host *owner, std::string pool_name);
    ~Pool();
    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;
    void *allocate(size_t size);
    void release(void *block);
    void release_all();
    // True when `block` is a block of this pool still in use.
    bool holds(const void *block) const;
    // Blocks in use.
    size_t block_count() const { return pages_.blocks() + large_.size(); }
    static Pool *from(host_pool *record);

private:
    PoolPages pages_;
    PointerSet large_;  // blocks too large for a page
};

}  // namespace duv
