// unfinished_file.cpp: removing a half-written picture, plain files only.
#include "gfx/unfinished_file.h"

#include <sys/stat.h>

#include <cstdio>

namespace duv {

void remove_unfinished_file(const std::string &path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) std::remove(path.c_str());
}

}  // namespace duv
