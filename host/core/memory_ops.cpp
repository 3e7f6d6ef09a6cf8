// memory_ops.cpp: table 7: pool records and growing pools.
#include "core/host.h"
#include "gfx/gfx_context.h"

namespace duv::ops {

void *host_mem_alloc(host_pool *pool, size_t size, uint32_t flags)
{
    if (!pool || !pool->alloc) return nullptr;
    // Goes through the record's own function pointer, whereas host_mem_pool_alloc casts the record
    // to a Pool and so needs one that the host made.
    return pool->alloc(pool, size, flags);
}

void host_mem_free(host_pool *pool, void *block)
{
    if (pool && pool->release) pool->release(pool, block);
}

int32_t host_mem_release(host_pool *pool)
{
    if (!pool) return HOST_E_RANGE;
    Host::current().destroy_pool(Pool::from(pool));
    return HOST_OK;
}

host_pool *host_mem_pool_create(size_t, size_t)
{
    // The two size arguments are ignored. Creating a pool counts as an allocation, so
    // take_allocation can refuse it just as it can refuse a block in Pool::allocate.
    Host &host = Host::current();
    if (!host.take_allocation()) return nullptr;
    try {
        return &host.create_pool("storage chain")->record;
    } catch (...) {
        // Failure reaches the caller as null, not as an exception.
        return nullptr;
    }
}

void *host_mem_pool_alloc(host_pool *pool, size_t size)
{
    if (!pool) return nullptr;
    return Pool::from(pool)->allocate(size);
}

void host_mem_pool_free(host_pool *pool, void *block)
{
    // Point lists from host_gfx_poly_alloc_mem come back with no pool.
    if (!pool) {
        gfx().release_points(block);
        return;
    }
    Pool::from(pool)->release(block);
}

}  // namespace duv::ops
