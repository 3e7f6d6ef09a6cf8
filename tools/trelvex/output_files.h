// output_files.h: what the commands share about the files they read and write.
#pragma once

#include "core/removed_on_interrupt.h"

#include <filesystem>
#include <string>

namespace trelvex {

// A file's suffix in lower case (".json", ".png"), by which its form is chosen.
std::string lower_suffix(const std::filesystem::path &path);

// An output written beside its target under a hidden name and renamed over
// it only when whole: a failure, or an interrupt, never leaves half a file.
class PartialOutput {
public:
    explicit PartialOutput(const std::filesystem::path &target);
    // Removes the partial file unless it was committed.
    ~PartialOutput();
    PartialOutput(const PartialOutput &) = delete;
    PartialOutput &operator=(const PartialOutput &) = delete;

    const std::string &path() const { return path_; }
    // Makes the (empty) file now; false with errno set when its folder takes no file.
    bool create();
    // Renames it over the target; false when that fails (it is removed then).
    bool commit();

private:
    std::filesystem::path target_;
    std::string path_;
    duv::RemovedOnInterrupt covered_;
    bool committed_ = false;
};

}  // namespace trelvex
