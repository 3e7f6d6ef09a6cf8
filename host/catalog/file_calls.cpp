// file_calls.cpp: the file system-call table and atomic writes through it.
#include "catalog/file_calls.h"

#include "catalog/storage_error.h"
#include "core/removed_on_interrupt.h"
#include "host_types.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace duv {
namespace {

// Writes files through a replaceable table of system calls and reads them with direct calls, so
// changing the table affects writes only. An atomic write makes a temporary file beside the
// target, lets the producer fill it, flushes and closes it, renames it over the target and then
// flushes the folder. The first failure skips the steps that would publish the file and removes
// the temporary one. The wrapper gives the variadic ::open the fixed three-argument form the table
// needs.
int system_open(const char *path, int flags, mode_t mode) { return ::open(path, flags, mode); }

// The order has to match the members of FileCalls. The compiler would not notice fsync and close
// swapped, as their types are equal.
const FileCalls kSystemCalls = {
    system_open, ::write, ::pwrite, ::fsync, ::close, ::rename, ::unlink,
};

// The error number is a parameter because errno may have been changed by later calls by the time
// the text is built.
std::string reason(const fs::path &file, const char *doing, int error)
{
    return file.string() + ": " + doing + ": " + std::strerror(error);
}

// A temporary file beside the target, created exclusively.
int open_temporary(const fs::path &target, fs::path &temporary)
{
    static unsigned long counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process id separates processes and the counter separates attempts: process 812
        // writing flow.slist first tries .flow.slist.tmp-812-1. Staying in the target's folder
        // keeps the rename within one directory.
        temporary = target.parent_path() / ("." + target.filename().string() + ".tmp-" +
                                            std::to_string(::getpid()) + "-" + std::to_string(++counter));
        const int fd = file_calls().open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another attempt; other errors go back at once with
        // errno intact.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = file_calls().write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so one is supplied; otherwise the message would
            // show a leftover reason.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        // A short write is normal: if 4 of 10 bytes are taken, the next round offers the other 6.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// After the rename the new entry is in place; flushing the folder makes the
// rename itself survive a crash. A failure here does not undo the write.
void flush_folder(const fs::path &folder)
{
    const int fd = file_calls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    file_calls().fsync(fd);
    file_calls().close(fd);
}

}  // namespace

FileCalls &file_calls()
{
    // A changeable copy, which leaves kSystemCalls intact for restoring the table.
    static FileCalls calls = kSystemCalls;
    return calls;
}

const FileCalls &system_file_calls() { return kSystemCalls; }

int32_t write_file_atomically(const fs::path &target, std::string_view bytes)
{
    return write_file_atomically_from(target, [bytes](const PutBytes &put) { return put(bytes) ? HOST_OK : HOST_E_IO; });
}

int32_t write_file_atomically_from(const fs::path &target, const std::function<int32_t(const PutBytes &put)> &produce)
{
    fs::path temporary;
    const int fd = open_temporary(target, temporary);
    if (fd < 0) return storage_failure(HOST_E_IO, reason(target, "cannot write", errno));
    const RemovedOnInterrupt covered(temporary.string());
    // Null means no file step has failed. The first failure sets this and error together, before
    // the cleanup calls can change errno.
    const char *doing = nullptr;
    int error = 0;
    const PutBytes put = [&](std::string_view bytes) {
        // After one refused piece the rest are refused too, even if the producer ignores the
        // result, so no bytes are written after a gap.
        if (doing) return false;
        if (write_all(fd, bytes)) return true;
        doing = "cannot write";
        error = errno;
        return false;
    };
    int32_t produced = HOST_OK;
    try {
        produced = produce(put);
    } catch (...) {
        file_calls().close(fd);
        file_calls().unlink(temporary.c_str());
        throw;
    }
    // Flushing has to precede the rename; otherwise a crash could leave the target's name on a
    // file whose data never reached the disk.
    if (!doing && produced == HOST_OK && file_calls().fsync(fd) != 0) {
        doing = "cannot flush to disk";
        error = errno;
    }
    // The descriptor is closed whatever happened before, but a close error counts only when there
    // is no earlier failure to report.
    if (file_calls().close(fd) != 0 && !doing && produced == HOST_OK) {
        doing = "cannot write";
        error = errno;
    }
    if (!doing && produced == HOST_OK && file_calls().rename(temporary.c_str(), target.c_str()) != 0) {
        doing = "cannot replace the file";
        error = errno;
    }
    if (doing || produced != HOST_OK) {
        file_calls().unlink(temporary.c_str());
        // A file error outranks the producer's code, which may only be a consequence of the
        // refused bytes.
        if (doing) return storage_failure(HOST_E_IO, reason(target, doing, error));
        return produced;
    }
    flush_folder(target.parent_path());
    return HOST_OK;
}

int32_t read_whole_file(const fs::path &file, std::string &out, size_t spare)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return storage_failure(HOST_E_NOTFOUND, file.string() + ": no such entry");
        return storage_failure(HOST_E_IO, reason(file, "cannot read", error));
    }
    struct stat info {};
    // The check uses the open descriptor, so it applies to the very file being read. A folder can
    // be opened read-only and is turned away here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return storage_failure(HOST_E_IO, file.string() + ": cannot read: not a regular file");
    }
    std::string text;
    char buffer[1 << 16];
    try {
        // The size is only a hint for the reservation, as the loop reads until end of file. A
        // 100-byte file with spare 64 reserves at least 164 bytes.
        text.reserve(static_cast<size_t>(info.st_size) + spare);
    } catch (...) {
        ::close(fd);
        throw;
    }
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return storage_failure(HOST_E_IO, reason(file, "cannot read", error));
        }
        if (n == 0) break;
        try {
            text.append(buffer, static_cast<size_t>(n));
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
    ::close(fd);
    // The caller's string is replaced only after a complete read, so a failure leaves it as it
    // was.
    out = std::move(text);
    return HOST_OK;
}

}  // namespace duv
