// commands.h: the subcommands of the trelvex command.
#pragma once

#include <ostream>
#include <string>

namespace trelvex {

struct AboutOptions {
    std::string module_path;
    bool list_ops = false;
};

// Exit codes: 0 success, 1 the diagram had problems, 2 usage or unreadable input.
int run_about(const AboutOptions &options, std::ostream &out, std::ostream &err);

}  // namespace trelvex
