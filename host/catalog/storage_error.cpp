// storage_error.cpp: keeps the last storage failure and logs failed writes.
#include "catalog/storage_error.h"

#include "host_types.h"
#include "messages/message_center.h"

#include <new>

namespace duv {
namespace {

struct LastFailure {
    int32_t code = 0;
    std::string text;
};

LastFailure &last()
{
    static LastFailure failure;
    return failure;
}

}  // namespace

const std::string &storage_error() { return last().text; }

int32_t storage_error_code() { return last().code; }

void clear_storage_error() noexcept
{
    last().code = 0;
    last().text.clear();
}

int32_t storage_failure(int32_t code, std::string_view text) noexcept
{
    last().code = code;
    try {
        last().text.assign(text);
    } catch (const std::bad_alloc &) {
        last().text.clear();
    }
    return code;
}

int32_t report_write_failure(int32_t code) noexcept
{
    if (code == HOST_OK) return code;
    try {
        messages().write_log("ERROR: " + (last().text.empty() ? std::string("a storage write failed") : last().text));
    } catch (...) {
        // The code and the kept text still tell the caller.
    }
    return code;
}

}  // namespace duv
