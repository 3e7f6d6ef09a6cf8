// bench_host.h: one stand-in host for a whole benchmark run, and the generated diagrams
// (bench/gen: the same ones scripts/bench compares with Graphviz) loaded once per size.
#pragma once

#include "flow_gen.h"
#include "model/model.h"
#include "store/store.h"

#include "core/host.h"
#include "core/world.h"
#include "gfx/gfx_ops.h"
#include "lists/list_json.h"
#include "lists/list_ops.h"
#include "lists/list_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern host_services *pfd_host;

// The host every benchmark of the program runs on; the module's code linked
// into the program reaches it through pfd_host.
inline duv::Host &bench_host()
{
    static std::unique_ptr<duv::Host> host = [] {
        duv::reset_world();
        auto made = std::make_unique<duv::Host>();
        pfd_host = made->services();
        return made;
    }();
    return *host;
}

// A diagram of `count` objects, built on the first request for that size.
template <class Diagram>
Diagram &built_diagram(int count)
{
    bench_host();
    static std::map<int, std::unique_ptr<Diagram>> built;
    std::unique_ptr<Diagram> &d = built[count];
    if (!d) d = std::make_unique<Diagram>(count);
    return *d;
}

// The generated diagram of `objects` objects in a bare widget set up as an
// instance's set-up leaves it (the module's own defaults, colours and fonts),
// without a window: its region is the diagram's page, and it draws on the
// host's current device. The diagram is read from its list form (storage
// kind 5), as `trelvex render` reads a .json file.
struct FlowBench {
    explicit FlowBench(int objects) : diagram(flowgen::generate(objects))
    {
        widget.defaults = &defaults;
        region.x2 = static_cast<int16_t>(diagram.width - 1);
        region.y2 = static_cast<int16_t>(diagram.height - 1);
        widget.region = &region;
        widget.draw_device = duv::ops::host_gfx_device();
        widget.instance_list = duv::ops::host_list_create();
        std::memset(widget.data_name, ' ', PFD_NAME_LEN);
        std::memset(widget.out_name, ' ', PFD_NAME_LEN);
        if (pfd_instance_setup(&widget) != 0) die("the instance set-up failed");
        std::string error;
        const std::string json = flowgen::list_form(diagram);
        json_bytes = json.size();
        if (duv::list_from_json(json, list, error) != 0) die(error.c_str());
        if (load() != 0 || !widget.first_object) die("the generated diagram did not load");
    }

    // Reads the list form (kind 5) in front of what the widget holds; 0 when read.
    int32_t load()
    {
        widget.dtype = 5;
        widget.in_list = list;
        return pfd_load(&widget);
    }

    // Deletes every object (and the title).
    void clear()
    {
        if (widget.first_object) pfd_delete_list(&widget, widget.first_object);
        widget.first_object = widget.current_object = widget.title_object = nullptr;
    }

    // The objects of the top view in list order.
    std::vector<pfd_object *> top_objects() const
    {
        std::vector<pfd_object *> all;
        for (pfd_object *o = widget.first_object; o; o = o->next) all.push_back(o);
        return all;
    }

    [[noreturn]] static void die(const char *why)
    {
        std::fprintf(stderr, "benchmark diagram: %s\n", why);
        std::exit(1);
    }

    pfd_widget widget{};
    pfd_defaults defaults{};
    host_region region{};
    flowgen::Diagram diagram;
    host_list_id list = 0;   // the list form read into host lists
    size_t json_bytes = 0;   // the size of the list form's JSON text
};

inline FlowBench &flow_diagram(int objects) { return built_diagram<FlowBench>(objects); }

// The sizes every benchmark over the generated diagrams runs at.
inline const std::vector<int64_t> kFlowSizes = {1000, 10000, 100000};
