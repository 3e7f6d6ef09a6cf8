// dataset_failure.h: SQLite's failures as host codes and texts (private to host/dataset).
#pragma once

#include "dataset/dataset.h"

#include <cstdint>

namespace duv {

// Records why a SQLite call on a data set failed and returns the host code:
// HOST_E_FORMAT for a file that is not a database or is damaged, HOST_E_NOMEM
// when SQLite ran out of memory, HOST_E_IO otherwise. `doing` is "cannot
// read", "cannot write", ...
int32_t sqlite_failure(const host_dataset &ds, int rc, const char *doing);

}  // namespace duv
