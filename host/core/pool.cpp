// pool.cpp: pools of zeroed blocks: small ones cut from pages in allocation order, large ones from the C library.
#include "core/pool.h"

#include "core/host.h"
#include "core/sanitizer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef TRELVEX_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace duv {
namespace {

#ifdef TRELVEX_ASAN
// A poisoned gap after every block, and freed blocks held back for a while
// before they are handed out again: overruns and use after free then touch
// poisoned bytes.
constexpr size_t kGap = PoolPages::kGrain;
constexpr size_t kQuarantine = 256;
void poison(const void *at, size_t size) { ASAN_POISON_MEMORY_REGION(at, size); }
void unpoison(const void *at, size_t size) { ASAN_UNPOISON_MEMORY_REGION(at, size); }
#else
constexpr size_t kGap = 0;
constexpr size_t kQuarantine = 0;
void poison(const void *, size_t) {}
void unpoison(const void *, size_t) {}
#endif

constexpr size_t kMostRunPages = 16;
constexpr size_t kBitWords = 16;

}  // namespace

// ---- PoolPages --------------------------------------------------------------

struct PoolPages::PageHeader {
    uint32_t cut;                    // grains cut so far, from the start of the blocks
    uint64_t starts[kBitWords];      // a bit per grain where a block starts
    uint64_t in_use[kBitWords];      // a bit per grain where a block in use starts
};

namespace {

constexpr size_t kGrains = (PoolPages::kPage - PoolPages::kHeader) / PoolPages::kGrain;

bool bit(const uint64_t (&bits)[kBitWords], size_t i) { return bits[i / 64] >> (i % 64) & 1; }
void set_bit(uint64_t (&bits)[kBitWords], size_t i) { bits[i / 64] |= uint64_t{1} << (i % 64); }
void clear_bit(uint64_t (&bits)[kBitWords], size_t i) { bits[i / 64] &= ~(uint64_t{1} << (i % 64)); }

}  // namespace

size_t PoolPages::stride_for(size_t size)
{
    const size_t stride = ((size ? size : 1) + kGap + kGrain - 1) / kGrain * kGrain;
    return stride <= kLargestStride ? stride : 0;
}

PoolPages::PageHeader *PoolPages::page_of(const void *block)
{
    return reinterpret_cast<PageHeader *>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t{kPage - 1});
}

size_t PoolPages::grain_of(const PageHeader *page, const void *block)
{
    return static_cast<size_t>(static_cast<const char *>(block) - reinterpret_cast<const char *>(page) - kHeader) /
           kGrain;
}

// A block reaches to where the next one starts, or to the end of what was cut.
size_t PoolPages::stride_at(const PageHeader *page, size_t grain)
{
    size_t next = grain + 1;
    while (next < page->cut && !bit(page->starts, next)) ++next;
    return (next - grain) * kGrain;
}

