// draw_call.cpp: the readable form of recorded drawing calls, comparison and filtering.
#include "gfx/draw_call.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <ostream>

namespace duv {

namespace {

// Writes a blank before each value, so the result follows an operation name directly: {10, 20}
// with count 2 adds " 10 20". The count must stay within the slots behind the pointer, eight in a
// DrawCall.
void append_ints(std::string &out, const int32_t *values, int count)
{
    for (int i = 0; i < count; ++i) out += ' ' + std::to_string(values[i]);
}

// Quoted, with anything unprintable spelt as \xNN so dumps stay one line.
void append_quoted(std::string &out, const std::string &bytes)
{
    out += '"';
    // Read as unsigned, bytes from 0x80 up pass the >= 0x7F test and print as two digits. As a
    // negative char, 0xE9 would widen to FFFFFFE9 and be cut off by the buffer.
    for (unsigned char c : bytes) {
        // The backslash is escaped too, so a literal \x41 in the text dumps as \\x41 and can't be
        // mistaken for an escaped byte.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            // Holds the backslash, the x, two digits and the closing NUL.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

void append_points(std::string &out, const std::vector<host_point> &points)
{
    for (const host_point &p : points)
        out += " (" + std::to_string(p.x) + ',' + std::to_string(p.y) + ')';
}

void append_rects(std::string &out, const std::vector<host_rect> &rects)
{
    // An empty list means that clipping is off, which is spelt out so the line doesn't look cut
    // short.
    if (rects.empty()) out += " none";
    for (const host_rect &r : rects)
        out += " [" + std::to_string(r.x1) + ' ' + std::to_string(r.y1) + ' ' +
               std::to_string(r.x2) + ' ' + std::to_string(r.y2) + ']';
}

// Appends what follows the operation's name. Counts held in the slots (clip, polygon, text) and
// the source kind of copy_area are not printed, so two calls can dump alike and still compare
// unequal.
void append_arguments(std::string &out, const DrawCall &call)
{
    const int32_t *v = call.v;
    // Each operation has its case and there is no default: one added to the enum alone would dump
    // without arguments, and op_name would call it "?".
    switch (call.op) {
    case DrawOp::set_color:
    case DrawOp::set_back_color:
    case DrawOp::draw_mode:
        append_ints(out, v, 1);
        return;
    case DrawOp::set_line:
        out += " width=" + std::to_string(v[0]) + " style=" + std::to_string(v[1]) +
               " mode=" + std::to_string(v[2]);
        return;
    case DrawOp::clip:
        append_rects(out, call.rects);
        return;
    case DrawOp::set_origin:
    case DrawOp::move_to:
    case DrawOp::line_to:
    case DrawOp::point:
        append_ints(out, v, 2);
        return;
    case DrawOp::set_font:
        // A null handle prints as "default" without name or size. Otherwise the name and rounded
        // size stand for the handle, whose address is left out because it can differ between runs.
        if (!call.font) {
            out += " default";
            return;
        }
        out += ' ';
        append_quoted(out, call.text);
        out += ' ' + std::to_string(v[0]);
        return;
    case DrawOp::flush:
        return;
    case DrawOp::rect:
        // Slots {10, 20, 30, 40, 1} become " 10 20 30 40 fill=1".
        append_ints(out, v, 4);
        out += " fill=" + std::to_string(v[4]);
        return;
    case DrawOp::line:
        append_ints(out, v, 4);
        return;
    case DrawOp::arc:
    case DrawOp::pie:
        append_ints(out, v, 4);
        out += " start=" + std::to_string(v[4]) + " extent=" + std::to_string(v[5]);
        return;
    case DrawOp::polygon:
        out += " kind=" + std::to_string(v[0]);
        append_points(out, call.points);
        return;
    case DrawOp::text:
        append_ints(out, v, 2);
        out += ' ';
        append_quoted(out, call.text);
        return;
    case DrawOp::copy_area:
        append_ints(out, v, 4);
        out += " to " + std::to_string(v[4]) + ' ' + std::to_string(v[5]);
        return;
    }
}

}  // namespace

const char *op_name(DrawOp op)
{
    switch (op) {
    case DrawOp::set_color: return "set_color";
    case DrawOp::set_back_color: return "set_back_color";
    case DrawOp::set_line: return "set_line";
    case DrawOp::draw_mode: return "draw_mode";
    case DrawOp::clip: return "clip";
    case DrawOp::set_origin: return "set_origin";
    case DrawOp::set_font: return "set_font";
    case DrawOp::flush: return "flush";
    case DrawOp::rect: return "rect";
    case DrawOp::line: return "line";
    case DrawOp::move_to: return "move_to";
    case DrawOp::line_to: return "line_to";
    case DrawOp::arc: return "arc";
    case DrawOp::pie: return "pie";
    case DrawOp::polygon: return "polygon";
    case DrawOp::point: return "point";
    case DrawOp::text: return "text";
    case DrawOp::copy_area: return "copy_area";
    }
    // Reached only by a value outside the enum, such as one cast from a bad number.
    return "?";
}

std::string DrawCall::to_string() const
{
    std::string out = op_name(op);
    append_arguments(out, *this);
    return out;
}

// Compares all eight slots whatever the operation, which works because unused ones stay 0. Fonts
// match by handle address, so equal names under different handles make the calls unequal.
bool operator==(const DrawCall &a, const DrawCall &b)
{
    auto same_point = [](const host_point &p, const host_point &q) {
        return p.x == q.x && p.y == q.y;
    };
    auto same_rect = [](const host_rect &r, const host_rect &s) {
        return r.x1 == s.x1 && r.y1 == s.y1 && r.x2 == s.x2 && r.y2 == s.y2;
    };
    // The cheap tests come first and stop at the first difference. Passing both ends of each list
    // makes lists of different length unequal instead of reading past the shorter one.
    return a.op == b.op && std::equal(std::begin(a.v), std::end(a.v), std::begin(b.v)) &&
           a.text == b.text && a.font == b.font &&
           std::equal(a.points.begin(), a.points.end(), b.points.begin(), b.points.end(),
                      same_point) &&
           std::equal(a.rects.begin(), a.rects.end(), b.rects.begin(), b.rects.end(), same_rect);
}

// Copies the matching calls in their order and leaves the input as it was.
std::vector<DrawCall> primitives_only(const std::vector<DrawCall> &calls)
{
    std::vector<DrawCall> primitives;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(primitives),
                 [](const DrawCall &call) { return call.is_primitive(); });
    return primitives;
}

std::string dump(const std::vector<DrawCall> &calls)
{
    std::string out;
    // A newline inside drawn text has already become \x0A, so the '\n' added here is the only line
    // break and lines match calls one to one.
    for (const DrawCall &call : calls) out += call.to_string() + '\n';
    return out;
}

std::ostream &operator<<(std::ostream &out, const DrawCall &call)
{
    return out << call.to_string();
}

}  // namespace duv
