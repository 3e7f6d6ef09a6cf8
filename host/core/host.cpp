// host.cpp: the host's service block, its pools with fault injection, registrations and anchors.
#include "core/host.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace duv {

namespace {
// Set by the constructor and cleared by the destructor; it is how operations called through the
// tables, which get no Host argument, reach their host.
Host *g_current = nullptr;
}  // namespace

// ---- Host -------------------------------------------------------------------

Host::Host() : used_(HOST_TABLE_COUNT, 0)
{
    assert(!g_current && "one host at a time");
    g_current = this;
    pool1_ = create_pool("class records");
    pool2_ = create_pool("class texts");
    global_holder_.registry = &registry_;
    services_.tables = ops_.tables();
    // The service block holds raw addresses of this object's members, so used_ must not be resized
    // later and a Host cannot be copied.
    services_.used = used_.data();
    services_.pool1 = &pool1_->record;
    services_.pool2 = &pool2_->record;
    services_.thread_registry = &thread_holder_;
    services_.global_registry = &global_holder_;
    services_.abi_version = HOST_ABI_VERSION;
    unavailable_calls().clear();
}

Host::~Host()
{
    // Pools go first, while Host::current() still answers and the other members are still alive.
    pools_.clear();
    for (auto &[key, block] : anchors_) (void)key, (void)block;
    g_current = nullptr;
}

Host &Host::current()
{
    assert(g_current && "no host");
    return *g_current;
}

bool Host::exists() { return g_current != nullptr; }

void Host::refuse_nth_allocation(long n)
{
    // Stored as an absolute number: after 10 attempts, n = 1 gives 11, the very next one. Zero or
    // less switches the refusal off.
    refuse_at_ = n > 0 ? allocations_ + n : -1;
}

void Host::refuse_from_nth_allocation(long n)
{
    refuse_from_ = n > 0 ? allocations_ + n : -1;
}

void Host::allow_all_allocations()
{
    refuse_at_ = -1;
    refuse_from_ = -1;
}

bool Host::take_allocation()
{
    // Refused attempts count too, so the number moves past refuse_at_ and that refusal happens
    // once.
    ++allocations_;
    if (allocations_ == refuse_at_) return false;
    // The sign test is needed because -1 means off, and every count is above -1.
    if (refuse_from_ > 0 && allocations_ >= refuse_from_) return false;
    return true;
}

Pool *Host::create_pool(std::string pool_name)
{
    // Each pool has its own heap block, so its address holds when the vector grows; services_
    // keeps pointers into two of them.
    pools_.push_back(std::make_unique<Pool>(this, std::move(pool_name)));
    return pools_.back().get();
}

void Host::destroy_pool(Pool *pool)
{
    for (auto it = pools_.begin(); it != pools_.end(); ++it) {
        if (it->get() == pool) {
            // erase() invalidates the iterator, so the loop must end here. An unknown pointer is
            // ignored.
            pools_.erase(it);
            return;
        }
    }
}

int32_t Host::register_class(void *const *table, uint64_t *result, int32_t count,
                             host_registry *registry, void *module_handle)
{
    if (!table || !result || count <= 0) return HOST_E_RANGE;
    if (refuse_registration_) {
        int32_t code = refuse_registration_;
        // Cleared before returning, so only one registration is refused. Calls with bad arguments
        // return earlier and do not use it up.
        refuse_registration_ = 0;
        return code;
    }
    ClassRegistration reg;
    // The pointers are copied, so the module's array need not outlive the call.
    reg.table.assign(table, table + count);
    reg.module_handle = module_handle;
    reg.registry = registry;
    registrations_.push_back(std::move(reg));
    // The result words are the host's handles for the registration; the
    // module copies them without looking inside.
    const uint64_t base = 0xD0000000ull + (registrations_.size() << 8);
    // The size already includes this registration: the first gets 0xD0000100, 0xD0000101 and so
    // on, the second starts at 0xD0000200. Ranges stay apart for up to 256 entries.
    for (int32_t i = 0; i < count; ++i) result[i] = base + static_cast<uint64_t>(i);
    return HOST_OK;
}

int32_t Host::register_callback(void (*routine)(void), host_registry *, void *module_handle,
                                host_cb_handle **handle)
{
    if (!routine) return HOST_E_RANGE;
    if (refuse_callback_) {
        int32_t code = refuse_callback_;
        refuse_callback_ = 0;
        return code;
    }
    callbacks_.push_back(std::make_unique<host_cb_handle>(host_cb_handle{routine, module_handle, false}));
    if (handle) *handle = callbacks_.back().get();
    return HOST_OK;
}

int32_t Host::release_callback(host_cb_handle *handle)
{
    for (auto &cb : callbacks_) {
        if (cb.get() == handle && !cb->released) {
            // The handle is only marked and its block kept, so a second release finds no match and
            // returns HOST_E_RANGE without touching freed memory.
            cb->released = true;
            return HOST_OK;
        }
    }
    return HOST_E_RANGE;
}

size_t Host::live_callbacks() const
{
    size_t n = 0;
    for (auto &cb : callbacks_) n += cb->released ? 0 : 1;
    return n;
}

// Mode 0 looks a block up, mode 1 stores a copy. The pointer from mode 0 leads into the host's
// copy and lasts as long as the host, since anchors are not removed one by one.
int32_t Host::anchor(int32_t mode, uint64_t key, void **block, size_t size)
{
    if (!block) return HOST_E_RANGE;
    if (mode == 0) {
        auto it = anchors_.find(key);
        if (it == anchors_.end()) return HOST_E_NOTFOUND;
        *block = it->second.data();
        return HOST_OK;
    }
    if (mode != 1 || !*block || size == 0) return HOST_E_RANGE;
    // A repeated store succeeds but changes neither the kept bytes nor *block; the caller needs
    // mode 0 to get the kept copy.
    if (anchors_.count(key)) return HOST_OK;  // the first block stays
    const auto *bytes = static_cast<const uint8_t *>(*block);
    anchors_.emplace(key, std::vector<uint8_t>(bytes, bytes + size));
    return HOST_OK;
}

host_class_object *Host::add_class_object(const std::string &class_name, host_list_id list)
{
    auto obj = std::make_unique<host_class_object>();
    obj->flags = 0;
    obj->list = list;
    auto *raw = obj.get();
    // Adding a name again destroys the earlier object, so pointers to it become invalid.
    class_objects_[class_name] = std::move(obj);
    return raw;
}

host_class_object *Host::find_class_object(const std::string &class_name)
{
    auto it = class_objects_.find(class_name);
    return it == class_objects_.end() ? nullptr : it->second.get();
}

}  // namespace duv