PoolPages::PageHeader *PoolPages::new_page()
{
    static_assert(sizeof(PageHeader) <= kHeader && kHeader % kGrain == 0);
    static_assert(kGrains <= kBitWords * 64, "a bit per grain");
    if (run_next_ == run_end_) {
        const size_t pages = next_run_pages_;
        void *run = std::aligned_alloc(kPage, pages * kPage);
        if (!run) return nullptr;
        try {
            runs_.push_back({run, pages * kPage});
        } catch (const std::bad_alloc &) {
            std::free(run);
            return nullptr;
        }
        run_next_ = static_cast<char *>(run);
        run_end_ = run_next_ + pages * kPage;
        next_run_pages_ = std::min(pages * 2, kMostRunPages);
    }
    try {
        pages_.insert(run_next_);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    auto *page = reinterpret_cast<PageHeader *>(run_next_);
    run_next_ += kPage;
    *page = PageHeader{};
    poison(reinterpret_cast<char *>(page) + kHeader, kPage - kHeader);
    return page;
}

void *PoolPages::cut(size_t stride)
{
    const size_t grains = stride / kGrain;
    PageHeader *&page = cutting_[grains - 1];
    if (!page || page->cut + grains > kGrains) {
        page = new_page();  // null when refused: the next call asks again
        if (!page) return nullptr;
    }
    const size_t grain = page->cut;
    page->cut += static_cast<uint32_t>(grains);
    set_bit(page->starts, grain);
    return reinterpret_cast<char *>(page) + kHeader + grain * kGrain;
}

void *PoolPages::allocate(size_t size)
{
    const size_t stride = stride_for(size);
    void *&free = free_[stride / kGrain - 1];
    void *block = free;
    if (block) {
        unpoison(block, sizeof(void *));
        free = *static_cast<void **>(block);
    } else {
        block = cut(stride);
        if (!block) return nullptr;
    }
    PageHeader *page = page_of(block);
    set_bit(page->in_use, grain_of(page, block));
    ++blocks_;
    const size_t used = size ? size : 1;
    unpoison(block, used);
    std::memset(block, 0, used);
    return block;
}

bool PoolPages::holds(const void *block) const
{
    if (!block || reinterpret_cast<uintptr_t>(block) % kGrain != 0) return false;
    const PageHeader *page = page_of(block);
    if (!pages_.contains(page)) return false;
    if (static_cast<const char *>(block) < reinterpret_cast<const char *>(page) + kHeader) return false;
    const size_t grain = grain_of(page, block);
    return grain < page->cut && bit(page->in_use, grain);
}

bool PoolPages::release(void *block)
{
    if (!holds(block)) return false;
    PageHeader *page = page_of(block);
    const size_t grain = grain_of(page, block);
    clear_bit(page->in_use, grain);
    --blocks_;
    poison(block, stride_at(page, grain));
    if (kQuarantine == 0) {
        chain_free(block);
        return true;
    }
    // A quarantined block stays in the set (a bit clear in use) so that its
    // page is still known when it leaves the quarantine.
    if (quarantine_.size() == kQuarantine) {
        chain_free(quarantine_.front());
        quarantine_.pop_front();
    }
    try {
        quarantine_.push_back(block);
    } catch (const std::bad_alloc &) {
        chain_free(block);
    }
    return true;
}

// Puts a freed block on the list of its stride, for the next block of that stride.
void PoolPages::chain_free(void *block)
{
    const PageHeader *page = page_of(block);
    void *&free = free_[stride_at(page, grain_of(page, block)) / kGrain - 1];
    unpoison(block, sizeof(void *));
    *static_cast<void **>(block) = free;
    poison(block, sizeof(void *));
    free = block;
}

void PoolPages::clear()
{
    for (const Run &run : runs_) {
        unpoison(run.start, run.bytes);
        std::free(run.start);
    }
    runs_.clear();
    pages_.clear();
    free_ = {};
    quarantine_.clear();
    cutting_ = {};
    run_next_ = run_end_ = nullptr;
    next_run_pages_ = 1;
    blocks_ = 0;
}

// ---- Pool -------------------------------------------------------------------

namespace {

void *pool_alloc_entry(host_pool *record, size_t size, uint32_t /*flags*/)
{
    Pool *pool = Pool::from(record);
    return pool ? pool->allocate(size) : nullptr;
}

void pool_free_entry(host_pool *record, void *block)
{
    Pool *pool = Pool::from(record);
    if (pool) pool->release(block);
}

}  // namespace

Pool::Pool(Host *owner, std::string pool_name) : host(owner), name(std::move(pool_name))
{
    record.alloc = pool_alloc_entry;
    record.release = pool_free_entry;
}

Pool::~Pool() { release_all(); }

Pool *Pool::from(host_pool *r)
{
    // host_pool is the first member, so the record's address is the pool's.
    return reinterpret_cast<Pool *>(r);
}

void *Pool::allocate(size_t size)
{
    if (!host->take_allocation()) return nullptr;
    void *block = nullptr;
    if (PoolPages::stride_for(size)) {
        block = pages_.allocate(size);
    } else {
        block = std::calloc(1, size);
        if (!block) return nullptr;
        try {
            large_.insert(block);
        } catch (const std::bad_alloc &) {
            std::free(block);
            return nullptr;
        }
    }
    if (block) bytes += size;
    return block;
}

void Pool::release(void *block)
{
    if (!block || pages_.release(block)) return;
    if (!large_.erase(block)) return;  // not ours: ignore rather than corrupt the heap
    std::free(block);
}

bool Pool::holds(const void *block) const { return pages_.holds(block) || large_.contains(block); }

void Pool::release_all()
{
    pages_.clear();
    large_.for_each([](const void *b) { std::free(const_cast<void *>(b)); });
    large_.clear();
    bytes = 0;
}

}  // namespace duv
