// The model fixture builds consistent diagrams, and the invariant checker finds each kind
// of damage done to one.
#include "model/model.h"

#include "support/model_fixture.h"
#include "support/model_invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using testsupport::ModelTest;

// Two nodes joined by a three-segment arrow, a sub-diagram with one node under the first,
// text on nodes and on a middle segment.
struct Diagram {
    pfd_object *a, *b, *arrow, *inner;
};

class InvariantsTest : public ModelTest {
protected:
    Diagram build()
    {
        Diagram d{};
        d.a = node(PFD_T_RECT, 100, 100, 40, 20);
        d.b = node(PFD_T_ELLIPSE, 300, 100, 40, 20, "pfd7");
        d.arrow = arrow({{120, 100}, {200, 100}, {200, 140}, {280, 100}});
        connect(d.arrow, d.a, d.b);
        EXPECT_TRUE(set_text(d.a, {"hello", "world"}));
        EXPECT_TRUE(set_text(segments_of(d.arrow)[1], "bend"));
        build_in(d.a);
        d.inner = node(PFD_T_RECT, 10, 10, 8, 8);
        EXPECT_TRUE(set_text(d.inner, "inside"));
        build_in(nullptr);
        return d;
    }
};

TEST_F(InvariantsTest, BuiltDiagramsAreConsistentAtTopAndDrilled)
{
    Diagram d = build();
    EXPECT_EQ(label_of(d.a), "PFD0");
    EXPECT_EQ(label_of(d.b), "PFD7");
    EXPECT_EQ(label_of(d.arrow), "PFD1");
    EXPECT_EQ(label_of(d.inner), "PFD2");
    EXPECT_EQ(text_of(d.a), "hello\nworld");
    EXPECT_EQ(d.inner->level, 1);
    EXPECT_EQ(d.inner->sub_parent, d.a);
    EXPECT_EQ(invariants(), "");
    EXPECT_EQ(lost_records(), "");

    show_subdiagram(d.a);
    pfd_object *added = node(PFD_T_RECT, 50, 50, 8, 8);
    EXPECT_EQ(added->sub_parent, d.a);
    build_in(d.inner);
    node(PFD_T_TEXT, 5, 5, 4, 4);
    show_subdiagram(d.inner);
    EXPECT_EQ(invariants(), "");
    EXPECT_EQ(lost_records(), "");
    show_parent();
    show_parent();
    EXPECT_EQ(invariants(), "");
}

struct Damage {
    const char *name;
    std::function<void(pfd_widget *, const Diagram &)> apply;
    const char *expected;  // part of the report
};

pfd_arrow *geom_of(pfd_object *segment) { return static_cast<pfd_arrow *>(segment->geom); }

