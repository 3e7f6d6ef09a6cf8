// commands.h: the subcommands of the trelvex command.
#pragma once

#include <ostream>
#include <string>

namespace trelvex {

struct AboutOptions {
    std::string module_path;
    bool list_ops = false;
};

struct RenderOptions {
    std::string diagram;   // *.json, *.slist or *.sqlite[#MEMBER]
    std::string output;    // *.png, *.svg or *.pdf
    int width = 0;         // 0: the diagram's extent plus a margin
    int height = 0;
    std::string view;      // the node whose sub-diagram is drawn: LABEL, or LABEL/LABEL/... from the top down
    std::string compress;  // compress steps before drawing, as given ("" none); checked by run_render
};

struct InfoOptions {
    std::string diagram;
    bool json = false;
};

struct ConvertOptions {
    std::string diagram;   // what to read
    std::string output;    // *.json or *.slist (list form), *.sqlite[#MEMBER] (table form)
};

struct RunOptions {
    std::string script;    // SCRIPT.json
};

// Exit codes: 0 success, 1 the diagram had problems, 2 usage or unreadable input.
int run_about(const AboutOptions &options, std::ostream &out, std::ostream &err);
int run_render(const RenderOptions &options, std::ostream &out, std::ostream &err);
int run_script(const RunOptions &options, std::ostream &out, std::ostream &err);
int run_info(const InfoOptions &options, std::ostream &out, std::ostream &err);
int run_convert(const ConvertOptions &options, std::ostream &out, std::ostream &err);

}  // namespace trelvex

namespace duv {
class WidgetHost;
}

namespace trelvex {

// Draw a widget's window as it stands into a PNG file (written beside the
// target first, then renamed). 0, or non-zero with `error` saying why.
int32_t render_widget(duv::WidgetHost &widget, const std::string &path, std::string &error);

// Show the sub-diagram of the node labelled by `path` instead of the view on
// screen: "A" for a node of the top level, "A/B" for node B inside A's
// sub-diagram, and so on down. False, and nothing more entered, with `error`
// saying which label has no node there or no sub-diagram.
bool show_view(duv::WidgetHost &widget, const std::string &path, std::string &error);

// The number of compress steps `--compress` gives: a whole number 0 to 100.
// False with `error` naming the value otherwise.
bool compress_steps(const std::string &given, int &steps, std::string &error);

// Compress the view on screen `steps` times, as the "_COMPRESS_" command does.
// False with `error` saying why when the widget refused a step.
bool compress_view(duv::WidgetHost &widget, int steps, std::string &error);

}  // namespace trelvex
