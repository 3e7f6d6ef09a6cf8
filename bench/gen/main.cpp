// main.cpp: trelvex-gen: writes generated diagrams of given sizes in the list form, the table
// form (saved by the widget itself) and as DOT files for `neato -n2`.
#include "flow_gen.h"
#include "flow_widget.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

namespace fs = std::filesystem;

bool write_text(const fs::path &file, const std::string &text, std::string &error)
{
    const fs::path partial = file.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            error = partial.string() + ": cannot write";
            return false;
        }
    }
    std::error_code ec;
    fs::rename(partial, file, ec);
    if (ec) error = file.string() + ": " + ec.message();
    return !ec;
}

// flow_N.json, flow_N.dot and flow_N.sqlite (table FLOW_N) in the folder. With the
// widget, the list form is the widget's own save of the generated one, and the DOT
// file's title has the box the widget fitted to the title's text.
bool write_forms(int objects, uint64_t variant, const fs::path &folder, bool through_widget, flowgen::FlowWidget &widget,
                 std::string &error)
{
    flowgen::Diagram diagram = flowgen::generate(objects, variant);
    const std::string stem = "flow_" + std::to_string(diagram.objects);
    const fs::path json = folder / (stem + ".json"), dot = folder / (stem + ".dot");
    if (!through_widget)
        return write_text(json, flowgen::list_form(diagram), error) &&
               write_text(dot, flowgen::dot_form(diagram), error);

    // The widget saves list forms as catalog entries: a catalog of its own, beside.
    const fs::path scratch = folder / (".gen-" + stem);
    const fs::path generated = scratch / "cat" / "generated.json";
    const fs::path saved = scratch / "cat" / "saved.slist";
    std::error_code ec;
    fs::create_directories(scratch / "cat", ec);
    bool done = write_text(generated, flowgen::list_form(diagram), error) && widget.open(generated, error) &&
                widget.save_entry(saved, error) && widget.save_table(folder / (stem + ".sqlite"), stem, error);
    if (done) {
        flowgen::Node &title = diagram.top.nodes.front();
        widget.title_box(title.x1, title.y1, title.x2, title.y2);
        fs::rename(saved, json, ec);
        if (ec) error = json.string() + ": " + ec.message();
        done = !ec && write_text(dot, flowgen::dot_form(diagram), error);
    }
    widget.close();
    fs::remove_all(scratch, ec);
    return done;
}

}  // namespace

int main(int argc, char **argv)
{
    CLI::App app{"trelvex-gen: generated process flow diagrams for benchmarks, in the list form (flow_N.json), "
                 "the table form (flow_N.sqlite, written by the widget) and for Graphviz (flow_N.dot)"};
    std::vector<int> sizes;
    std::string folder = ".";
    uint64_t variant = flowgen::kDefaultVariant;
    bool direct = false;
    app.add_option("OBJECTS", sizes, "Objects in each diagram (nodes and arrows; at least 20)")
        ->required()
        ->check(CLI::Range(flowgen::kMinimumObjects, 1000000));
    app.add_option("-o,--output", folder, "The folder to write into (made when missing)");
    app.add_option("--variant", variant, "Which of the pseudo-random diagrams of each size to write (the same number gives the same diagram)");
    app.add_flag("--direct", direct,
                 "Without the widget: the list form as generated (the title's box not fitted to its text) and the "
                 "DOT file; no table form");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        const int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    }

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        std::cerr << "trelvex-gen: " << folder << ": not a folder\n";
        return 2;
    }
    flowgen::FlowWidget widget;
    std::string error;
    if (!direct && !widget.start(error)) {
        std::cerr << "trelvex-gen: " << error << "\n";
        return 1;
    }
    for (int objects : sizes) {
        if (!write_forms(objects, variant, folder, !direct, widget, error)) {
            std::cerr << "trelvex-gen: " << error << "\n";
            return 1;
        }
        std::cout << (fs::path(folder) / ("flow_" + std::to_string(objects))).string() << ": " << objects
                  << " objects\n";
    }
    return 0;
}
