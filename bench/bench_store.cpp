// bench_store.cpp: saving and loading the generated diagrams of 1,000 to 100,000 objects in
// the list form (a list handed over in memory, or a catalog entry: a JSON file) and the table
// form (a SQLite data set), and linking the arrow ends after a read on its own. Half the
// objects are arrows, so loading links two ends per arrow: every cost should grow linearly
// with the objects.
#include "store/store_internal.h"

#include "bench_host.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// Where a diagram is kept: a host list in memory (no file), a catalog entry
// (the list form as a JSON file) or a data set (the table form).
enum Form { kList, kEntry, kTable };

// Storage kinds and names for each form.
void use_storage(FlowBench &d, Form form)
{
    const char *name = form == kTable ? "WORK.BENCH" : form == kEntry ? "WORK.BENCH.FLOW" : "";
    d.widget.otype = d.widget.dtype = form == kTable ? 1 : form == kEntry ? 3 : 5;
    std::memset(d.widget.out_name, ' ', PFD_NAME_LEN);
    std::memcpy(d.widget.out_name, name, std::strlen(name));
    std::memcpy(d.widget.data_name, d.widget.out_name, PFD_NAME_LEN);
    d.widget.in_list = d.widget.out_list = form == kList ? d.list : 0;
}

// A kind-5 save writes into OLIST: a list of its own, so the diagram's own
// list form stays for the other benchmarks.
host_list_id g_saved_list = 0;

void prepare(FlowBench &d, Form form)
{
    use_storage(d, form);
    if (form != kList) return;
    if (!g_saved_list) g_saved_list = duv::ops::host_list_create();
    d.widget.out_list = g_saved_list;
}

void per_object(benchmark::State &state, int objects)
{
    state.counters["ns_per_object"] =
        benchmark::Counter(objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Save(benchmark::State &state)
{
    const int objects = static_cast<int>(state.range(0));
    FlowBench &d = flow_diagram(objects);
    const auto form = static_cast<Form>(state.range(1));
    for (auto _ : state) {
        prepare(d, form);
        if (pfd_save(&d.widget, 1) != 0) state.SkipWithError("save failed");
    }
    per_object(state, objects);
}

void BM_Load(benchmark::State &state)
{
    const int objects = static_cast<int>(state.range(0));
    FlowBench &d = flow_diagram(objects);
    const auto form = static_cast<Form>(state.range(1));
    prepare(d, form);
    if (form != kList && pfd_save(&d.widget, 1) != 0) state.SkipWithError("save failed");
    for (auto _ : state) {
        state.PauseTiming();
        d.clear();
        use_storage(d, form);
        state.ResumeTiming();
        if (pfd_load(&d.widget) != 0) state.SkipWithError("load failed");
    }
    per_object(state, objects);
    // Leave the diagram as the other benchmarks expect it.
    d.clear();
    d.load();
}

// The arrow ends of a freshly read list form found and attached (objects
// indexed by view and id): the step of a load that could grow faster than
// the diagram.
void BM_LinkEnds(benchmark::State &state)
{
    const int objects = static_cast<int>(state.range(0));
    FlowBench &d = flow_diagram(objects);
    const pfd_store_name name{"", 0};
    int64_t segments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.clear();
        if (pfd_read_list_form(&d.widget, duv::lists().get(d.list), 1, name) != 0) state.SkipWithError("read failed");
        pfd_object *first = d.widget.first_object;
        segments = 0;
        for (pfd_object *o = first; o; o = o->next) segments += o->type == PFD_T_ARROW;
        state.ResumeTiming();
        pfd_link_ends(&d.widget, first, nullptr, name);
        state.PauseTiming();
        pfd_build_chains(&d.widget, &first, nullptr);
        pfd_place_subdiagrams(&d.widget, first, nullptr, name);
        state.ResumeTiming();
    }
    state.counters["segments"] = static_cast<double>(segments);
    state.counters["ns_per_segment"] = benchmark::Counter(static_cast<double>(segments),
                                                          benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
    d.clear();
    d.load();
}

BENCHMARK(BM_Save)
    ->ArgNames({"objects", "form"})
    ->ArgsProduct({kFlowSizes, {kList, kEntry, kTable}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)
    ->ArgNames({"objects", "form"})
    ->ArgsProduct({kFlowSizes, {kList, kEntry, kTable}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkEnds)->ArgName("objects")->ArgsProduct({kFlowSizes})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
