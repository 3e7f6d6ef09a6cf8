// clipboard.cpp: the clipboard's lines and the line-by-line reading.
#include "gfx/clipboard.h"

#include <utility>

namespace duv {

void Clipboard::set_text(std::string_view text)
{
    std::vector<std::string> lines;
    if (!text.empty()) {
        // A line end closes its line; it does not open an empty one after it.
        if (text.back() == '\n' || text.back() == '\0') text.remove_suffix(1);
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != '\n' && text[i] != '\0') continue;
            size_t end = i;
            if (end > start && text[end - 1] == '\r' && (i == text.size() || text[i] == '\n')) --end;
            lines.emplace_back(text.substr(start, end - start));
            start = i + 1;
        }
    }
    set_lines(std::move(lines));
}

void Clipboard::set_lines(std::vector<std::string> lines)
{
    lines_ = std::move(lines);
    next_ = 0;
    reading_ = false;
}

void Clipboard::clear()
{
    set_lines({});
}

bool Clipboard::open()
{
    next_ = 0;
    reading_ = true;
    return has_text();
}

const std::string *Clipboard::next_line()
{
    if (!reading_ || next_ >= lines_.size()) return nullptr;
    return &lines_[next_++];
}

Clipboard &clipboard()
{
    static auto *board = new Clipboard;
    return *board;
}

}  // namespace duv
