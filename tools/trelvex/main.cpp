// main.cpp: the trelvex command: subcommands over the widget module and the stand-in host.
#include "commands.h"
#include "widget_session.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <string_view>

namespace {
// Declares the five subcommands, parses the command line into one options struct for each, and
// passes the chosen struct to its run function, whose result leads to the exit code. A wrong first
// argument is caught ahead of the parser so that the message can name it. Usage errors end with 2,
// whichever step finds them.
constexpr const char *kDiagramHelp =
    "The diagram: *.json (list form), *.slist (catalog entry) or *.sqlite[#MEMBER] (table form)";
}

int main(int argc, char **argv)
{
    CLI::App app{"trelvex: process flow diagrams from the command line"};
    // Without this a bare "trelvex" would parse without complaint and fall through to the last
    // return with no message.
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Show help for every subcommand");

    // CLI11 keeps references to the bound fields and writes them during parse, so this struct and
    // the ones below must live in main until then.
    trelvex::AboutOptions about;
    CLI::App *about_cmd = app.add_subcommand("about", "Load the widget module and describe what this build holds");
    about_cmd->add_option("--module", about.module_path, "Path of the module library (default: the one built with this tool)");
    about_cmd->add_flag("--ops", about.list_ops, "List every host operation with its table and slot, and whether this host provides it");

    trelvex::RenderOptions render;
    CLI::App *render_cmd = app.add_subcommand("render", "Draw a diagram into a PNG, SVG or PDF file");
    render_cmd->add_option("DIAGRAM", render.diagram, kDiagramHelp)
        ->required();
    render_cmd->add_option("-o,--output", render.output, "The picture to write: OUT.png, OUT.svg or OUT.pdf")->required();
    render_cmd->add_option("--width", render.width, "Width in pixels, 1 to 32767 (0 or left out: the diagram's extent plus a margin)");
    render_cmd->add_option("--height", render.height, "Height in pixels, 1 to 32767 (0 or left out: the diagram's extent plus a margin)");
    render_cmd->add_option("--view", render.view,
                           "Draw the sub-diagram of the node with this label instead of the whole diagram; a node "
                           "inside a sub-diagram is named by the path from the top, labels joined by '/' (A/B)");
    render_cmd->add_option("--compress", render.compress,
                           "Draw the view compressed: N compress steps, 0 to 100 (as the _COMPRESS_ command; each makes "
                           "the diagram half as large, right of a 35-pixel margin)");

    trelvex::RunOptions run;
    CLI::App *run_cmd = app.add_subcommand("run", "Drive a widget through the steps of a JSON script, one JSON line per step");
    run_cmd->add_option("SCRIPT", run.script, "The script: a JSON object with libraries, widget and steps")->required();

    trelvex::InfoOptions info;
    CLI::App *info_cmd = app.add_subcommand(
        "info", "Describe a diagram: objects by type, views and sub-diagrams, labels, arrows and the problems found "
                "reading it (exit 1 when there were problems)");
    info_cmd->add_option("DIAGRAM", info.diagram, kDiagramHelp)->required();
    info_cmd->add_flag("--json", info.json, "Write one JSON object instead of text");

    trelvex::ConvertOptions convert;
    CLI::App *convert_cmd = app.add_subcommand(
        "convert", "Read a diagram and write it again through the widget's own save, in the list form (OUT.json, "
                   "OUT.slist) or the table form (OUT.sqlite[#MEMBER])");
    // CLI11 fills positionals in the order they are added, so DIAGRAM must come before OUT:
    // "convert a.json b.sqlite" reads a.json and writes b.sqlite.
    convert_cmd->add_option("DIAGRAM", convert.diagram, kDiagramHelp)->required();
    convert_cmd->add_option("OUT", convert.output,
                            "Where to write: *.json (a bare list), *.slist (a catalog entry; its folder must exist) "
                            "or *.sqlite[#MEMBER] (a table, replaced as a whole)")
        ->required();

    // Left to the parser, a mistyped command or an option before the command
    // would only be told that a command is required.
    const CLI::App *commands[] = {about_cmd, render_cmd, run_cmd, info_cmd, convert_cmd};
    // With no argument at all this test is skipped and the parser reports the missing command. An
    // empty first argument does not start with a dash, so it is refused here as an unknown
    // command.
    if (argc > 1 && argv[1][0] != '-' &&
        std::none_of(std::begin(commands), std::end(commands), [&](const CLI::App *c) { return c->get_name() == argv[1]; })) {
        std::cerr << "trelvex: no command '" << argv[1] << "' (the commands: about, render, info, convert, run; "
                  << "trelvex --help)\n";
        return 2;
    }
    // Only the help options may stand before a command: "trelvex --json info d.json" stops here
    // with 2, while "trelvex info d.json --json" goes on to the parser.
    if (argc > 1 && argv[1][0] == '-' && std::string_view(argv[1]) != "-h" && std::string_view(argv[1]) != "--help" &&
        std::string_view(argv[1]) != "--help-all") {
        std::cerr << "trelvex: unknown option '" << argv[1] << "': options follow the command (trelvex COMMAND --help)\n";
        return 2;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        // A request for help arrives as an exception too; exit prints the help or the error and
        // gives 0 for help. The parser's other codes become 2, so they cannot be mistaken for the
        // 1 by which info reports problems.
        const int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    }

    // An App converts to true once its command was given on the command line.
    if (*about_cmd) return trelvex::run_about(about, std::cout, std::cerr);
    // The commands that read one diagram and end.
    if (*render_cmd || *info_cmd || *convert_cmd) trelvex::keep_freed_memory();

    if (*render_cmd) return trelvex::end_process(trelvex::run_render(render, std::cout, std::cerr));
    if (*run_cmd) return trelvex::run_script(run, std::cout, std::cerr);
    // run_info has printed its report and returned 0, 1 or 2 before end_process is called with
    // that code.
    if (*info_cmd) return trelvex::end_process(trelvex::run_info(info, std::cout, std::cerr));
    if (*convert_cmd) return trelvex::run_convert(convert, std::cout, std::cerr);
    // A fallback for no chosen command, which require_subcommand has already turned into a parse
    // error.
    return 2;
}
