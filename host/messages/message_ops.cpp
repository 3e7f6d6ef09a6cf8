// message_ops.cpp: table 6, the message operations, on top of the message centre.
#include "messages/message_ops.h"

#include "core/op_tables.h"
#include "messages/message_center.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>

// A declaration above that drifted from host_ops.def would become an overload
// the operation table never reaches; stop the build instead.
#define HOST_OP(K, S, R, NAME, PARAMS, ARGS)                                     \
    static_assert(K != 6 || std::is_same_v<decltype(&duv::ops::NAME), R(*) PARAMS>, \
                  #NAME " must match its line in host_ops.def");
#include "host_ops.def"
#undef HOST_OP

namespace duv::ops {
namespace {

// A null `argv` is accepted when `argc` is 0, which is how host_msg_issue passes on a message
// without arguments.
bool valid_args(const host_arg *argv, int32_t argc) { return argc >= 0 && (argv || argc == 0); }

bool valid_text(const char *text, int32_t length) { return length >= 0 && (text || length == 0); }

std::span<const host_arg> arg_span(const host_arg *argv, int32_t argc)
{
    // Callers run valid_args first; here a count of 0 gives an empty span and `argv` is not looked
    // at.
    return argc > 0 ? std::span<const host_arg>(argv, static_cast<size_t>(argc))
                    : std::span<const host_arg>();
}

std::string_view text_view(const char *text, int32_t length)
{
    return length > 0 ? std::string_view(text, static_cast<size_t>(length)) : std::string_view();
}

// Copy as much of the text as fits; the count of bytes written.
int32_t copy_out(std::string_view text, char *buf, int32_t capacity)
{
    // Capacity must be known to be positive before the cast below, since a negative value would
    // turn into a huge size_t and lift the limit on the copy.
    if (!buf || capacity <= 0) return 0;
    // Text that does not fit is cut at a byte count: "Line attributes" into 8 bytes writes "Line
    // att" and returns 8. The count never exceeds `capacity`, so it fits the int32_t result.
    size_t count = std::min(text.size(), static_cast<size_t>(capacity));
    if (count) std::memcpy(buf, text.data(), count);
    return static_cast<int32_t>(count);
}

// Runs a recording step. Only storage can fail inside (std::string and
// std::vector growth, length_error included); nothing may cross the C boundary.
template <class Step>
int32_t guarded(Step step)
{
    try {
        return step();
    } catch (...) {
        return HOST_E_NOMEM;
    }
}

}  // namespace

int32_t host_msg_text(int32_t group, int32_t number, char *buf, int32_t capacity)
{
    // Needs no guarded() because lookup returns a view of the table's own text and copy_out writes
    // to the caller's buffer; neither allocates. Placeholders such as %1 are copied as they stand.
    return copy_out(messages().lookup(group, number), buf, capacity);
}

int32_t host_msg_issue(host_widget_object *hwo, int32_t group, int32_t number)
{
    return host_msg_issue_args(hwo, group, number, nullptr, 0);
}

int32_t host_msg_issue_args(host_widget_object *hwo, int32_t group, int32_t number,
                            const host_arg *argv, int32_t argc)
{
    if (!valid_args(argv, argc)) return HOST_E_RANGE;
    return guarded([&] {
        MessageCenter &centre = messages();
        // Issued before the existence check, so an unknown number still leaves its "message G/N"
        // record and line even though the caller gets HOST_E_NOTFOUND.
        centre.issue(hwo, group, number, arg_span(argv, argc));
        return centre.exists(group, number) ? HOST_OK : HOST_E_NOTFOUND;
    });
}

int32_t host_msg_line(host_widget_object *hwo, int32_t group, int32_t number)
{
    return guarded([&] {
        MessageCenter &centre = messages();
        // set_line touches the line map alone, so the observer hears nothing of this text. No
        // arguments are passed, so a %1 in the pattern comes out as nothing.
        centre.set_line(hwo, centre.format(group, number));
        return centre.exists(group, number) ? HOST_OK : HOST_E_NOTFOUND;
    });
}

int32_t host_msg_log(const char *text, int32_t length)
{
    if (!valid_text(text, length)) return HOST_E_RANGE;
    return guarded([&] {
        messages().write_log(text_view(text, length));
        return HOST_OK;
    });
}

int32_t host_msg_status(int32_t code)
{
    return guarded([&] {
        messages().report_status(code);
        return HOST_OK;
    });
}

int32_t host_msg_format(int32_t group, int32_t number, const host_arg *argv, int32_t argc,
                        char *buf, int32_t capacity)
{
    if (!valid_args(argv, argc)) return HOST_E_RANGE;
    return guarded([&] {
        MessageCenter &centre = messages();
        if (!centre.exists(group, number)) return 0;
        return copy_out(centre.format(group, number, arg_span(argv, argc)), buf, capacity);
    });
}

int32_t host_msg_issue_text(host_widget_object *hwo, const char *text, int32_t length)
{
    if (!valid_text(text, length)) return HOST_E_RANGE;
    return guarded([&] {
        // The view reaches the caller's buffer without a copy; the message centre makes its own
        // string while recording, so the buffer need not outlive this call.
        messages().issue_text(hwo, text_view(text, length));
        return HOST_OK;
    });
}

}  // namespace duv::ops
