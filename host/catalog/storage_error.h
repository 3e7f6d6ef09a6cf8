// storage_error.h: the text of the last failure of a catalog or data-set operation.
//
// Operations return only a code (or null); the words that say what went wrong
// ("/work/flows/diag/flow.slist: line 3, column 14: expected ...") are kept
// here for the caller: the command-line tool prints them, tests check them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace duv {

// The last failure's text; empty when the last storage operation succeeded.
const std::string &storage_error();
// The last failure's code (HOST_E_...); 0 after a success.
int32_t storage_error_code();
// Every storage operation starts with this, so a stale text is never shown.
void clear_storage_error() noexcept;

// Records a failure and returns its code, for `return storage_failure(...)`.
// Never throws: when the text cannot be kept, the code still is.
int32_t storage_failure(int32_t code, std::string_view text) noexcept;
// For a write operation's result: when `code` is a failure, the kept text
// also goes to the host's log ("ERROR: ..."), because the host reports failed
// writes itself; the module only sees the code. Returns `code`.
int32_t report_write_failure(int32_t code) noexcept;

}  // namespace duv
