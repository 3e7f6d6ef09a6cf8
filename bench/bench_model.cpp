// bench_model.cpp: lookup by label over the generated diagrams of 1,000 to 100,000 objects,
// with the label found at the start, in the middle, at the end of the walk, or absent.
// Lookup walks the diagram in order (each sub-diagram right after its node), so the cost
// should grow linearly with the objects passed.
#include "model/lifecycle_internal.h"

#include "bench_host.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

enum Where { kStart, kMiddle, kEnd, kAbsent };

// The objects in the order a lookup walks them, and their labels.
std::vector<std::string> labels_in_walk_order(FlowBench &d)
{
    std::vector<std::string> labels;
    for (pfd_walk walk = pfd_walk_start(d.widget.first_object); walk.object; pfd_walk_advance(&walk))
        labels.emplace_back(walk.object->label, static_cast<size_t>(walk.object->label_length));
    return labels;
}

// The first label at or before `index` that names something.
std::string label_near(const std::vector<std::string> &labels, size_t index)
{
    while (index > 0 && labels[index].find_first_not_of(' ') == std::string::npos) --index;
    return labels[index];
}

void BM_FindByLabel(benchmark::State &state)
{
    FlowBench &d = flow_diagram(static_cast<int>(state.range(0)));
    const auto where = static_cast<Where>(state.range(1));
    const std::vector<std::string> labels = labels_in_walk_order(d);
    const size_t n = labels.size();
    const std::string label = where == kStart    ? label_near(labels, 0)
                              : where == kMiddle ? label_near(labels, n / 2)
                              : where == kEnd    ? label_near(labels, n - 1)
                                                 : std::string("NO_SUCH_NODE");
    pfd_object *found = nullptr;
    for (auto _ : state) {
        found = pfd_find_by_label(&d.widget, label.data(), static_cast<int32_t>(label.size()));
        benchmark::DoNotOptimize(found);
    }
    if ((where == kAbsent) != (found == nullptr)) state.SkipWithError("the lookup found the wrong thing");
    const double passed = where == kStart ? 1.0 : where == kMiddle ? n / 2.0 + 1 : static_cast<double>(n);
    state.counters["objects_passed"] = passed;
    state.counters["ns_per_object"] =
        benchmark::Counter(passed, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_FindByLabel)->ArgNames({"objects", "where"})->ArgsProduct({kFlowSizes, {kStart, kMiddle, kEnd, kAbsent}});

}  // namespace

BENCHMARK_MAIN();
