// unfinished_file.h: what a picture writer does with a file it could not finish.
#pragma once

#include <string>

namespace duv {

// Removes a half-written picture at `path`, so that no broken file stays
// behind. Only a plain file goes: a device such as /dev/full stays.
void remove_unfinished_file(const std::string &path);

}  // namespace duv
