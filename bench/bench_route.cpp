// bench_route.cpp: orthogonal routing: every arrow of a grid of 1,000 and 10,000 nodes whose
// arrows take every pair of sides routed once, and one pointer step of a node drag on the
// generated diagrams, which routes again every arrow attached to the dragged node. A drag
// step must stay far below a frame (16 ms) and should not grow with the size of the diagram.
#include "model/model.h"
#include "route/route.h"

#include "bench_host.h"

#include <benchmark/benchmark.h>

#include <vector>


namespace {

constexpr int kSpacing = 120;  // pixels between node centres
constexpr int kWidth = 40, kHeight = 30;

// One arrow to build: its end nodes and sides.
struct Link {
    pfd_object *tail, *head;
    char tail_side, head_side;
};

host_point side_point(const pfd_object *node, char side)
{
    const auto *g = static_cast<const pfd_node_geom *>(node->geom);
    switch (side) {
    case 'L': return host_point{g->left, g->cy};
    case 'R': return host_point{g->right, g->cy};
    case 'T': return host_point{g->cx, g->top};
    default: return host_point{g->cx, g->bottom};
    }
}

// A straight arrow for a link (routed at once when PERP is on); its first segment.
pfd_object *build_arrow(pfd_widget &widget, const Link &link)
{
    host_point t = side_point(link.tail, link.tail_side), h = side_point(link.head, link.head_side);
    pfd_end te{link.tail, link.tail_side, 0.5}, he{link.head, link.head_side, 0.5};
    if (pfd_build_drawn_arrow(&widget, &t, &te, &h, &he, nullptr) != PFD_ARROW_MADE) return nullptr;
    return widget.current_object;
}

// A bare widget with `count` nodes on a square grid. Every node has an arrow to the
// next node (sides cycling through all sixteen pairs, so every layout of the router
// occurs, loops back included) and one to the node below it (bottom to top).
struct Diagram {
    pfd_widget widget{};
    pfd_defaults defaults{};
    std::vector<pfd_object *> nodes;
    std::vector<Link> links;
    std::vector<pfd_object *> arrows;  // first segments of the arrows built last

    explicit Diagram(int count)
    {
        widget.defaults = &defaults;
        defaults.record_pool = duv::ops::host_mem_pool_create(1 << 20, 1 << 22);
        defaults.text_pool_storage = duv::ops::host_mem_pool_create(10240, 5120);
        defaults.font_name_pool = duv::ops::host_mem_pool_create(10240, 5120);
        auto *names = static_cast<pfd_name_range *>(pfd_alloc(&defaults, PFD_REC_NAME_RANGE));
        names->high = PFD_NAME_NUMBER_MAX;
        defaults.free_names = names;
        defaults.justify_h = defaults.justify_v = 'M';
        defaults.snap = 8;
        defaults.click_tolerance = 4;
        defaults.xdrag = 1;
        defaults.max_in = defaults.max_out = -1;
        defaults.arrow_color = 2;
        defaults.text_color = 3;
        defaults.arrow_color_ref = pfd_color_ref(&widget, defaults.arrow_color);
        defaults.text_color_ref = pfd_color_ref(&widget, defaults.text_color);
        defaults.font_ref = pfd_font_ref(&widget, nullptr);
        widget.arrow_head_choice = 'H';
        widget.tail_space = 20;
        widget.next_space = 10;
        widget.head_space = 15;
        place_nodes(count);
        plan_links(count);
    }

    void place_nodes(int count)
    {
        int columns = 1;
        while (columns * columns < count) ++columns;
        pfd_object *last = nullptr;
        for (int i = 0; i < count; ++i) {
            const int x = 100 + (i % columns) * kSpacing, y = 100 + (i / columns) * kSpacing;
            pfd_object *n = pfd_create_node(&widget, PFD_T_RECT, x, y, kWidth, kHeight);
            n->prev = last;
            if (last)
                last->next = n;
            else
                widget.first_object = n;
            last = n;
            nodes.push_back(n);
        }
        this->columns = columns;
    }

    void plan_links(int count)
    {
        static const char sides[] = {'L', 'R', 'T', 'B'};
        for (int i = 0; i < count; ++i) {
            const char ts = sides[i % 4], hs = sides[(i / 4) % 4];
            links.push_back(Link{nodes[i], nodes[(i + 1) % count], ts, hs});
            if (i + columns < count) links.push_back(Link{nodes[i], nodes[i + columns], 'B', 'T'});
        }
    }

