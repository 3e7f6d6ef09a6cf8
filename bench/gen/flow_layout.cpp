// flow_layout.cpp: placing the nodes, texts, arrows and sub-diagrams of a generated diagram.
#include "flow_gen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

namespace flowgen {
namespace {

// splitmix64: the same numbers on every platform and library, unlike the
// standard distributions.
class Random {
public:
    explicit Random(uint64_t start) : state_(start) {}

    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

private:
    uint64_t state_;
};

constexpr std::array<const char *, 16> kWords = {"Pump",  "Tank",   "Valve", "Mixer", "Filter", "Dryer",
                                                 "Heater", "Cooler", "Boiler", "Sieve", "Press",  "Kiln",
                                                 "Silo",  "Hopper", "Still", "Reactor"};
constexpr std::array<const char *, 8> kFirstWords = {"Feed", "Main", "Spare", "Hot", "Cold", "Raw", "Wash", "Flash"};
// Every node shape: free text (4) is left out, having no shape (the widget fits
// its box to the text).
constexpr std::array<int, 19> kShapes = {2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
constexpr std::array<const char *, 4> kFills = {"CXDDEEFF", "CXE2F0D9", "CXFFF2CC", "CXF2DCDB"};
constexpr int kObjectsPerSubdiagram = 5;   // three nodes, two arrows
constexpr int kObjectsPerSubdiagramHolder = 500;

std::string upper(std::string text)
{
    for (char &c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

Node make_node(int type, int cx, int cy, std::string label, std::vector<std::string> lines, std::string fill)
{
    Node n;
    n.type = type;
    n.label = std::move(label);
    n.lines = std::move(lines);
    n.x1 = cx - kNodeWidth / 2;
    n.y1 = cy - kNodeHeight / 2;
    n.x2 = n.x1 + kNodeWidth;
    n.y2 = n.y1 + kNodeHeight;
    n.fill = std::move(fill);
    return n;
}

// The brick grid: cell (column, row) of the top view's nodes, title excluded.
class Grid {
public:
    Grid(int nodes, int columns) : nodes_(nodes), columns_(columns), rows_((nodes + columns - 1) / columns) {}

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int width() const { return 2 * kMargin + columns_ * kCellWidth + kCellWidth / 2; }
    int height() const { return kGridTop + rows_ * kCellHeight + kMargin; }

    Point centre(int index) const
    {
        const int c = index % columns_, r = index / columns_;
        return {kMargin + c * kCellWidth + kCellWidth / 2 + (r % 2 ? kCellWidth / 2 : 0),
                kGridTop + r * kCellHeight + kCellHeight / 2};
    }

    // The node at a cell, when there is one.
    std::optional<int> at(int c, int r) const
    {
        if (c < 0 || c >= columns_ || r < 0 || r >= rows_) return std::nullopt;
        const int index = r * columns_ + c;
        if (index >= nodes_) return std::nullopt;
        return index;
    }

    std::optional<int> right(int i) const { return at(i % columns_ + 1, i / columns_); }
    // The neighbours in the row below, half a cell to the right and to the left.
    std::optional<int> below_right(int i) const
    {
        const int c = i % columns_, r = i / columns_;
        return at(r % 2 ? c + 1 : c, r + 1);
    }
    std::optional<int> below_left(int i) const
    {
        const int c = i % columns_, r = i / columns_;
        return at(r % 2 ? c : c - 1, r + 1);
    }

private:
    int nodes_, columns_, rows_;
};

// The ways an arrow leaves a node for a neighbour. Every bend lies in the middle
// of a gap, so no segment crosses a node, and every last segment is at least
// an arrow head long.
enum class Route { down_right_1, down_left_1, down_right_2, right_2, right_3 };

constexpr std::array<Route, 5> kRoutes = {Route::down_right_1, Route::down_left_1, Route::down_right_2, Route::right_2,
                                          Route::right_3};

int bends_of(Route route)
{
    switch (route) {
    case Route::down_right_1:
    case Route::down_left_1: return 1;
    case Route::down_right_2:
    case Route::right_2: return 2;
    case Route::right_3: return 3;
    }
    return 0;
}

std::optional<int> target_of(const Grid &grid, int from, Route route)
{
    switch (route) {
    case Route::down_right_1:
    case Route::down_right_2: return grid.below_right(from);
    case Route::down_left_1: return grid.below_left(from);
    case Route::right_2:
    case Route::right_3: return grid.right(from);
    }
    return std::nullopt;
}

std::vector<Point> path_of(const Node &a, const Node &b, Route route)
{
    const int gap_x = kCellWidth / 2, gap_y = kCellHeight / 2;
    switch (route) {
    case Route::down_right_1: return {{a.x2, a.cy()}, {a.cx() + gap_x, a.cy()}, {b.cx(), b.y1}};
    case Route::down_left_1: return {{a.x1, a.cy()}, {a.cx() - gap_x, a.cy()}, {b.cx(), b.y1}};
    case Route::down_right_2: return {{a.cx(), a.y2}, {a.cx(), a.cy() + gap_y}, {b.cx(), a.cy() + gap_y}, {b.cx(), b.y1}};
    case Route::right_2: return {{a.cx(), a.y2}, {a.cx(), a.cy() + gap_y}, {b.cx(), a.cy() + gap_y}, {b.cx(), b.y2}};
    case Route::right_3:
        return {{a.cx(), a.y1},
                {a.cx(), a.cy() - gap_y},
                {a.cx() + gap_x, a.cy() - gap_y},
                {a.cx() + gap_x, a.cy()},
                {b.x1, b.cy()}};
    }
    return {};
}

// A route with the bends drawn, to a neighbour that exists and not used yet from
// this node; else any such route; none when the node has no free neighbour.
std::optional<Route> choose_route(const Grid &grid, int from, Random &random, const std::vector<Route> &used)
{
    const int bends = 1 + random.below(3);
    std::vector<Route> wanted, possible;
    for (Route r : kRoutes) {
        if (!target_of(grid, from, r) || std::find(used.begin(), used.end(), r) != used.end()) continue;
        possible.push_back(r);
        if (bends_of(r) == bends) wanted.push_back(r);
    }
    const std::vector<Route> &from_these = wanted.empty() ? possible : wanted;
    if (from_these.empty()) return std::nullopt;
    return from_these[static_cast<size_t>(random.below(static_cast<int>(from_these.size())))];
}

std::vector<std::string> text_for(Random &random, std::string &word)
{
    word = kWords[static_cast<size_t>(random.below(kWords.size()))];
    if (random.below(2) == 0) return {word};
    std::string first = kFirstWords[static_cast<size_t>(random.below(kFirstWords.size()))];
    std::string second = word;
    second[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(second[0])));
    return {first, second};
}

void place_nodes(Diagram &d, const Grid &grid, int count, Random &random)
{
    d.top.nodes.push_back(make_node(22, 0, 0, "TITLE", {"Process flow, " + std::to_string(d.objects) + " objects"}, ""));
    Node &title = d.top.nodes.back();
    title.x1 = kMargin;
    title.y1 = 10;
    title.x2 = kMargin + 400;
    title.y2 = 40;
    for (int i = 0; i < count; ++i) {
        std::string word;
        std::vector<std::string> lines = text_for(random, word);
        const int type = kShapes[static_cast<size_t>(random.below(kShapes.size()))];
        const Point c = grid.centre(i);
        d.top.nodes.push_back(make_node(type, c.x, c.y, upper(word) + "_" + std::to_string(i + 1), std::move(lines),
                                        kFills[static_cast<size_t>(random.below(kFills.size()))]));
    }
}

// Arrows from the nodes in turn, one each, and a second from the first nodes
// when the count asks for more than the nodes give.
void place_arrows(Diagram &d, const Grid &grid, int nodes, int count, Random &random)
{
    std::vector<std::vector<Route>> used(static_cast<size_t>(nodes));
    for (int pass = 0; pass < 4 && static_cast<int>(d.top.arrows.size()) < count; ++pass) {
        for (int i = 0; i < nodes && static_cast<int>(d.top.arrows.size()) < count; ++i) {
            const std::optional<Route> route = choose_route(grid, i, random, used[static_cast<size_t>(i)]);
            if (!route) continue;
            used[static_cast<size_t>(i)].push_back(*route);
            const int target = *target_of(grid, i, *route);
            // Node i of the grid is node i + 1 of the view: the title comes first.
            Arrow a;
            a.tail = i + 1;
            a.head = target + 1;
            a.points = path_of(d.top.nodes[static_cast<size_t>(a.tail)], d.top.nodes[static_cast<size_t>(a.head)], *route);
            d.top.arrows.push_back(std::move(a));
        }
    }
}

View small_subdiagram(int number, Random &random)
{
    View v;
    for (int k = 0; k < 3; ++k) {
        std::string word;
        std::vector<std::string> lines = text_for(random, word);
        v.nodes.push_back(make_node(kShapes[static_cast<size_t>(random.below(kShapes.size()))], 68 + k * 100, 54,
                                    "SUB" + std::to_string(number) + "_" + upper(word) + "_" + std::to_string(k + 1),
                                    std::move(lines), kFills[static_cast<size_t>(k)]));
    }
    for (int k = 0; k < 2; ++k) {
        Arrow a;
        a.tail = k;
        a.head = k + 1;
        const Node &from = v.nodes[static_cast<size_t>(k)], &to = v.nodes[static_cast<size_t>(k + 1)];
        a.points = {{from.x2, from.cy()}, {to.x1, to.cy()}};
        v.arrows.push_back(std::move(a));
    }
    return v;
}

// Sub-diagrams go to nodes spread evenly over the grid.
void place_subdiagrams(Diagram &d, int count, Random &random)
{
    const int nodes = static_cast<int>(d.top.nodes.size()) - 1;
    for (int s = 0; s < count; ++s) {
        Node &holder = d.top.nodes[static_cast<size_t>(1 + (s * nodes) / count + nodes / (2 * count))];
        holder.subdiagram = static_cast<int>(d.subdiagrams.size());
        d.subdiagrams.push_back(small_subdiagram(s + 1, random));
    }
}

}  // namespace

Diagram generate(int objects, uint64_t variant)
{
    Diagram d;
    d.objects = std::max(objects, kMinimumObjects);
    Random random(variant);
    const int subdiagrams = std::max(1, d.objects / kObjectsPerSubdiagramHolder);
    const int rest = d.objects - 1 - subdiagrams * kObjectsPerSubdiagram;
    const int nodes = (rest + 1) / 2, arrows = rest - nodes;
    const int columns =
        std::max(3, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(nodes) * kCellHeight / kCellWidth))));
    const Grid grid(nodes, columns);
    d.width = grid.width();
    d.height = grid.height();
    place_nodes(d, grid, nodes, random);
    place_arrows(d, grid, nodes, arrows, random);
    place_subdiagrams(d, subdiagrams, random);
    return d;
}

}  // namespace flowgen
