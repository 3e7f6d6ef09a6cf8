// op_tables.h: the host operation tables handed to modules, built from host_ops.def.
#pragma once

#include "host_types.h"

#include <cstdint>
#include <string>
#include <vector>

// Every operation the host implements is a function in namespace duv::ops with
// the name and signature of its line in host_ops.def. An operation the host
// does not provide gets a fallback that records the call and returns
// HOST_E_UNAVAILABLE (null for handles).
namespace duv::ops {
#define HOST_OP(K, S, R, NAME, PARAMS, ARGS) R NAME PARAMS;
#include "host_ops.def"
#undef HOST_OP
}  // namespace duv::ops

namespace duv {

// The tables as the module sees them: tables()[K][S]. Tests may swap one
// entry to inject a fault and must put it back.
class OpTables {
public:
    OpTables();
    host_op *const *tables() const { return pointers_.data(); }
    host_op get(int table, int slot) const;
    // Replace one slot; returns the previous entry.
    host_op swap(int table, int slot, host_op op);

private:
    std::vector<std::vector<host_op>> slots_;
    std::vector<host_op *> pointers_;
};

// One line per operation, for the documentation and its check.
struct OpInfo {
    int table;
    int slot;
    const char *name;
    const char *result;
    const char *params;
};
const std::vector<OpInfo> &op_catalogue();

// False for a slot holding a fallback (or nothing).
bool is_provided(host_op op);

// Names of the operations that were called but are not provided by this host,
// in call order (cleared by reset).
std::vector<std::string> &unavailable_calls();

}  // namespace duv
