// module_ops.cpp: table 1 (modules, anchors, callbacks) and table 231 (default callbacks).
#include "core/host.h"

namespace duv::ops {

int32_t host_mod_anchor(int32_t mode, uint64_t key, void **block, size_t size)
{
    return Host::current().anchor(mode, key, block, size);
}

int32_t host_mod_descriptor_hook(void *) { return 1; }

int32_t host_mod_register_class(void *const *table, uint64_t *result, int32_t count,
                                host_registry *registry, void *module_handle)
{
    return Host::current().register_class(table, result, count, registry, module_handle);
}

int32_t host_mod_register_callback(void (*routine)(void), host_registry *registry,
                                   void *module_handle, host_cb_handle **handle)
{
    return Host::current().register_callback(routine, registry, module_handle, handle);
}

int32_t host_mod_release_callback(host_cb_handle *handle)
{
    return Host::current().release_callback(handle);
}

// The host's default handling of three widget callbacks: nothing to do for a
// widget that draws itself, so they answer "done".
int32_t host_cb_default_9(void *, void *, void *, void *, void *) { return 0; }
int32_t host_cb_default_64(void *, void *, void *, void *, void *) { return 0; }
int32_t host_cb_default_78(void *, void *, void *, void *, void *) { return 0; }

}  // namespace duv::ops
