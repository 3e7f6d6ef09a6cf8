// pdf_file.h: a PDF file written front to back: numbered objects at recorded offsets, deflated streams, the cross-reference table.
#pragma once

#include "gfx/buffered_file.h"
#include "gfx/deflater.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace duv {

// Objects are numbered from 1 in the order reserve() hands the numbers out
// and may be written in any order; end_file() lists where each one starts.
// Pieces are appended to text() (written() after each); a piece that could
// not be made calls fail(), and close() then removes the file.
class PdfFile {
public:
    // Creates the file and writes the header. False when it cannot be opened.
    bool open(const std::string &path);

    std::string &text() { return file_.text(); }
    void written() { file_.written(); }
    uint64_t offset() const { return file_.offset(); }
    void fail() { file_.fail(); }

    // A new object number. Throws std::bad_alloc.
    int32_t reserve();
    // Starts object `number` at the end of the file: "N 0 obj".
    void begin_object(int32_t number);
    void end_object();
    // Object `number`: a stream of `data` deflated with `deflater`, its
    // dictionary holding `entries` (written as given) besides the length
    // and the filter. Throws std::bad_alloc.
    void stream_object(int32_t number, std::string_view entries, std::string_view data, Deflater &deflater);
    // Object `number`: a stream of data deflated already.
    void deflated_object(int32_t number, std::string_view entries, std::string_view deflated);

    // The cross-reference table and the trailer naming object `root` as the
    // catalog. An object reserved and never written fails the file.
    void end_file(int32_t root);
    // True when the whole file reached the disk; otherwise it is removed.
    bool close() { return file_.close(); }

private:
    BufferedFile file_;
    std::vector<uint64_t> offsets_;  // by object number - 1; 0: not written yet
    std::string scratch_;
};

// "N 0 R", a reference to object `number`, appended to `out`.
void append_reference(std::string &out, int32_t number);

}  // namespace duv
