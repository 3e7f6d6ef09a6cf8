// put_bytes.h: where a writer that makes a file's bytes piecewise hands them on.
#pragma once

#include <functional>
#include <string_view>

namespace duv {

// Takes the next bytes of what is being written; false when they could not be
// taken (a full disk), after which the writer stops and reports the failure.
using PutBytes = std::function<bool(std::string_view bytes)>;

}  // namespace duv