    pfd_object *build(const Link &link) { return build_arrow(widget, link); }

    void build_all_straight()
    {
        defaults.perp = 0;
        arrows.clear();
        for (const Link &link : links) arrows.push_back(build(link));
    }

    void delete_all()
    {
        for (pfd_object *a : arrows)
            if (a) pfd_delete_object(&widget, a, 1);
        arrows.clear();
    }

    int columns = 1;
};

Diagram &diagram(int count) { return built_diagram<Diagram>(count); }

// Route every arrow of the diagram once; the straight arrows are rebuilt untimed.
void BM_RouteAllArrows(benchmark::State &state)
{
    Diagram &d = diagram(static_cast<int>(state.range(0)));
    int64_t segments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.delete_all();
        d.build_all_straight();
        state.ResumeTiming();
        for (pfd_object *&a : d.arrows) {
            pfd_route_orthogonal(&d.widget, a);
            a = d.widget.current_object;
        }
    }
    for (pfd_object *a : d.arrows)
        for (pfd_object *s = a; s; s = static_cast<pfd_arrow *>(s->geom)->next_seg) ++segments;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(d.arrows.size()));
    state.counters["arrows"] = static_cast<double>(d.arrows.size());
    state.counters["segments"] = static_cast<double>(segments);
    state.counters["ns_per_arrow"] = benchmark::Counter(static_cast<double>(d.arrows.size()),
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
    d.delete_all();
}

BENCHMARK(BM_RouteAllArrows)->ArgName("nodes")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One pointer step of dragging a node of a generated diagram (1,000 to 100,000 objects):
// the node moves by a few pixels and every arrow attached to it is made again between
// its sides and routed. A drag moves one node (stride 0: its records stay in the cache);
// with stride 97 every step takes another node, so each step starts from memory not
// touched for a while. The step must stay far below a frame (16 ms) whatever the size.
void BM_DragStep(benchmark::State &state)
{
    FlowBench &d = flow_diagram(static_cast<int>(state.range(0)));
    const auto stride = static_cast<size_t>(state.range(1));
    std::vector<pfd_object *> nodes;
    for (pfd_object *o : d.top_objects())
        if (o->type != PFD_T_ARROW && o->type != PFD_T_TITLE) nodes.push_back(o);
    size_t next_node = nodes.size() / 2;
    int step = 0;
    int64_t rerouted = 0;
    std::vector<Link> touched;
    for (auto _ : state) {
        pfd_object *n = nodes[next_node];
        next_node = (next_node + stride) % nodes.size();
        const int dx = (step++ % 2) ? -8 : 8;
        auto *g = static_cast<pfd_node_geom *>(n->geom);
        g->left = static_cast<int16_t>(g->left + dx);
        g->right = static_cast<int16_t>(g->right + dx);
        g->cx = static_cast<int16_t>(g->cx + dx);
        n->rect[0] = g->left;
        n->rect[2] = g->right;
        touched.clear();
        while (pfd_attachment *e = n->attachments) {
            pfd_object *first = static_cast<pfd_arrow *>(e->segment->geom)->first_seg;
            pfd_object *last = pfd_last_segment(first);
            auto *fa = static_cast<pfd_arrow *>(first->geom), *la = static_cast<pfd_arrow *>(last->geom);
            char ts = ' ', hs = ' ';
            if (fa->tail_node)
                for (pfd_attachment *x = fa->tail_node->attachments; x; x = x->next)
                    if (x->segment == first && x->end == PFD_END_TAIL) ts = x->side;
            if (la->head_node)
                for (pfd_attachment *x = la->head_node->attachments; x; x = x->next)
                    if (x->segment == last && x->end == PFD_END_HEAD) hs = x->side;
            touched.push_back(Link{fa->tail_node, la->head_node, ts, hs});
            pfd_delete_object(&d.widget, first, 1);
        }
        for (const Link &link : touched) benchmark::DoNotOptimize(build_arrow(d.widget, link));
        rerouted += static_cast<int64_t>(touched.size());
    }
    state.counters["arrows_per_step"] =
        benchmark::Counter(static_cast<double>(rerouted), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_DragStep)
    ->ArgNames({"objects", "stride"})
    ->ArgsProduct({kFlowSizes, {0, 97}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
