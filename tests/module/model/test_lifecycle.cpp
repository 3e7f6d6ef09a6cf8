// test_lifecycle.cpp: creating nodes, arrows and the title, deleting objects and lists,
// with refused allocations at every point along the way.
#include "diagram_snapshot.h"
#include "support/model_fixture.h"
#include "support/model_invariants.h"

#include "core/host.h"
#include "core/op_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::diagram_snapshot;

// Embedded host objects destroyed through the host, recorded instead of forwarded.
std::vector<host_object *> g_destroyed;

// The host table takes a plain function pointer, which can carry no state, so the calls are
// collected in a global. The pointers received are made-up values and may be stored and compared
// but not dereferenced.
int32_t record_destroy(host_object *object)
{
    g_destroyed.push_back(object);
    return HOST_OK;
}

// Fonts selected for drawing or layout, recorded instead of selected: the model tests
// use made-up font handles, which the host's devices cannot draw with.
int32_t ignore_font_selection(host_font *) { return HOST_OK; }

// The title message as a host that reports the full length of a long text would give it.
int32_t long_title_message(int32_t, int32_t, char *buf, int32_t capacity)
{
    // Copies no more than `capacity` bytes but still returns 60, so the returned length can exceed
    // what was written. A caller that uses it as the text length without capping it would read
    // past its buffer.
    const std::string text(60, 'T');
    std::memcpy(buf, text.data(), static_cast<size_t>(std::min<int32_t>(capacity, 60)));
    return 60;
}

class LifecycleTest : public testsupport::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The record is global and outlives a test, so it is emptied here; otherwise a test would
        // see the objects destroyed by an earlier one.
        g_destroyed.clear();
        // The cast to host_op removes type checking: a replacement must have exactly the signature
        // of the slot it goes into, because the compiler will no longer notice a mismatch.
        host->ops().swap(host_obj_destroy_table, host_obj_destroy_slot, reinterpret_cast<host_op>(&record_destroy));
        host->ops().swap(host_gfx_set_font_table, host_gfx_set_font_slot,
                         reinterpret_cast<host_op>(&ignore_font_selection));
    }

    // Gives distinct non-null pointers for n from 1 up, 0x40 for 1 and 0x80 for 2. Zero would give
    // null, which reads as no embedded object.
    static host_object *fake_host_object(uintptr_t n) { return reinterpret_cast<host_object *>(n * 0x40); }

    // Returns 0 when the colour has no entry. The colour table counts holders of a colour, so
    // tests compare a count before and after an operation rather than relying on an absolute
    // number.
    int32_t count_of(host_color color) const
    {
        for (const pfd_color_entry *e = widget->color_table; e; e = e->next)
            if (e->color == color) return e->count;
        return 0;
    }

    // The free names and the colour and font tables of a snapshot.
    static std::string tables_of(const std::string &snapshot)
    {
        // Cuts the snapshot text from "names:" up to "text pool", so both markers must be present
        // and in that order. If "names:" is missing, `from` is npos and substr throws.
        const size_t from = snapshot.find("names:");
        return snapshot.substr(from, snapshot.find("text pool") - from);
    }

    // Counts from the root list, whichever view is on screen. The lambda receives itself as `self`
    // to be able to recurse, using one stack frame per nesting level, so it does not suit very
    // deep diagrams.
    size_t objects_in_diagram() const
    {
        size_t n = 0;
        auto walk = [&](auto &&self, const pfd_object *first) -> void {
            for (const pfd_object *o = first; o; o = o->next) {
                ++n;
                if (o->type != PFD_T_ARROW && o->subdiagram) self(self, o->subdiagram->first);
            }
        };
        walk(walk, pfd_root_list(widget));
        return n;
    }

    // Runs `operation` with the n-th allocation refused, for n = 1, 2, ... until it
    // succeeds; after every refusal the model must be exactly as before and whole.
    template <class Operation, class Succeeded>
    void with_each_allocation_refused(Operation operation, Succeeded succeeded, bool from_nth)
    {
        // An operation that makes three allocations and needs them all is refused for n = 1, 2 and
        // 3 and succeeds at n = 4, which ends the loop. The limit of 50 stops an operation that
        // keeps failing for another reason. The effect of the successful run stays in the model
        // for the caller to check.
        for (long n = 1; n < 50; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n) + (from_nth ? " onwards" : ""));
            // Taken afresh in each round, so the comparison below covers exactly one refused run.
            const std::string before = diagram_snapshot(widget);
            if (from_nth)
                host->refuse_from_nth_allocation(n);
            else
                host->refuse_nth_allocation(n);
            auto result = operation();
            // Allocation is restored before the result is looked at, because `succeeded` and the
            // checks below run further model code that must not meet the refusal.
            host->allow_all_allocations();
            if (succeeded(result)) {
                // Success at n = 1 would mean that the refusal never took effect, and the test
                // would have proved nothing about failure.
                EXPECT_GT(n, 1) << "the operation allocates something";
                return;
            }
            EXPECT_EQ(diagram_snapshot(widget), before);
            EXPECT_EQ(invariants(), "");
            EXPECT_EQ(lost_records(), "");
            // One damaged round would make the following ones fail as well, so the loop stops at
            // the first failure and the trace names the allocation responsible.
            if (::testing::Test::HasFailure()) return;
        }
        ADD_FAILURE() << "never succeeded";
    }
};

