// message_texts.h: the host's own wording of every numbered message, looked up by (group, number).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace duv {

// One numbered message. Arguments are written %1 .. %9 in the text; "%%" is a
// percent sign (see message_format.h).
struct MessageText {
    int32_t group;     // message group (129, 146, 518, 532, 554, 555, 556)
    int32_t number;    // number within the group
    const char *text;  // NUL-terminated; may be empty (554/21 clears a line)
};

// Every message the host knows, sorted by group, then number.
std::span<const MessageText> message_texts();

// The raw text of a message, or nothing when the host has no such message.
// An existing message may have an empty text, so absence is not "".
std::optional<std::string_view> find_message_text(int32_t group, int32_t number);

}  // namespace duv
