// missing.h: the host's missing value and the test readers apply to numbers.
#pragma once

#include "host_types.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace duv {

// The one NaN the host writes for "no value" (HOST_MISSING_BITS).
inline double missing_value()
{
    return std::bit_cast<double>(static_cast<uint64_t>(HOST_MISSING_BITS));
}

// Readers accept any NaN or infinity as missing, not only the host's own bit
// pattern: values computed by others (0/0, overflow) mean "no value" too.
inline bool is_missing(double value)
{
    return !std::isfinite(value);
}

}  // namespace duv