// ---- Creation defaults ---------------------------------------------------------------------

struct NodeTypeCase {
    int32_t type;
    bool framed;  // takes interior and frame colours and the shape style
};

class CreateNode : public LifecycleTest, public ::testing::WithParamInterface<NodeTypeCase> {};

TEST_P(CreateNode, TakesTheCreationDefaults)
{
    const NodeTypeCase c = GetParam();
    // The values set here differ between neighbouring fields, such as style width 2 and line width
    // 3, so a default copied into the wrong field is caught.
    defaults->shape_style = 6;
    defaults->style_width = 2;
    defaults->line_width = 3;
    defaults->line_style = 1;
    defaults->editable = 0;
    defaults->max_in = 3;
    defaults->justify_h = 'L';
    defaults->justify_v = 'U';
    pfd_object *n = pfd_create_node(widget, c.type, 100, 50, 40, 20);
    ASSERT_NE(n, nullptr);

    const pfd_node_geom *g = node_geom(n);
    // The position passed in is the centre: 100 with width 40 gives 80..120, and 50 with height 20
    // gives 40..60. The same four values must appear in the object's own `rect`.
    EXPECT_EQ((std::vector<int>{g->left, g->top, g->right, g->bottom, g->cx, g->cy}),
              (std::vector<int>{80, 40, 120, 60, 100, 50}));
    EXPECT_EQ((std::vector<int>{n->rect[0], n->rect[1], n->rect[2], n->rect[3]}), (std::vector<int>{80, 40, 120, 60}));
    EXPECT_EQ(label_of(n), "PFD0");
    EXPECT_EQ(n->type, c.type);
    EXPECT_EQ(n->line_color, defaults->arrow_color);
    EXPECT_EQ(n->text_color, defaults->text_color);
    EXPECT_EQ(n->fill_color, c.framed ? defaults->fill_color : HOST_NO_COLOR);
    EXPECT_EQ(n->s_color, c.framed ? defaults->s_color : HOST_NO_COLOR);
    EXPECT_EQ(n->x_color, c.framed ? defaults->x_color : HOST_NO_COLOR);
    EXPECT_EQ(n->z_color, c.framed ? defaults->z_color : HOST_NO_COLOR);
    EXPECT_EQ(n->shape_style, c.framed ? 6 : 0);
    EXPECT_EQ(n->style_width, c.framed ? 2 : 0);
    for (pfd_color_entry *ref : {n->line_color_ref, n->text_color_ref, n->fill_color_ref, n->s_color_ref,
                                 n->x_color_ref, n->z_color_ref})
        EXPECT_NE(ref, nullptr) << "every colour is referenced, the no-colour value too";
    EXPECT_NE(n->font_ref, nullptr);
    EXPECT_EQ(n->line_width, 3);
    EXPECT_EQ(n->line_style, 1);
    EXPECT_EQ(n->editable, 0);
    EXPECT_EQ(n->moveable, 1);
    EXPECT_EQ(n->max_in, 3);
    EXPECT_EQ(n->max_out, -1);
    EXPECT_EQ(n->justify_h, 'L');
    EXPECT_EQ(n->justify_v, 'U');
    EXPECT_EQ(n->draw_state, 0);
    EXPECT_EQ(n->sub_parent, nullptr);
    EXPECT_EQ(widget->first_object, nullptr) << "not put into any list";

    // Creation leaves linking to the caller, who chooses the front or the end of the list. The
    // node is linked here before the model is checked as a whole.
    pfd_list_push_front(widget, n);
    EXPECT_EQ(invariants(), "");
}

INSTANTIATE_TEST_SUITE_P(Types, CreateNode,
                         ::testing::Values(NodeTypeCase{2, true}, NodeTypeCase{3, true}, NodeTypeCase{21, true},
                                           NodeTypeCase{PFD_T_TEXT, false}, NodeTypeCase{PFD_T_TITLE, false},
                                           NodeTypeCase{PFD_T_EMBEDDED, false}),
                         [](const auto &test) { return "type" + std::to_string(test.param.type); });

// pfd_create_node takes the parent and level from the view on screen, not from an argument. With
// the sub-diagram of `parent` showing, the new node gets that parent and level 1, and it must then
// go into that same view's list.
TEST_F(LifecycleTest, NodesMadeInASubDiagramBelongToIt)
{
    pfd_object *parent = node(2, 50, 50, 40, 40);
    show_subdiagram(parent);
    pfd_object *n = pfd_create_node(widget, 3, 10, 10, 20, 20);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->sub_parent, parent);
    EXPECT_EQ(n->level, 1);
    pfd_list_append(widget, n);
    EXPECT_EQ(invariants(), "");
}

TEST_F(LifecycleTest, CreateNodeRefusesWhatIsNotANode)
{
    // The refused values are those below the node types, one beyond them, and PFD_T_ARROW, which
    // has a creation function of its own. No record may be taken from the pools and then dropped
    // on these paths, as the last check shows.
    for (int32_t type : {-1, 0, static_cast<int>(PFD_T_ARROW), 25}) EXPECT_EQ(pfd_create_node(widget, type, 0, 0, 10, 10), nullptr) << type;
    EXPECT_EQ(pfd_create_node(nullptr, 2, 0, 0, 10, 10), nullptr);
    EXPECT_EQ(pfd_create_arrow(nullptr, 0, 0, 10, 10), nullptr);
    EXPECT_EQ(lost_records(), "");
}

