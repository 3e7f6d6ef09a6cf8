// storage_names.h: the names of libraries, catalogs, entries, data sets and
// columns: what is valid, how operations receive them, and the file names
// they become.
//
// A name is 1 to N ASCII letters, digits and '_', not starting with a digit
// (the rule of host_name_split). Names compare ignoring case and are shown in
// upper case; on disk they are lower case. Since no valid name holds a '.',
// '/' or NUL, no name can lead outside its library's folder; the file-name
// functions check again, so that a caller that skipped validation cannot
// either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace duv {

enum class NamePart { library, catalog, entry, type, member, column };

// Longest valid name of each part: library and type 8, the others 32.
size_t max_name_length(NamePart part);
bool valid_name(std::string_view name, NamePart part);
// "library", "catalog", ...: for error texts.
const char *part_label(NamePart part);

std::string upper_name(std::string_view name);
std::string lower_name(std::string_view name);

// A fixed-width name field: at most `width` bytes, ending early at a NUL;
// leading and trailing blanks do not count. Null gives an empty name.
std::string_view field_name(const char *field, size_t width);
// A counted name argument: HOST_NAME_NUL for NUL-ended; blanks around it do
// not count. False for a null name with a length, or a negative length.
bool counted_name(const char *name, int32_t length, std::string_view &out);
// Fills a fixed-width field with the upper-case name, blank padded.
void put_name_field(char *field, size_t width, std::string_view name);

// The file-system component of a name: lower case. Empty when the name is not
// valid for its part, so that it cannot name anything outside the library.
std::string file_component(std::string_view name, NamePart part);

// LIB.CAT.ENTRY.TYPE, upper case. Split by host_name_split.
struct EntryName {
    std::string library, catalog, entry, type;
    std::string text() const;  // "LIB.CAT.ENTRY.TYPE"
};
// A three- or four-level name; a missing type becomes `default_type`.
// HOST_E_BADNAME for any other form (with storage_error() saying why).
int32_t parse_entry_name(std::string_view name, std::string_view default_type, EntryName &out);
// ENTRY or ENTRY.TYPE, as catalog handles receive them.
int32_t parse_entry_in_catalog(std::string_view name, std::string_view default_type,
                               std::string &entry, std::string &type);

// LIB.MEMBER, upper case; a one-level name is a member of WORK.
struct MemberName {
    std::string library, member;
    std::string text() const;  // "LIB.MEMBER"
};
int32_t parse_member_name(std::string_view name, MemberName &out);

}  // namespace duv
