// list_json.h: the JSON form of a host list, as stored on disk and shown by the CLI.
//
// A list whose items all have names, no two alike (ignoring case and trailing
// blanks), is a JSON object with one member per item, in order. Any other
// list is an array of [name, value] pairs, in order, the name null for an
// unnamed item; the empty list is {}. Values: a number is a JSON number
// written so it reads back bit for bit, the missing value (any NaN or
// infinity) is null; a text is a string, its bytes taken as Latin-1
// characters; a sub-list is a nested list by the same rule; pointer and
// reference items are not written. A sub-list item whose id names no live
// list (0, or a deleted list) is written as null.
//
// Reading accepts the same forms plus true/false (as 1/0); JSON null reads as
// the missing value. Every list read is a new list in the store.
#pragma once

#include "core/put_bytes.h"
#include "host_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace duv {

// Deepest nesting of lists, counting the outermost as 1, in either direction.
inline constexpr size_t kMaxListDepth = 256;

// Writes list `id` (and its sub-lists) as JSON into `out`; pretty: 2-space
// indentation. Returns 0, or HOST_E_BADLIST (id names no live list),
// HOST_E_FORMAT (a list that contains itself, or nesting deeper than
// kMaxListDepth) or HOST_E_NOMEM, with `error` saying what; `out` is then left
// as it was.
int32_t list_to_json(host_list_id id, std::string &out, std::string &error, bool pretty = false);
// The same, the text handed to `put` piecewise as it is made (a file being
// written): HOST_E_IO, with nothing more put, once put refuses bytes. On any
// failure what was put before is to be thrown away.
int32_t list_to_json(host_list_id id, const PutBytes &put, std::string &error, bool pretty);

// Reads a list from JSON into new lists of the store; `out` receives the id of
// the outermost. Returns 0, or HOST_E_FORMAT (with `error` saying what and
// where, e.g. "line 3, column 14: expected a string or null as item name") or
// HOST_E_NOMEM. A failed read deletes every list it created and leaves `out`
// as it was.
int32_t list_from_json(std::string_view text, host_list_id &out, std::string &error);

// A short wording of a JSON parser error (a simdjson error code), for
// messages about any JSON the host or its tools read.
const char *json_problem(int error);

// Spare bytes a text needs beyond its end to be read where it lies: the
// parser reads ahead in blocks. Readers of large files reserve them.
inline constexpr size_t kJsonReadAhead = 64;
// The same read, without copying the text first when it has kJsonReadAhead
// bytes of spare capacity (otherwise it is copied, as above).
int32_t list_from_json_text(const std::string &text, host_list_id &out, std::string &error);

}  // namespace duv
