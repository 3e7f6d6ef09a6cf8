// text_entry.h: the host's text-entry service: the record host_gfx_text_info hands out, and how a key edits its buffer.
//
// A widget that edits text in place points the record at its own bytes
// (buffer, length, capacity, caret offset). When a key event (1009) arrives,
// the host applies the key to those bytes first and then delivers the event;
// the widget reads the record to see what happened. Lines in the buffer are
// separated by one NUL byte (kLineSeparator).
//
// What each key class does to the buffer (every key also sets key_class,
// inserted / inserted_count and insert_mode from the event):
//    0  characters: inserted at the caret (insert mode) or over the
//       characters after it up to the end of the line, the rest inserted
//       (overwrite mode); the caret follows them. Refused as a whole when the
//       result would not fit in the capacity. Bytes are taken as they are.
//    5  new line: a separator at the caret, the caret after it.
//    8  caret to the start of its line, 9 to the end of its line,
//   10  to the start of the text, 11 to the end of the text.
//   12  delete the byte after the caret (the separator at a line's end).
//   13  delete the byte before the caret (the separator at a line's start).
//   14  delete from the caret to the end of its line; at the end of a line,
//       the separator only.
//   15  delete from the start of the line to the caret; at the start of a
//       line, the separator before it only.
//   16  delete the characters of the caret line; the caret to its start.
//   18  delete the caret line with the separator after it (the last line:
//       with the separator before it; the only line: its characters); the
//       caret to the start of the following line, or to 0 when there is none.
//   other classes (caret keys 1-4, which the widget performs itself, 6, 7,
//   17, 19-25) leave the buffer and the caret as they are.
// Nothing is edited while the record has no buffer, or when its length,
// capacity or caret are out of order (negative, length above capacity, caret
// beyond the length): the key is only recorded.
//
// The record belongs to the widget that fetched it while it held no buffer
// (the one that starts editing); only that widget's keys edit the buffer, and
// when that widget goes away the record forgets the buffer, so the host never
// writes into the storage of a widget that is gone.
#pragma once

#include "host_types.h"

#include <cstdint>
#include <string_view>

namespace duv {

inline constexpr char kLineSeparator = '\0';

// Key classes of event 1009, by what the host's keys mean.
enum KeyClass : int32_t {
    kKeyCharacters = 0,
    kKeyUp = 1,
    kKeyDown = 2,
    kKeyLeft = 3,
    kKeyRight = 4,
    kKeyNewLine = 5,
    kKeyNextObject = 6,
    kKeyPreviousObject = 7,
    kKeyLineStart = 8,
    kKeyLineEnd = 9,
    kKeyTextStart = 10,
    kKeyTextEnd = 11,
    kKeyDelete = 12,
    kKeyBackspace = 13,
    kKeyDeleteToLineEnd = 14,
    kKeyDeleteToLineStart = 15,
    kKeyClearLine = 16,
    kKeyDeleteLine = 18,
    kKeyTab = 19,
    kKeyPageUp = 20,
    kKeyPageDown = 21,
    kKeyInsertOn = 24,
    kKeyInsertOff = 25,
};

// Longest run of characters one key event can insert.
inline constexpr int32_t kMaxInserted = static_cast<int32_t>(sizeof(host_text_entry{}.inserted));

class TextEntry {
public:
    TextEntry() { reset(); }
    TextEntry(const TextEntry &) = delete;
    TextEntry &operator=(const TextEntry &) = delete;

    host_text_entry *record() { return &record_; }
    // The record as host_gfx_text_info hands it to a widget (null: none): the
    // widget becomes its owner when the record holds no buffer.
    host_text_entry *record_for(const void *widget);
    const void *owner() const { return owner_; }
    // The widget is going away: a buffer it handed over is forgotten.
    void forget(const void *widget);

    // Applies one key as described above, editing only when the key comes
    // from the record's owner. `inserted` beyond kMaxInserted bytes is cut.
    // `insert_mode` 0 is overwrite, anything else insert.
    void apply_key(int32_t key_class, std::string_view inserted, int32_t insert_mode, const void *from = nullptr);

    // No buffer, insert mode, nothing recorded (tests).
    void reset();

private:
    void insert_characters(std::string_view bytes);
    void insert_separator();
    void erase(int32_t from, int32_t to);  // [from, to), caret to `from` when it lay inside or after
    int32_t line_start(int32_t offset) const;
    int32_t line_end(int32_t offset) const;
    bool editable() const;

    host_text_entry record_{};
    const void *owner_ = nullptr;
};

// The process-wide service.
TextEntry &text_entry();

}  // namespace duv
