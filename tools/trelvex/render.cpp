// render.cpp: `trelvex render`: draws a diagram through a widget and writes PNG, SVG or PDF (our own writers for both).
#include "commands.h"
#include "extent_device.h"
#include "output_files.h"
#include "widget_session.h"

#include "gfx/pango_fonts.h"
#include "gfx/pdf_device.h"
#include "gfx/png_device.h"
#include "gfx/svg_device.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace trelvex {

namespace fs = std::filesystem;

namespace {

constexpr int kMargin = 20;
constexpr int kSmallest = 64;
constexpr int kMeasureSide = 32767;  // the measuring window: as large as coordinates go

enum class Format { png, svg, pdf, unknown };

Format format_of(const fs::path &out)
{
    const std::string suffix = lower_suffix(out);
    if (suffix == ".png") return Format::png;
    if (suffix == ".svg") return Format::svg;
    if (suffix == ".pdf") return Format::pdf;
    return Format::unknown;
}

int fail(std::ostream &err, const std::string &message)
{
    err << "trelvex render: " << message << "\n";
    return 2;
}

std::unique_ptr<duv::Device> device_for(Format format, const std::string &path, int width, int height)
{
    if (format == Format::png) return std::make_unique<duv::PngDevice>(path, width, height);
    if (format == Format::svg) return std::make_unique<duv::SvgDevice>(path, width, height);
    return std::make_unique<duv::PdfDevice>(path, width, height);
}

// Finish the picture into the temporary file. HOST_OK or a failure code.
int32_t finish(duv::Device &device, Format format)
{
    if (format == Format::png) return static_cast<duv::PngDevice &>(device).finish();
    if (format == Format::svg) return static_cast<duv::SvgDevice &>(device).finish();
    return static_cast<duv::PdfDevice &>(device).finish();
}

}  // namespace

int run_render(const RenderOptions &options, std::ostream &out, std::ostream &err)
{
    const fs::path output = options.output;
    const Format format = format_of(output);
    if (format == Format::unknown)
        return fail(err, options.output + ": unknown output format '" + output.extension().string() +
                             "' (use .png, .svg or .pdf)");
    std::error_code ec;
    const fs::path folder = output.parent_path().empty() ? fs::path(".") : output.parent_path();
    if (!fs::is_directory(folder, ec)) return fail(err, options.output + ": no such folder '" + folder.string() + "'");
    if (options.width < 0 || options.height < 0 || options.width > kMeasureSide || options.height > kMeasureSide)
        return fail(err, "--width and --height must be between 1 and 32767 (0 or left out: fit the diagram)");
    int steps = 0;
    std::string steps_error;
    if (!options.compress.empty() && !compress_steps(options.compress, steps, steps_error)) return fail(err, steps_error);

    // The font configuration is read while the module loads and the diagram is read.
    duv::pango_start_fonts();
    // The measuring device, once it is swapped out, outlives the widget (below).
    std::unique_ptr<duv::Device> measured;
    WidgetSession session;
    std::string error;
    if (!session.start(error)) return fail(err, error);
    DiagramSource source;
    if (!session.source_of(options.diagram, source, error)) return fail(err, error);

    // The widget is set up, shown the view and compressed on a measuring
    // device, so that only the final drawing reaches the picture. Without a
    // size given its window is as large as coordinates go, and the picture
    // takes the box around that drawing; the window is then resized to it.
    // The diagram is read once.
    const bool measure = options.width == 0 || options.height == 0;
    int width = measure ? kMeasureSide : options.width, height = measure ? kMeasureSide : options.height;
    auto measuring = std::make_unique<ExtentDevice>(kMeasureSide);
    ExtentDevice *extent = measuring.get();
    duv::WidgetHost *widget = session.open(source, width, height, std::move(measuring), error);
    if (!widget) return fail(err, options.diagram + ": " + error);
    if (!options.view.empty() && !show_view(*widget, options.view, error)) return fail(err, error);
    if (steps > 0 && !compress_view(*widget, steps, error)) return fail(err, error);
    if (measure) {
        // Only the view as it now stands counts, not what was drawn on the way to it.
        extent->forget();
        widget->repaint_all();
        width = options.width ? options.width : std::clamp(extent->right() + kMargin, kSmallest, kMeasureSide);
        height = options.height ? options.height : std::clamp(extent->bottom() + kMargin, kSmallest, kMeasureSide);
        widget->resize(width, height);
    }
    PartialOutput partial(output);
    // A folder that takes no file is said with the system's reason.
    if (!partial.create()) return fail(err, options.output + ": cannot be written: " + std::strerror(errno));
    std::unique_ptr<duv::Device> device = device_for(format, partial.path(), width, height);
    duv::Device *drawing = device.get();
    if (device->record()->flags & HOST_DEV_CANNOT_DRAW)
        return fail(err, options.output + ": cannot make a " + std::to_string(width) + " x " + std::to_string(height) +
                             " picture there");
    // The widget keeps the device it was set up with for its questions (can
    // it draw, fonts): the measuring device stays until the widget goes.
    measured = widget->window().swap_device(std::move(device));
    const bool problems = !session.problems().empty();
    widget->repaint_all();
    session.print_messages(err);
    const int32_t rc = finish(*drawing, format);
    session.end_with_process();
    if (rc != HOST_OK || !partial.commit()) return fail(err, options.output + ": could not be written");
    out << options.output << ": " << width << " x " << height << "\n";
    return problems ? 1 : 0;
}

}  // namespace trelvex
