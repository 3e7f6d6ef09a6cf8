// text_entry.cpp: the host's text-entry record and the edits each key class makes to its buffer.
#include "gfx/text_entry.h"

#include <algorithm>
#include <cstring>

namespace duv {

namespace {

// Keeps one record describing a widget's own text buffer and edits that buffer in place as keys
// arrive. A widget becomes owner through record_for and then fills in the buffer fields; apply_key
// notes each key in the record, and edits only if the key comes from the owner and the offsets are
// consistent. The edits work on byte offsets and keep 0 <= caret <= length <= capacity, so nothing
// is allocated and the buffer never grows past its capacity.
char *at(host_text_entry &r, int32_t offset) { return r.buffer + offset; }

}  // namespace

void TextEntry::reset()
{
    record_ = host_text_entry{};
    record_.insert_mode = 1;
    record_.line_end = '\n';
    owner_ = nullptr;
}

host_text_entry *TextEntry::record_for(const void *widget)
{
    // While a buffer is set, other widgets get the same record but ownership stays put.
    if (!record_.buffer) owner_ = widget;
    return &record_;
}

void TextEntry::forget(const void *widget)
{
    // A widget that is not the owner must not disturb another's editing session.
    if (owner_ != widget) return;
    record_.buffer = nullptr;
    record_.length = record_.capacity = record_.caret = 0;
    owner_ = nullptr;
}

bool TextEntry::editable() const
{
    const host_text_entry &r = record_;
    // The checks chain into 0 <= caret <= length <= capacity, which the memory moves below rely
    // on. They run for each key because the widget can change the record in between.
    return r.buffer && r.length >= 0 && r.capacity >= r.length && r.caret >= 0 && r.caret <= r.length;
}

int32_t TextEntry::line_start(int32_t offset) const
{
    while (offset > 0 && record_.buffer[offset - 1] != kLineSeparator) --offset;
    return offset;
}

int32_t TextEntry::line_end(int32_t offset) const
{
    while (offset < record_.length && record_.buffer[offset] != kLineSeparator) ++offset;
    return offset;
}

void TextEntry::erase(int32_t from, int32_t to)
{
    host_text_entry &r = record_;
    if (from >= to) return;
    // Closes the gap with memmove because the ranges may overlap. Erasing [2, 4) moves a caret at
    // 5 to 3, and one at 3 to 2.
    std::memmove(at(r, from), at(r, to), static_cast<size_t>(r.length - to));
    const int32_t removed = to - from;
    r.length -= removed;
    if (r.caret >= to)
        r.caret -= removed;
    else if (r.caret > from)
        r.caret = from;
}

void TextEntry::insert_characters(std::string_view bytes)
{
    host_text_entry &r = record_;
    const int32_t count = static_cast<int32_t>(bytes.size());
    // Overwriting replaces characters of the caret line only, never a separator.
    const int32_t replaced = r.insert_mode ? 0 : std::min(count, line_end(r.caret) - r.caret);
    // Never negative, as replaced is at most count. Overwriting with 3 bytes when 2 remain on the
    // line replaces 2 and grows the text by 1.
    const int32_t growth = count - replaced;
    // Comparing with the free space avoids a sum that could overflow; on refusal the buffer and
    // caret stay unchanged.
    if (growth > r.capacity - r.length) return;
    // The tail must move before the new bytes are copied over its old place.
    std::memmove(at(r, r.caret + count), at(r, r.caret + replaced), static_cast<size_t>(r.length - r.caret - replaced));
    std::memcpy(at(r, r.caret), bytes.data(), bytes.size());
    r.length += growth;
    r.caret += count;
}

void TextEntry::insert_separator()
{
    host_text_entry &r = record_;
    if (r.length >= r.capacity) return;
    std::memmove(at(r, r.caret + 1), at(r, r.caret), static_cast<size_t>(r.length - r.caret));
    *at(r, r.caret) = kLineSeparator;
    ++r.length;
    ++r.caret;
}

void TextEntry::apply_key(int32_t key_class, std::string_view inserted, int32_t insert_mode, const void *from)
{
    host_text_entry &r = record_;
    r.key_class = key_class;
    // Cut to the size of the record's array, so the copy below fits and the edit inserts exactly
    // what was recorded.
    inserted = inserted.substr(0, std::min<size_t>(inserted.size(), kMaxInserted));
    std::memset(r.inserted, 0, sizeof r.inserted);
    std::memcpy(r.inserted, inserted.data(), inserted.size());
    r.inserted_count = static_cast<int32_t>(inserted.size());
    r.insert_mode = insert_mode != 0 ? 1 : 0;
    // The key's fields are already stored here, so a key that edits nothing can still be read from
    // the record.
    if (from != owner_ || !editable()) return;

    // Both bounds are taken before any edit, since erasing shifts the offsets they are found from.
    const int32_t start = line_start(r.caret);
    const int32_t end = line_end(r.caret);
    switch (key_class) {
        case kKeyCharacters: insert_characters(inserted); break;
        case kKeyNewLine: insert_separator(); break;
        case kKeyLineStart: r.caret = start; break;
        case kKeyLineEnd: r.caret = end; break;
        case kKeyTextStart: r.caret = 0; break;
        case kKeyTextEnd: r.caret = r.length; break;
        case kKeyDelete:
            if (r.caret < r.length) erase(r.caret, r.caret + 1);
            break;
        case kKeyBackspace:
            if (r.caret > 0) erase(r.caret - 1, r.caret);
            break;
        case kKeyDeleteToLineEnd:
            if (r.caret < end)
                erase(r.caret, end);
            else if (r.caret < r.length)
                erase(r.caret, r.caret + 1);
            break;
        case kKeyDeleteToLineStart:
            if (r.caret > start)
                erase(start, r.caret);
            else if (r.caret > 0)
                erase(r.caret - 1, r.caret);
            break;
        case kKeyClearLine:
            erase(start, end);
            r.caret = start;
            break;
        case kKeyDeleteLine:
            // A separator follows the line. With lines "ab", "cd", "ef" and the caret in "cd",
            // start is 3 and end 5; erasing [3, 6) leaves "ab", "ef" and the caret at 3.
            if (end < r.length) {
                erase(start, end + 1);
                r.caret = start;
            } else {
                // On the last line the separator before it goes instead, so no empty line stays
                // behind.
                erase(start > 0 ? start - 1 : start, end);
                r.caret = 0;
            }
            break;
        default: break;
    }
}

TextEntry &text_entry()
{
    // Allocated once and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static auto *service = new TextEntry;
    return *service;
}

}  // namespace duv
