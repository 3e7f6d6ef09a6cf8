// bench_render.cpp: the full view of the generated diagrams (1,000 to 100,000 objects) drawn
// on the file devices: drawing alone on a raster, and whole files (PNG, SVG, PDF) of the
// page's size. The cost should grow linearly with the objects drawn: the vector devices
// clip once per page, not once per object.
#include "draw/draw.h"

#include "gfx/cairo_image.h"
#include "gfx/gfx_context.h"
#include "gfx/pdf_device.h"
#include "gfx/png_device.h"
#include "gfx/svg_device.h"

#include "bench_host.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Everything, as the repaint of a whole window draws it.
void draw_on(FlowBench &d, duv::Device &device)
{
    // The same record goes to the graphics context and to the widget, so both name one device
    // during the repaint.
    duv::gfx().select(device.record());
    d.widget.draw_device = device.record();
    pfd_repaint_rects(&d.widget, nullptr, 0);
    // The file devices below live for one iteration only, so the context must not keep the record
    // of one selected after the call.
    duv::gfx().select(nullptr);
}

// The process id in the name keeps concurrent runs apart. Iterations of one benchmark share the
// path, so the last file written is the one left to measure.
std::string scratch(const char *suffix)
{
    return (std::filesystem::temp_directory_path() / ("trelvex-bench-" + std::to_string(getpid()) + suffix)).string();
}

// Call this after the timing loop: it sizes the file and then deletes it.
void counters(benchmark::State &state, const FlowBench &d, const std::string &file)
{
    state.counters["objects"] = static_cast<double>(state.range(0));
    state.counters["pixels"] = static_cast<double>(d.diagram.width) * d.diagram.height;
    // The library multiplies the objects by the iterations, divides by the time and inverts the
    // result, giving seconds per object: 10,000 objects in 20 ms come to 0.000002 s, or 2,000 ns.
    state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
    if (file.empty()) return;
    // With an error code passed in, file_size reports failure through its result instead of
    // throwing out of the benchmark.
    std::error_code ec;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file, ec));
    std::remove(file.c_str());
}

void BM_DrawRaster(benchmark::State &state)
{
    FlowBench &d = flow_diagram(static_cast<int>(state.range(0)));
    // One image serves every iteration, so its creation stays out of the timing and later passes
    // draw over earlier ones.
    duv::CairoImageDevice image(d.diagram.width, d.diagram.height);
    for (auto _ : state) draw_on(d, image);
    // The empty path means there is no file to size or delete.
    counters(state, d, {});
}

void BM_RenderPng(benchmark::State &state)
{
    FlowBench &d = flow_diagram(static_cast<int>(state.range(0)));
    const std::string path = scratch(".png");
    for (auto _ : state) {
        // Built inside the loop, so creating the device, drawing and finishing the file are all
        // timed.
        duv::PngDevice image(path, d.diagram.width, d.diagram.height);
        draw_on(d, image);
        if (image.finish() != HOST_OK) state.SkipWithError("the PNG could not be written");
    }
    counters(state, d, path);
}

// Page must be a duv::Device built from a path, width and height, with a finish() that returns
// HOST_OK on success.
template <class Page>
void render_vector(benchmark::State &state, const char *suffix)
{
    FlowBench &d = flow_diagram(static_cast<int>(state.range(0)));
    const std::string path = scratch(suffix);
    for (auto _ : state) {
        Page page(path, d.diagram.width, d.diagram.height);
        draw_on(d, page);
        if (page.finish() != HOST_OK) state.SkipWithError("the file could not be written");
    }
    counters(state, d, path);
}

void BM_RenderSvg(benchmark::State &state) { render_vector<duv::SvgDevice>(state, ".svg"); }

void BM_RenderPdf(benchmark::State &state) { render_vector<duv::PdfDevice>(state, ".pdf"); }

}  // namespace

BENCHMARK(BM_DrawRaster)->ArgName("objects")->ArgsProduct({kFlowSizes})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPng)->ArgName("objects")->ArgsProduct({kFlowSizes})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSvg)->ArgName("objects")->ArgsProduct({kFlowSizes})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPdf)->ArgName("objects")->ArgsProduct({kFlowSizes})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
