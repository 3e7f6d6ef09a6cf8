// catalog.cpp: catalog folders, entry files and the open-catalog handles.
#include "catalog/catalog.h"

#include "catalog/file_calls.h"
#include "catalog/libraries.h"
#include "catalog/storage_error.h"
#include "lists/list_json.h"
#include "lists/list_store.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace duv {

// Turns catalog and entry names into paths, moves host lists between those paths and JSON text,
// and keeps the set of open catalog handles. catalog_folder() finds the library's folder and the
// catalog inside it, entry_file() adds the file name, and the read and write functions work on the
// resulting path. The set owns the handles: close() looks a pointer up before using it, and
// reset() deletes those still open.
int32_t catalog_folder(std::string_view library, std::string_view catalog, bool create, fs::path &out)
{
    const std::string lib_part = file_component(library, NamePart::library);
    const std::string cat_part = file_component(catalog, NamePart::catalog);
    if (lib_part.empty() || cat_part.empty())
        return storage_failure(HOST_E_BADNAME, "'" + std::string(library) + "." + std::string(catalog) +
                                                   "' is not a valid catalog name");
    const Library *found = libraries().find(library);
    // A failed find() returns only null, so the code comes from the storage error record.
    if (!found) return storage_error_code();
    if (found->single_file)
        return storage_failure(HOST_E_NOTFOUND, "library " + upper_name(library) +
                                                    " is a data set file and holds no catalogs");
    fs::path folder = found->path / cat_part;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) {
        out = std::move(folder);
        return HOST_OK;
    }
    const std::string shown = upper_name(library) + "." + upper_name(catalog);
    if (!create) return storage_failure(HOST_E_NOTFOUND, "catalog " + shown + " does not exist (" + folder.string() + ")");
    // EEXIST is accepted because another process may have made the folder since the check above.
    // mkdir makes one level only, so a missing library folder fails here.
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        return storage_failure(HOST_E_IO, folder.string() + ": cannot make catalog " + shown + ": " +
                                                    std::strerror(errno));
    out = std::move(folder);
    return HOST_OK;
}

fs::path entry_file(const fs::path &catalog_folder, std::string_view entry, std::string_view type)
{
    const std::string entry_part = file_component(entry, NamePart::entry);
    const std::string type_part = file_component(type, NamePart::type);
    // An invalid name gives an empty path and records no error, so callers have to check names or
    // test the result.
    if (entry_part.empty() || type_part.empty()) return {};
    return catalog_folder / (entry_part + "." + type_part);
}

int32_t read_list_entry(const fs::path &file, host_list_id &out)
{
    std::string text;
    if (int32_t rc = read_whole_file(file, text, kJsonReadAhead)) return rc;
    std::string error;
    host_list_id id = 0;
    if (int32_t rc = list_from_json_text(text, id, error)) {
        // Running out of memory keeps its own code; other parser failures become HOST_E_FORMAT,
        // since they concern the file's content.
        if (rc == HOST_E_NOMEM) return storage_failure(rc, file.string() + ": " + error);
        return storage_failure(HOST_E_FORMAT, file.string() + ": " + error);
    }
    out = id;
    return HOST_OK;
}

int32_t write_list_entry(const fs::path &file, host_list_id list)
{
    std::string error;
    // The list is streamed piece by piece into the temporary file, so its JSON text is not first
    // gathered in one string here.
    const int32_t rc = write_file_atomically_from(file, [&](const PutBytes &put) {
        if (int32_t written = list_to_json(list, put, error, true)) return written;
        return put("\n") ? HOST_OK : HOST_E_IO;
    });
    // Bytes the file refused are reported by the atomic write; the list's own faults here.
    if (rc != HOST_OK && rc != HOST_E_IO) return storage_failure(rc, file.string() + ": cannot write: " + error);
    return rc;
}

host_catalog *CatalogHandles::open(host_catalog record)
{
    // The unique_ptr holds the record until the insert has succeeded; if the insert throws, the
    // record is freed and no handle gets out.
    auto handle = std::make_unique<host_catalog>(std::move(record));
    live_.insert(handle.get());
    return handle.release();
}

bool CatalogHandles::close(host_catalog *catalog)
{
    // Erasing by pointer value comes before any dereference, so a null, unknown or already closed
    // handle just gives false.
    if (!live_.erase(catalog)) return false;
    delete catalog;
    return true;
}

void CatalogHandles::reset()
{
    for (host_catalog *catalog : live_) delete catalog;
    live_.clear();
}

CatalogHandles &catalog_handles()
{
    static CatalogHandles handles;
    return handles;
}

}  // namespace duv
