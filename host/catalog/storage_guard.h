// storage_guard.h: keeps exceptions from leaving catalog and data-set operations.
#pragma once

#include "catalog/storage_error.h"
#include "host_types.h"

#include <cstdint>
#include <exception>
#include <new>
#include <string>

namespace duv {

// Operations are called through C function pointers, so nothing may be thrown
// out of them. Refused storage becomes HOST_E_NOMEM; anything else thrown
// (file-system errors) means the storage could not be used: HOST_E_IO. Every
// operation starts with a clean error text.
template <class Body>
int32_t storage_guarded(Body &&body) noexcept
{
    clear_storage_error();
    try {
        return body();
    } catch (const std::bad_alloc &) {
        return storage_failure(HOST_E_NOMEM, "out of memory");
    } catch (const std::exception &error) {
        return storage_failure(HOST_E_IO, error.what());
    } catch (...) {
        return storage_failure(HOST_E_IO, "storage failure");
    }
}

// The same for operations that return a handle: null on any failure.
template <class Handle, class Body>
Handle *storage_guarded_handle(Body &&body) noexcept
{
    Handle *result = nullptr;
    storage_guarded([&]() -> int32_t {
        result = body();
        return result ? HOST_OK : storage_error_code();
    });
    return result;
}

}  // namespace duv
