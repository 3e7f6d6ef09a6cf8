// Drilling into sub-diagrams and going back, driven as an application drives the widget: the
// command method ("_DRILLDOWN_", "_GOBACK_", "_SET_SELECTED_", "_HSCROLL_"), command events
// (1024 with codes 6 and 76) and double clicks on drill markers.
#include "catalog/libraries.h"
#include "dataset/storage_reset.h"
#include "interact/drill.h"
#include "interact/hit_object.h"
#include "module/methods/method_fixture.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using methodtest::Arg;
using methodtest::MethodTest;

// Names in the widget and view records are blank-padded and have no terminator, so the length must
// be given. Only trailing blanks go; an all-blank field comes back empty.
std::string field(const char *text, size_t length)
{
    std::string s(text, length);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Counterpart of field(): the whole field is blanked first so that no tail of a longer earlier
// name survives. The value must fit in PFD_NAME_LEN characters; its length is not checked and no
// terminator is written.
void fill(char *field_text, const std::string &value)
{
    std::memset(field_text, ' ', PFD_NAME_LEN);
    std::memcpy(field_text, value.data(), value.size());
}

// What the view on screen is made of, beyond the objects themselves.
struct ViewState {
    // Compared by address: a restored view has to show the same objects again, not equal copies of
    // them.
    pfd_object *first, *title, *view_node;
    int32_t level, compress_level;
    double factor, dtype, otype;
    std::string data, out;
    int16_t scroll_x, scroll_y;
    int32_t virtual_width, virtual_height, page_x, page_y, value_a, value_b;
    // Member-wise, so a new member joins the comparison by itself, but state() fills the struct by
    // position and has to follow the same order.
    bool operator==(const ViewState &) const = default;
};

// Printed by failed comparisons. The three object pointers are left out: when both sides print
// alike, the difference is in first, title or view_node.
std::ostream &operator<<(std::ostream &out, const ViewState &s)
{
    return out << "level " << s.level << " compress " << s.compress_level << "/" << s.factor << " kinds " << s.dtype
               << "/" << s.otype << " names [" << s.data << "] [" << s.out << "] scroll " << s.scroll_x << ","
               << s.scroll_y << " virtual " << s.virtual_width << "x" << s.virtual_height << " page " << s.page_x
               << "x" << s.page_y << " values " << s.value_a << "," << s.value_b;
}

class DrillTest : public MethodTest {
protected:
    // The title is made before the nodes, and the block count is taken last, once the diagram is
    // complete and before any drilling, because lost_records() uses it as its baseline.
    void SetUp() override
    {
        MethodTest::SetUp();
        w->make_current();
        region()->scroll_max[0] = region()->scroll_max[1] = 2000;
        pfd_create_title(widget, nullptr, 0);
        ASSERT_NE(widget->title_object, nullptr) << "the widget makes titles";
        a = node(2, 200, 150, 100, 60, "A");
        b = node(2, 400, 150, 100, 60, "B");
        EXPECT_EQ(invariants(), "");
        other_blocks = blocks_beside_the_diagram();
    }

    // The instance keeps blocks of its own (menus and the like) in the record pool beside the
    // diagram's records: the checker's report "holds N blocks but M are accounted for" gives them.
    size_t blocks_beside_the_diagram() const
    {
        const std::string report = testsupport::check_no_lost_records(widget);
        size_t held = 0, accounted = 0;
        // Takes both numbers from the report's wording: "holds 12 blocks but 9" gives 3. A report
        // that does not match, such as an empty one, gives 0.
        if (std::sscanf(report.c_str(), "the record pool holds %zu blocks but %zu", &held, &accounted) != 2) return 0;
        return held - accounted;
    }

    // Method 119 takes the command name as its first argument and the command's own arguments
    // after it. The window is made current again afterwards because the tests go on to use the
    // widget directly.
    int32_t command(std::string_view name, std::vector<Arg> rest = {})
    {
        std::vector<Arg> args = {Arg::text(name)};
        for (Arg &x : rest) args.push_back(x);
        const int32_t rc = call(119, args);
        w->make_current();
        return rc;
    }

    // An event of the window; `code` 1024 carries the command code.
    void event(int32_t code, int x, int y, int32_t command_code = 0)
    {
        duv::ScriptedEvent e;
        e.code = code;
        // Host points hold 16-bit coordinates, so x and y must fit that range.
        e.at = host_point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
        e.command = command_code;
        w->event(e);
        w->make_current();
    }

    // Make the object current (and the pointer rest in the diagram) and drill into it.
    void drill_into(pfd_object *o)
    {
        // The point (300, 250) lies below A and B, which end at y = 180, and outside the nodes
        // that the tests put into sub-diagrams and drill into. The node is then picked by its
        // label, not by the pointer.
        event(1028, 300, 250);
        ASSERT_EQ(command("_SET_SELECTED_", {Arg::num(1), Arg::text(label(o))}), 0);
        ASSERT_EQ(widget->current_object, o);
        ASSERT_EQ(command("_DRILLDOWN_"), 0);
        // A failed ASSERT leaves only this helper, not the test that called it; the test's own
        // checks then run on the view as it is.
        ASSERT_EQ(widget->view_node, o);
    }

    void set_text(pfd_object *o, const std::string &text)
    {
        // The text is pasted into the JSON unescaped, so it must not contain quotes or
        // backslashes.
        const host_list_id attributes = json_list("{\"TEXT\": [[null, \"" + text + "\"]]}");
        ASSERT_EQ(call(298, {Arg::list(attributes), Arg::text(label(o))}), 0);
        w->make_current();
    }

    host_region *region() { return w->window().region(); }
    host_window *window() { return w->window().record(); }

    ViewState state()
    {
        // The values are spread over the widget, its defaults, the region and the window record.
        // They are listed in the member order of ViewState.
        return ViewState{widget->first_object,
                         widget->title_object,
                         widget->view_node,
                         defaults->level,
                         widget->compress_level,
                         widget->factor,
                         widget->dtype,
                         widget->otype,
                         field(widget->data_name, PFD_NAME_LEN),
                         field(widget->out_name, PFD_NAME_LEN),
                         region()->scroll_x,
                         region()->scroll_y,
                         window()->virtual_width,
                         window()->virtual_height,
                         region()->page[0],
                         region()->page[1],
                         window()->view_values[0],
                         window()->view_values[1]};
    }

    // A parent view with a value in every field a drill-down keeps.
    void give_the_view_values()
    {
        // The values differ from what a newly entered view gets (compress level 0, factor 50) and
        // mostly from one another, so a value left behind or swapped with its neighbour shows up
        // in the comparison.
        ASSERT_EQ(command("_HSCROLL_", {Arg::num(24)}), 0);
        ASSERT_EQ(command("_VSCROLL_", {Arg::num(40)}), 0);
        widget->compress_level = 2;
        widget->factor = 30;
        widget->dtype = 3;
        widget->otype = 4;
        fill(widget->data_name, "LIB.CAT.ROOT");
        fill(widget->out_name, "LIB.CAT.COPY");
        window()->virtual_width = 1234;
        window()->virtual_height = 567;
        region()->page[0] = 40;
        region()->page[1] = 30;
        window()->view_values[0] = 7;
        window()->view_values[1] = 9;
    }

    std::string title_text() { return text_of(widget->title_object); }
    static std::string text_of(const pfd_object *o)
    {
        // The length comes from text_size, not from a terminator. A missing object or text gives
        // an empty string, so a view without a title can be asked too.
        return o && o->text ? std::string(o->text, static_cast<size_t>(o->text_size)) : std::string();
    }

    // Passes the count from SetUp as the number of blocks to expect beside the diagram. An empty
    // string means that nothing was lost.
    std::string lost_records() const { return testsupport::check_no_lost_records(widget, other_blocks); }

    pfd_object *a = nullptr;
    pfd_object *b = nullptr;
    size_t other_blocks = 0;
};

TEST_F(DrillTest, InAndBackRestoresEveryValueOfTheParentView)
{
    give_the_view_values();
    const ViewState parent = state();
    const std::string root_title = title_text();
    ASSERT_FALSE(root_title.empty());
    set_text(a, "Mixing");

    drill_into(a);
    EXPECT_EQ(invariants(), "");
    ASSERT_NE(widget->drill_stack, nullptr);
    EXPECT_EQ(defaults->level, 1);
    // A first visit starts from fresh values instead of inheriting the parent's: compress level 2
    // becomes 0, factor 30 becomes 50, and the virtual size 1234 x 567 becomes twice the window.
    EXPECT_EQ(widget->compress_level, 0);
    EXPECT_EQ(widget->factor, 50);
    EXPECT_EQ(window()->virtual_width, 2 * window()->width);
    EXPECT_EQ(window()->virtual_height, 2 * window()->height);
    EXPECT_EQ(region()->page[0], window()->width);
    EXPECT_EQ(region()->page[1], window()->height);
    EXPECT_EQ(region()->scroll_x, region()->scroll_min[0]);
    EXPECT_EQ(region()->scroll_y, region()->scroll_min[1]);
    EXPECT_EQ(defaults->interaction_status, 99);
    // An inline sub-diagram is stored with its parent: the storage names stay.
    EXPECT_EQ(field(widget->data_name, PFD_NAME_LEN), "LIB.CAT.ROOT");
    EXPECT_EQ(widget->otype, 4);
    ASSERT_NE(a->subdiagram, nullptr);
    // The title grows by the node's text, "Mixing", not by its label "A".
    EXPECT_EQ(title_text(), root_title + " / Mixing");
    EXPECT_EQ(a->subdiagram->title, widget->title_object);
    EXPECT_EQ(widget->first_object, widget->title_object);

    // With a node beside the title the sub-diagram is worth keeping, which the checks after going
    // back depend on.
    pfd_object *inner = node(3, 300, 200, 60, 40, "INNER");
    EXPECT_EQ(inner->level, 1);
    EXPECT_EQ(inner->sub_parent, a);
    // Moves the inner view away from its starting position, to tell later whether the sub-diagram
    // remembers its own scrolling apart from the parent's 24 and 40.
    ASSERT_EQ(command("_HSCROLL_", {Arg::num(16)}), 0);
    pfd_object *sub_title = widget->title_object;

    ASSERT_EQ(command("_GOBACK_"), 0);
    EXPECT_EQ(state(), parent);
    EXPECT_EQ(widget->drill_stack, nullptr);
    // The view comes back but not the selection: A was current on the way in and nothing is
    // current now.
    EXPECT_EQ(widget->current_object, nullptr);
    EXPECT_EQ(widget->selection_count, -1);
    EXPECT_EQ(invariants(), "");
    ASSERT_NE(a->subdiagram, nullptr) << "a view holding objects stays";
    // On leaving, the chain of objects passes from the widget to the view record, title first and
    // then INNER.
    EXPECT_EQ(a->subdiagram->first, sub_title);
    EXPECT_EQ(sub_title->next, inner);
    EXPECT_EQ(a->subdiagram->scroll_x, 16);

    // The class method -9 enters it again where it was left; event 1024 with code 76 leaves it.
    event(1028, 300, 250);
    ASSERT_EQ(command("_SET_SELECTED_", {Arg::num(1), Arg::text("A")}), 0);
    ASSERT_EQ(call(-9), 0);
    w->make_current();
    EXPECT_EQ(widget->view_node, a);
    // The second visit takes up the stored title instead of making another, and the scroll
    // position is the view's own: 16 across and 0 down, not the parent's 40.
    EXPECT_EQ(widget->title_object, sub_title);
    EXPECT_EQ(region()->scroll_x, 16);
    EXPECT_EQ(region()->scroll_y, 0);
    EXPECT_EQ(invariants(), "");
    event(1024, 300, 250, 76);
    EXPECT_EQ(state(), parent);
    EXPECT_EQ(invariants(), "");
    EXPECT_EQ(lost_records(), "");
}

TEST_F(DrillTest, LeavingAViewWithNothingButItsTitleDropsIt)
{
    struct Case {
        uint8_t title_on;
        bool add_and_delete;  // an object is made and deleted again inside
    };
    // All three cases use B. Each starts as a first visit only because the case before it left B
    // without a sub-diagram.
    for (const Case c : {Case{1, false}, Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(testing::Message() << "title " << int(c.title_on) << " add/delete " << c.add_and_delete);
        defaults->title_on = c.title_on;
        drill_into(b);
        EXPECT_EQ(widget->title_object != nullptr, c.title_on == 1);
        if (c.add_and_delete) {
            // What counts is what the view holds on leaving: a node that was made and deleted
            // again does not keep it.
            pfd_object *gone = node(2, 300, 300, 40, 40);
            pfd_delete_object(widget, gone, 1);
        }
        EXPECT_EQ(invariants(), "");
        ASSERT_EQ(command("_GOBACK_"), 0);
        EXPECT_EQ(widget->view_node, nullptr);
        EXPECT_EQ(b->subdiagram, nullptr);
        EXPECT_EQ(invariants(), "");
        EXPECT_EQ(lost_records(), "");
    }
}

// With a null object pfd_drill goes back, and at the top it returns 1. The command still returns 0
// there, so callers may send it without checking the level.
TEST_F(DrillTest, GoingBackFromTheTopDoesNothing)
{
    const ViewState top = state();
    EXPECT_EQ(pfd_drill(widget, nullptr, 0), 1);
    EXPECT_EQ(pfd_drill(widget, nullptr, 1), 1);
    ASSERT_EQ(command("_GOBACK_", {Arg::num(1)}), 0);
    EXPECT_EQ(state(), top);
    EXPECT_EQ(invariants(), "");
}

TEST_F(DrillTest, TwoLevelsDownThenAllTheWayBack)
{
    const ViewState top = state();
    set_text(a, "A");
    drill_into(a);
    pfd_object *c = node(2, 300, 300, 100, 60, "C");
    set_text(c, "C");
    drill_into(c);
    EXPECT_EQ(defaults->level, 2);
    pfd_object *deep = node(5, 200, 200, 60, 60, "DEEP");
    EXPECT_EQ(deep->level, 2);
    EXPECT_EQ(invariants(), "");
    const std::string deep_title = title_text();
    EXPECT_NE(deep_title.find(" / A / C"), std::string::npos) << deep_title;

    // The argument 1 unwinds every level in one call, here from level 2 to the top; without it the
    // command leaves one level.
    ASSERT_EQ(command("_GOBACK_", {Arg::num(1)}), 0);
    EXPECT_EQ(state(), top);
    EXPECT_EQ(widget->drill_stack, nullptr);
    EXPECT_EQ(invariants(), "");
    ASSERT_NE(a->subdiagram, nullptr);
    ASSERT_NE(c->subdiagram, nullptr);
    // Both sub-diagrams must survive the single jump: C still belongs to A, and its chain still
    // runs from its title to DEEP.
    EXPECT_EQ(c->sub_parent, a);
    EXPECT_EQ(c->subdiagram->first->next, deep);
    EXPECT_EQ(text_of(c->subdiagram->title), deep_title);
    EXPECT_EQ(lost_records(), "");
}

// Each slash to the right of the clicked character is one level back. In "<top title> / A / C" a
// click on C has none and stays, one on A has one and shows A's view, and one on the top title has
// two and returns to the top.
TEST_F(DrillTest, TheTitleGoesBackByTheSlashesAfterTheClickedCharacter)
{
    set_text(a, "A");
    pfd_object *c = nullptr;
    // C is made on the first descent only. It keeps A's sub-diagram alive, so later descents find
    // it there, while C's own view holds just a title and is dropped each time.
    auto two_levels_down = [&] {
        drill_into(a);
        if (!c) {
            c = node(2, 300, 300, 100, 60, "C");
            set_text(c, "C");
        }
        drill_into(c);
    };
    two_levels_down();
    const std::string text = title_text();  // "<top title> / A / C"
    // Searched from the end because the top title may contain the same letters. The last position
    // is the final character of the top title, just before the first separator.
    const size_t on_a = text.rfind('A'), on_c = text.rfind('C'), on_top = text.find(" / ") - 1;
    // The first descent only served to read the title; the loop needs to start each case from the
    // top.
    ASSERT_EQ(command("_GOBACK_", {Arg::num(1)}), 0);

    struct Case {
        size_t character;
        pfd_object *view_after;
    };
    for (const Case k : {Case{on_c, c}, Case{on_a, a}, Case{on_top, nullptr}}) {
        SCOPED_TRACE(testing::Message() << "character " << k.character << " of \"" << text << '"');
        two_levels_down();
        pfd_object *title = widget->title_object;
        ASSERT_NE(title, nullptr);
        ASSERT_EQ(title_text(), text);
        // The left half of the character: the first point whose hit puts the caret before it.
        host_point on{0, 0};
        // Walks along the first line, slightly above its y, and lets pfd_text_hit place the caret
        // until it stands before the wanted character. An x of 0 means not found yet.
        const pfd_text_line *line = title->first_line;
        for (int x = title->extent[0]; x <= title->extent[2] && on.x == 0; ++x) {
            const host_point p{static_cast<int16_t>(x), static_cast<int16_t>(line->y - 2)};
            if (pfd_text_hit(widget, title, p) && widget->caret.offset == static_cast<int32_t>(k.character)) on = p;
        }
        ASSERT_NE(on.x, 0);
        // The pointer has to rest on the character before the command is given, since drilling
        // into the title takes the level from the pointer's place.
        event(1028, on.x, on.y);
        ASSERT_EQ(command("_SET_SELECTED_", {Arg::num(1), Arg::text(label(title))}), 0);
        ASSERT_EQ(command("_DRILLDOWN_"), 0);
        EXPECT_EQ(widget->view_node, k.view_after);
        EXPECT_EQ(invariants(), "");
        // Returns to the top for the next case; after the click on the top title it has nothing
        // left to do and still returns 0.
        ASSERT_EQ(command("_GOBACK_", {Arg::num(1)}), 0);
    }
}

TEST_F(DrillTest, DoubleClickOnTheDrillMarkerEntersAnExistingSubDiagram)
{
    drill_into(a);
    // Without this node the sub-diagram would be dropped on leaving and there would be nothing for
    // the marker to open.
    node(2, 300, 300, 40, 40, "KEEP");
    ASSERT_EQ(command("_GOBACK_"), 0);
    ASSERT_NE(a->subdiagram, nullptr);
    host_point marker{0, 0};
    // Searches the lower right quarter of A, from its middle (200, 150) to its corner (250, 180),
    // row by row. The first hit lies on the marker's edge, so the click goes two units further in.
    for (int y = 150; y <= 180 && marker.x == 0; ++y)
        for (int x = 200; x <= 250 && marker.x == 0; ++x)
            if (pfd_drill_marker_hit(widget, a, host_point{static_cast<int16_t>(x), static_cast<int16_t>(y)}))
                marker = host_point{static_cast<int16_t>(x + 2), static_cast<int16_t>(y + 2)};
    ASSERT_NE(marker.x, 0);

    event(1029, 200, 150);  // the middle of the node
    EXPECT_EQ(widget->view_node, nullptr);

    a->drillable = 0;
    // Cleared first, so that the 99 found afterwards must come from this double click.
    defaults->interaction_status = 0;
    event(1029, marker.x, marker.y);
    EXPECT_EQ(widget->view_node, nullptr) << "not DRILLABLE";
    EXPECT_EQ(defaults->interaction_status, 99) << "the marker was hit all the same";

    a->drillable = 1;
    event(1029, marker.x, marker.y);
    EXPECT_EQ(widget->view_node, a);
    EXPECT_EQ(widget->current_object, nullptr);
    EXPECT_EQ(widget->selection_count, -1);
    EXPECT_EQ(defaults->interaction_status, 99);
    EXPECT_EQ(invariants(), "");
}

TEST_F(DrillTest, SavingFromInsideWritesTheWholeDiagramAndKeepsTheView)
{
    const host_list_id out = empty_list();
    widget->otype = 5;
    widget->out_list = out;
    drill_into(a);
    node(2, 300, 300, 40, 40, "INSIDE");
    // The first object is the sub-diagram's title, so the one after it is INSIDE.
    drill_into(widget->first_object->next);
    node(2, 100, 300, 40, 40, "DEEPER");
    ASSERT_EQ(command("_HSCROLL_", {Arg::num(8)}), 0);
    const ViewState before = state();
    pfd_view *stack = widget->drill_stack;

    // Two levels down only DEEPER's view is on screen, yet the save has to start at the top
    // diagram and then return to this view.
    ASSERT_EQ(pfd_save(widget, 1), 0);
    w->make_current();
    EXPECT_EQ(state(), before);
    // The same record as before, so saving has not rebuilt the stack.
    EXPECT_EQ(widget->drill_stack, stack);
    EXPECT_EQ(invariants(), "");
    const std::string json = json_of(out);
    // The quotes belong to the search, so that "A" is not found inside a longer word.
    for (const char *label : {"\"A\"", "\"B\"", "\"INSIDE\"", "\"DEEPER\""})
        EXPECT_NE(json.find(label), std::string::npos) << label << " in " << json;

    ASSERT_EQ(command("_GOBACK_", {Arg::num(1)}), 0);
    EXPECT_EQ(widget->view_node, nullptr);
    EXPECT_EQ(invariants(), "");
}

TEST_F(DrillTest, ASubDiagramInAnEntryOfItsOwnIsReadAtTheFirstDrillDown)
{
    duv::reset_storage();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("drill-test-" + std::to_string(getpid()));
    // The process id in the folder name keeps test runs at the same time apart.
    std::filesystem::create_directories(folder / "cat");
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the library is assigned.
    std::ofstream(folder / "cat" / "part.slist")
        << R"({"1": {"_VUE_": 1, "_ID_": 1, "_TYPE_": 2, "_LABEL_": "PARTNODE", "_X1_": 100, "_Y1_": 100, )"
        << R"("_X2_": 160, "_Y2_": 140}})";
    ASSERT_EQ(duv::libraries().assign("TST", folder), HOST_OK);
    fill(widget->data_name, "TST.CAT.MAIN");
    widget->dtype = widget->otype = 3;
    // Builds by hand a view that has names but no objects yet, so the first drill-down must read
    // the entry. TST.CAT.PART stands for cat/part.slist in the folder assigned to TST.
    auto *view = static_cast<pfd_view *>(pfd_alloc(defaults, PFD_REC_VIEW));
    ASSERT_NE(view, nullptr);
    fill(view->in_name, "TST.CAT.PART");
    fill(view->out_name, "TST.CAT.PART");
    view->kind = -3;
    b->subdiagram = view;
    const ViewState top = state();

    drill_into(b);
    ASSERT_NE(widget->first_object, nullptr);
    EXPECT_EQ(label(widget->first_object), "PARTNODE");
    EXPECT_EQ(widget->first_object->level, 1);
    EXPECT_EQ(widget->first_object->sub_parent, b);
    EXPECT_EQ(view->first, widget->first_object);
    EXPECT_EQ(field(widget->data_name, PFD_NAME_LEN), "TST.CAT.PART") << "the entry's names are the view's";
    // The view's kind replaces the widget's 3 while inside; an inline sub-diagram leaves the
    // storage names alone instead.
    EXPECT_EQ(widget->dtype, -3);
    EXPECT_EQ(invariants(), "");

    ASSERT_EQ(command("_GOBACK_"), 0);
    EXPECT_EQ(state(), top);
    // The view record stays with B and keeps its entry names after the visit.
    EXPECT_EQ(b->subdiagram, view);
    EXPECT_EQ(field(view->in_name, PFD_NAME_LEN), "TST.CAT.PART");
    EXPECT_EQ(invariants(), "");
    // Storage is reset before the folder goes, so that the assignment to TST is not left pointing
    // at a deleted folder.
    duv::reset_storage();
    std::filesystem::remove_all(folder);
}

}  // namespace
