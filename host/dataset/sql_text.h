// sql_text.h: the host's Latin-1 texts as SQLite's UTF-8 texts and back.
#pragma once

#include <string>
#include <string_view>

namespace duv {

// Every Latin-1 byte string has exactly one UTF-8 form.
std::string to_sql_text(std::string_view latin1);
// UTF-8 written by others may hold characters Latin-1 lacks, or be invalid:
// each such character (or stray byte) becomes '?', so reading never fails.
// Into `out` (its storage is reused).
void from_sql_text(std::string_view utf8, std::string &out);

}  // namespace duv