// The edges are computed in a wider type and then limited. 30000 - 50000 is -20000 and fits, while
// 30000 + 50000 is 80000 and is held at 32767. Narrowing before limiting would wrap the right edge
// round to a wrong value.
TEST_F(LifecycleTest, CreateNodeKeepsAHugeNodeInsideTheCoordinateRange)
{
    pfd_object *n = pfd_create_node(widget, 2, 30000, -30000, 100000, -5);
    ASSERT_NE(n, nullptr);
    const pfd_node_geom *g = node_geom(n);
    EXPECT_EQ(g->right, INT16_MAX);
    EXPECT_EQ(g->left, -20000);
    EXPECT_EQ(g->top, g->bottom) << "a negative height is no height";
    pfd_list_push_front(widget, n);
    EXPECT_EQ(invariants(), "");
}

TEST_F(LifecycleTest, CreateArrowTakesTheArrowDefaults)
{
    defaults->arrow_head = 'B';
    defaults->arrow_corner = 2;
    defaults->perp = 1;
    defaults->arrow_type = 4;
    defaults->arrow_length = 10;
    defaults->arrow_width = 5;
    pfd_object *a = pfd_create_arrow(widget, 10, 20, 110, 20);
    ASSERT_NE(a, nullptr);
    const pfd_arrow *g = arrow_geom(a);
    EXPECT_EQ((std::vector<int>{g->tail_x, g->tail_y, g->head_x, g->head_y}), (std::vector<int>{10, 20, 110, 20}));
    // A new arrow is a chain of one segment, so it is its own first segment and has no neighbours.
    EXPECT_EQ(g->first_seg, a);
    EXPECT_EQ(g->prev_seg, nullptr);
    EXPECT_EQ(g->next_seg, nullptr);
    EXPECT_EQ(g->head_style, 'B');
    EXPECT_EQ(g->corner, 2);
    EXPECT_EQ(g->perp, 1);
    EXPECT_EQ((std::vector<int>{g->arrow_type, g->arrow_length, g->arrow_width}), (std::vector<int>{4, 10, 5}));
    // Both ends start free, with -1 for no node id.
    EXPECT_EQ(g->tail_id, -1);
    EXPECT_EQ(g->head_id, -1);
    EXPECT_EQ(a->text_pos, 0.5);
    EXPECT_EQ(a->line_color, defaults->arrow_color);
    EXPECT_EQ(a->text_color, defaults->text_color);
    EXPECT_EQ(a->fill_color, HOST_NO_COLOR);
    EXPECT_NE(a->line_color_ref, nullptr);
    EXPECT_NE(a->text_color_ref, nullptr);
    EXPECT_EQ(a->fill_color_ref, nullptr) << "an arrow holds only its line and text colours";
    EXPECT_NE(a->font_ref, nullptr);
    EXPECT_EQ(label_of(a), "PFD0");
    pfd_list_append(widget, a);
    EXPECT_EQ(invariants(), "");
}

// One row is one run of the refusal loop. `from_nth` refuses the chosen allocation and all later
// ones, which also catches clean-up code that needs memory itself; without it a single request
// fails and the following ones succeed.
struct CreationFault {
    int32_t type;  // PFD_T_ARROW: an arrow
    bool from_nth;
    bool new_font;  // the current font has no font-table entry yet
};

class CreateNodeFaults : public LifecycleTest, public ::testing::WithParamInterface<CreationFault> {};

TEST_P(CreateNodeFaults, LeaveTheModelAsItWas)
{
    const CreationFault c = GetParam();
    // A font unknown to the font table makes creation add an entry, which gives one more point of
    // failure and one more thing to undo.
    if (c.new_font) widget->current_font = fake_font(5);
    with_each_allocation_refused(
        [&] {
            return c.type == PFD_T_ARROW ? pfd_create_arrow(widget, 0, 0, 50, 0)
                                         : pfd_create_node(widget, c.type, 50, 50, 20, 20);
        },
        [&](pfd_object *n) {
            // Linked on success alone: after a refusal there is no object, and the model has to be
            // compared exactly as creation left it.
            if (n) pfd_list_push_front(widget, n);
            return n != nullptr;
        },
        c.from_nth);
    EXPECT_EQ(invariants(), "");
}

INSTANTIATE_TEST_SUITE_P(Refusals, CreateNodeFaults,
                         ::testing::Values(CreationFault{2, false, false}, CreationFault{2, true, false},
                                           CreationFault{PFD_T_TEXT, false, false}, CreationFault{PFD_T_TEXT, true, false},
                                           CreationFault{2, false, true}, CreationFault{PFD_T_ARROW, false, false},
                                           CreationFault{PFD_T_ARROW, false, true}),
                         [](const auto &test) {
                             // Builds names such as type2_once_new_font. All three fields take
                             // part, because rows that differ in just one of them would otherwise
                             // share a name.
                             return "type" + std::to_string(test.param.type) + (test.param.from_nth ? "_onwards" : "_once") +
                                    (test.param.new_font ? "_new_font" : "");
                         });

