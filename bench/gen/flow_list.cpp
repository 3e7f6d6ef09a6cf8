// flow_list.cpp: a generated diagram in the widget's list form, item by item as the widget
// writes it: objects from the last of a list to the first, a node's sub-diagram right after
// the node, every arrow segment an item of its own, ids numbered per view in that walk.
#include "flow_gen.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <charconv>
#include <string_view>

namespace flowgen {
namespace {

// Writes a diagram as one JSON object whose members are items keyed "1", "2" and so on. For each
// view, write_view first numbers all objects, then writes arrows and nodes from last to first,
// calling itself for a sub-diagram right after the node that holds it. The item and view counters
// run on through the whole walk, while ids start again at 1 in each view. A ListWriter therefore
// serves a single write().
constexpr std::string_view kBlack = "BLACK   ", kNone = "        ";
constexpr std::string_view kArrowColour = "CX1F5FA8";
constexpr std::string_view kRaised = "CXF4F8FF", kSunken = "CX5A6E8C", kShadow = "CX8C9BB4";

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

class ListWriter {
public:
    ListWriter(const Diagram &diagram, Writer &writer) : d_(diagram), w_(writer) {}

    void write()
    {
        w_.StartObject();
        write_view(d_.top, 1, 0);
        w_.EndObject();
    }

private:
    // Ids of one view in the walk from its last object to its first.
    struct Ids {
        std::vector<int> node, arrow;  // an arrow's first segment; the others follow
    };

    // Runs before anything is written, because arrows come out first yet name the ids of their end
    // nodes. Three nodes and two one-segment arrows give arrow[1] = 1, arrow[0] = 2, node[2] = 3,
    // node[1] = 4, node[0] = 5.
    static Ids number(const View &v)
    {
        Ids ids{std::vector<int>(v.nodes.size()), std::vector<int>(v.arrows.size())};
        int next = 1;
        for (size_t a = v.arrows.size(); a-- > 0;) {
            ids.arrow[a] = next;
            // One id per segment: an arrow of four points takes three.
            next += static_cast<int>(v.arrows[a].points.size()) - 1;
        }
        for (size_t n = v.nodes.size(); n-- > 0;) ids.node[n] = next++;
        return ids;
    }

    void write_view(const View &v, int view, int level)
    {
        const Ids ids = number(v);
        for (size_t a = v.arrows.size(); a-- > 0;) write_arrow(v.arrows[a], ids, view, level, ids.arrow[a]);
        for (size_t n = v.nodes.size(); n-- > 0;) {
            const Node &node = v.nodes[n];
            // The top view is 1, so the first holder met gets 2. Holders are met from the last
            // node back, so these numbers need not follow the order of d_.subdiagrams. Zero means
            // no sub-diagram.
            const int subview = node.subdiagram >= 0 ? ++views_ : 0;
            write_node(node, view, subview, level, ids.node[n]);
            if (subview) write_view(d_.subdiagrams[static_cast<size_t>(node.subdiagram)], subview, level + 1);
        }
    }

    void write_node(const Node &n, int view, int subview, int level, int id)
    {
        begin_item();
        number("_VUE_", view);
        if (subview) number("_SUBVUE_", subview);
        number("_ID_", id);
        number("_TYPE_", n.type);
        text("_LABEL_", n.label);
        number("_LEVEL_", level);
        lines(n.lines);
        if (n.type == 22) text("_JTEXT_", "UL");
        number("_LWIDTH_", 1);
        number("_LSTYLE_", 0);
        // A title has no frame: no style width, no interior or frame colours.
        const bool framed = n.type != 22;
        number("_STYPE_", 0);
        number("_SWIDTH_", framed ? 3 : 0);
        text("_LCOLOR_", kBlack);
        text("_ICOLOR_", framed ? std::string_view(n.fill) : kNone);
        text("_SCOLOR_", framed ? kRaised : kNone);
        text("_XCOLOR_", framed ? kSunken : kNone);
        text("_ZCOLOR_", framed ? kShadow : kNone);
        text("_TCOLOR_", kBlack);
        number("_X1_", n.x1);
        number("_Y1_", n.y1);
        number("_X2_", n.x2);
        number("_Y2_", n.y2);
        w_.EndObject();
    }

    // Chains the segments by id. With three segments and first_id 5, the ids are 5, 6, 7; _HID_
    // holds 6, 7 and the head node's id, _TID_ the tail node's id, 5 and 6. Just the last segment
    // carries the arrow head.
    void write_arrow(const Arrow &a, const Ids &ids, int view, int level, int first_id)
    {
        const size_t segments = a.points.size() - 1;
        for (size_t s = 0; s < segments; ++s) {
            const int id = first_id + static_cast<int>(s);
            begin_item();
            number("_VUE_", view);
            number("_ID_", id);
            number("_TYPE_", 1);
            number("_LEVEL_", level);
            text("_LABEL_", "");
            text("_JTEXT_", "MM");
            number("_LWIDTH_", 1);
            number("_LSTYLE_", 0);
            text("_LCOLOR_", kArrowColour);
            text("_TCOLOR_", kBlack);
            number("_CORNER_", 1);
            text("_HEAD_", s + 1 == segments ? "H" : " ");
            number("_HID_", s + 1 == segments ? ids.node[static_cast<size_t>(a.head)] : id + 1);
            number("_TID_", s == 0 ? ids.node[static_cast<size_t>(a.tail)] : id - 1);
            // The first corner is the end nearer the arrow's head, the second the end nearer its
            // tail, the reverse of the order in `points`.
            number("_X1_", a.points[s + 1].x);
            number("_Y1_", a.points[s + 1].y);
            number("_X2_", a.points[s].x);
            number("_Y2_", a.points[s].y);
            w_.EndObject();
        }
    }

    void begin_item()
    {
        // Counted across all views, so keys stay unique within the one enclosing object.
        const std::string key = std::to_string(++item_);
        w_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()), true);
        w_.StartObject();
    }

    void number(const char *key, double value)
    {
        w_.Key(key);
        char buffer[32];
        // Gives the shortest text that reads back as the same value: 56 stays "56" with no ".0",
        // and 100000 becomes "1e+05", also a valid JSON number. 32 bytes hold any double in this
        // form.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        w_.RawValue(buffer, static_cast<size_t>(end - buffer), rapidjson::kNumberType);
    }

    void text(const char *key, std::string_view value)
    {
        w_.Key(key);
        // The length is passed along, so the view needs no terminating zero and the padding blanks
        // of colour names are kept.
        w_.String(value.data(), static_cast<rapidjson::SizeType>(value.size()), true);
    }

    void lines(const std::vector<std::string> &text_lines)
    {
        // A node without text gets no _NTEXT_ at all, rather than a zero. Otherwise the count
        // comes first, then _TEXT1_, _TEXT2_ and so on.
        if (text_lines.empty()) return;
        number("_NTEXT_", static_cast<double>(text_lines.size()));
        for (size_t i = 0; i < text_lines.size(); ++i) text(("_TEXT" + std::to_string(i + 1) + "_").c_str(), text_lines[i]);
    }

    // Both references are borrowed and must outlive the writer, as they do in list_form.
    const Diagram &d_;
    Writer &w_;
    int item_ = 0;
    // The last view number given out, starting at the top view's own.
    int views_ = 1;
};

}  // namespace

std::string list_form(const Diagram &diagram)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(' ', 2);
    ListWriter(diagram, writer).write();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

}  // namespace flowgen
