// message_format.cpp: argument substitution in message texts.
#include "messages/message_format.h"

#include <charconv>
#include <cmath>

namespace duv {
namespace {

std::string number_text(double value)
{
    if (!std::isfinite(value)) return ".";
    if (value == 0) return "0";  // no "-0"
    // Shortest text that reads back as the same double: integers come out
    // without decimals, fractions without trailing zeros.
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return ".";
    return std::string(buffer, end);
}

}  // namespace

std::string argument_text(const host_arg &arg)
{
    switch (arg.type) {
    case HOST_T_CHAR:
        if (!arg.text || arg.length <= 0) return {};
        return std::string(arg.text, static_cast<size_t>(arg.length));
    case HOST_T_NUM:
        return number_text(arg.num);
    default:
        return {};
    }
}

std::string format_message(std::string_view pattern, std::span<const host_arg> args)
{
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (c != '%' || !(next == '%' || (next >= '1' && next <= '9'))) {
            out += c;
            continue;
        }
        ++i;
        if (next == '%') {
            out += '%';
            continue;
        }
        size_t index = static_cast<size_t>(next - '1');
        const std::string text = index < args.size() ? argument_text(args[index]) : std::string();
        // An argument that gives nothing takes its blank with it, so "the
        // diagram %1 cannot" never reads "the diagram  cannot".
        if (text.empty() && !out.empty() && out.back() == ' ' && i + 1 < pattern.size() && pattern[i + 1] == ' ')
            out.pop_back();
        out += text;
    }
    return out;
}

}  // namespace duv
