// bench_render.cpp: drawing whole diagrams on the Cairo devices: a 10,000-object diagram to PNG, and
// 1,000 to 10,000 objects to SVG and PDF, whose cost should grow linearly with the objects drawn.
#include "draw/draw.h"
#include "model/model.h"

#include "core/host.h"
#include "core/world.h"
#include "gfx/cairo_image.h"
#include "gfx/cairo_vector.h"
#include "gfx/gfx_context.h"
#include "gfx/gfx_ops.h"

#include "bench_host.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>


namespace {

constexpr int kColumns = 50;
constexpr int kStepX = 90, kStepY = 60;
constexpr int kNodeWidth = 60, kNodeHeight = 32;
// Node shapes drawn in turn, with their shading styles.
constexpr int kTypes[] = {2, 3, 8, 14, 21, 6, 9, 20, 16, 12};
constexpr int kStyles[] = {0, 2, 6, 6, 4, 0, 6, 6, 1, 7};

host_color rgb(uint32_t v)
{
    auto c = [&](int shift) { return static_cast<uint16_t>(((v >> shift) & 0xFF) * 257); };
    return duv::ops::host_color_alloc_rgb(c(16), c(8), c(0), nullptr);
}

// A bare widget holding `objects` objects: half nodes of every kind of
// shape, each with a one-line text, and half arrows with a head joining
// neighbouring nodes, some with a bend.
struct Diagram {
    pfd_widget widget{};
    pfd_defaults defaults{};
    host_region region{};
    int width = 0, height = 0;

    explicit Diagram(int objects)
    {
        widget.defaults = &defaults;
        defaults.record_pool = duv::ops::host_mem_pool_create(1 << 20, 1 << 20);
        defaults.text_pool_storage = duv::ops::host_mem_pool_create(10240, 5120);
        defaults.font_name_pool = duv::ops::host_mem_pool_create(10240, 5120);
        defaults.text_pool.start = static_cast<char *>(duv::ops::host_mem_pool_alloc(defaults.text_pool_storage, 10240));
        defaults.text_pool.size = defaults.text_pool.free_bytes = 10240;
        auto *names = static_cast<pfd_name_range *>(pfd_alloc(&defaults, PFD_REC_NAME_RANGE));
        names->high = PFD_NAME_NUMBER_MAX;
        defaults.free_names = names;
        defaults.justify_h = defaults.justify_v = 'M';
        defaults.line_width = 1;
        defaults.style_width = 3;
        defaults.arrow_length = 10;
        defaults.arrow_width = 5;
        defaults.corner_radius = 10;
        defaults.arrow_head = 'H';
        defaults.white = rgb(0xFFFFFF);
        defaults.black = rgb(0x000000);
        defaults.fill_color = rgb(0xDDEEFF);
        defaults.s_color = rgb(0xF4F8FF);
        defaults.x_color = rgb(0x5A6E8C);
        defaults.z_color = rgb(0x8C9BB4);
        defaults.arrow_color = rgb(0x1F5FA8);
        defaults.text_color = defaults.black;
        widget.background_color = defaults.white;
        widget.contrast_color = defaults.black;
        widget.scale_x = widget.scale_y = 1;
        widget.selection_count = -1;

        const int nodes = objects / 2;
        const int rows = (nodes + kColumns - 1) / kColumns;
        width = 40 + kColumns * kStepX;
        height = 40 + rows * kStepY;
        region.x2 = static_cast<int16_t>(width - 1);
        region.y2 = static_cast<int16_t>(height - 1);
        widget.region = &region;

        pfd_object *last = nullptr;
        for (int i = 0; i < nodes; ++i) {
            const int cx = 60 + (i % kColumns) * kStepX, cy = 50 + (i / kColumns) * kStepY;
            pfd_object *n = pfd_create_node(&widget, kTypes[i % 10], cx, cy, kNodeWidth, kNodeHeight);
            if (!n) break;
            n->shape_style = static_cast<uint8_t>(kStyles[i % 10]);
            give_text(n, "N" + std::to_string(i));
            last = append(last, n);
            // An arrow to the next node: straight along a row, bent to the next row.
            const bool row_end = i % kColumns == kColumns - 1;
            pfd_object *a = row_end ? pfd_create_arrow(&widget, cx, cy + kNodeHeight / 2, cx, cy + kStepY / 2)
                                    : pfd_create_arrow(&widget, cx + kNodeWidth / 2, cy, cx + kStepX - kNodeWidth / 2, cy);
            if (!a) break;
            last = append(last, a);
        }
    }

    pfd_object *append(pfd_object *after, pfd_object *o)
    {
        o->prev = after;
        if (after)
            after->next = o;
        else
            widget.first_object = o;
        return o;
    }

    void give_text(pfd_object *o, const std::string &text)
    {
        if (pfd_text_reserve(&widget, nullptr, static_cast<int32_t>(text.size())) != 0) return;
        pfd_text_append(&widget, o, text.data(), static_cast<int32_t>(text.size()));
        o->layout_dirty = 1;
    }

    // Everything, as the repaint of a whole window draws it.
    void draw_on(duv::Device &device)
    {
        duv::gfx().select(device.record());
        widget.draw_device = device.record();
        pfd_repaint_rects(&widget, nullptr, 0);
        duv::gfx().select(nullptr);
    }
};

Diagram &diagram(int objects) { return built_diagram<Diagram>(objects); }

std::string scratch(const char *name)
{
    return (std::filesystem::temp_directory_path() / ("trelvex-bench-" + std::to_string(getpid()) + name)).string();
}

void BM_RenderPng(benchmark::State &state)
{
    Diagram &d = diagram(static_cast<int>(state.range(0)));
    const std::string path = scratch(".png");
    for (auto _ : state) {
        duv::CairoImageDevice image(d.width, d.height);
        d.draw_on(image);
        if (image.write_png(path) != HOST_OK) state.SkipWithError("the PNG could not be written");
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
    state.counters["pixels"] = static_cast<double>(d.width) * d.height;
    std::remove(path.c_str());
}

void BM_DrawRaster(benchmark::State &state)
{
    Diagram &d = diagram(static_cast<int>(state.range(0)));
    duv::CairoImageDevice image(d.width, d.height);
    for (auto _ : state) d.draw_on(image);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void render_vector(benchmark::State &state, duv::CairoVectorDevice::Format format, const char *suffix)
{
    Diagram &d = diagram(static_cast<int>(state.range(0)));
    const std::string path = scratch(suffix);
    for (auto _ : state) {
        duv::CairoVectorDevice page(format, path, d.width, d.height);
        d.draw_on(page);
        if (page.finish() != HOST_OK) state.SkipWithError("the file could not be written");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::error_code ec;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
    std::remove(path.c_str());
}

void BM_RenderSvg(benchmark::State &state)
{
    render_vector(state, duv::CairoVectorDevice::Format::svg, ".svg");
}

void BM_RenderPdf(benchmark::State &state)
{
    render_vector(state, duv::CairoVectorDevice::Format::pdf, ".pdf");
}

}  // namespace

BENCHMARK(BM_RenderPng)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawRaster)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSvg)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPdf)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
