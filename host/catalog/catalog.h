// catalog.h: catalogs (sub-folders of a library) and their entries (files
// holding a host list as JSON), as the catalog operations and host code use them.
#pragma once

#include "catalog/storage_names.h"
#include "host_types.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

// An open catalog (the record behind the C header's opaque host_catalog).
struct host_catalog {
    std::string library;               // upper case
    std::string name;                  // upper case
    std::filesystem::path folder;      // <library folder>/<name in lower case>
    std::string default_type;          // type of entries named without one
};

namespace duv {

// The default type of composite entries opened through host_cat_open.
inline constexpr std::string_view kCompositeType = "FRAME";
inline constexpr std::string_view kSlistType = "SLIST";

// The folder of catalog CAT of library LIB; `create` makes it when missing.
// HOST_E_NOTFOUND (library unassigned or a single data-set file, catalog
// missing), HOST_E_BADNAME, HOST_E_IO. Throws std::bad_alloc.
int32_t catalog_folder(std::string_view library, std::string_view catalog, bool create,
                       std::filesystem::path &out);
// The file of an entry in a catalog folder: <folder>/<entry>.<type>, lower case.
// Empty when a name is not valid.
std::filesystem::path entry_file(const std::filesystem::path &catalog_folder, std::string_view entry,
                                 std::string_view type);

// Reads an entry file into a new list. HOST_E_NOTFOUND, HOST_E_IO,
// HOST_E_FORMAT (with the file, line and column in storage_error()).
int32_t read_list_entry(const std::filesystem::path &file, host_list_id &out);
// Writes a list (pretty-printed JSON) over an entry file, atomically.
int32_t write_list_entry(const std::filesystem::path &file, host_list_id list);

// The open catalog handles; a handle not in the set is refused.
class CatalogHandles {
public:
    host_catalog *open(host_catalog record);  // throws std::bad_alloc
    bool alive(const host_catalog *catalog) const { return catalog && live_.count(const_cast<host_catalog *>(catalog)) != 0; }
    bool close(host_catalog *catalog);
    size_t size() const { return live_.size(); }
    void reset();
    ~CatalogHandles() { reset(); }

private:
    std::unordered_set<host_catalog *> live_;
};

CatalogHandles &catalog_handles();

}  // namespace duv
