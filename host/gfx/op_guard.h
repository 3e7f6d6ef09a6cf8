// op_guard.h: keeps exceptions from leaving operation functions (private to host/gfx).
#pragma once

#include "host_types.h"

#include <cstdint>
#include <new>
#include <stdexcept>

namespace duv {

// Operations are called through C function pointers, so nothing may be
// thrown out of them. Storage refusals become HOST_E_NOMEM; anything else a
// device throws means it could not do its work (HOST_E_IO).
template <class Body>
int32_t guarded(Body &&body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc &) {
        return HOST_E_NOMEM;
    } catch (const std::length_error &) {
        return HOST_E_NOMEM;
    } catch (...) {
        return HOST_E_IO;
    }
}

// The same for operations that return a handle or a value: `failure` when
// anything is thrown.
template <class Result, class Body>
Result guarded_or(Result failure, Body &&body) noexcept
{
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

}  // namespace duv
