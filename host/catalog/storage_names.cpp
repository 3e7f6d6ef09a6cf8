// storage_names.cpp: validation, parsing and file names of storage names.
#include "catalog/storage_names.h"

#include "catalog/storage_error.h"
#include "core/op_tables.h"

#include <cstring>

namespace duv {
namespace {

// Plain range tests instead of isalpha(), so the locale has no influence and bytes above 127 are
// simply not letters.
bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Strips only the blank character; a tab stays and makes valid_name() fail. The result views the
// caller's bytes.
std::string_view trim_blanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Why a name part is refused, for the error text.
std::string refusal(std::string_view name, NamePart part)
{
    std::string text = "'" + std::string(name) + "' is not a valid " + part_label(part) + " name";
    // Length is tested first, so a 40-character catalog name is reported as longer than 32 even if
    // it also holds bad characters. An empty name gets the second text.
    if (name.size() > max_name_length(part))
        text += " (longer than " + std::to_string(max_name_length(part)) + " characters)";
    else
        text += " (letters, digits and '_', not starting with a digit)";
    return text;
}

// `out` is written only when the name is valid, and then in upper case.
int32_t check_part(std::string_view name, NamePart part, std::string &out)
{
    if (!valid_name(name, part)) return storage_failure(HOST_E_BADNAME, refusal(name, part));
    out = upper_name(name);
    return HOST_OK;
}

// Makes an owning copy, because field_name() returns a view into the buffer and parse_entry_name()
// passes its local arrays.
std::string field_string(const char *field, size_t width)
{
    return std::string(field_name(field, width));
}

}  // namespace

size_t max_name_length(NamePart part)
{
    switch (part) {
    case NamePart::library:
    case NamePart::type:
        return 8;
    case NamePart::catalog:
    case NamePart::entry:
    case NamePart::member:
    case NamePart::column:
        return 32;
    }
    // Reached only for a value outside the enum; a limit of 0 makes valid_name() refuse every
    // name.
    return 0;
}

const char *part_label(NamePart part)
{
    switch (part) {
    case NamePart::library: return "library";
    case NamePart::catalog: return "catalog";
    case NamePart::entry: return "entry";
    case NamePart::type: return "entry type";
    case NamePart::member: return "data set";
    case NamePart::column: return "column";
    }
    return "storage";
}

bool valid_name(std::string_view name, NamePart part)
{
    if (name.empty() || name.size() > max_name_length(part)) return false;
    // front() needs a non-empty name, which the line above ensures.
    if (ascii_digit(name.front())) return false;
    for (char c : name)
        if (!ascii_letter(c) && !ascii_digit(c) && c != '_') return false;
    return true;
}

// Changes only a to z, whatever the locale; other bytes pass through, so this does not validate.
std::string upper_name(std::string_view name)
{
    std::string out(name);
    for (char &c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string lower_name(std::string_view name)
{
    std::string out(name);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view field_name(const char *field, size_t width)
{
    if (!field) return {};
    // The search stops at `width` because a full field has no NUL: eight letters in a field of 8
    // are all taken, while "WORK" and four blanks give "WORK".
    const void *nul = std::memchr(field, '\0', width);
    const size_t n = nul ? static_cast<size_t>(static_cast<const char *>(nul) - field) : width;
    return trim_blanks(std::string_view(field, n));
}

bool counted_name(const char *name, int32_t length, std::string_view &out)
{
    // The marker is tested before the range check, so it is accepted whatever its numeric value.
    if (length == HOST_NAME_NUL) {
        out = name ? trim_blanks(std::string_view(name)) : std::string_view();
        return true;
    }
    // A null name with length 0 passes and becomes an empty name.
    if (length < 0 || (!name && length > 0)) return false;
    out = trim_blanks(std::string_view(name ? name : "", static_cast<size_t>(length)));
    return true;
}

void put_name_field(char *field, size_t width, std::string_view name)
{
    if (!field) return;
    // The field is blanked before `name` is read, so `name` must not point into it. No NUL is
    // written and longer names are cut: "diag" in a field of 8 becomes "DIAG" and four blanks.
    std::memset(field, ' ', width);
    const std::string upper = upper_name(name.substr(0, width));
    std::memcpy(field, upper.data(), upper.size());
}

std::string file_component(std::string_view name, NamePart part)
{
    if (!valid_name(name, part)) return {};
    return lower_name(name);
}

std::string EntryName::text() const { return library + "." + catalog + "." + entry + "." + type; }

std::string MemberName::text() const { return library + "." + member; }

int32_t parse_entry_name(std::string_view name, std::string_view default_type, EntryName &out)
{
    // The array sizes match max_name_length(): 8 for library and type, 32 for catalog and entry.
    char library[8], catalog[32], entry[32], type[8];
    int32_t levels = 0;
    const int32_t rc = ops::host_name_split(name.data(), static_cast<int32_t>(name.size()), library, catalog,
                                            entry, type, &levels);
    // One- and two-level names are refused here even if the split itself succeeds.
    if (rc != HOST_OK || levels < 3)
        return storage_failure(HOST_E_BADNAME, "'" + std::string(name) +
                                                   "' is not a catalog entry name (LIBRARY.CATALOG.ENTRY.TYPE)");
    // The type buffer is read only when four levels were found. The default type is put in upper
    // case but not validated, unlike in parse_entry_in_catalog().
    EntryName parsed{field_string(library, 8), field_string(catalog, 32), field_string(entry, 32),
                     levels == 4 ? field_string(type, 8) : upper_name(default_type)};
    out = std::move(parsed);
    return HOST_OK;
}

int32_t parse_entry_in_catalog(std::string_view name, std::string_view default_type, std::string &entry,
                               std::string &type)
{
    const size_t dot = name.find('.');
    // Both parts are collected in locals, so the caller's strings stay unchanged unless both are
    // valid.
    std::string e, t;
    if (int32_t rc = check_part(name.substr(0, dot), NamePart::entry, e)) return rc;
    // Only a missing dot selects the default: "FLOW" takes it, while "FLOW." has an empty type and
    // is refused. "A.B.C" gives the type "B.C", refused for its dot.
    const std::string_view given_type = dot == std::string_view::npos ? default_type : name.substr(dot + 1);
    if (int32_t rc = check_part(given_type, NamePart::type, t)) return rc;
    entry = std::move(e);
    type = std::move(t);
    return HOST_OK;
}

int32_t parse_member_name(std::string_view name, MemberName &out)
{
    const size_t dot = name.find('.');
    MemberName parsed;
    if (dot == std::string_view::npos) {
        // "sales" becomes WORK.SALES. This only builds the name; the WORK folder is not made until
        // Libraries::find() is asked for it.
        parsed.library = "WORK";
        if (int32_t rc = check_part(name, NamePart::member, parsed.member)) return rc;
    } else {
        if (int32_t rc = check_part(name.substr(0, dot), NamePart::library, parsed.library)) return rc;
        if (int32_t rc = check_part(name.substr(dot + 1), NamePart::member, parsed.member)) return rc;
    }
    out = std::move(parsed);
    return HOST_OK;
}

}  // namespace duv
