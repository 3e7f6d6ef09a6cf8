// op_tables.cpp: builds the operation tables and the fallbacks for operations not yet provided.
#include "core/op_tables.h"

#include <type_traits>

namespace duv {

std::vector<std::string> &unavailable_calls()
{
    static std::vector<std::string> calls;
    return calls;
}

namespace {
template <class R>
R unavailable(const char *name)
{
    try {
        unavailable_calls().emplace_back(name);
    } catch (...) {
    }
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_pointer_v<R>)
        return nullptr;
    else
        return static_cast<R>(HOST_E_UNAVAILABLE);
}
}  // namespace

}  // namespace duv

// Each family defines the operations it provides in namespace duv::ops. The
// declarations here are weak, so an operation no family defines has a null
// address and its slot gets the fallback, which records the call and fails.
namespace duv::ops {
#define HOST_OP(K, S, R, NAME, PARAMS, ARGS) __attribute__((weak)) R NAME PARAMS;
#include "host_ops.def"
#undef HOST_OP
}  // namespace duv::ops

namespace duv::fallback {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define HOST_OP(K, S, R, NAME, PARAMS, ARGS) \
    R NAME PARAMS { return duv::unavailable<R>(#NAME); }
#include "host_ops.def"
#undef HOST_OP
#pragma GCC diagnostic pop
}  // namespace duv::fallback

namespace duv {

OpTables::OpTables() : slots_(HOST_TABLE_COUNT), pointers_(HOST_TABLE_COUNT, nullptr)
{
#define HOST_OP(K, S, R, NAME, PARAMS, ARGS)                                          \
    if (slots_[K].size() <= static_cast<size_t>(S)) slots_[K].resize(S + 1, nullptr); \
    slots_[K][S] = &duv::ops::NAME ? reinterpret_cast<host_op>(&duv::ops::NAME)        \
                                   : reinterpret_cast<host_op>(&duv::fallback::NAME);
#include "host_ops.def"
#undef HOST_OP
    for (size_t k = 0; k < slots_.size(); ++k)
        pointers_[k] = slots_[k].empty() ? nullptr : slots_[k].data();
}

host_op OpTables::get(int table, int slot) const
{
    if (table < 0 || table >= HOST_TABLE_COUNT) return nullptr;
    const auto &t = slots_[table];
    if (slot < 0 || static_cast<size_t>(slot) >= t.size()) return nullptr;
    return t[slot];
}

host_op OpTables::swap(int table, int slot, host_op op)
{
    host_op previous = get(table, slot);
    if (previous) slots_[table][slot] = op;
    return previous;
}

bool is_provided(host_op op)
{
    if (!op) return false;
#define HOST_OP(K, S, R, NAME, PARAMS, ARGS) \
    if (op == reinterpret_cast<host_op>(&duv::fallback::NAME)) return false;
#include "host_ops.def"
#undef HOST_OP
    return true;
}

const std::vector<OpInfo> &op_catalogue()
{
    static const std::vector<OpInfo> ops = {
#define HOST_OP(K, S, R, NAME, PARAMS, ARGS) {K, S, #NAME, #R, #PARAMS},
#include "host_ops.def"
#undef HOST_OP
    };
    return ops;
}

}  // namespace duv
