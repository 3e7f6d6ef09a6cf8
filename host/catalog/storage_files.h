// storage_files.h: naming a catalog entry file the user points at (the
// command-line tool's DIAGRAM.slist) by a library the host assigns itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace duv {

// For <folder>/<catalog>/<entry>.<type>: assigns a library to <folder> (or
// reuses one already assigned to it) and gives the entry's four-level name
// ("_L1.DIAG.FLOW.SLIST"). The file need not exist yet; its folder must.
// HOST_E_BADNAME when the parts are not valid names or not in lower case (the
// host could not find them), HOST_E_NOTFOUND when the folder is missing;
// storage_error() says which. Throws std::bad_alloc.
int32_t name_entry_file(const std::filesystem::path &file, std::string &name);

}  // namespace duv
