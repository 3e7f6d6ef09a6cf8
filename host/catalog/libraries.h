// libraries.h: the process-wide table of libraries: names assigned to folders
// (or to one SQLite file) where catalogs and data sets live.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace duv {

struct Library {
    std::filesystem::path path;  // absolute: the folder, or the one SQLite file
    bool single_file = false;    // true: the library is one SQLite file, its data sets its tables
};

// Library names follow the storage name rule (at most 8 characters; compared
// ignoring case). "WORK" is assigned on first use to a temporary folder of
// this process, removed again by reset() and at exit. Not thread-safe: the
// host runs on one thread.
class Libraries {
public:
    Libraries() = default;
    ~Libraries();
    Libraries(const Libraries &) = delete;
    Libraries &operator=(const Libraries &) = delete;

    // Assigns a name to an existing folder (replacing an earlier assignment).
    // HOST_E_BADNAME for a bad name, HOST_E_NOTFOUND when the folder does not
    // exist; storage_error() says which.
    int32_t assign(std::string_view name, const std::filesystem::path &folder);
    // Assigns a name to one SQLite file (it need not exist yet; its folder must).
    int32_t assign_file(std::string_view name, const std::filesystem::path &file);
    // Forgets an assignment; false when the name was not assigned.
    bool clear(std::string_view name);

    // The library of that name, or null (storage_error() says why). WORK's
    // folder is made here on first use. Throws std::bad_alloc.
    const Library *find(std::string_view name);
    // A name assigned to exactly this folder or file (same kind), or empty.
    std::string name_of(const std::filesystem::path &path, bool single_file) const;
    // A name no library has yet, for libraries the host assigns itself.
    std::string unused_name() const;

    // Forgets every assignment and removes WORK's temporary folder.
    void reset();

private:
    const Library *work_library();
    void remove_work_folder() noexcept;

    std::map<std::string, Library> assigned_;  // upper-case name -> library
    std::filesystem::path work_folder_;        // the temporary folder made for WORK, if any
};

Libraries &libraries();

}  // namespace duv
