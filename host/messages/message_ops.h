// message_ops.h: the message operations (table 6) as the host implements them.
#pragma once

#include "host_types.h"

#include <cstdint>

// Each function has the name and signature of its HOST_OP line in
// host_ops.def and follows the contract written there. They record into
// duv::messages() (message_center.h) and never throw.
namespace duv::ops {

// Copies at most `capacity` bytes of the raw text (no NUL added) and returns
// the number written: 0 for an unknown message, a null buffer or capacity <= 0.
int32_t host_msg_text(int32_t group, int32_t number, char *buf, int32_t capacity);

// Issue for a widget (null allowed): recorded and shown on its message line.
// An unknown message is recorded as "message G/N" and gives HOST_E_NOTFOUND.
int32_t host_msg_issue(host_widget_object *hwo, int32_t group, int32_t number);
// As host_msg_issue with arguments for %1 .. %9; argc < 0, or argv null with
// argc > 0, gives HOST_E_RANGE and records nothing.
int32_t host_msg_issue_args(host_widget_object *hwo, int32_t group, int32_t number,
                            const host_arg *argv, int32_t argc);

// Put the message on the widget's message line (554/21 clears it); not
// recorded as issued. Unknown: the line shows "message G/N", HOST_E_NOTFOUND.
int32_t host_msg_line(host_widget_object *hwo, int32_t group, int32_t number);

// One log line of `length` bytes; length < 0, or text null with length > 0,
// gives HOST_E_RANGE.
int32_t host_msg_log(const char *text, int32_t length);

// Records the code; always HOST_OK.
int32_t host_msg_status(int32_t code);

// Formats into buf like host_msg_text and returns the number of bytes
// written (0 for an unknown message or capacity <= 0); bad argument vectors
// as host_msg_issue_args give HOST_E_RANGE.
int32_t host_msg_format(int32_t group, int32_t number, const host_arg *argv, int32_t argc,
                        char *buf, int32_t capacity);

// Issue a literal text; a leading "%1z" (note) or "%2z" (warning) is removed
// and gives the record's level. Lengths as host_msg_log.
int32_t host_msg_issue_text(host_widget_object *hwo, const char *text, int32_t length);

}  // namespace duv::ops
