// bench_host.h: one stand-in host for a whole benchmark run, and diagrams built once per size.
#pragma once

#include "core/host.h"
#include "core/world.h"

#include <map>
#include <memory>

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
