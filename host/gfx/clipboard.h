// clipboard.h: the host's clipboard of text lines, read line by line by the host_clip_* operations.
//
// Operations (clipboard_ops.cpp, table 8):
//   host_clip_open       starts reading from the first line: 1 when the
//                        clipboard holds text (at least one line, even an
//                        empty one), else 0.
//   host_clip_next_line  the next line: copies at most `capacity` bytes of it
//                        into buf (buf may be null when capacity is 0) and
//                        returns the line's whole length, so a caller can
//                        measure first and copy later; -1 after the last line
//                        or when no reading was opened. HOST_E_RANGE for a
//                        negative capacity or a null buf with capacity > 0.
//   host_clip_close      ends the reading; host_clip_abort ends it too (the
//                        clipboard keeps its text either way).
//   host_clip_put        replaces the clipboard by the text; '\n', "\r\n" or
//                        NUL separate its lines (one at the very end opens no
//                        empty line; an empty text empties the clipboard).
//                        HOST_E_RANGE for a null text with a positive length
//                        or a negative length.
// Lines are bytes (Latin-1), without their line ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace duv {

class Clipboard {
public:
    // Replace the text (lines split as host_clip_put does); may throw std::bad_alloc.
    void set_text(std::string_view text);
    void set_lines(std::vector<std::string> lines);
    void clear();
    bool has_text() const { return !lines_.empty(); }
    const std::vector<std::string> &lines() const { return lines_; }

    // The reading the operations do.
    bool open();
    // The next line, or null after the last / without an open reading.
    const std::string *next_line();
    void close() { reading_ = false; }

private:
    std::vector<std::string> lines_;
    size_t next_ = 0;
    bool reading_ = false;
};

// The process-wide clipboard.
Clipboard &clipboard();

}  // namespace duv
