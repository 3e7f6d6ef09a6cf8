// svg_writer.h: the pieces of SVG text (numbers, colours, escaped text, base64) and the buffered file they go to.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace duv {

// Appenders: each adds to the end of `out` and may throw std::bad_alloc.

// An integer in decimal.
void append_int(std::string &out, int64_t value);
// A number rounded to hundredths, written without needless decimals
// ("12", "12.5", "-0.25"; never "-0").
void append_number(std::string &out, double value);
// "#rgb" when each channel repeats its digit, else "#rrggbb"; 0xRRGGBB.
void append_color(std::string &out, uint32_t rgb);
// UTF-8 text with &, <, > and " as entities, for content and attributes.
void append_escaped(std::string &out, std::string_view utf8);
// Bytes in base64 (data URIs).
void append_base64(std::string &out, std::string_view bytes);

// A file written through a large buffer: callers append to text() and call
// written() after each piece; full blocks go to the file. Once a write fails
// nothing more is written and close() says so.
class SvgFile {
public:
    SvgFile() = default;
    SvgFile(const SvgFile &) = delete;
    SvgFile &operator=(const SvgFile &) = delete;
    ~SvgFile();

    // Creates (or empties) the file. False when it cannot be opened.
    bool open(const std::string &path);
    bool is_open() const { return file_ != nullptr; }

    std::string &text() { return buffer_; }
    // Sends the buffer on once it holds a block.
    void written()
    {
        if (buffer_.size() >= kBlock) send();
    }
    // Marks the file as not written whole (a piece could not be made).
    void fail() { failed_ = true; }
    // Writes the rest and closes. True when every byte reached the file;
    // otherwise the file is removed, so no half-written file stays.
    bool close();

private:
    static constexpr size_t kBlock = size_t{1} << 18;

    void send();

    std::FILE *file_ = nullptr;
    std::string path_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace duv
