// options.h: host options and the host command queue.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace duv {

struct HostSettings {
    std::map<std::string, double> options;       // host options by name
    std::vector<std::string> queued;             // commands waiting for host_cmd_run
    std::vector<std::string> ran;                // commands run, in order
    int32_t commands_done = 0;                   // host_cmd_done calls
    // Runs one queued command; the default only records it.
    std::function<int32_t(const std::string &)> runner;
    void reset();
};

HostSettings &settings();

}  // namespace duv
