// buffered_file.h: a file written through a large buffer in blocks, kept only when written whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace duv {

// Callers append to text() and call written() after each piece; full blocks
// go to the file. Once a write fails nothing more is written and close()
// says so, removing the file: no half-written picture stays behind.
class BufferedFile {
public:
    BufferedFile() = default;
    BufferedFile(const BufferedFile &) = delete;
    BufferedFile &operator=(const BufferedFile &) = delete;
    ~BufferedFile();

    // Creates (or empties) the file. False when it cannot be opened.
    bool open(const std::string &path);
    bool is_open() const { return file_ != nullptr; }

    std::string &text() { return buffer_; }
    // Sends the buffer on once it holds a block.
    void written()
    {
        if (buffer_.size() >= kBlock) send();
    }
    // Bytes from the start of the file to the end of text().
    uint64_t offset() const { return sent_ + buffer_.size(); }
    // Marks the file as not written whole (a piece could not be made).
    void fail() { failed_ = true; }
    bool failed() const { return failed_; }
    // Writes the rest and closes. True when every byte reached the file;
    // otherwise the file is removed.
    bool close();

private:
    static constexpr size_t kBlock = size_t{1} << 18;

    void send();

    std::FILE *file_ = nullptr;
    std::string path_;
    std::string buffer_;
    uint64_t sent_ = 0;
    bool failed_ = false;
};

}  // namespace duv
