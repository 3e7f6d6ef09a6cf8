// libraries.cpp: library assignments and the WORK library's temporary folder.
#include "catalog/libraries.h"

#include "catalog/storage_error.h"
#include "catalog/storage_names.h"
#include "host_types.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace duv {
namespace {

int32_t check_library_name(std::string_view name)
{
    if (valid_name(name, NamePart::library)) return HOST_OK;
    return storage_failure(HOST_E_BADNAME, "'" + std::string(name) +
                                               "' is not a valid library name (at most 8 letters, digits and '_')");
}

// Links, "." and ".." in an existing path are resolved, so two spellings of one folder compare
// equal in name_of(). A file-system error falls back to the plain absolute path, and then to the
// path as given.
fs::path absolute_path(const fs::path &path)
{
    std::error_code ec;
    fs::path full = fs::weakly_canonical(path, ec);
    if (ec) full = fs::absolute(path, ec);
    return ec ? path : full;
}

}  // namespace

Libraries::~Libraries() { remove_work_folder(); }

int32_t Libraries::assign(std::string_view name, const fs::path &folder)
{
    if (int32_t rc = check_library_name(name)) return rc;
    std::error_code ec;
    // With an error code passed in, is_directory() gives false instead of throwing, so a folder
    // that cannot be examined is also reported as not found.
    if (!fs::is_directory(folder, ec))
        return storage_failure(HOST_E_NOTFOUND, "library " + upper_name(name) + ": no folder " + folder.string());
    assigned_[upper_name(name)] = Library{absolute_path(folder), false};
    return HOST_OK;
}

int32_t Libraries::assign_file(std::string_view name, const fs::path &file)
{
    if (int32_t rc = check_library_name(name)) return rc;
    std::error_code ec;
    const fs::path full = absolute_path(file);
    if (!fs::is_directory(full.parent_path(), ec))
        return storage_failure(HOST_E_NOTFOUND, "library " + upper_name(name) + ": no folder " +
                                                    full.parent_path().string());
    // A file that does not exist yet passes this test; an existing one is not opened, so its
    // content is not checked here.
    if (fs::is_directory(full, ec))
        return storage_failure(HOST_E_NOTFOUND, "library " + upper_name(name) + ": " + full.string() +
                                                    " is a folder, not a data set file");
    assigned_[upper_name(name)] = Library{full, true};
    return HOST_OK;
}

// Clearing WORK leaves work_folder_ alone: the next find("WORK") assigns the same folder again.
bool Libraries::clear(std::string_view name) { return assigned_.erase(upper_name(name)) > 0; }

const Library *Libraries::find(std::string_view name)
{
    const std::string key = upper_name(name);
    auto it = assigned_.find(key);
    // The pointer leads into the map. It survives additions of other names, shows the new value
    // after a reassignment, and dangles after clear() of this name or reset().
    if (it != assigned_.end()) return &it->second;
    // Reached only when WORK has no entry, so a folder given to WORK through assign() wins over
    // the temporary one.
    if (key == "WORK") return work_library();
    storage_failure(HOST_E_NOTFOUND, "library " + key + " is not assigned");
    return nullptr;
}

// The map is walked in key order, so when two names share a folder the first in ASCII order wins:
// "DIAG" comes before "_L1".
std::string Libraries::name_of(const fs::path &path, bool single_file) const
{
    const fs::path full = absolute_path(path);
    for (const auto &[name, library] : assigned_)
        if (library.single_file == single_file && library.path == full) return name;
    return {};
}

// Nothing is reserved: until the name is assigned, a second call returns the same one. Numbers
// freed by clear() are used again.
std::string Libraries::unused_name() const
{
    for (int n = 1;; ++n) {
        std::string name = "_L" + std::to_string(n);
        if (!assigned_.count(name)) return name;
    }
}

const Library *Libraries::work_library()
{
    if (!work_folder_.empty()) return &(assigned_["WORK"] = Library{work_folder_, false});
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    // mkdtemp() overwrites the six X in place, so the pattern must be a writable string, and
    // afterwards it holds the real folder name.
    std::string pattern = (base / "duvwork-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        storage_failure(HOST_E_IO, "library WORK: cannot make a temporary folder in " + base.string() + ": " +
                                       std::strerror(errno));
        return nullptr;
    }
    work_folder_ = pattern;
    return &(assigned_["WORK"] = Library{work_folder_, false});
}

// Errors while deleting are dropped because the destructor calls this too. The folder is forgotten
// either way, so a later use of WORK makes a new one.
void Libraries::remove_work_folder() noexcept
{
    if (work_folder_.empty()) return;
    std::error_code ec;
    fs::remove_all(work_folder_, ec);
    work_folder_.clear();
}

void Libraries::reset()
{
    assigned_.clear();
    remove_work_folder();
}

Libraries &libraries()
{
    static Libraries table;
    return table;
}

}  // namespace duv
