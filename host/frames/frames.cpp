// frames.cpp: the scripted frame service and host_frame_display (table 8).
#include "frames/frames.h"

#include "core/op_tables.h"
#include "lists/list_name.h"

#include <string_view>

namespace duv {

namespace {

// A blank-padded name part of the given length, without its trailing blanks.
std::string part(const char *text, int32_t length)
{
    // A null pointer or a length of zero or less gives an empty string, so the caller need not
    // check name parts that may be absent.
    if (!text || length <= 0) return {};
    std::string_view v(text, static_cast<size_t>(length));
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return std::string(v);
}

// Writes the answer's items into the frame's argument list.
void fill_items(host_list_id args, const FrameAnswer &answer)
{
    // An id of zero, or one that yields no list, drops the items silently and the display still
    // succeeds.
    host_list *list = args ? ops::host_list_from_id(args) : nullptr;
    if (!list) return;
    for (const auto &[name, value] : answer.numbers)
        ops::host_list_set_num(list, name.c_str(), HOST_NAME_NUL, value);
    for (const auto &[name, text] : answer.texts)
        ops::host_list_set_char(list, name.c_str(), HOST_NAME_NUL, text.data(), static_cast<int32_t>(text.size()));
}

}  // namespace

FrameService &frames()
{
    static FrameService service;
    return service;
}

void FrameService::queue(const std::string &entry, FrameAnswer answer)
{
    // Keys are folded here and in take() by the same function, so both meet at one queue however
    // the entry was spelled.
    answers_[fold_name(entry)].push_back(std::move(answer));
}

FrameAnswer FrameService::take(const std::string &entry)
{
    auto it = answers_.find(fold_name(entry));
    // A drained queue stays in the map as an empty deque, so an unknown entry and a used-up one
    // both get the default answer: HOST_OK with closing command 0.
    if (it == answers_.end() || it->second.empty()) return FrameAnswer{};
    // Move the answer out before pop_front() destroys the element.
    FrameAnswer answer = std::move(it->second.front());
    it->second.pop_front();
    return answer;
}

size_t FrameService::pending() const
{
    // Counts answers, not entries: two queued for one entry and one for another give 3.
    size_t n = 0;
    for (const auto &[entry, queue] : answers_) n += queue.size();
    return n;
}

void FrameService::reset()
{
    answers_.clear();
    calls_.clear();
}

int32_t ops::host_frame_display(const char *library, int32_t library_length, const char *catalog,
                                int32_t catalog_length, const char *entry, int32_t entry_length, const char *type,
                                int32_t type_length, host_window *, host_frame_call *call)
{
    // The entry is the one required part; without it nothing is recorded and no queued answer is
    // used up.
    if (!entry || entry_length <= 0) return HOST_E_RANGE;
    try {
        FrameCallRecord record{part(library, library_length), part(catalog, catalog_length),
                               part(entry, entry_length), part(type, type_length)};
        // The answer is taken before recording so that the record carries its outcome, including
        // that of a frame that could not be shown.
        FrameAnswer answer = frames().take(record.entry);
        record.result = answer.result;
        record.closing_command = answer.closing_command;
        frames().record(record);
        // On failure the caller's call block stays untouched.
        if (answer.result != HOST_OK) return answer.result;
        if (call) {
            call->closing_command = answer.closing_command;
            fill_items(call->args, answer);
        }
        return HOST_OK;
    } catch (const std::bad_alloc &) {
        return HOST_E_NOMEM;
    }
}

}  // namespace duv
