// route_fixture.h: the model widget of the routing tests with builders for arrows
// attached at given sides, readers for arrow chains, a check of the shape of an
// orthogonal route, a snapshot for "nothing changed", and the message log.
#pragma once

#include "messages/message_center.h"
#include "route/route.h"
#include "support/model_fixture.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Points compare and print in test expectations (host_point is a plain C record).
inline bool operator==(host_point a, host_point b) { return a.x == b.x && a.y == b.y; }
inline std::ostream &operator<<(std::ostream &out, host_point p) { return out << "(" << p.x << "," << p.y << ")"; }

namespace testsupport {

class RouteTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        widget->tail_space = 20;
        widget->next_space = 10;
        widget->head_space = 15;
        widget->hwo = &hwo_;
        defaults->perp = 0;
        defaults->xdrag = 1;
        defaults->arrow_type = 2;
        defaults->arrow_corner = 2;
        widget->arrow_head_choice = 'H';
        widget->contrast_color = defaults->arrow_color;
    }

    // The midpoint of a node side ('L', 'R', 'T', 'B').
    static host_point side_point(pfd_object *node, char side)
    {
        const pfd_node_geom *g = node_geom(node);
        switch (side) {
        case 'L': return host_point{g->left, g->cy};
        case 'R': return host_point{g->right, g->cy};
        case 'T': return host_point{g->cx, g->top};
        default: return host_point{g->cx, g->bottom};
        }
    }

    // An attachment entry on `node` for an end of `segment`, with the node link.
    void attach(pfd_object *node, pfd_object *segment, int32_t end, char side, double position = 0.5)
    {
        ASSERT_NE(pfd_attach(widget, node, segment, end, side, position), nullptr);
        if (end == PFD_END_TAIL)
            arrow_geom(segment)->tail_node = node;
        else
            arrow_geom(segment)->head_node = node;
    }

    // A straight one-segment arrow from the middle of a side of `tail` to the middle
    // of a side of `head`, attached there.
    pfd_object *straight(pfd_object *tail, char tail_side, pfd_object *head, char head_side)
    {
        const host_point t = side_point(tail, tail_side), h = side_point(head, head_side);
        pfd_object *a = arrow({{t.x, t.y}, {h.x, h.y}});
        if (!a) return nullptr;
        attach(tail, a, PFD_END_TAIL, tail_side);
        attach(head, a, PFD_END_HEAD, head_side);
        return a;
    }

    static host_point tail_of(pfd_object *segment)
    {
        return {arrow_geom(segment)->tail_x, arrow_geom(segment)->tail_y};
    }
    static host_point head_of(pfd_object *segment)
    {
        return {arrow_geom(segment)->head_x, arrow_geom(segment)->head_y};
    }

    // The points of an arrow chain: its tail point and every head point.
    static std::vector<host_point> points_of(pfd_object *first)
    {
        std::vector<host_point> points{tail_of(first)};
        for (pfd_object *s : segments_of(first)) points.push_back(head_of(s));
        return points;
    }

    static std::string show(const std::vector<host_point> &points)
    {
        std::ostringstream out;
        for (host_point p : points) out << p << " ";
        return out.str();
    }

    // "" when the chain from `first` is an orthogonal route from t to h: segments
    // meet, each is horizontal or vertical, neighbours run different ways (a segment
    // without length goes either way: between equal sides lined up, the route is a U
    // of no width), every segment is marked orthogonal and knows its first segment;
    // the first leaves the tail side outwards and the last enters the head side from
    // outside.
    static std::string route_problems(pfd_object *first, host_point t, char tail_side, host_point h,
                                      char head_side)
    {
        std::ostringstream out;
        const std::vector<pfd_object *> chain = segments_of(first);
        const std::vector<host_point> points = points_of(first);
        if (!(points.front() == t)) out << "starts at " << points.front() << " not " << t << "; ";
        if (!(points.back() == h)) out << "ends at " << points.back() << " not " << h << "; ";
        char previous = ' ';
        for (size_t i = 0; i < chain.size(); ++i) {
            const pfd_arrow *a = arrow_geom(chain[i]);
            if (a->first_seg != first) out << "segment " << i << " has the wrong first segment; ";
            if (!a->perp) out << "segment " << i << " not marked orthogonal; ";
            if (i > 0 && !(tail_of(chain[i]) == head_of(chain[i - 1])))
                out << "segments " << i - 1 << " and " << i << " do not meet; ";
            const bool h_line = a->tail_y == a->head_y, v_line = a->tail_x == a->head_x;
            if (!h_line && !v_line) out << "segment " << i << " is oblique; ";
            const char way = h_line && v_line ? ' ' : h_line ? 'H' : 'V';
            if (way != ' ' && way == previous)
                out << "segments " << i - 1 << " and " << i << " both run " << way << "; ";
            previous = way;
        }
        if (!leaves_outwards(chain.front(), tail_side))
            out << "first segment does not leave side " << tail_side << "; ";
        if (!enters_from_outside(chain.back(), head_side))
            out << "last segment does not enter side " << head_side << "; ";
        if (!out.str().empty()) out << "route " << show(points);
        return out.str();
    }

    static bool leaves_outwards(pfd_object *segment, char side)
    {
        const pfd_arrow *a = arrow_geom(segment);
        const int32_t dx = a->head_x - a->tail_x, dy = a->head_y - a->tail_y;
        switch (side) {
        case 'L': return dy == 0 && dx <= 0;
        case 'R': return dy == 0 && dx >= 0;
        case 'T': return dx == 0 && dy <= 0;
        default: return dx == 0 && dy >= 0;
        }
    }

    static bool enters_from_outside(pfd_object *segment, char side)
    {
        const pfd_arrow *a = arrow_geom(segment);
        const int32_t dx = a->head_x - a->tail_x, dy = a->head_y - a->tail_y;
        switch (side) {
        case 'L': return dy == 0 && dx >= 0;
        case 'R': return dy == 0 && dx <= 0;
        case 'T': return dx == 0 && dy >= 0;
        default: return dx == 0 && dy <= 0;
        }
    }

    // The entry of `node` for (segment, end), or null.
    static pfd_attachment *entry_of(pfd_object *node, pfd_object *segment, int32_t end)
    {
        for (pfd_attachment *e = node->attachments; e; e = e->next)
            if (e->segment == segment && e->end == end) return e;
        return nullptr;
    }

    // Everything routing may change: the list, every chain, attachments, names, colours.
    std::string snapshot() const
    {
        std::ostringstream out;
        for (pfd_object *o : list_of(widget->first_object)) {
            out << label_of(o) << " type " << o->type << "\n";
            if (o->type == PFD_T_ARROW) {
                for (pfd_object *s : segments_of(o)) {
                    const pfd_arrow *a = arrow_geom(s);
                    out << "  " << s << " " << tail_of(s) << "-" << head_of(s) << " tail " << a->tail_node << " head "
                        << a->head_node << " join " << a->join_pos << " perp " << int(a->perp) << " text "
                        << static_cast<const void *>(s->text) << "\n";
                }
            }
            for (const pfd_attachment *e = o->attachments; e; e = e->next)
                out << "  entry " << e->segment << " end " << e->end << " side " << e->side << " at " << e->position
                    << "\n";
        }
        out << "names:";
        for (const pfd_name_range *r = defaults->free_names; r; r = r->next)
            out << " [" << r->low << "," << r->high << "]";
        out << "\ncolours:";
        for (const pfd_color_entry *e = widget->color_table; e; e = e->next) out << " " << e->color << "x" << e->count;
        out << "\nfonts:";
        for (const pfd_font_entry *e = widget->font_table; e; e = e->next) out << " " << e->count;
        return out.str();
    }

    // Limits apply with UNDOC on while the frame runs (bit 0 of the host widget flags).
    void set_limit_rules(bool undoc, bool frame_runs)
    {
        defaults->undoc = undoc ? 1 : 0;
        hwo_.flags = frame_runs ? 1u : 0u;
    }

    // (group, number, first argument text) of every message issued so far.
    static std::vector<std::string> issued_messages()
    {
        std::vector<std::string> out;
        for (const duv::IssuedMessage &m : duv::messages().issued())
            out.push_back(std::to_string(m.group) + "/" + std::to_string(m.number) + ": " + m.text);
        return out;
    }

    host_widget_object hwo_{};
};

}  // namespace testsupport
