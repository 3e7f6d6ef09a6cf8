// storage_files.cpp: four-level names for entry files given by path.
#include "catalog/storage_files.h"

#include "catalog/libraries.h"
#include "catalog/storage_error.h"
#include "catalog/storage_names.h"
#include "host_types.h"

#include <system_error>

namespace fs = std::filesystem;

namespace duv {
namespace {

// A path part that the host can name: valid and already lower case, since
// the host looks its names up in lower case.
int32_t check_component(const fs::path &file, const std::string &part, NamePart kind)
{
    // "Flow" is a valid name but is refused here, because its lower-case form "flow" would be a
    // different file name.
    if (valid_name(part, kind) && lower_name(part) == part) return HOST_OK;
    return storage_failure(HOST_E_BADNAME, file.string() + ": '" + part + "' cannot be a " + part_label(kind) +
                                               " name (lower-case letters, digits and '_'; " +
                                               std::to_string(max_name_length(kind)) + " at most)");
}

}  // namespace

int32_t name_entry_file(const fs::path &file, std::string &name)
{
    std::error_code ec;
    // Normalizing removes "." and ".." from the text, so the parent folders taken below have real
    // names.
    const fs::path full = fs::absolute(file, ec).lexically_normal();
    if (ec) return storage_failure(HOST_E_NOTFOUND, file.string() + ": " + ec.message());
    std::string type = full.extension().string();
    // extension() keeps its dot: ".slist" becomes "slist". A file without an extension leaves an
    // empty type, which the check below refuses, as it does a stem such as "a.b".
    if (!type.empty()) type.erase(0, 1);
    const std::string entry = full.stem().string();
    const fs::path catalog_folder = full.parent_path();
    const std::string catalog = catalog_folder.filename().string();
    // Names are checked before the folder, so a bad name gives HOST_E_BADNAME even when the folder
    // is missing too.
    if (int32_t rc = check_component(full, type, NamePart::type)) return rc;
    if (int32_t rc = check_component(full, entry, NamePart::entry)) return rc;
    if (int32_t rc = check_component(full, catalog, NamePart::catalog)) return rc;
    if (!fs::is_directory(catalog_folder, ec))
        return storage_failure(HOST_E_NOTFOUND, full.string() + ": no folder " + catalog_folder.string());
    const fs::path library_folder = catalog_folder.parent_path();
    Libraries &table = libraries();
    // Asking first keeps repeated calls for one folder on one library name. A new assignment stays
    // in the process-wide table after this call.
    std::string library = table.name_of(library_folder, false);
    if (library.empty()) {
        library = table.unused_name();
        if (int32_t rc = table.assign(library, library_folder)) return rc;
    }
    // For /work/flows/diag/flow.slist with no libraries assigned yet, this gives
    // "_L1.DIAG.FLOW.SLIST". On any failure `name` keeps its old value.
    name = library + "." + upper_name(catalog) + "." + upper_name(entry) + "." + upper_name(type);
    return HOST_OK;
}

}  // namespace duv
