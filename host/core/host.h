// host.h: the stand-in application host: its service block, memory pools,
// class registrations, callbacks and anchors.
#pragma once

#include "core/op_tables.h"
#include "core/pool.h"
#include "host_types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct host_registry {
    int id;
};

struct host_cb_handle {
    void (*routine)(void);
    void *module_handle;
    bool released;
};

namespace duv {

// One class registered by a module (a table of callbacks).
struct ClassRegistration {
    std::vector<void *> table;
    void *module_handle = nullptr;
    host_registry *registry = nullptr;
};

class Host {
public:
    Host();
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    // The host that operations called through the tables act on.
    static Host &current();
    static bool exists();

    host_services *services() { return &services_; }
    OpTables &ops() { return ops_; }

    // ---- memory -----------------------------------------------------------
    // Fault injection for every allocation any pool makes: the Nth allocation
    // from now is refused (once), or every allocation from the Nth on.
    void refuse_nth_allocation(long n);
    void refuse_from_nth_allocation(long n);
    void allow_all_allocations();
    // Counts an allocation attempt; false when it must be refused.
    bool take_allocation();
    long allocations() const { return allocations_; }
    Pool &pool1() { return *pool1_; }
    Pool &pool2() { return *pool2_; }
    Pool *create_pool(std::string name);
    void destroy_pool(Pool *pool);
    size_t live_pools() const { return pools_.size(); }

    // ---- classes, callbacks, anchors ---------------------------------------
    int32_t register_class(void *const *table, uint64_t *result, int32_t count,
                           host_registry *registry, void *module_handle);
    const std::vector<ClassRegistration> &registrations() const { return registrations_; }
    // The next registration returns this code instead of succeeding (0: none).
    void refuse_next_registration(int32_t code) { refuse_registration_ = code; }
    void refuse_next_callback(int32_t code) { refuse_callback_ = code; }

    int32_t register_callback(void (*routine)(void), host_registry *registry,
                              void *module_handle, host_cb_handle **handle);
    int32_t release_callback(host_cb_handle *handle);
    const std::vector<std::unique_ptr<host_cb_handle>> &callbacks() const { return callbacks_; }
    size_t live_callbacks() const;

    int32_t anchor(int32_t mode, uint64_t key, void **block, size_t size);
    size_t anchor_count() const { return anchors_.size(); }

    // ---- class objects (found by host_obj_find_class) ------------------------
    host_class_object *add_class_object(const std::string &name, host_list_id list);
    host_class_object *find_class_object(const std::string &name);

    host_registry *registry() { return &registry_; }
    host_registry_holder &thread_holder() { return thread_holder_; }

private:
    OpTables ops_;
    std::vector<uint8_t> used_;
    host_services services_{};
    host_registry registry_{1};
    host_registry_holder thread_holder_{};
    host_registry_holder global_holder_{};

    std::vector<std::unique_ptr<Pool>> pools_;
    Pool *pool1_ = nullptr;
    Pool *pool2_ = nullptr;
    long allocations_ = 0;
    long refuse_at_ = -1;      // absolute allocation number to refuse once
    long refuse_from_ = -1;    // absolute allocation number from which all fail

    std::vector<ClassRegistration> registrations_;
    int32_t refuse_registration_ = 0;
    int32_t refuse_callback_ = 0;
    std::vector<std::unique_ptr<host_cb_handle>> callbacks_;
    std::map<uint64_t, std::vector<uint8_t>> anchors_;
    std::map<std::string, std::unique_ptr<host_class_object>> class_objects_;
};

}  // namespace duv
