// options.cpp: table 8: host options and the command queue.
#include "core/options.h"

#include "core/op_tables.h"

#include <cstring>

namespace duv {

HostSettings &settings()
{
    // One object serves the whole process, so options and queued commands persist until reset.
    static HostSettings s;
    return s;
}

void HostSettings::reset()
{
    options.clear();
    queued.clear();
    ran.clear();
    commands_done = 0;
    runner = nullptr;
}

}  // namespace duv

namespace duv::ops {

int32_t host_option_get(const char *name, int32_t *found, double *value)
{
    if (!name) return HOST_E_RANGE;
    auto &opts = settings().options;
    // Uses find because indexing would add the missing name to the map. An unknown option still
    // returns HOST_OK, with found set to 0 and value left as it was.
    auto it = opts.find(name);
    if (found) *found = it != opts.end() ? 1 : 0;
    if (it != opts.end() && value) *value = it->second;
    return HOST_OK;
}

int32_t host_cmd_queue(const char *command, int32_t length)
{
    if (!command || length < 0) return HOST_E_RANGE;
    try {
        settings().queued.emplace_back(command, static_cast<size_t>(length));
    } catch (...) {
        return HOST_E_NOMEM;
    }
    return HOST_OK;
}

int32_t host_cmd_run(void)
{
    auto &s = settings();
    int32_t rc = HOST_OK;
    std::vector<std::string> commands;
    // Emptying the queue first lets a runner queue more commands without disturbing this loop.
    // They wait for the next call.
    commands.swap(s.queued);
    for (const auto &c : commands) {
        // Recorded before the runner is called, so a command that fails is listed too.
        s.ran.push_back(c);
        if (s.runner) rc = s.runner(c);
    }
    return rc;
}

int32_t host_cmd_done(void)
{
    ++settings().commands_done;
    return HOST_OK;
}

}  // namespace duv::ops
