// about.cpp: `trelvex about`: loads the module through the host's loader and describes the build.
#include "commands.h"

#include "core/host.h"
#include "core/loader.h"
#include "core/op_tables.h"
#include "core/world.h"

#include <algorithm>
#include <set>

namespace trelvex {

namespace {

// An operation is provided when its slot does not hold the weak fallback;
// calling it is the only portable test, so ask the catalogue of fallbacks.
bool provided(const duv::OpTables &tables, const duv::OpInfo &op);

}  // namespace

int run_about(const AboutOptions &options, std::ostream &out, std::ostream &err)
{
    duv::reset_world();
    duv::Host host;
    duv::LoadedModule module;
    std::string error;
    const std::string path = options.module_path.empty() ? duv::default_module_path() : options.module_path;
    if (!module.load(host, path, error)) {
        err << "trelvex: " << error << "\n";
        return 2;
    }
    const auto image = module.image();
    const auto descriptor = module.descriptor();
    out << "module      " << path << "\n"
        << "name        \"" << descriptor.name() << "\"\n"
        << "release     " << image.full_release() << " (" << image.short_release() << ")\n"
        << "built       " << image.build_date() << "\n"
        << "notice      " << (image.notice() ? image.notice() : "") << "\n";

    const auto &ops = duv::op_catalogue();
    size_t count_provided = 0;
    std::set<int> tables;
    for (const auto &op : ops) {
        tables.insert(op.table);
        if (provided(host.ops(), op)) ++count_provided;
    }
    out << "host ops    " << ops.size() << " operations in " << tables.size() << " tables; this host provides "
        << count_provided << "\n";
    if (options.list_ops) {
        for (const auto &op : ops)
            out << "  " << op.table << "." << op.slot << "\t" << op.name << (provided(host.ops(), op) ? "" : "\t(not provided)")
                << "\n";
    }
    return 0;
}

namespace {
bool provided(const duv::OpTables &tables, const duv::OpInfo &op)
{
    return duv::is_provided(tables.get(op.table, op.slot));
}
}  // namespace

}  // namespace trelvex