const Damage kDamage[] = {
    {"list_prev", [](pfd_widget *, const Diagram &d) { d.b->prev = nullptr; }, "prev is"},
    {"first_seg", [](pfd_widget *, const Diagram &d) { geom_of(geom_of(d.arrow)->next_seg)->first_seg = nullptr; },
     "first_seg"},
    {"prev_seg", [](pfd_widget *, const Diagram &d) { geom_of(geom_of(d.arrow)->next_seg)->prev_seg = d.arrow->next; },
     "prev_seg"},
    {"segment_in_list",
     [](pfd_widget *, const Diagram &d) {
         pfd_object *second = geom_of(d.arrow)->next_seg;
         geom_of(d.arrow)->next_seg = nullptr;  // the rest now stands in the list
         geom_of(second)->prev_seg = nullptr;
         d.b->next = second;
         second->prev = d.b;
     },
     "first_seg"},
    {"missing_attachment", [](pfd_widget *, const Diagram &d) { d.a->attachments = nullptr; }, "has no attachment"},
    {"stray_attachment",
     [](pfd_widget *, const Diagram &d) {
         d.b->attachments->end = PFD_END_TAIL;
     },
     "tail attachment"},
    {"dangling_end_node",
     [](pfd_widget *w, const Diagram &d) {
         auto *outsider = static_cast<pfd_object *>(pfd_alloc(w->defaults, PFD_REC_OBJECT));
         outsider->type = PFD_T_RECT;
         d.a->attachments = nullptr;
         geom_of(d.arrow)->tail_node = outsider;
     },
     "not in the diagram"},
    {"level", [](pfd_widget *, const Diagram &d) { d.inner->level = 0; }, "level 0, expected 1"},
    {"sub_parent", [](pfd_widget *, const Diagram &d) { d.inner->sub_parent = nullptr; }, "sub_parent"},
    {"color_count", [](pfd_widget *w, const Diagram &) { ++w->color_table->count; }, "holders"},
    {"color_value", [](pfd_widget *, const Diagram &d) { d.a->fill_color = 0x1234; }, "is colour"},
    {"color_order",
     [](pfd_widget *w, const Diagram &) {
         pfd_color_entry *first = w->color_table;
         w->color_table = first->next;
         first->next = w->color_table->next;
         w->color_table->next = first;
     },
     "out of order"},
    {"font_count", [](pfd_widget *w, const Diagram &) { --w->font_table->count; }, "holders"},
    {"font_name", [](pfd_widget *, const Diagram &d) { d.a->font_desc.name = "Sans"; }, "font-name table"},
    {"name_in_free_set", [](pfd_widget *w, const Diagram &) { w->defaults->free_names->low = 0; }, "free set"},
    {"free_ranges_overlap",
     [](pfd_widget *w, const Diagram &) {
         auto *r = static_cast<pfd_name_range *>(pfd_alloc(w->defaults, PFD_REC_NAME_RANGE));
         r->low = 5;
         r->high = 6;
         r->next = w->defaults->free_names;
         w->defaults->free_names = r;
     },
     "overlaps"},
    {"text_past_top", [](pfd_widget *, const Diagram &d) { d.inner->text_size += 1; }, "not inside the pool"},
    {"text_runs_overlap", [](pfd_widget *, const Diagram &d) { d.inner->text = d.a->text; }, "overlap"},
    {"text_size_without_text", [](pfd_widget *, const Diagram &d) { d.b->text_size = 3; }, "no text"},
    {"garbage_accounting", [](pfd_widget *w, const Diagram &) { w->defaults->text_pool.garbage += 2; }, "garbage"},
    {"top_plus_free", [](pfd_widget *w, const Diagram &) { --w->defaults->text_pool.free_bytes; }, "!= size"},
    {"text_line_outside_run", [](pfd_widget *, const Diagram &d) { d.a->last_line->end = 50; }, "outside"},
    {"text_line_links", [](pfd_widget *, const Diagram &d) { d.a->last_line->prev = nullptr; }, "wrong prev"},
    {"current_object_dangles",
     [](pfd_widget *w, const Diagram &) {
         w->current_object = static_cast<pfd_object *>(pfd_alloc(w->defaults, PFD_REC_OBJECT));
         w->current_object->type = PFD_T_RECT;
     },
     "current_object"},
    {"view_node_without_drill", [](pfd_widget *w, const Diagram &d) { w->view_node = d.a; }, "view_node"},
};

class InvariantDamageTest : public InvariantsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(InvariantDamageTest, IsReported)
{
    Diagram d = build();
    ASSERT_EQ(invariants(), "");
    GetParam().apply(widget, d);
    EXPECT_NE(invariants().find(GetParam().expected), std::string::npos) << "report: " << invariants();
}

INSTANTIATE_TEST_SUITE_P(Rules, InvariantDamageTest, ::testing::ValuesIn(kDamage),
                         [](const auto &case_info) { return std::string(case_info.param.name); });

TEST_F(InvariantsTest, LostAndDoublyFreedRecordsAreReported)
{
    Diagram d = build();
    void *held = pfd_alloc(defaults, PFD_REC_OBJECT);
    ASSERT_NE(held, nullptr);
    EXPECT_NE(lost_records().find("accounted for"), std::string::npos) << lost_records();
    EXPECT_EQ(lost_records(1), "");

    pfd_free_record(defaults, PFD_REC_OBJECT, held);
    EXPECT_EQ(lost_records(), "");
    pfd_free_record(defaults, PFD_REC_TEXT_LINE, d.inner->first_line);  // still linked to inner
    EXPECT_NE(lost_records().find("still in use"), std::string::npos) << lost_records();
}

}  // namespace
