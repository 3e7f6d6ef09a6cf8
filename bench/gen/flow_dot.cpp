// flow_dot.cpp: the top view of a generated diagram as a DOT file that `neato -n2` draws
// without laying anything out: nodes pinned at their centres, edges given as polylines
// (each straight piece a cubic whose control points sit on its ends), y flipped because
// Graphviz's y grows upward, one pixel of ours one point of Graphviz's.
#include "flow_gen.h"

#include <cstdio>
#include <string>

namespace flowgen {
namespace {

// #RRGGBB from a CXRRGGBB colour name.
std::string rgb(const std::string &name)
{
    std::string out = "#";
    out.append(name, 2, std::string::npos);
    return out;
}

std::string inches(int pixels)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", pixels / 72.0);
    return buffer;
}

std::string quoted_label(const std::vector<std::string> &lines, const char *line_end)
{
    std::string label = "\"";
    for (size_t i = 0; i < lines.size(); ++i) {
        for (char c : lines[i]) {
            if (c == '"' || c == '\\') label += '\\';
            label += c;
        }
        if (i + 1 < lines.size() || line_end[1] == 'l') label += line_end;
    }
    return label + "\"";
}

class DotWriter {
public:
    explicit DotWriter(const Diagram &d) : d_(d) {}

    std::string write()
    {
        out_ = "digraph flow {\n";
        out_ += "  graph [bb=\"0,0," + std::to_string(d_.width) + "," + std::to_string(d_.height) +
                "\", pad=0, margin=0, dpi=72, splines=true, outputorder=nodesfirst];\n";
        out_ += "  node [fontname=\"DejaVu Sans\", fontsize=" + std::to_string(kFontPixels) +
                ", fixedsize=true, penwidth=1, color=black, fontcolor=black];\n";
        out_ += "  edge [color=\"#1F5FA8\", penwidth=1, arrowhead=normal, arrowsize=1];\n";
        // Graphviz sizes the page to what it draws: two empty points at the
        // corners make it the page the widget draws on.
        out_ += "  corner0 [pos=\"0,0\", shape=point, width=0, height=0, style=invis];\n";
        out_ += "  corner1 [pos=\"" + std::to_string(d_.width) + "," + std::to_string(d_.height) +
                "\", shape=point, width=0, height=0, style=invis];\n";
        const std::vector<Node> &nodes = d_.top.nodes;
        for (size_t i = 0; i < nodes.size(); ++i) node(i, nodes[i]);
        for (const Arrow &a : d_.top.arrows) edge(a);
        out_ += "}\n";
        return std::move(out_);
    }

private:
    int flip(int y) const { return d_.height - y; }

    std::string point(int x, int y) const { return std::to_string(x) + "," + std::to_string(flip(y)); }

    void node(size_t index, const Node &n)
    {
        out_ += "  n" + std::to_string(index) + " [pos=\"" + point(n.cx(), n.cy()) + "\", width=" +
                inches(n.x2 - n.x1) + ", height=" + inches(n.y2 - n.y1) + ", shape=" + dot_shape(n.type);
        if (n.type == 22) {
            // The title: upper-left justified text, as the widget puts it.
            out_ += ", labelloc=t, label=" + quoted_label(n.lines, "\\l");
        } else {
            const bool rounded = n.type == 9 || n.type == 21;
            out_ += std::string(", style=\"") + (rounded ? "rounded,filled" : "filled") + "\", fillcolor=\"" +
                    rgb(n.fill) + "\"";
            out_ += ", label=" + quoted_label(n.lines, "\\n");
        }
        out_ += "];\n";
    }

    // The spline stops an arrow head short of the head point, which follows "e,".
    void edge(const Arrow &a)
    {
        std::vector<Point> p = a.points;
        const Point head = p.back();
        Point &end = p.back();
        const Point &before = p[p.size() - 2];
        end.x += end.x == before.x ? 0 : (end.x > before.x ? -kHeadLength : kHeadLength);
        end.y += end.y == before.y ? 0 : (end.y > before.y ? -kHeadLength : kHeadLength);
        std::string pos = "e,";
        pos += point(head.x, head.y);
        pos += ' ';
        pos += point(p[0].x, p[0].y);
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            const std::string from = point(p[i].x, p[i].y), to = point(p[i + 1].x, p[i + 1].y);
            for (const std::string *q : {&from, &to, &to}) {
                pos += ' ';
                pos += *q;
            }
        }
        out_ += "  n";
        out_ += std::to_string(a.tail);
        out_ += " -> n";
        out_ += std::to_string(a.head);
        out_ += " [pos=\"";
        out_ += pos;
        out_ += "\"];\n";
    }

    const Diagram &d_;
    std::string out_;
};

}  // namespace

const char *dot_shape(int type)
{
    switch (type) {
    case 3: return "ellipse";
    case 22: return "plaintext";
    case 5:
    case 14: return "diamond";
    case 6: return "parallelogram";
    case 8: return "hexagon";
    case 10:
    case 11:
    case 20: return "cylinder";
    case 12:
    case 13: return "cds";
    case 15: return "house";
    case 16: return "rarrow";
    case 17: return "larrow";
    case 18: return "invhouse";
    case 19: return "invtrapezium";
    default: return "box";  // 2, 7 (a box with a slanted top), 9 and 21 (rounded)
    }
}

std::string dot_form(const Diagram &diagram) { return DotWriter(diagram).write(); }

}  // namespace flowgen
