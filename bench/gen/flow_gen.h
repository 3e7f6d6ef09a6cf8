// flow_gen.h: a process-flow diagram of any size for benchmarks, made the same way every
// time from a starting number, and written as the widget's list form and as a Graphviz DOT file.
//
// The picture: a title, then nodes of many shapes in a brick grid (odd rows shifted by
// half a cell), each with a one- or two-word text, and one arrow from most nodes to a
// neighbouring node with one, two or three right-angle bends that run through the gaps
// between nodes. A few nodes hold a small sub-diagram of three nodes and two arrows.
// Objects are nodes (the title and the nodes inside sub-diagrams included) and arrows
// (however many segments they have): a diagram of N objects has exactly N.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace flowgen {

struct Point {
    int x = 0, y = 0;
};

struct Node {
    int type = 2;                    // a shape of 2..21 (free text 4 left out), or 22 for the title
    std::string label;               // the object's name (unique, upper case)
    std::vector<std::string> lines;  // its text, one entry per line
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string fill;                // interior colour name (CXRRGGBB)
    int subdiagram = -1;             // index into Diagram::subdiagrams, -1 for none

    int cx() const { return (x1 + x2) / 2; }
    int cy() const { return (y1 + y2) / 2; }
};

// An arrow from node `tail` to node `head` (indices into its view's nodes) through
// `points`, tail end first; consecutive points differ in x or in y, never both.
struct Arrow {
    int tail = 0, head = 0;
    std::vector<Point> points;

    int bends() const { return static_cast<int>(points.size()) - 2; }
};

// One view's objects: in the widget's list the nodes come first (in this order), then
// the arrows, so arrows are drawn over the nodes.
struct View {
    std::vector<Node> nodes;
    std::vector<Arrow> arrows;
};

struct Diagram {
    int objects = 0;                 // as asked for: nodes plus arrows of every view
    int width = 0, height = 0;       // the page in pixels
    View top;                        // nodes[0] is the title
    std::vector<View> subdiagrams;
};

// Layout of the page, in pixels.
inline constexpr int kNodeWidth = 56, kNodeHeight = 28;
inline constexpr int kCellWidth = 80, kCellHeight = 52;  // gaps of 24: room for a bend and an arrow head
inline constexpr int kMargin = 20;
inline constexpr int kGridTop = 60;                       // below the title
inline constexpr int kFontPixels = 10;                    // the host's default font size
inline constexpr int kHeadLength = 10;                    // the widget's default arrow head
inline constexpr int kMinimumObjects = 20;

inline constexpr uint64_t kDefaultVariant = 20240601;

// The diagram of `objects` objects (at least kMinimumObjects).
Diagram generate(int objects, uint64_t variant = kDefaultVariant);

// The diagram in the widget's list form (a bare list-form diagram, JSON with two-space
// indentation, ending with a newline), item for item as the widget writes it, except
// that the widget fits a title's box to its text, which only the widget can measure:
// saved again by the widget, only the title's _X2_ and _Y2_ change.
std::string list_form(const Diagram &diagram);

// The picture of the top view as a DOT file for `neato -n2`: every node pinned where
// it is, every edge given as its polyline, the page as the graph's bounding box.
std::string dot_form(const Diagram &diagram);

// Graphviz's nearest shape for a node type.
const char *dot_shape(int type);

}  // namespace flowgen