// ---- Attachment entries ----------------------------------------------------------------------

TEST_F(LifecycleTest, AttachPutsEntriesInFrontAndDetachRemovesExactlyOne)
{
    // Both ends of the arrow are attached to the same node, so an entry cannot be told by node and
    // segment alone. Detaching has to compare the end as well, or removing the tail entry could
    // take the head entry, which stands first in the list.
    pfd_object *n = node(2, 0, 0, 20, 20);
    pfd_object *a = arrow({{0, 0}, {50, 0}});
    pfd_attachment *tail = pfd_attach(widget, n, a, PFD_END_TAIL, 'R', 0.5);
    pfd_attachment *head = pfd_attach(widget, n, a, PFD_END_HEAD, 'L', 0.25);
    ASSERT_NE(tail, nullptr);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(n->attachments, head);
    EXPECT_EQ(head->next, tail);
    // `side` is widened to double so that both fields can be compared in one vector.
    EXPECT_EQ((std::vector<double>{static_cast<double>(head->side), head->position}),
              (std::vector<double>{'L', 0.25}));
    // With the single allocation refused, the call returns null and the list must still begin with
    // `head`.
    host->refuse_nth_allocation(1);
    EXPECT_EQ(pfd_attach(widget, n, a, PFD_END_TAIL, 'L', 0.5), nullptr);
    host->allow_all_allocations();
    EXPECT_EQ(n->attachments, head);

    pfd_detach(widget, n, a, PFD_END_TAIL);
    EXPECT_EQ(n->attachments, head);
    EXPECT_EQ(head->next, nullptr);
    pfd_detach(widget, n, a, PFD_END_TAIL);  // no such entry any more
    EXPECT_EQ(n->attachments, head);

    EXPECT_EQ(pfd_attach(widget, n, a, 3, 'L', 0.5), nullptr) << "ends are 1 or 2";
    EXPECT_EQ(pfd_attach(widget, nullptr, a, PFD_END_HEAD, 'L', 0.5), nullptr);
    pfd_detach(widget, n, a, PFD_END_HEAD);
    EXPECT_EQ(n->attachments, nullptr);
    EXPECT_EQ(lost_records(), "");
}

// ---- Names through creation and deletion ---------------------------------------------------

TEST_F(LifecycleTest, DeletedNodeNumberIsTheNextOneHandedOut)
{
    std::vector<pfd_object *> made;
    for (int i = 0; i < 3; ++i) {
        made.push_back(pfd_create_node(widget, 2, 30 * i, 10, 20, 20));
        pfd_list_append(widget, made.back());
    }
    EXPECT_EQ(label_of(made[0]) + label_of(made[1]) + label_of(made[2]), "PFD0PFD1PFD2");
    // The middle number is freed. The next node must get PFD1 and not PFD3, so numbers come from
    // the freed ones before the sequence is extended.
    pfd_delete_object(widget, made[1], 1);
    pfd_object *again = pfd_create_node(widget, 2, 0, 0, 10, 10);
    EXPECT_EQ(label_of(again), "PFD1");
    pfd_list_append(widget, again);
    EXPECT_EQ(invariants(), "");
}

// ---- Deleting objects ------------------------------------------------------------------------

TEST_F(LifecycleTest, DeletingAThreeSegmentArrowFreesEverySegment)
{
    pfd_object *tail = node(2, 0, 0, 20, 20);
    pfd_object *head = node(2, 200, 200, 20, 20);
    // A second arrow between the same two nodes. Each node then holds two entries, and deletion
    // has to pick out the one that belongs to `a`.
    pfd_object *other = arrow({{10, 0}, {190, 200}});
    connect(other, tail, head);
    pfd_object *a = arrow({{10, 0}, {100, 0}, {100, 200}, {190, 200}});
    connect(a, tail, head);
    // Read once everything is built, so that the differences below come from the deletion alone.
    const size_t objects = free_count(PFD_REC_OBJECT), arrows = free_count(PFD_REC_ARROW),
                 entries = free_count(PFD_REC_ATTACHMENT);
    const int32_t arrow_colour_holders = count_of(defaults->arrow_color);

    pfd_delete_object(widget, a, 1);
    // Three segments give back three object records and three arrow records, but just two
    // attachment entries, one for each end of the whole chain. The line colour loses three holders
    // because every segment has its own reference to it.
    EXPECT_EQ(free_count(PFD_REC_OBJECT), objects + 3);
    EXPECT_EQ(free_count(PFD_REC_ARROW), arrows + 3);
    EXPECT_EQ(free_count(PFD_REC_ATTACHMENT), entries + 2);
    EXPECT_EQ(count_of(defaults->arrow_color), arrow_colour_holders - 3);
    ASSERT_NE(tail->attachments, nullptr);
    EXPECT_EQ(tail->attachments->segment, other) << "the other arrow's end stays";
    EXPECT_EQ(tail->attachments->next, nullptr);
    ASSERT_NE(head->attachments, nullptr);
    EXPECT_EQ(head->attachments->next, nullptr);
    EXPECT_EQ(list_of(widget->first_object), (std::vector<pfd_object *>{tail, head, other}));
    EXPECT_EQ(widget->current_object, tail) << "the first object on screen becomes current";
    EXPECT_EQ(invariants(), "");
    EXPECT_EQ(lost_records(), "");
}

