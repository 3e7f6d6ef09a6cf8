// message_center.cpp: recording issued messages, message lines, log lines and status codes.
#include "messages/message_center.h"

#include "messages/message_format.h"
#include "messages/message_texts.h"

namespace duv {

// The returned text is a view into `literal`, so it lives only as long as the caller's bytes.
// "%1zSaved" gives note and "Saved"; "%3zSaved" matches no level and comes back whole, percent
// sign included.
LiteralText split_level_prefix(std::string_view literal)
{
    // The size test comes first because the indexing below it is unchecked. A bare "%1z" passes
    // and leaves an empty text, which issue_text turns into a cleared message line.
    if (literal.size() >= 3 && literal[0] == '%' && literal[2] == 'z') {
        if (literal[1] == '1') return {MessageLevel::note, literal.substr(3)};
        if (literal[1] == '2') return {MessageLevel::warning, literal.substr(3)};
    }
    return {MessageLevel::none, literal};
}

void MessageCenter::reset()
{
    issued_.clear();
    lines_.clear();
    log_.clear();
    statuses_.clear();
    observer_ = nullptr;
}

std::string_view MessageCenter::lookup(int32_t group, int32_t number) const
{
    return find_message_text(group, number).value_or(std::string_view());
}

bool MessageCenter::exists(int32_t group, int32_t number) const
{
    return find_message_text(group, number).has_value();
}

std::string MessageCenter::format(int32_t group, int32_t number,
                                  std::span<const host_arg> args) const
{
    // Unknown numbers skip format_message and get a built text instead: 555/999 with the arguments
    // 7 and "A" gives "message 555/999 (7, A)".
    if (auto text = find_message_text(group, number)) return format_message(*text, args);
    std::string out = "message " + std::to_string(group) + "/" + std::to_string(number);
    for (size_t i = 0; i < args.size(); ++i) {
        out += i == 0 ? " (" : ", ";
        out += argument_text(args[i]);
    }
    if (!args.empty()) out += ")";
    return out;
}

void MessageCenter::issue(host_widget_object *widget, int32_t group, int32_t number,
                          std::span<const host_arg> args)
{
    record({group, number, format(group, number, args), widget, MessageLevel::none});
}

void MessageCenter::issue_text(host_widget_object *widget, std::string_view literal)
{
    LiteralText split = split_level_prefix(literal);
    record({0, 0, std::string(split.text), widget, split.level});
}

void MessageCenter::record(IssuedMessage message)
{
    // The line is set first because it copies the text; after the move below, `message.text` no
    // longer has a dependable value.
    set_line(message.widget, message.text);
    issued_.push_back(std::move(message));
    // The notice points into the vector, and a later push_back may move its elements, hence the
    // rule that observers keep nothing and record nothing.
    notify({&issued_.back(), {}});
}

void MessageCenter::set_line(host_widget_object *widget, std::string_view text)
{
    if (text.empty()) {
        // Erasing rather than storing an empty string keeps blank entries out of lines(), so the
        // map holds just the widgets that show something.
        lines_.erase(widget);
        return;
    }
    lines_[widget] = std::string(text);
}

std::string_view MessageCenter::line(host_widget_object *widget) const
{
    auto it = lines_.find(widget);
    return it == lines_.end() ? std::string_view() : std::string_view(it->second);
}

void MessageCenter::write_log(std::string_view text)
{
    LiteralText split = split_level_prefix(text);
    std::string line;
    if (split.level == MessageLevel::note) line = "NOTE: ";
    if (split.level == MessageLevel::warning) line = "WARNING: ";
    line += split.text;
    log_.push_back(std::move(line));
    notify({nullptr, log_.back()});
}

void MessageCenter::report_status(int32_t code) { statuses_.push_back(code); }

void MessageCenter::notify(const MessageNotice &notice) const
{
    if (!observer_) return;
    try {
        observer_(notice);
    } catch (...) {
        // A listener's failure must not turn a recorded message into a failed call.
    }
}

MessageCenter &messages()
{
    // Built on the first call and kept until the process ends, so records pile up across callers
    // until reset() is called.
    static MessageCenter centre;
    return centre;
}

}  // namespace duv
