// output_files.cpp: suffixes, and outputs written whole or not at all.
#include "output_files.h"

#include <cctype>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace trelvex {

namespace fs = std::filesystem;

// Gives lower-case suffixes and writes outputs through a partial file. PartialOutput fixes that
// file's name when built; create makes it, the caller fills it through path(), and commit renames
// it over the target. The destructor removes it unless the rename succeeded.
std::string lower_suffix(const fs::path &path)
{
    std::string s = path.extension().string();
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

namespace {

std::string partial_path_of(const fs::path &target)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Staying in the target's folder keeps the rename within one directory, and the process id
    // keeps two runs apart.
    return (folder / (".trelvex-" + std::to_string(::getpid()) + "-" + target.filename().string())).string();
}

}  // namespace

PartialOutput::PartialOutput(const fs::path &target)
    : target_(target), path_(partial_path_of(target)), covered_(path_)
{
}

PartialOutput::~PartialOutput()
{
    if (committed_) return;
    std::error_code ec;
    fs::remove(path_, ec);
}

bool PartialOutput::create()
{
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool PartialOutput::commit()
{
    std::error_code ec;
    fs::rename(path_, target_, ec);
    committed_ = !ec;
    return committed_;
}

}  // namespace trelvex
