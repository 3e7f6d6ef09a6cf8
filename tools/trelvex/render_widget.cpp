// render_widget.cpp: a widget's window as it stands, drawn again into a PNG file.
#include "commands.h"

#include "gfx/cairo_image.h"
#include "window/widget_host.h"

#include <filesystem>
#include <unistd.h>

namespace trelvex {

namespace fs = std::filesystem;

int32_t render_widget(duv::WidgetHost &widget, const std::string &path, std::string &error)
{
    const fs::path target = path;
    std::string suffix = target.extension().string();
    for (char &c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (suffix != ".png") {
        error = path + ": a render step writes PNG files";
        return 2;
    }
    std::error_code ec;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) {
        error = path + ": no such folder '" + folder.string() + "'";
        return 2;
    }
    const host_window *window = widget.window().record();
    auto picture = std::make_unique<duv::CairoImageDevice>(window->width, window->height, duv::Rgb8{255, 255, 255}, false);
    duv::CairoImageDevice *drawing = picture.get();
    std::unique_ptr<duv::Device> screen = widget.window().swap_device(std::move(picture));
    widget.repaint_all();
    const std::string partial = (folder / (".trelvex-" + std::to_string(getpid()) + "-" + target.filename().string())).string();
    const int32_t rc = drawing->write_png(partial);
    widget.window().swap_device(std::move(screen));
    widget.make_current();
    if (rc != HOST_OK) {
        fs::remove(partial, ec);
        error = path + ": could not be written";
        return 1;
    }
    fs::rename(partial, target, ec);
    if (ec) {
        fs::remove(partial, ec);
        error = path + ": could not be written";
        return 1;
    }
    return 0;
}

}  // namespace trelvex
