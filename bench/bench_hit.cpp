// bench_hit.cpp: what lies under the pointer, at random points of the generated diagrams'
// pages (1,000 to 100,000 objects): the test a click or a pointer move makes. It walks the
// objects of the view, so it grows linearly with them; at 10,000 objects it must stay well
// under a millisecond.
#include "interact/hit.h"

#include "bench_host.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Points spread over the page, the same every run.
std::vector<host_point> random_points(const FlowBench &d, size_t count)
{
    std::vector<host_point> points;
    uint64_t state = 0x5EED;
    auto next = [&state] {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    for (size_t i = 0; i < count; ++i)
        points.push_back(host_point{static_cast<int16_t>(next() % static_cast<uint64_t>(d.diagram.width)),
                                    static_cast<int16_t>(next() % static_cast<uint64_t>(d.diagram.height))});
    return points;
}

void BM_HitTest(benchmark::State &state)
{
    FlowBench &d = flow_diagram(static_cast<int>(state.range(0)));
    const int32_t kind = static_cast<int32_t>(state.range(1));
    const std::vector<host_point> points = random_points(d, 1024);
    size_t next = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        pfd_object *hit = pfd_hit_test(&d.widget, kind, d.widget.first_object, points[next], nullptr);
        benchmark::DoNotOptimize(hit);
        hits += hit != nullptr;
        next = (next + 1) % points.size();
    }
    state.counters["hit_fraction"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_HitTest)
    ->ArgNames({"objects", "kind"})
    ->ArgsProduct({kFlowSizes, {PFD_HIT_ANY, PFD_HIT_NODES}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