TEST_F(LifecycleTest, DeletingGivesBackTextLinesNotesAndName)
{
    pfd_object *keep = node(2, 0, 0, 20, 20);
    // This text lies below that of `n` in the pool and puts the run of `n` at the top. A freed run
    // can lower `top` only when it is the last one; elsewhere it would have to be counted as
    // garbage.
    ASSERT_TRUE(set_text(keep, "KEEP"));
    const int32_t top_before = defaults->text_pool.top;
    pfd_object *n = node(2, 50, 0, 20, 20);
    ASSERT_TRUE(set_text(n, {"ONE", "TWO"}));
    n->notes = static_cast<char *>(pfd_alloc(defaults, PFD_REC_NOTES));
    // Measured with the notes block in place. Text lines go to a free list for reuse, so their
    // free count rises by two, while the notes block leaves the record pool and the block count
    // falls by one.
    const size_t blocks = record_pool_blocks(), lines = free_count(PFD_REC_TEXT_LINE);

    pfd_delete_object(widget, n, 1);
    EXPECT_EQ(defaults->text_pool.top, top_before) << "a run at the top is given back to the free space";
    EXPECT_EQ(defaults->text_pool.garbage, 0);
    EXPECT_EQ(free_count(PFD_REC_TEXT_LINE), lines + 2);
    EXPECT_EQ(record_pool_blocks(), blocks - 1) << "notes blocks go back to the host pool";
    // `keep` holds PFD0 and the deleted node held PFD1, so getting PFD1 again shows that its name
    // was given back.
    pfd_object *next = pfd_create_node(widget, 2, 0, 0, 10, 10);
    EXPECT_EQ(label_of(next), "PFD1");
    pfd_list_append(widget, next);
    EXPECT_EQ(invariants(), "");
    EXPECT_EQ(lost_records(), "");
}

TEST_F(LifecycleTest, DeletingANodeFreesTheArrowEndsThatRestOnIt)
{
    pfd_object *n = node(2, 0, 0, 20, 20);
    pfd_object *target = arrow({{0, 100}, {200, 100}});
    pfd_object *a = arrow({{10, 0}, {100, 100}});
    connect(a, n, target);
    // Fetched before the deletions; `a` itself survives both, so the pointer stays valid. Its tail
    // rests on a node and its head on another arrow, and both kinds of target have to clear the
    // pointer back to them.
    pfd_arrow *joined = arrow_geom(a);

    pfd_delete_object(widget, n, 1);
    EXPECT_EQ(joined->tail_node, nullptr);
    pfd_delete_object(widget, target, 1);
    EXPECT_EQ(joined->head_node, nullptr) << "an arrow joined onto a deleted segment gets a free end";
    EXPECT_EQ(list_of(widget->first_object), (std::vector<pfd_object *>{a}));
    EXPECT_EQ(invariants(), "");
    EXPECT_EQ(lost_records(), "");
}

// The head of a list is stored in the sub-diagram's view and, while that view is on screen, in
// widget->first_object as well. The three parts delete a head off screen, then on screen, then the
// last object of a list.
TEST_F(LifecycleTest, DeletingAListHeadUpdatesTheListThatHoldsIt)
{
    pfd_object *parent = node(2, 0, 0, 20, 20);
    build_in(parent);
    pfd_object *first = node(2, 0, 0, 20, 20);
    pfd_object *second = node(2, 40, 0, 20, 20);
    build_in(nullptr);

    pfd_delete_object(widget, first, 1);
    EXPECT_EQ(parent->subdiagram->first, second) << "a sub-diagram's head while the root is on screen";
    EXPECT_EQ(second->prev, nullptr);

    show_subdiagram(parent);
    pfd_object *third = node(2, 80, 0, 20, 20);
    pfd_delete_object(widget, second, 1);
    EXPECT_EQ(widget->first_object, third);
    EXPECT_EQ(parent->subdiagram->first, third) << "the view on screen is kept in step";
    EXPECT_EQ(widget->current_object, third);
    EXPECT_EQ(invariants(), "");

    show_parent();
    // The list becomes empty but the view record stays with the node: `parent->subdiagram` is
    // still read on the next line, with a null `first`.
    pfd_delete_object(widget, parent->subdiagram->first, 1);
    EXPECT_EQ(parent->subdiagram->first, nullptr);
    EXPECT_EQ(invariants(), "");
}

TEST_F(LifecycleTest, DeletingTheTitleLeavesTheViewWithoutOne)
{
    // pfd_create_title makes nothing while this option is off. Here the title is the only object,
    // so its deletion has to clear both the title pointer and the head of the list.
    defaults->title_on = 1;
    pfd_create_title(widget, nullptr, 0);
    pfd_object *title = widget->title_object;
    ASSERT_NE(title, nullptr);
    pfd_delete_object(widget, title, 1);
    EXPECT_EQ(widget->title_object, nullptr);
    EXPECT_EQ(widget->first_object, nullptr);
    EXPECT_EQ(invariants(), "");
    EXPECT_EQ(lost_records(), "");
}

