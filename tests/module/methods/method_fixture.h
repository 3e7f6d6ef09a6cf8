// method_fixture.h: a widget set up with method 12, driven by method numbers and argument vectors
// as an application drives it, with lists written and read as JSON and diagrams built with the
// model routines on the widget's record.
#pragma once

#include "entry/widget.h"
#include "lists/list_json.h"
#include "lists/list_ops.h"
#include "lists/list_store.h"
#include "messages/message_center.h"
#include "model/model.h"
#include "objects/objects.h"
#include "support/model_invariants.h"
#include "support/widget_fixture.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace methodtest {

// One argument of a method call.
struct Arg {
    host_arg arg{};
    static Arg num(double v)
    {
        Arg a;
        a.arg.type = HOST_T_NUM;
        a.arg.num = v;
        return a;
    }
    static Arg list(host_list_id id)
    {
        Arg a;
        a.arg.type = HOST_T_LIST;
        a.arg.list = id;
        return a;
    }
    std::string text_storage;
    bool is_text = false;
    static Arg text(std::string_view s)
    {
        Arg a;
        a.arg.type = HOST_T_CHAR;
        a.text_storage = std::string(s);
        a.is_text = true;
        return a;
    }
};

class MethodTest : public testsupport::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        open_widget(0);
    }

    // A new widget (replacing the one under test) whose instance list starts with `options`.
    void open_widget(host_list_id options, bool running = false)
    {
        w = make_widget(400, 300, running, options);
        ASSERT_NE(w, nullptr) << last_error;
        ASSERT_EQ(set_up(w), HOST_RC_NOT_HANDLED);
        widget = static_cast<pfd_widget *>(w->widget());
        defaults = widget->defaults;
        register_default_font_name();
    }

    // The instance set-up gives the default font a name outside the font-name table, which the
    // invariant checker insists on for every object; the name is entered there so that objects
    // created with the widget's current font pass the check.
    void register_default_font_name()
    {
        pfd_object holder{};
        holder.font = widget->current_font;
        if (!widget->current_font_desc.name) return;
        ASSERT_EQ(pfd_font_name(defaults, &holder, widget->current_font_desc.name), 0);
        widget->current_font_desc.name = holder.font_desc.name;
        defaults->font_desc.name = holder.font_desc.name;
    }

    // Method `number` with the arguments, as the host sends it; the result code.
    int32_t call(int32_t number, std::vector<Arg> args = {})
    {
        host_args a;
        for (Arg &x : args) {
            if (x.is_text) {
                x.arg.text = x.text_storage.data();
                x.arg.length = static_cast<int32_t>(x.text_storage.size());
            }
            a.argv.push_back(x.arg);
        }
        const int32_t rc = w->send(number, a);
        last_args = a;
        return rc;
    }

    // A list read from JSON (see lists/list_json.h); 0 on a malformed text (a test failure).
    static host_list_id json_list(std::string_view json)
    {
        host_list_id id = 0;
        std::string error;
        EXPECT_EQ(duv::list_from_json(json, id, error), HOST_OK) << error;
        return id;
    }
    static host_list_id empty_list() { return duv::ops::host_list_create(); }
    static std::string json_of(host_list_id id)
    {
        std::string out, error;
        if (duv::list_to_json(id, out, error) != HOST_OK) return "<" + error + ">";
        return out;
    }
    static host_list *list(host_list_id id) { return duv::lists().get(id); }

    // Items of a list: names in order, a number, a text (trailing blanks kept), a sub-list.
    static std::vector<std::string> names_of(host_list_id id)
    {
        std::vector<std::string> out;
        if (host_list *l = list(id))
            for (const duv::ListItem &item : l->items()) out.push_back(item.name.str());
        return out;
    }
    static double num(host_list_id id, const char *name)
    {
        double v = -12345;
        EXPECT_EQ(duv::ops::host_list_get_num(list(id), name, HOST_NAME_NUL, &v), HOST_OK) << name;
        return v;
    }
    static std::string text(host_list_id id, const char *name)
    {
        char buf[300];
        int32_t n = 0;
        if (duv::ops::host_list_get_char(list(id), name, HOST_NAME_NUL, buf, sizeof buf, &n) != HOST_OK)
            return "<missing>";
        return std::string(buf, static_cast<size_t>(n < 300 ? n : 300));
    }
    static host_list_id sub(host_list_id id, const char *name)
    {
        host_list_id v = 0;
        EXPECT_EQ(duv::ops::host_list_get_list(list(id), name, HOST_NAME_NUL, &v), HOST_OK) << name;
        return v;
    }
    static bool has(host_list_id id, const char *name)
    {
        host_list *l = list(id);
        return l && l->find(name) != host_list::npos;
    }
    // The unnamed character items of a list, in order.
    static std::vector<std::string> texts_of(host_list_id id)
    {
        std::vector<std::string> out;
        if (host_list *l = list(id))
            for (const duv::ListItem &item : l->items())
                if (item.value.kind == duv::ItemKind::character) out.push_back(item.value.text.str());
        return out;
    }

    // ---- diagrams, built on the widget's record with the model routines
    pfd_object *node(int32_t type, int32_t cx, int32_t cy, int32_t width, int32_t height, const char *label = nullptr)
    {
        pfd_object *o = pfd_create_node(widget, type, cx, cy, width, height);
        EXPECT_NE(o, nullptr);
        if (!o) return nullptr;
        pfd_list_append(widget, o);
        if (label) pfd_set_label(widget, o, label, static_cast<int32_t>(std::char_traits<char>::length(label)));
        return o;
    }
    // An arrow through the points, a chain of segments; its first segment is appended.
    pfd_object *arrow(std::initializer_list<host_point> points, pfd_object *tail = nullptr, pfd_object *head = nullptr);

    static std::string label(const pfd_object *o)
    {
        std::string s(o->label, static_cast<size_t>(o->label_length));
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    static pfd_node_geom *geom(pfd_object *o) { return static_cast<pfd_node_geom *>(o->geom); }
    static pfd_arrow *arrow_geom(pfd_object *o) { return static_cast<pfd_arrow *>(o->geom); }

    // check_model_invariants for the widget under test.
    std::string invariants() const { return testsupport::check_model_invariants(widget); }

    static bool issued(int32_t group, int32_t number) { return testsupport::message_issued(group, number); }

    duv::WidgetHost *w = nullptr;
    pfd_widget *widget = nullptr;
    pfd_defaults *defaults = nullptr;
    host_args last_args;
};

inline pfd_object *MethodTest::arrow(std::initializer_list<host_point> points, pfd_object *tail, pfd_object *head)
{
    std::vector<host_point> p(points);
    pfd_object *first = nullptr, *prev = nullptr;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        pfd_object *s = pfd_create_arrow(widget, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
        EXPECT_NE(s, nullptr);
        if (!s) return first;
        if (!first) {
            first = s;
        } else {
            pfd_release_name(widget, s->label, s->label_length);
            std::memcpy(s->label, first->label, sizeof s->label);
            s->label_length = first->label_length;
            arrow_geom(s)->first_seg = first;
            arrow_geom(s)->prev_seg = prev;
            arrow_geom(prev)->next_seg = s;
        }
        prev = s;
    }
    pfd_list_append(widget, first);
    if (tail) {
        arrow_geom(first)->tail_node = tail;
        pfd_attach(widget, tail, first, PFD_END_TAIL, 'R', 0.5);
    }
    if (head) {
        arrow_geom(prev)->head_node = head;
        pfd_attach(widget, head, prev, PFD_END_HEAD, 'L', 0.5);
    }
    return first;
}

}  // namespace methodtest
