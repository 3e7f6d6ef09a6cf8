// bench_model.cpp: lookup by label over diagrams of 1,000 to 100,000 objects, with the
// label found at the start, in the middle, at the end, or absent. Lookup walks the
// diagram in order, so the cost should grow linearly with the objects passed.
#include "model/model.h"

#include "core/host.h"
#include "core/op_tables.h"
#include "core/world.h"

#include "bench_host.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>


namespace {

// A bare widget whose model holds `count` nodes in one list; every fourth node
// also has a one-node sub-diagram, so the walk goes in and out of sub-diagrams.
struct Diagram {
    pfd_widget widget{};
    pfd_defaults defaults{};
    std::vector<pfd_object *> order;  // objects in lookup order

    explicit Diagram(int count)
    {
        widget.defaults = &defaults;
        defaults.record_pool = duv::ops::host_mem_pool_create(1 << 20, 1 << 20);
        defaults.text_pool_storage = duv::ops::host_mem_pool_create(10240, 5120);
        defaults.font_name_pool = duv::ops::host_mem_pool_create(10240, 5120);
        auto *names = static_cast<pfd_name_range *>(pfd_alloc(&defaults, PFD_REC_NAME_RANGE));
        names->high = PFD_NAME_NUMBER_MAX;
        defaults.free_names = names;
        defaults.justify_h = defaults.justify_v = 'M';

        pfd_object *last = nullptr;
        while (static_cast<int>(order.size()) < count) {
            pfd_object *n = pfd_create_node(&widget, 2, 100, 100, 40, 20);
            append(last, n);
            last = n;
            order.push_back(n);
            if (order.size() % 4 == 0 && static_cast<int>(order.size()) < count) add_child(n);
        }
    }

    void append(pfd_object *after, pfd_object *n)
    {
        n->prev = after;
        if (after)
            after->next = n;
        else
            widget.first_object = n;
    }

    void add_child(pfd_object *parent)
    {
        parent->subdiagram = static_cast<pfd_view *>(pfd_alloc(&defaults, PFD_REC_VIEW));
        pfd_object *child = pfd_create_node(&widget, 3, 50, 50, 20, 20);
        child->sub_parent = parent;
        child->level = 1;
        parent->subdiagram->first = child;
        order.push_back(child);
    }

    std::string label_at(size_t index) const
    {
        const pfd_object *o = order[index];
        return std::string(o->label, static_cast<size_t>(o->label_length));
    }
};

Diagram &diagram(int count) { return built_diagram<Diagram>(count); }

enum Where { kStart, kMiddle, kEnd, kAbsent };

void BM_FindByLabel(benchmark::State &state)
{
    Diagram &d = diagram(static_cast<int>(state.range(0)));
    const auto where = static_cast<Where>(state.range(1));
    const size_t n = d.order.size();
    const std::string label = where == kStart    ? d.label_at(0)
                              : where == kMiddle ? d.label_at(n / 2)
                              : where == kEnd    ? d.label_at(n - 1)
                                                 : std::string("NO_SUCH_NODE");
    for (auto _ : state) {
        pfd_object *found = pfd_find_by_label(&d.widget, label.data(), static_cast<int32_t>(label.size()));
        benchmark::DoNotOptimize(found);
    }
    const double passed = where == kStart ? 1.0 : where == kMiddle ? n / 2.0 + 1 : static_cast<double>(n);
    state.counters["objects_passed"] = passed;
    state.counters["ns_per_object"] =
        benchmark::Counter(passed, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_FindByLabel)
    ->ArgNames({"objects", "where"})
    ->ArgsProduct({{1000, 10000, 100000}, {kStart, kMiddle, kEnd, kAbsent}});

}  // namespace

BENCHMARK_MAIN();