TEST_F(LifecycleTest, DeleteObjectIgnoresNullArgumentsAndTakesAnArrowByAnySegment)
{
    pfd_delete_object(nullptr, nullptr, 1);
    pfd_delete_object(widget, nullptr, 1);
    pfd_object *a = arrow({{0, 0}, {50, 0}, {50, 50}});
    // Given the middle segment, the deletion must go back to the start of the chain. Otherwise the
    // remaining segments would stay in the list or be lost from the pools.
    pfd_delete_object(widget, segments_of(a)[1], 1);
    EXPECT_EQ(widget->first_object, nullptr);
    EXPECT_EQ(lost_records(), "");
}

// ---- Deleting lists and embedded objects ------------------------------------------------------

TEST_F(LifecycleTest, DeletingTheRootListEmptiesTheWholeDiagram)
{
    // Taken before anything exists, as the state of the tables that the deletion has to restore.
    const std::string empty = diagram_snapshot(widget);
    pfd_object *a = node(2, 0, 0, 20, 20);
    pfd_object *b = node(PFD_T_EMBEDDED, 100, 0, 20, 20);
    node_geom(b)->embedded = fake_host_object(1);
    connect(arrow({{10, 0}, {90, 0}}), a, b);
    build_in(a);
    pfd_object *inner = node(3, 0, 0, 20, 20);
    ASSERT_TRUE(set_text(inner, "INNER"));
    build_in(inner);
    // One embedded object sits in the root list and one two levels down, so the destroy calls must
    // reach through `a` and `inner`. The expected order is outer object first.
    pfd_object *deep = node(PFD_T_EMBEDDED, 0, 0, 20, 20);
    node_geom(deep)->embedded = fake_host_object(2);
    build_in(nullptr);
    ASSERT_EQ(invariants(), "");

    pfd_delete_list(widget, widget->first_object);
    EXPECT_EQ(widget->first_object, nullptr);
    EXPECT_EQ(widget->current_object, nullptr);
    EXPECT_EQ(g_destroyed, (std::vector<host_object *>{fake_host_object(1), fake_host_object(2)}));
    EXPECT_EQ(objects_in_diagram(), 0u);
    EXPECT_EQ(free_count(PFD_REC_VIEW), 2u);
    EXPECT_EQ(invariants(), "");
    EXPECT_EQ(lost_records(), "");
    // The names and the colour and font tables alone are compared, because record pools that have
    // been used keep their freed records and a full snapshot would differ.
    EXPECT_EQ(tables_of(diagram_snapshot(widget)), tables_of(empty))
        << "every name and reference is given back";
}

TEST_F(LifecycleTest, DeletingDeeplyNestedSubDiagramsNeedsNoRecursion)
{
    // A chain of 20000 nodes, each one inside the one before. The root node needs no view above
    // it, which is why the views freed number one less than the objects. A deletion that called
    // itself per level would need 20000 nested frames. The recursive counter of the fixture is not
    // used here for the same reason.
    constexpr int kDepth = 20000;
    pfd_object *parent = node(2, 0, 0, 20, 20);
    for (int level = 1; level < kDepth; ++level) {
        build_in(parent);
        parent = node(2, 0, 0, 20, 20);
    }
    build_in(nullptr);
    pfd_delete_list(widget, widget->first_object);
    EXPECT_EQ(free_count(PFD_REC_OBJECT), static_cast<size_t>(kDepth));
    EXPECT_EQ(free_count(PFD_REC_VIEW), static_cast<size_t>(kDepth - 1));
    EXPECT_EQ(lost_records(), "");
}

TEST_F(LifecycleTest, DestroyingEmbeddedObjectsKeepsTheNodes)
{
    pfd_object *outside = node(PFD_T_EMBEDDED, 0, 0, 20, 20);
    node_geom(outside)->embedded = fake_host_object(9);
    pfd_object *holder = node(2, 50, 0, 20, 20);
    build_in(holder);
    pfd_object *first = node(PFD_T_EMBEDDED, 0, 0, 20, 20);
    node_geom(first)->embedded = fake_host_object(1);
    pfd_object *group = node(2, 50, 0, 20, 20);
    build_in(group);
    pfd_object *nested = node(PFD_T_EMBEDDED, 0, 0, 20, 20);
    node_geom(nested)->embedded = fake_host_object(2);
    build_in(nullptr);

    // Starts at the list inside `holder`, so `first` is found directly and `nested` through
    // `group`, while `outside` in the root list is not touched. Nodes that lose their embedded
    // object live on, so their pointers must be cleared or a later deletion would destroy the same
    // object twice.
    pfd_destroy_embedded(widget, holder->subdiagram->first);
    EXPECT_EQ(g_destroyed, (std::vector<host_object *>{fake_host_object(1), fake_host_object(2)}))
        << "the list given and its sub-diagrams only";
    EXPECT_EQ(node_geom(first)->embedded, nullptr);
    EXPECT_EQ(node_geom(nested)->embedded, nullptr);
    EXPECT_EQ(node_geom(outside)->embedded, fake_host_object(9));
    EXPECT_EQ(objects_in_diagram(), 5u);
    EXPECT_EQ(invariants(), "");
}

