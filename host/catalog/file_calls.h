// file_calls.h: the system calls the host writes files with, in a table tests
// can change to inject faults, and the atomic file write built on them.
#pragma once

#include "core/put_bytes.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace duv {

// Every call the host makes to write a file, catalog entries and data sets
// alike (SQLite's writes are routed through `pwrite` and `write`). Each entry
// behaves as the POSIX call of its name: -1 and errno on failure.
struct FileCalls {
    int (*open)(const char *path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void *data, size_t size);
    ssize_t (*pwrite)(int fd, const void *data, size_t size, off_t offset);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char *from, const char *to);
    int (*unlink)(const char *path);
};

// The table in use. Tests replace entries and must put them back (or assign
// system_file_calls() to the whole table).
FileCalls &file_calls();
// The real system calls.
const FileCalls &system_file_calls();

// Replaces `target` by `bytes` so that readers see either the old file or the
// new one, never a part: the bytes go to a temporary file in the same folder,
// which is flushed to disk and renamed over the target. On failure the target
// is as it was and the temporary file is gone. HOST_E_IO with storage_error()
// naming the file and the system's reason.
int32_t write_file_atomically(const std::filesystem::path &target, std::string_view bytes);
// The same with the bytes made piecewise by `produce`, which hands them to the
// PutBytes it is given and returns HOST_OK or a failure code of its own (its
// reason is the producer's to record). Large files then never sit whole in
// memory. Either failure leaves the target as it was; bytes the file refused
// give HOST_E_IO with storage_error() saying why, whatever produce returns.
int32_t write_file_atomically_from(const std::filesystem::path &target,
                                   const std::function<int32_t(const PutBytes &put)> &produce);

// Reads a whole file. HOST_E_NOTFOUND when it does not exist, HOST_E_IO when
// it cannot be read; storage_error() names the file. `spare`: capacity to
// leave beyond the bytes read (for parsers that read ahead). Throws
// std::bad_alloc.
int32_t read_whole_file(const std::filesystem::path &file, std::string &out, size_t spare = 0);

}  // namespace duv
