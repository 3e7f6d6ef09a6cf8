// render_widget.cpp: a widget's window as it stands, drawn again into a PNG file.
#include "commands.h"
#include "output_files.h"

#include "gfx/cairo_image.h"
#include "lists/list_ops.h"
#include "lists/list_store.h"
#include "objects/objects.h"
#include "window/widget_host.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace trelvex {

namespace fs = std::filesystem;

int32_t render_widget(duv::WidgetHost &widget, const std::string &path, std::string &error)
{
    const fs::path target = path;
    if (lower_suffix(target) != ".png") {
        error = path + ": a render step writes PNG files";
        return 2;
    }
    std::error_code ec;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) {
        error = path + ": no such folder '" + folder.string() + "'";
        return 2;
    }
    PartialOutput partial(target);
    int32_t rc = HOST_OK;
    if (auto *pixels = dynamic_cast<duv::CairoImageDevice *>(widget.window().device())) {
        // The window's own pixels: the widget keeps its window's device (it
        // copies what it drew off-screen there), so only they show it whole.
        widget.repaint_all();
        rc = pixels->write_png(partial.path());
    } else {
        // A window too large to keep in pixels is drawn once into a picture.
        const host_window *window = widget.window().record();
        auto picture = std::make_unique<duv::CairoImageDevice>(window->width, window->height, duv::Rgb8{255, 255, 255}, false);
        duv::CairoImageDevice *drawing = picture.get();
        std::unique_ptr<duv::Device> screen = widget.window().swap_device(std::move(picture));
        widget.repaint_all();
        rc = drawing->write_png(partial.path());
        widget.window().swap_device(std::move(screen));
    }
    widget.make_current();
    if (rc != HOST_OK || !partial.commit()) {
        error = path + ": could not be written";
        return 1;
    }
    return 0;
}

// ---- Showing a sub-diagram -------------------------------------------------------------

namespace {

constexpr int32_t kMethodGetInfo = 7;
constexpr int32_t kMethodCommand = 119;
constexpr int32_t kMethodSetInfo = 298;
constexpr double kTypeArrow = 1, kTypeTitle = 22;

using duv::list_arg;
using duv::number_arg;
using duv::text_arg;

int32_t send(duv::WidgetHost &widget, int32_t method, std::vector<host_arg> argv)
{
    host_args args;
    args.argv = std::move(argv);
    return widget.send(method, args);
}

// A list the widget fills, destroyed with this holder.
struct ScratchList {
    host_list_id id = duv::lists().create();
    ~ScratchList() { duv::lists().destroy(id); }
    ScratchList() = default;
    ScratchList(const ScratchList &) = delete;
    ScratchList &operator=(const ScratchList &) = delete;
    host_list *get() const { return duv::lists().get(id); }
};

double number_item(const ScratchList &list, const char *name)
{
    double v = 0;
    if (duv::ops::host_list_get_num(list.get(), name, HOST_NAME_NUL, &v) != HOST_OK) return 0;
    return v;
}

// A text item upper-cased and without trailing blanks ("" when absent).
std::string name_item(const ScratchList &list, const char *name)
{
    char buffer[64];
    int32_t length = 0;
    if (duv::ops::host_list_get_char(list.get(), name, HOST_NAME_NUL, buffer, sizeof buffer, &length) != HOST_OK)
        return "";
    std::string s(buffer, static_cast<size_t>(std::clamp<int32_t>(length, 0, sizeof buffer)));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s)
{
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Enter the sub-diagram of the node `label` of the view on screen (whose
// node is `parent`, "" at the top). False with `why` naming the label.
bool enter(duv::WidgetHost &widget, const std::string &label, const std::string &parent, std::string &why)
{
    const std::string where = parent.empty() ? " at the top level" : " inside " + parent;
    ScratchList info;
    send(widget, kMethodGetInfo, {list_arg(info.id), text_arg(label)});
    const double type = number_item(info, "TYPE");
    if (type == 0 || name_item(info, "SUB_PARENT") != upper(parent)) {
        why = "no node labelled " + label + where;
        return false;
    }
    if (type == kTypeArrow || type == kTypeTitle) {
        why = label + " is not a node";
        return false;
    }
    ScratchList contents;
    send(widget, kMethodCommand, {text_arg("_GET_SUBDIAGRAM_"), list_arg(contents.id), number_arg(0), text_arg(label)});
    if (!contents.get() || contents.get()->size() == 0) {
        why = "node " + label + " has no sub-diagram";
        return false;
    }
    // Drawing a view needs no permission to drill: the node is made current and drillable for it.
    ScratchList attributes;
    duv::ops::host_list_set_num(attributes.get(), "DRILLABLE", HOST_NAME_NUL, 1);
    duv::ops::host_list_set_num(attributes.get(), "SELECTED", HOST_NAME_NUL, 1);
    send(widget, kMethodSetInfo, {list_arg(attributes.id), text_arg(label)});
    send(widget, kMethodCommand, {text_arg("_DRILLDOWN_")});
    ScratchList level;
    send(widget, kMethodGetInfo, {list_arg(level.id)});
    if (name_item(level, "SUB_PARENT") != upper(label)) {
        why = "the sub-diagram of " + label + " could not be entered";
        return false;
    }
    return true;
}

}  // namespace

bool show_view(duv::WidgetHost &widget, const std::string &path, std::string &error)
{
    std::vector<std::string> labels;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        labels.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string parent;
    for (const std::string &label : labels) {
        std::string why;
        if (label.empty() || label.size() > 32) why = "node labels are 1 to 32 characters, nested ones joined by '/'";
        else if (enter(widget, label, parent, why)) {
            parent = label;
            continue;
        }
        error = "--view " + path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace trelvex
