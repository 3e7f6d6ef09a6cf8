// render_compress.cpp: `trelvex render --compress N`: the view compressed N steps before it is drawn.
#include "commands.h"

#include "objects/objects.h"
#include "window/widget_host.h"

#include <string>

namespace trelvex {

namespace {

constexpr int kMostSteps = 100;      // far beyond the point where everything sits in the margin
constexpr int32_t kMethodCommand = 119;

}  // namespace

bool compress_steps(const std::string &given, int &steps, std::string &error)
{
    // At most three ASCII digits get through, so std::stoi can neither throw nor overflow. "100"
    // is accepted, "101" is parsed and fails the limit, and "", "-1" or "+5" become -1 and fail
    // the same test.
    bool digits = !given.empty() && given.size() <= 3;
    for (const char c : given) digits = digits && c >= '0' && c <= '9';
    const int value = digits ? std::stoi(given) : -1;
    if (value < 0 || value > kMostSteps) {
        error = "--compress " + given + ": give the number of compress steps, a whole number from 0 to " +
                std::to_string(kMostSteps);
        return false;
    }
    steps = value;
    return true;
}

bool compress_view(duv::WidgetHost &widget, int steps, std::string &error)
{
    static const char kName[] = "_COMPRESS_";
    // One command goes out per step. A refusal at i = 2 is reported as step 3, and nothing here
    // undoes the two steps already taken.
    for (int i = 0; i < steps; ++i) {
        host_arg name{};
        name.type = HOST_T_CHAR;
        name.text = kName;
        // sizeof counts the closing NUL as well, so one is taken off and the length sent is 10.
        name.length = static_cast<int32_t>(sizeof kName - 1);
        host_args args;
        args.argv.push_back(name);
        const int32_t rc = widget.send(kMethodCommand, args);
        if (rc != 0) {
            error = "--compress: the widget refused compress step " + std::to_string(i + 1) + " (code " +
                    std::to_string(rc) + ")";
            return false;
        }
    }
    return true;
}

}  // namespace trelvex
