// render.cpp: `trelvex render`: draws a diagram through a widget and writes PNG, SVG or PDF (our own writers for both).
#include "commands.h"
#include "widget_session.h"

#include "gfx/pdf_device.h"
#include "gfx/png_device.h"
#include "gfx/recorder.h"
#include "gfx/svg_device.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace trelvex {

namespace fs = std::filesystem;

namespace {

constexpr int kMargin = 20;
constexpr int kSmallest = 64;
constexpr int kMeasureSide = 32767;        // the measuring window: as large as coordinates go

enum class Format { png, svg, pdf, unknown };

Format format_of(const fs::path &out)
{
    std::string suffix = out.extension().string();
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (suffix == ".png") return Format::png;
    if (suffix == ".svg") return Format::svg;
    if (suffix == ".pdf") return Format::pdf;
    return Format::unknown;
}

// The box around everything drawn, from the measuring pass on the recorder.
// Whole-window fills (the background) do not count.
struct Extent {
    int right = 0, bottom = 0;

    void take(int x, int y)
    {
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
};

Extent extent_of(const duv::RecorderDevice &recorder)
{
    Extent e;
    const duv::TextMetrics m = duv::RecorderDevice::kMetrics;
    for (const duv::DrawCall &c : recorder.calls()) {
        const int32_t *v = c.v;
        switch (c.op) {
        case duv::DrawOp::rect:
            if (v[2] >= kMeasureSide - 1 || v[3] >= kMeasureSide - 1) break;
            e.take(v[0] + v[2], v[1] + v[3]);
            break;
        case duv::DrawOp::line:
            // Lines across the whole window (page breaks of a compressed view) do not count.
            if (std::max(v[0], v[2]) >= kMeasureSide - 1 || std::max(v[1], v[3]) >= kMeasureSide - 1) break;
            e.take(std::max(v[0], v[2]), std::max(v[1], v[3]));
            break;
        case duv::DrawOp::arc:
        case duv::DrawOp::pie: e.take(v[0] + v[2], v[1] + v[3]); break;
        case duv::DrawOp::point:
        case duv::DrawOp::move_to:
        case duv::DrawOp::line_to: e.take(v[0], v[1]); break;
        case duv::DrawOp::polygon:
            for (const host_point &p : c.points) e.take(p.x, p.y);
            break;
        case duv::DrawOp::text:
            e.take(v[0] + duv::RecorderDevice::kCharWidth * static_cast<int>(c.text.size()), v[1] + m.descent);
            break;
        default: break;
        }
    }
    return e;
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
        return fail(err, "--width and --height must be between 1 and 32767");
    int steps = 0;
    std::string steps_error;
    if (!options.compress.empty() && !compress_steps(options.compress, steps, steps_error)) return fail(err, steps_error);

    WidgetSession session;
    std::string error;
    if (!session.start(error)) return fail(err, error);
    DiagramSource source;
    if (!session.source_of(options.diagram, source, error)) return fail(err, error);

    int width = options.width, height = options.height;
    if (width == 0 || height == 0) {
        duv::WidgetHost *measuring = session.open(source, kMeasureSide, kMeasureSide,
                                                  std::make_unique<duv::RecorderDevice>(kMeasureSide, kMeasureSide), error);
        if (!measuring) return fail(err, options.diagram + ": " + error);
        if (!options.view.empty()) {
            if (!show_view(*measuring, options.view, error)) return fail(err, error);
            // Only the view counts, not what was drawn on the way to it.
            static_cast<duv::RecorderDevice &>(*measuring->window().device()).clear();
        }
        if (steps > 0) {
            if (!compress_view(*measuring, steps, error)) return fail(err, error);
            // The picture is sized to the compressed view alone.
            static_cast<duv::RecorderDevice &>(*measuring->window().device()).clear();
        }
        measuring->repaint_all();
        const Extent e = extent_of(static_cast<duv::RecorderDevice &>(*measuring->window().device()));
        if (width == 0) width = std::clamp(e.right + kMargin, kSmallest, kMeasureSide);
        if (height == 0) height = std::clamp(e.bottom + kMargin, kSmallest, kMeasureSide);
        session.close();
    }
    // Written beside the output first, so a failure never leaves half a file.
    const std::string partial = (folder / (".trelvex-" + std::to_string(getpid()) + "-" + output.filename().string()))
                                    .string();
    std::unique_ptr<duv::Device> device = device_for(format, partial, width, height);
    if (device->record()->flags & HOST_DEV_CANNOT_DRAW) {
        fs::remove(partial, ec);
        return fail(err, options.output + ": cannot make a " + std::to_string(width) + " x " + std::to_string(height) +
                             " picture there");
    }
    duv::Device *drawing = device.get();
    duv::WidgetHost *widget = session.open(source, width, height, std::move(device), error);
    if (!widget) {
        fs::remove(partial, ec);
        return fail(err, options.diagram + ": " + error);
    }
    const bool problems = !session.problems().empty();
    if (!options.view.empty() && !show_view(*widget, options.view, error)) {
        session.close();
        fs::remove(partial, ec);
        return fail(err, error);
    }
    if (steps > 0 && !compress_view(*widget, steps, error)) {
        session.close();
        fs::remove(partial, ec);
        return fail(err, error);
    }
    widget->repaint_all();
    session.print_messages(err);
    const int32_t rc = finish(*drawing, format);
    session.close();
    if (rc != HOST_OK) {
        fs::remove(partial, ec);
        return fail(err, options.output + ": could not be written");
    }
    fs::rename(partial, output, ec);
    if (ec) {
        fs::remove(partial, ec);
        return fail(err, options.output + ": could not be written");
    }
    out << options.output << ": " << width << " x " << height << "\n";
    return problems ? 1 : 0;
}

}  // namespace trelvex