TEST_F(LifecycleTest, AnArrowIsSelectedWhenAnyOfItsSegmentsIs)
{
    pfd_object *a = arrow({{0, 0}, {50, 0}, {50, 50}});
    pfd_object *n = node(2, 0, 0, 20, 20);
    EXPECT_EQ(pfd_is_selected(a), 0);
    // Marks the middle segment alone, so a check that read the flag of the segment it was given
    // would still answer 0 for `a`.
    segments_of(a)[1]->selected = 1;
    EXPECT_EQ(pfd_is_selected(a), 1);
    EXPECT_EQ(pfd_is_selected(segments_of(a)[0]), 1);
    EXPECT_EQ(pfd_is_selected(n), 0);
    n->selected = 1;
    EXPECT_EQ(pfd_is_selected(n), 1);
    EXPECT_EQ(pfd_is_selected(nullptr), 0);
}

// ---- The title ----------------------------------------------------------------------------------

struct TitlePlace {
    // Settings and the expected left and top of the title. In the rows below, x equals 36 raised
    // to the next multiple of `grid`, 40 for 10 and 64 for 32, and y is twice `snap`, 10 for 5 and
    // 16 for 8. A row of zeros expects the same place as a row of ones, so neither setting may be
    // used as a divisor unchecked.
    int32_t snap, grid, x, y;
};

class TitlePosition : public LifecycleTest, public ::testing::WithParamInterface<TitlePlace> {};

TEST_P(TitlePosition, StartsRightOfThePaletteOnTheSnapGrid)
{
    const TitlePlace p = GetParam();
    defaults->title_on = 1;
    defaults->snap = p.snap;
    defaults->grid = p.grid;
    pfd_create_title(widget, nullptr, 1);
    pfd_object *title = widget->title_object;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(node_geom(title)->left, p.x);
    EXPECT_EQ(node_geom(title)->top, p.y);
}

INSTANTIATE_TEST_SUITE_P(SnapAndGrid, TitlePosition,
                         ::testing::Values(TitlePlace{1, 1, 36, 2}, TitlePlace{5, 10, 40, 10},
                                           TitlePlace{8, 32, 64, 16}, TitlePlace{0, 0, 36, 2}));

TEST_F(LifecycleTest, TopLevelTitleIsTheHostMessageInTheTitleFont)
{
    defaults->title_on = 1;
    defaults->title_font = fake_font(7);
    pfd_object *n = node(2, 100, 100, 20, 20);
    pfd_create_title(widget, nullptr, 0);
    pfd_object *title = widget->title_object;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->type, PFD_T_TITLE);
    EXPECT_EQ(text_of(title), "Main diagram");
    EXPECT_EQ(title->line_count, 1);
    ASSERT_NE(title->first_line, nullptr);
    // "Main diagram" has 12 characters, so the single line ends at 12.
    EXPECT_EQ(title->first_line->end, 12);
    EXPECT_EQ(title->font, fake_font(7));
    EXPECT_EQ(title->justify_h, 'L');
    EXPECT_EQ(title->justify_v, 'U');
    EXPECT_EQ(title->draw_state, 1);
    EXPECT_EQ(title->fill_color, HOST_NO_COLOR);
    // The title goes to the front of the list, although the node was there first.
    EXPECT_EQ(list_of(widget->first_object), (std::vector<pfd_object *>{title, n}));
    EXPECT_EQ((std::vector<int>{title->rect[0], title->rect[1], title->rect[2], title->rect[3]}),
              (std::vector<int>{title->extent[0], title->extent[1], title->extent[2], title->extent[3]}))
        << "laid out, the text's extent is the title's rectangle";
    EXPECT_EQ(invariants(), "");

    // A repeated call finds the view's title and adds nothing.
    pfd_create_title(widget, nullptr, 0);
    EXPECT_EQ(list_of(widget->first_object).size(), 2u) << "a view has one title";
}

TEST_F(LifecycleTest, TopLevelTitleIsAtMostFortyCharacters)
{
    // The replacement reports 60 characters, so the limit of 40 must be applied by the title code
    // and not expected from the host.
    host->ops().swap(host_msg_text_table, host_msg_text_slot, reinterpret_cast<host_op>(&long_title_message));
    defaults->title_on = 1;
    pfd_create_title(widget, nullptr, 0);
    ASSERT_NE(widget->title_object, nullptr);
    EXPECT_EQ(text_of(widget->title_object), std::string(40, 'T'));
}

