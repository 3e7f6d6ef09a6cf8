/* host_ops.h: the module's chief header: the host operation table and its
 * stubs.
 *
 * The module reaches its host only through the host_services block handed to
 * mcn_main. Each operation lives in table K, slot S (host_ops.def lists them
 * all with their contracts); the stub of an operation marks table K as used
 * and calls through the table. Names are host_FAMILY_VERB.
 */
#ifndef TRELVEX_HOST_OPS_H
#define TRELVEX_HOST_OPS_H

#include "host_types.h"

/* The service block and module handle kept by mcn_main for the life of the
 * process. */
extern host_services *pfd_host;
extern void *pfd_module_handle;

/* Function pointer types: host_list_get_num_fn and so on. */
#define HOST_OP(K, S, R, NAME, PARAMS, ARGS) typedef R(*NAME##_fn) PARAMS;
#include "host_ops.def"
#undef HOST_OP

/* Table and slot of each operation, as constants: NAME##_table, NAME##_slot. */
#define HOST_OP(K, S, R, NAME, PARAMS, ARGS) \
    enum { NAME##_table = K, NAME##_slot = S };
#include "host_ops.def"
#undef HOST_OP

#ifdef PFD_MODULE_BUILD
/* The stubs. */
#define HOST_OP(K, S, R, NAME, PARAMS, ARGS)                  \
    static inline R NAME PARAMS                               \
    {                                                         \
        pfd_host->used[K] = 1;                                \
        return ((NAME##_fn)pfd_host->tables[K][S]) ARGS;      \
    }
#include "host_ops.def"
#undef HOST_OP
#endif

#endif
