// main.cpp: the trelvex command: subcommands over the widget module and the stand-in host.
#include "commands.h"

#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char **argv)
{
    CLI::App app{"trelvex: process flow diagrams from the command line"};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Show help for every subcommand");

    trelvex::AboutOptions about;
    CLI::App *about_cmd = app.add_subcommand("about", "Load the widget module and describe what this build holds");
    about_cmd->add_option("--module", about.module_path, "Path of the module library (default: the one built with this tool)");
    about_cmd->add_flag("--ops", about.list_ops, "List every host operation with its table and slot, and whether this host provides it");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        const int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    }

    if (*about_cmd) return trelvex::run_about(about, std::cout, std::cerr);
    return 2;
}
