// catalog_ops.cpp: table 4: catalogs and their entries, as modules call them.
#include "catalog/catalog.h"
#include "catalog/storage_error.h"
#include "catalog/storage_guard.h"
#include "core/op_tables.h"
#include "lists/list_store.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

// Implements the catalog operations of table 4 and checks their signatures against host_ops.def at
// compile time; rows with another K pass the assertion, though their names must still be declared.
// Each operation runs inside a storage guard, and the two writes also pass their result through
// report_write_failure(). An entry is reached either through an open handle, whose default type
// fills in a missing one, or by a full name that has to be of type SLIST. Both routes end in a
// file path that the list readers and writers take.
#define HOST_OP(K, S, R, NAME, PARAMS, ARGS) \
    static_assert(K != 4 || std::is_same_v<decltype(duv::ops::NAME), R PARAMS>, #NAME " differs from host_ops.def");
#include "host_ops.def"
#undef HOST_OP

namespace fs = std::filesystem;

namespace duv {
namespace {

int32_t bad_argument(const char *what) { return storage_failure(HOST_E_RANGE, what); }

host_catalog *open_catalog(const char *library8, const char *catalog32, bool create, std::string_view type)
{
    const std::string_view library = field_name(library8, 8);
    const std::string_view catalog = field_name(catalog32, 32);
    fs::path folder;
    // The code is dropped because the caller gets only a pointer; catalog_folder() has already
    // recorded the reason.
    if (catalog_folder(library, catalog, create, folder)) return nullptr;
    // The values follow the member order of host_catalog: library, name, folder, default type. The
    // record holds its own strings, so the caller's name buffers need not outlive the call.
    return catalog_handles().open({upper_name(library), upper_name(catalog), std::move(folder), upper_name(type)});
}

// The file of an entry named through an open catalog handle.
int32_t handle_entry(host_catalog *catalog, const char *entry, int32_t entry_length, std::string_view type,
                     fs::path &file)
{
    // This has to come before catalog->default_type is read, so that a closed handle is refused
    // without being dereferenced.
    if (!catalog_handles().alive(catalog)) return bad_argument("not an open catalog");
    std::string_view name;
    if (!counted_name(entry, entry_length, name)) return bad_argument("bad entry name argument");
    std::string entry_part, type_part;
    // A type given by the caller takes precedence over the handle's. With a handle from
    // host_cat_open(), an empty type therefore means FRAME.
    const std::string_view default_type = type.empty() ? std::string_view(catalog->default_type) : type;
    if (int32_t rc = parse_entry_in_catalog(name, default_type, entry_part, type_part)) return rc;
    file = entry_file(catalog->folder, entry_part, type_part);
    return HOST_OK;
}

// The file of an SLIST entry named by a three- or four-level name.
int32_t slist_entry(const char *name, int32_t name_length, bool create_catalog, fs::path &file)
{
    std::string_view text;
    if (!counted_name(name, name_length, text)) return bad_argument("bad entry name argument");
    EntryName parsed;
    if (int32_t rc = parse_entry_name(text, kSlistType, parsed)) return rc;
    // SLIST is only the default given to the parser, so a name that spells out another type gets
    // this far: A.B.C is accepted as SLIST, while A.B.C.FRAME is refused. Checking before
    // catalog_folder() means a refused name creates no folder.
    if (parsed.type != kSlistType)
        return storage_failure(HOST_E_BADNAME, parsed.text() + " is not an SLIST entry");
    fs::path folder;
    if (int32_t rc = catalog_folder(parsed.library, parsed.catalog, create_catalog, folder)) return rc;
    file = entry_file(folder, parsed.entry, parsed.type);
    return HOST_OK;
}

int32_t read_entry_into(const fs::path &file, host_list_id *out)
{
    // Reading into a local id leaves the caller's variable untouched when the read fails.
    host_list_id id = 0;
    if (int32_t rc = read_list_entry(file, id)) return rc;
    *out = id;
    return HOST_OK;
}

// The description of an entry: its list's character item DESCRIPTION.
int32_t describe_entry(const fs::path &file, char *buf, int32_t capacity)
{
    host_list_id id = 0;
    if (int32_t rc = read_list_entry(file, id)) return rc;
    std::string description;
    // Copying the text can throw. The temporary list lives in the store and has no owning object
    // here, so it is destroyed by hand before the exception goes on to the guard.
    try {
        const ListItem *item = lists().get(id)->find_item("DESCRIPTION");
        // A missing item, or one that is not character, is not an error: the description stays
        // empty and the buffer comes back blank.
        if (item && item->value.kind == ItemKind::character) description = item->value.text;
    } catch (...) {
        lists().destroy(id);
        throw;
    }
    lists().destroy(id);
    const size_t width = static_cast<size_t>(capacity);
    // The result is a blank-padded field without a terminator. With capacity 5, Flow is followed
    // by one blank and Flowchart is cut to Flowc.
    std::memset(buf, ' ', width);
    std::memcpy(buf, description.data(), std::min(width, description.size()));
    return HOST_OK;
}

}  // namespace
}  // namespace duv

namespace duv::ops {

host_catalog *host_cat_open(const char *library8, const char *catalog32)
{
    // With create false, a missing catalog gives a null handle and no folder is made.
    return storage_guarded_handle<host_catalog>(
        [&] { return open_catalog(library8, catalog32, false, kCompositeType); });
}

host_catalog *host_cat_find_or_create(const char *library8, const char *catalog32, const char *type)
{
    return storage_guarded_handle<host_catalog>([&]() -> host_catalog * {
        std::string_view entry_type = field_name(type, 8);
        if (entry_type.empty()) entry_type = kCompositeType;
        // Checked before open_catalog(), which may create the folder, so a bad type leaves no new
        // catalog behind.
        if (!valid_name(entry_type, NamePart::type)) {
            storage_failure(HOST_E_BADNAME, "'" + std::string(entry_type) + "' is not a valid entry type");
            return nullptr;
        }
        return open_catalog(library8, catalog32, true, entry_type);
    });
}

int32_t host_cat_close(host_catalog *catalog)
{
    // Closing a handle twice is reported as a bad argument, because the first close took it out of
    // the live set.
    return storage_guarded([&] { return catalog_handles().close(catalog) ? HOST_OK : bad_argument("not an open catalog"); });
}

int32_t host_cat_entry_info(host_catalog *catalog, const char *entry, int32_t entry_length, const char *type,
                            int32_t kind, char *buf, int32_t capacity)
{
    return storage_guarded([&]() -> int32_t {
        if (kind != 5) return bad_argument("unknown kind of entry information");
        // A negative capacity has to stop here: describe_entry() converts it to size_t, where it
        // would become a huge length.
        if (capacity < 0 || (!buf && capacity > 0)) return bad_argument("bad buffer for entry information");
        fs::path file;
        if (int32_t rc = handle_entry(catalog, entry, entry_length, field_name(type, 8), file)) return rc;
        return describe_entry(file, buf, capacity);
    });
}

int32_t host_cat_read_slist(const char *name, int32_t name_length, host_list_id *out)
{
    return storage_guarded([&]() -> int32_t {
        // Tested before reading, since a list loaded with nowhere to put its id could not be
        // deleted by the caller.
        if (!out) return bad_argument("no place for the list read");
        fs::path file;
        if (int32_t rc = slist_entry(name, name_length, false, file)) return rc;
        return read_entry_into(file, out);
    });
}

int32_t host_cat_write_slist(const char *name, int32_t name_length, host_list *list)
{
    return report_write_failure(storage_guarded([&]() -> int32_t {
        // The liveness test comes first for two reasons: list->id() must not run on a destroyed
        // list, and no catalog should be created for a write that cannot happen.
        if (!lists().alive(list)) return storage_failure(HOST_E_BADLIST, "the list to write does not exist");
        fs::path file;
        // Writing passes true and so creates a missing catalog, while host_cat_read_slist() passes
        // false and reports it.
        if (int32_t rc = slist_entry(name, name_length, true, file)) return rc;
        return write_list_entry(file, list->id());
    }));
}

int32_t host_cat_read_list(host_catalog *catalog, const char *entry, int32_t entry_length, host_list_id *out)
{
    return storage_guarded([&]() -> int32_t {
        if (!out) return bad_argument("no place for the list read");
        fs::path file;
        // The empty type makes handle_entry() use the handle's default type.
        if (int32_t rc = handle_entry(catalog, entry, entry_length, {}, file)) return rc;
        return read_entry_into(file, out);
    });
}

int32_t host_cat_write_list(host_catalog *catalog, const char *entry, int32_t entry_length, host_list *list)
{
    return report_write_failure(storage_guarded([&]() -> int32_t {
        if (!lists().alive(list)) return storage_failure(HOST_E_BADLIST, "the list to write does not exist");
        fs::path file;
        // The folder was settled when the handle was opened, so unlike host_cat_write_slist() this
        // does not create one.
        if (int32_t rc = handle_entry(catalog, entry, entry_length, {}, file)) return rc;
        return write_list_entry(file, list->id());
    }));
}

}  // namespace duv::ops
