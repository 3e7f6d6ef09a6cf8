// test_bench_gen.cpp: trelvex-gen's benchmark diagrams: what the widget reads from both stored
// forms it writes, and the DOT file's picture of the same nodes and arrows.
#include "flow_gen.h"

#include "catalog/libraries.h"
#include "entry/widget.h"
#include "lists/list_json.h"
#include "lists/list_ops.h"
#include "objects/objects.h"
#include "support/widget_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The same count goes to the generator's command line, into the names of its files and to
// flowgen::generate, so what the tests read and what they expect describe one diagram. It covers
// nodes, arrows and the contents of sub-diagrams together.
constexpr int kObjects = 100;

// A node's centre and size; an arrow's tail and head points.
using Box = std::array<int, 4>;
using Ends = std::array<int, 4>;

// What a widget holds after reading a diagram.
struct Loaded {
    // An arrow counts once however many pieces it has: one with two bends adds 1 to arrows and 3
    // to segments.
    int nodes = 0, arrows = 0, segments = 0, subdiagrams = 0, sub_objects = 0;
    // Multisets make the comparison independent of drawing order, while two nodes of equal place
    // and size must still appear twice.
    std::multiset<Box> boxes;   // top view: every node, the title included
    std::multiset<Ends> ends;   // top view: every arrow
};

// A file that cannot be opened gives an empty string, so the failure shows up in the caller's
// parse or search.
std::string read_file(const fs::path &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own folder with a freshly generated diagram. The read functions turn one
// stored form into widget options, let a real widget read it and walk the widget's object list
// into a Loaded, which the tests compare with the generator's own data or with the DOT file.
class GeneratedDiagram : public testsupport::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = fs::temp_directory_path() / ("trelvex-gen-test-" + std::to_string(getpid()));
        fs::create_directories(folder);
        const std::string command = std::string(TRELVEX_GEN_PATH) + " " + std::to_string(kObjects) + " -o " +
                                    folder.string() + " >/dev/null 2>&1";
        // A fatal failure here skips the test body, which would otherwise look for files that were
        // never written.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    void TearDown() override
    {
        // The widgets go first, so none is alive when the files behind it are removed.
        WidgetTest::TearDown();
        fs::remove_all(folder);
    }

    fs::path file(const char *suffix) const { return folder / ("flow_" + std::to_string(kObjects) + suffix); }

    // A running widget set up (methods 12 and 154) on the given options.
    Loaded read(host_list_id options)
    {
        // The function returns a value, so it cannot use ASSERT: a failed creation is recorded and
        // an empty Loaded returned, whose zero counts fail the caller's comparisons too.
        duv::WidgetHost *w = make_widget(800, 600, true, options);
        EXPECT_NE(w, nullptr) << last_error;
        if (!w) return {};
        set_up(w);
        host_args display;
        w->send(154, display);
        return walk(*widget_record<pfd_widget>(w));
    }

    // Parses the JSON into a host list and hands it over as DLIST, with DTYPE 5 telling the widget
    // to read from a list.
    Loaded read_list_form()
    {
        host_list_id diagram = 0;
        std::string error;
        EXPECT_EQ(duv::list_from_json(read_file(file(".json")), diagram, error), 0) << error;
        const host_list_id options = duv::lists().create();
        duv::ops::host_list_set_num(duv::lists().get(options), "DTYPE", HOST_NAME_NUL, 5);
        duv::ops::host_list_set_list(duv::lists().get(options), "DLIST", HOST_NAME_NUL, diagram);
        return read(options);
    }

    // Hands the widget a data set name instead of a list, with DTYPE 1. GENLIB must be assigned to
    // the file before the widget is set up, because DATA, here GENLIB.FLOW_100, reaches the table
    // through that name.
    Loaded read_table_form()
    {
        EXPECT_EQ(duv::libraries().assign_file("GENLIB", file(".sqlite")), 0);
        const host_list_id options = duv::lists().create();
        const std::string data = "GENLIB.FLOW_" + std::to_string(kObjects);
        duv::ops::host_list_set_num(duv::lists().get(options), "DTYPE", HOST_NAME_NUL, 1);
        duv::ops::host_list_set_char(duv::lists().get(options), "DATA", HOST_NAME_NUL, data.data(),
                                     static_cast<int32_t>(data.size()));
        return read(options);
    }

    // Counts top-view objects and, for a node with a sub-diagram, the objects directly in it; it
    // goes no deeper.
    static Loaded walk(const pfd_widget &w)
    {
        Loaded l;
        for (const pfd_object *o = w.first_object; o; o = o->next) {
            if (o->type == PFD_T_ARROW) {
                ++l.arrows;
                // The segment loop starts at the arrow itself, so last is never null, and a
                // straight arrow takes tail and head from the same record. A bent one takes its
                // tail from the first segment and its head from the last.
                const pfd_object *last = o;
                for (const pfd_object *s = o; s; s = static_cast<const pfd_arrow *>(s->geom)->next_seg) {
                    ++l.segments;
                    last = s;
                }
                const auto *tail = static_cast<const pfd_arrow *>(o->geom);
                const auto *head = static_cast<const pfd_arrow *>(last->geom);
                l.ends.insert({tail->tail_x, tail->tail_y, head->head_x, head->head_y});
                continue;
            }
            ++l.nodes;
            const auto *g = static_cast<const pfd_node_geom *>(o->geom);
            // Edges become centre and size, the way DOT states them: left 10 and right 90 give
            // centre 50 and width 80. The division is integral, so an odd sum loses its half.
            l.boxes.insert({(g->left + g->right) / 2, (g->top + g->bottom) / 2, g->right - g->left, g->bottom - g->top});
            if (!o->subdiagram) continue;
            ++l.subdiagrams;
            for (const pfd_object *s = o->subdiagram->first; s; s = s->next) ++l.sub_objects;
        }
        return l;
    }

    fs::path folder;
};

