// buffered_file.cpp: the block-buffered file of the picture writers.
#include "gfx/buffered_file.h"

#include "gfx/unfinished_file.h"

namespace duv {

BufferedFile::~BufferedFile()
{
    if (file_) std::fclose(file_);
}

bool BufferedFile::open(const std::string &path)
{
    path_ = path;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    // The blocks are already large; stdio's own buffer would only copy them.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    buffer_.reserve(kBlock + kBlock / 4);
    return true;
}

void BufferedFile::send()
{
    if (!failed_ && file_ && !buffer_.empty())
        failed_ = std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size();
    sent_ += buffer_.size();
    buffer_.clear();
}

bool BufferedFile::close()
{
    if (!file_) return false;
    send();
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (closed && !failed_) return true;
    remove_unfinished_file(path_);
    return false;
}

}  // namespace duv
