// dataset_files.h: naming a data set the user points at by path (the
// command-line tool's PATH.sqlite and PATH.sqlite#MEMBER).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace duv {

// For "PATH.sqlite" or "PATH.sqlite#MEMBER": assigns a library to that one
// file (or reuses one already assigned to it) and gives the data set's
// two-level name ("_L1.FLOW"). The member is MEMBER when given; otherwise the
// file's only table, or else the name of the file without its suffix. The file
// need not exist (output); its folder must. HOST_E_BADNAME when no valid
// member can be chosen (a file holding several tables asks for #MEMBER),
// HOST_E_NOTFOUND when the folder is missing, HOST_E_FORMAT when the file is
// not a SQLite database; storage_error() says which. Throws std::bad_alloc.
int32_t name_dataset_file(std::string_view path_and_member, std::string &name);

}  // namespace duv
