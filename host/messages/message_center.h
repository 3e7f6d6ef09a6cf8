// message_center.h: the process-wide record of what widgets said: issued messages, message lines, log, status codes.
#pragma once

#include "host_types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace duv {

// How a message presents itself. Numbered messages carry no level; a literal
// text may ask for one with a "%1z" (note) or "%2z" (warning) prefix.
enum class MessageLevel : int32_t { none = 0, note = 1, warning = 2 };

// One message issued for a widget.
struct IssuedMessage {
    int32_t group = 0;                     // 0 for a literal text
    int32_t number = 0;                    // 0 for a literal text
    std::string text;                      // formatted, level prefix removed
    host_widget_object *widget = nullptr;  // the widget it was issued for, may be null
    MessageLevel level = MessageLevel::none;
};

// A literal text split into its level and the words after the prefix.
struct LiteralText {
    MessageLevel level;
    std::string_view text;
};
LiteralText split_level_prefix(std::string_view literal);

// What the observer hears: an issued message (issued set) or a log line
// (issued null, log_line set). Both are valid only during the call.
struct MessageNotice {
    const IssuedMessage *issued = nullptr;
    std::string_view log_line;
};
using MessageObserver = std::function<void(const MessageNotice &)>;

// Keeps everything widgets said so tests and the command-line tool can show
// it. Recording functions may throw std::bad_alloc; the host operations
// (message_ops.h) catch it. Not thread-safe: widgets run on one thread.
class MessageCenter {
public:
    // Forget every record, every line and the observer.
    void reset();

    // ---- texts ----------------------------------------------------------------
    // The raw text of a message; empty when unknown (use exists to tell an
    // empty text, such as 554/21, from a missing one).
    std::string_view lookup(int32_t group, int32_t number) const;
    bool exists(int32_t group, int32_t number) const;
    // The text with its arguments in place. An unknown message still gives a
    // text, "message 555/999" followed by its arguments in brackets, so that
    // nothing issued is lost.
    std::string format(int32_t group, int32_t number, std::span<const host_arg> args = {}) const;

    // ---- recording --------------------------------------------------------------
    // Issuing records the message and shows it on the widget's message line
    // (an empty text, 554/21, clears the line).
    void issue(host_widget_object *widget, int32_t group, int32_t number,
               std::span<const host_arg> args = {});
    // A literal text as it stands, recorded as group 0, number 0 with the level
    // its prefix asks for.
    void issue_text(host_widget_object *widget, std::string_view literal);
    // Put a text on a widget's message line (null: the task's own line); an
    // empty text clears it.
    void set_line(host_widget_object *widget, std::string_view text);
    // A log line; a level prefix becomes "NOTE: " or "WARNING: ".
    void write_log(std::string_view text);
    void report_status(int32_t code);
    // Heard for every issued message and every log line (null: none). An
    // exception thrown by the observer is dropped: it must not undo a record.
    // The observer must not record messages itself.
    void set_observer(MessageObserver observer) { observer_ = std::move(observer); }

    // ---- reading ------------------------------------------------------------------
    const std::vector<IssuedMessage> &issued() const { return issued_; }
    // The current text of a widget's message line; empty when clear.
    std::string_view line(host_widget_object *widget) const;
    const std::map<host_widget_object *, std::string> &lines() const { return lines_; }
    const std::vector<std::string> &log_lines() const { return log_; }
    const std::vector<int32_t> &statuses() const { return statuses_; }

private:
    void record(IssuedMessage message);
    void notify(const MessageNotice &notice) const;

    std::vector<IssuedMessage> issued_;
    std::map<host_widget_object *, std::string> lines_;
    std::vector<std::string> log_;
    std::vector<int32_t> statuses_;
    MessageObserver observer_;
};

// The process-wide message centre.
MessageCenter &messages();

}  // namespace duv
