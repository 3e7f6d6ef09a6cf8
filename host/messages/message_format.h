// message_format.h: putting method arguments into a message text (%1 .. %9, %%).
#pragma once

#include "host_types.h"

#include <span>
#include <string>
#include <string_view>

namespace duv {

// The text of one argument as it appears in a message:
//   HOST_T_CHAR  its `length` bytes of `text`, trailing blanks kept; a null
//                text or a negative length gives nothing;
//   HOST_T_NUM   the number in its shortest form ("7", "2.5", "-0.125");
//                the host's missing value (any NaN or infinity) is ".";
//   other kinds  nothing (a list id means nothing to a reader).
std::string argument_text(const host_arg &arg);

// Replace %1 .. %9 in `pattern` by the arguments in order (a missing argument
// gives nothing; an argument that gives nothing between two blanks takes one
// of them with it) and "%%" by "%". A "%" before anything else stays as it is.
// May throw std::bad_alloc.
std::string format_message(std::string_view pattern, std::span<const host_arg> args);

}  // namespace duv