TEST_F(GeneratedDiagram, BothStoredFormsReadBackAsGenerated)
{
    // Generated again in this process, so the test relies on the generator giving the same diagram
    // for the same count.
    const flowgen::Diagram made = flowgen::generate(kObjects);
    int segments = 0, sub_objects = 0;
    // An arrow through n points has n - 1 segments: 4 points make 3.
    for (const flowgen::Arrow &a : made.top.arrows) segments += static_cast<int>(a.points.size()) - 1;
    for (const flowgen::View &v : made.subdiagrams) sub_objects += static_cast<int>(v.nodes.size() + v.arrows.size());
    const int nodes = static_cast<int>(made.top.nodes.size()), arrows = static_cast<int>(made.top.arrows.size());
    ASSERT_EQ(nodes + arrows + sub_objects, kObjects);
    // With 100 objects this asks for at least 34 arrows, so the arrow comparisons below have
    // something to compare.
    ASSERT_GT(arrows, kObjects / 3);
    ASSERT_FALSE(made.subdiagrams.empty());

    const Loaded list = read_list_form();
    EXPECT_EQ(list.nodes, nodes);
    EXPECT_EQ(list.arrows, arrows);
    EXPECT_EQ(list.segments, segments);
    EXPECT_EQ(list.subdiagrams, static_cast<int>(made.subdiagrams.size()));
    EXPECT_EQ(list.sub_objects, sub_objects);

    // The table form holds the same objects; its bent arrows are routed again
    // when read, so only their ends are compared.
    const Loaded table = read_table_form();
    EXPECT_EQ(table.nodes, nodes);
    EXPECT_EQ(table.arrows, arrows);
    EXPECT_EQ(table.subdiagrams, list.subdiagrams);
    EXPECT_EQ(table.sub_objects, sub_objects);
    EXPECT_EQ(table.boxes, list.boxes);
    EXPECT_EQ(table.ends, list.ends);
}

TEST_F(GeneratedDiagram, DotFileDrawsTheSameNodesAndArrowsInTheSamePlaces)
{
    const std::string dot = read_file(file(".dot"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(dot, m, std::regex("bb=\"0,0,([0-9]+),([0-9]+)\"")));
    // The second number of the bounding box is the picture's height, which every y below is
    // subtracted from.
    const int height = std::stoi(m[2]);
    // Graphviz's y grows upward; sizes are in inches of 72 points, one point a pixel.
    auto flip = [&](const std::string &y) { return height - std::stoi(y); };
    // Rounding absorbs the decimals lost in inches: 1.11 * 72 is 79.92 and becomes 80, where
    // truncation would give 79.
    auto points = [](const std::string &inches) { return static_cast<int>(std::lround(std::stod(inches) * 72)); };

    // Only boxes and ends are filled; the counts stay zero, so the set sizes stand in for them
    // below.
    Loaded drawn;
    const std::regex node(R"re(\n  n\d+ \[pos="(-?\d+),(-?\d+)", width=([0-9.]+), height=([0-9.]+))re");
    for (auto it = std::sregex_iterator(dot.begin(), dot.end(), node); it != std::sregex_iterator(); ++it)
        drawn.boxes.insert({std::stoi((*it)[1]), flip((*it)[2]), points((*it)[3]), points((*it)[4])});
    // After "e," comes the arrow's head and then the first point of its line, the tail. The
    // insertion therefore takes groups 3 and 4 before 1 and 2, to match Ends.
    const std::regex edge(R"re(\n  n\d+ -> n\d+ \[pos="e,(-?\d+),(-?\d+) (-?\d+),(-?\d+))re");
    for (auto it = std::sregex_iterator(dot.begin(), dot.end(), edge); it != std::sregex_iterator(); ++it)
        drawn.ends.insert({std::stoi((*it)[3]), flip((*it)[4]), std::stoi((*it)[1]), flip((*it)[2])});

    const Loaded widget = read_list_form();
    // Two empty sets would compare equal, so the widget must have read something.
    ASSERT_GT(widget.nodes, 0);
    EXPECT_EQ(drawn.boxes.size(), static_cast<size_t>(widget.nodes));
    EXPECT_EQ(drawn.ends.size(), static_cast<size_t>(widget.arrows));
    EXPECT_EQ(drawn.boxes, widget.boxes);
    EXPECT_EQ(drawn.ends, widget.ends);
}

}  // namespace
