// bench_store.cpp: saving and loading diagrams of 1,000 to 100,000 objects in the list
// form (the widget's own list) and the table form (a SQLite data set). Half the objects
// are nodes, half arrows joining neighbouring nodes, so loading links an arrow end per
// object: the cost should grow linearly with the objects.
#include "model/model.h"
#include "store/store.h"

#include "core/host.h"
#include "core/world.h"

#include "bench_host.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>


namespace {

// A widget with its model storage and `count` objects: nodes in a row, each joined to
// the next by a one-segment arrow, every fourth node with a line of text.
struct Diagram {
    pfd_widget widget{};
    pfd_defaults defaults{};
    pfd_object *last = nullptr;  // the list's last object while building

    explicit Diagram(int count)
    {
        widget.defaults = &defaults;
        defaults.record_pool = duv::ops::host_mem_pool_create(1 << 20, 1 << 20);
        defaults.text_pool_storage = duv::ops::host_mem_pool_create(10240, 5120);
        defaults.font_name_pool = duv::ops::host_mem_pool_create(10240, 5120);
        defaults.text_pool.start =
            static_cast<char *>(duv::ops::host_mem_pool_alloc(defaults.text_pool_storage, PFD_TEXT_POOL_INITIAL));
        defaults.text_pool.size = defaults.text_pool.free_bytes = PFD_TEXT_POOL_INITIAL;
        auto *names = static_cast<pfd_name_range *>(pfd_alloc(&defaults, PFD_REC_NAME_RANGE));
        names->high = PFD_NAME_NUMBER_MAX;
        defaults.free_names = names;
        defaults.font_names = static_cast<pfd_font_name_entry *>(
            duv::ops::host_mem_pool_alloc(defaults.font_name_pool, sizeof(pfd_font_name_entry)));
        defaults.font_name_capacity = defaults.font_name_step = 1;
        defaults.justify_h = defaults.justify_v = 'M';
        defaults.line_width = 1;
        defaults.max_in = defaults.max_out = -1;
        defaults.fill_color = duv::ops::host_color_alloc_rgb(0xC000, 0xC000, 0xC000, nullptr);
        defaults.text_color = defaults.arrow_color = duv::ops::host_color_alloc_rgb(0, 0, 0, nullptr);
        defaults.s_color = defaults.x_color = defaults.z_color = defaults.text_color;
        widget.contrast_color = defaults.text_color;
        widget.draw_device = duv::ops::host_gfx_device();
        widget.instance_list = duv::ops::host_list_create();
        std::memset(widget.data_name, ' ', PFD_NAME_LEN);
        std::memset(widget.out_name, ' ', PFD_NAME_LEN);
        build(count);
    }

    void build(int count)
    {
        pfd_object *previous = nullptr;
        for (int i = 0; 2 * i < count; ++i) {
            pfd_object *n = pfd_create_node(&widget, 2, 100 + 120 * (i % 200), 100 + 80 * (i / 200), 60, 30);
            append(n);
            if (i % 4 == 0) give_text(n, "Reactor feed");
            if (previous && 2 * i + 1 < count) join(previous, n);
            previous = n;
        }
    }

    void give_text(pfd_object *o, const char *text)
    {
        const auto length = static_cast<int32_t>(std::strlen(text));
        if (defaults.text_pool.free_bytes < length) pfd_text_reserve(&widget, nullptr, length);
        pfd_text_append(&widget, o, text, length);
        auto *line = static_cast<pfd_text_line *>(pfd_alloc(&defaults, PFD_REC_TEXT_LINE));
        line->end = line->length = length;
        o->first_line = o->last_line = line;
        o->line_count = 1;
    }

    void join(pfd_object *from, pfd_object *to)
    {
        const auto *a = static_cast<const pfd_node_geom *>(from->geom);
        const auto *b = static_cast<const pfd_node_geom *>(to->geom);
        pfd_object *s = pfd_create_arrow(&widget, a->right, a->cy, b->left, b->cy);
        auto *arrow = static_cast<pfd_arrow *>(s->geom);
        arrow->tail_node = from;
        arrow->head_node = to;
        pfd_attach(&widget, from, s, PFD_END_TAIL, 'R', 0.5);
        pfd_attach(&widget, to, s, PFD_END_HEAD, 'L', 0.5);
        append(s);
    }

    void append(pfd_object *o)
    {
        o->prev = last;
        if (last)
            last->next = o;
        else
            widget.first_object = o;
        last = o;
    }

    void clear()
    {
        if (widget.first_object) pfd_delete_list(&widget, widget.first_object);
        widget.first_object = widget.current_object = widget.title_object = nullptr;
    }
};

Diagram &diagram(int count) { return built_diagram<Diagram>(count); }

enum Form { kList, kTable };

void use_storage(Diagram &d, Form form)
{
    const char *name = form == kTable ? "WORK.BENCH" : "";
    d.widget.otype = d.widget.dtype = form == kTable ? 1 : 4;
    std::memset(d.widget.out_name, ' ', PFD_NAME_LEN);
    std::memcpy(d.widget.out_name, name, std::strlen(name));
    std::memcpy(d.widget.data_name, d.widget.out_name, PFD_NAME_LEN);
}

void BM_Save(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    Diagram &d = diagram(count);
    const auto form = static_cast<Form>(state.range(1));
    for (auto _ : state) {
        use_storage(d, form);
        if (pfd_save(&d.widget, 1) != 0) state.SkipWithError("save failed");
    }
    state.counters["ns_per_object"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Load(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    Diagram &d = diagram(count);
    const auto form = static_cast<Form>(state.range(1));
    use_storage(d, form);
    if (pfd_save(&d.widget, 1) != 0) state.SkipWithError("save failed");
    for (auto _ : state) {
        state.PauseTiming();
        d.clear();
        use_storage(d, form);
        state.ResumeTiming();
        if (pfd_load(&d.widget) != 0) state.SkipWithError("load failed");
    }
    state.counters["ns_per_object"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Save)
    ->ArgNames({"objects", "table"})
    ->ArgsProduct({{1000, 10000, 100000}, {kList, kTable}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)
    ->ArgNames({"objects", "table"})
    ->ArgsProduct({{1000, 10000, 100000}, {kList, kTable}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