TEST_F(LifecycleTest, SubDiagramTitleJoinsTheParentTitleAndTheNodeText)
{
    defaults->title_on = 1;
    pfd_create_title(widget, nullptr, 0);
    pfd_object *tank = node(2, 100, 100, 40, 40);
    // The lines of the node's text are joined with a space, and the result follows the parent
    // view's title after " / ". A node without text contributes "*", as the second half of the
    // test shows.
    ASSERT_TRUE(set_text(tank, {"FEED", "TANK"}));
    pfd_object *blank = node(2, 200, 100, 40, 40);

    show_subdiagram(tank);
    // Reset by hand after the change of view, so that a title remembered from before cannot count
    // as the title of this one.
    widget->title_object = nullptr;
    pfd_create_title(widget, tank, 0);
    ASSERT_NE(widget->title_object, nullptr);
    EXPECT_EQ(text_of(widget->title_object), "Main diagram / FEED TANK");
    EXPECT_EQ(widget->title_object->sub_parent, tank);
    // The title of a sub-diagram is recorded in two places, the widget and the view record, and
    // deletion has to clear the second as well.
    EXPECT_EQ(tank->subdiagram->title, widget->title_object);
    EXPECT_EQ(invariants(), "");
    pfd_delete_object(widget, widget->title_object, 1);
    EXPECT_EQ(tank->subdiagram->title, nullptr) << "deleting a sub-diagram's title clears its view's";
    show_parent();

    show_subdiagram(blank);
    widget->title_object = nullptr;
    pfd_create_title(widget, blank, 0);
    ASSERT_NE(widget->title_object, nullptr);
    EXPECT_EQ(text_of(widget->title_object), "Main diagram / *");
    EXPECT_EQ(invariants(), "");
}

TEST_F(LifecycleTest, ATitleAlreadyInTheListIsTakenAsTheViewsTitle)
{
    defaults->title_on = 1;
    node(2, 100, 100, 20, 20);
    // Placed in the list without being set as title_object, as after loading a diagram. It stands
    // behind an ordinary node, so the search must look past the head of the list before a new
    // title is made.
    pfd_object *loaded = node(PFD_T_TITLE, 40, 10, 60, 12);
    pfd_create_title(widget, nullptr, 0);
    EXPECT_EQ(widget->title_object, loaded);
    EXPECT_EQ(list_of(widget->first_object).size(), 2u);
}

TEST_F(LifecycleTest, NoTitleWithoutTheOptionOrADeviceThatDraws)
{
    pfd_object *n = node(2, 100, 100, 20, 20);
    // Deliberately not a title. The call has to reset the pointer even when it creates nothing,
    // and the node itself must remain in the list.
    widget->title_object = n;
    pfd_create_title(widget, nullptr, 0);
    EXPECT_EQ(widget->title_object, nullptr) << "title option off";

    defaults->title_on = 1;
    // A local device, so the widget points to it only until draw_device is set to null further
    // down.
    host_device refusing{};
    refusing.flags = HOST_DEV_CANNOT_DRAW;
    widget->draw_device = &refusing;
    pfd_create_title(widget, nullptr, 0);
    EXPECT_EQ(widget->title_object, nullptr);
    widget->draw_device = nullptr;
    pfd_create_title(widget, nullptr, 0);
    EXPECT_EQ(widget->title_object, nullptr);
    EXPECT_EQ(list_of(widget->first_object), (std::vector<pfd_object *>{n}));
    EXPECT_EQ(lost_records(), "");
}

// The parameter is the `from_nth` mode of the refusal loop.
class TitleFaults : public LifecycleTest, public ::testing::WithParamInterface<bool> {};

// The pool is nearly full, so the title's text also needs a new pool block.
TEST_P(TitleFaults, LeaveTheModelAsItWas)
{
    defaults->title_on = 1;
    defaults->title_font = fake_font(7);
    pfd_object *filler = node(2, 100, 100, 20, 20);
    // Leaves 4 bytes of the first pool block, too few for the 12 characters of "Main diagram". The
    // growth of the pool thus becomes one of the refused steps, and the filler's text must read
    // the same afterwards.
    const std::string text(PFD_TEXT_POOL_INITIAL - 4, 'x');
    ASSERT_TRUE(set_text(filler, text));
    with_each_allocation_refused(
        [&] {
            pfd_create_title(widget, nullptr, 0);
            return widget->title_object;
        },
        [](pfd_object *title) { return title != nullptr; }, GetParam());
    EXPECT_EQ(text_of(widget->title_object), "Main diagram");
    EXPECT_EQ(text_of(filler), text);
    EXPECT_EQ(invariants(), "");
}

INSTANTIATE_TEST_SUITE_P(Refusals, TitleFaults, ::testing::Bool(),
                         [](const auto &test) { return std::string(test.param ? "onwards" : "once"); });

TEST_F(LifecycleTest, SubDiagramTitleSurvivesEveryRefusedAllocation)
{
    defaults->title_on = 1;
    pfd_create_title(widget, nullptr, 0);
    pfd_object *tank = node(2, 100, 100, 40, 40);
    // Uses all but 4 of the bytes still free after the root title was stored. This text is also
    // part of the new title, so composing that title needs far more room than is left.
    ASSERT_TRUE(set_text(tank, std::string(defaults->text_pool.free_bytes - 4, 'k')));
    show_subdiagram(tank);
    widget->title_object = nullptr;
    with_each_allocation_refused(
        [&] {
            pfd_create_title(widget, tank, 0);
            return widget->title_object;
        },
        [](pfd_object *title) { return title != nullptr; }, false);
    // The prefix is 16 characters long: 12 for the root title, 3 for the separator and the first
    // of the node's text. The total length is not checked.
    EXPECT_EQ(text_of(widget->title_object).substr(0, 16), "Main diagram / k");
    EXPECT_EQ(invariants(), "");
}

}  // namespace
