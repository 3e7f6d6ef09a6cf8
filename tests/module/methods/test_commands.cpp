// The command method (119) and the class methods (-1 to -35) that share its routines.
#include "module/methods/method_fixture.h"

namespace {

using methodtest::Arg;
using methodtest::MethodTest;

// Sends commands by name through method 119 and the related class methods by their negative
// numbers, then compares result codes and widget state. Many tests run both ways in, since they
// mostly act alike but differ in some side effects. State is set by hand before a call, so that a
// change, or the lack of one, can be seen afterwards. The last tests move whole diagrams and
// sub-diagrams into and out of lists and check that the widget's own diagram is still in place.
class CommandTest : public MethodTest {
protected:
    // The name becomes the first argument and the rest follow in order. Copying Arg values here is
    // harmless, because the text pointers are only set in call, from the final copies.
    int32_t command(std::string_view name, std::vector<Arg> rest = {})
    {
        std::vector<Arg> args = {Arg::text(name)};
        for (Arg &a : rest) args.push_back(a);
        return call(119, args);
    }
};

TEST_F(CommandTest, NamesMatchInAnyCaseOverTheCommandsOwnLength)
{
    struct Case {
        std::string name;
        int32_t result;
        int32_t edit_mode_after;  // the command switches editing off from 1
    };
    // Only the command's own length is compared, so "_EDIT_AND_MORE" runs _EDIT_, while "_EDI" is
    // too short to match. The name may have 40 characters (6 + 34); with 41 it is refused with 98
    // before anything is toggled.
    const Case cases[] = {
        {"_EDIT_", 0, -1},
        {"_edit_", 0, -1},
        {"_EDIT_AND_MORE", 0, -1},
        {"_EDI", HOST_RC_NOT_HANDLED, 1},
        {"_NO_SUCH_COMMAND_", HOST_RC_NOT_HANDLED, 1},
        {"_EDIT_" + std::string(34, 'X'), 0, -1},
        {"_EDIT_" + std::string(35, 'X'), 98, 1},
    };
    for (const Case &c : cases) {
        // Set anew for each case, since the command toggles and the cases would otherwise depend
        // on each other.
        widget->edit_mode = 1;
        EXPECT_EQ(command(c.name), c.result) << c.name;
        EXPECT_EQ(widget->edit_mode, c.edit_mode_after) << c.name;
        EXPECT_EQ(widget->repaint_suspended, 0) << c.name;
    }
}

TEST_F(CommandTest, TheEditCommandTogglesOnlyAnEditableWidget)
{
    // Edit mode has three values: 1 is on, -1 is off but may be switched on, and 0 is not
    // editable, which the command leaves alone. The palette is shown and hidden along with the
    // mode.
    widget->edit_mode = -1;
    EXPECT_EQ(command("_EDIT_"), 0);
    EXPECT_EQ(widget->edit_mode, 1);
    EXPECT_EQ(widget->palette_visible, 1);
    EXPECT_EQ(command("_EDIT_"), 0);
    EXPECT_EQ(widget->palette_visible, 0);
    widget->edit_mode = 0;
    EXPECT_EQ(command("_EDIT_"), 0);
    EXPECT_EQ(widget->edit_mode, 0);

    struct Case {
        int32_t from;
        std::vector<Arg> args;
        int32_t to;
    };
    // With an argument, method -29 sets the mode, so 1 stays 1 when 1 is asked for; without one it
    // toggles. A widget at 0 stays at 0.
    const std::vector<Case> cases = {{1, {Arg::num(1)}, 1},  {-1, {Arg::num(1)}, 1}, {1, {Arg::num(-1)}, -1},
                                     {1, {}, -1},            {-1, {Arg::num(7)}, 1}, {0, {}, 0}};
    for (const Case &c : cases) {
        widget->edit_mode = c.from;
        EXPECT_EQ(call(-29, c.args), 0);
        EXPECT_EQ(widget->edit_mode, c.to) << c.from;
    }
}

TEST_F(CommandTest, HorizontalScrollingStopsAtTheMinimum)
{
    host_region *r = w->window().region();
    // Gives the region room to scroll right; the first command tries to go below 0 from the start
    // and has to stay there.
    r->scroll_max[0] = 500;
    widget->psinc = 2;
    EXPECT_EQ(command("_HSCROLL_", {Arg::num(-5)}), 0);
    EXPECT_EQ(r->scroll_x, 0);
    EXPECT_EQ(command("_HSCROLL_", {Arg::num(5)}), 0);
    // The argument counts steps of psinc pixels: 5 * 2 = 10. Going back by 50 steps would end at
    // -90 and stops at 0.
    EXPECT_EQ(r->scroll_x, 10);
    EXPECT_EQ(call(-30, {Arg::num(-50)}), 0);
    EXPECT_EQ(r->scroll_x, 0);
    r->scroll_max[1] = 500;
    EXPECT_EQ(command("_VSCROLL_", {Arg::num(3)}), 0);
    EXPECT_EQ(r->scroll_y, 6) << "without a name, the vertical axis";
}

TEST_F(CommandTest, SetSelectedMovesTheCountAndMethodMinus32DoesNot)
{
    pfd_object *a = node(2, 50, 50, 20, 20, "A");
    // The command also makes the object current and the popup's target. The label matches in
    // either case.
    EXPECT_EQ(command("_SET_SELECTED_", {Arg::num(1), Arg::text("a")}), 0);
    EXPECT_EQ(a->selected, 1);
    EXPECT_EQ(widget->selection_count, 0);
    EXPECT_EQ(widget->current_object, a);
    EXPECT_EQ(widget->popup_target, a);
    EXPECT_EQ(call(-32, {Arg::num(0), Arg::text("A")}), 0);
    EXPECT_EQ(a->selected, 0);
    EXPECT_EQ(widget->selection_count, 0) << "-32 leaves the count";
    EXPECT_EQ(widget->current_object, a) << "and the current object";
    // An overlong or unknown name gives 0 as well, so the result does not tell whether an object
    // was changed.
    EXPECT_EQ(call(-32, {Arg::num(1), Arg::text(std::string(33, 'X'))}), 0) << "a long name: no effect, 0";
    EXPECT_EQ(call(-32, {Arg::num(1), Arg::text("NOBODY")}), 0);
}

TEST_F(CommandTest, MovingNeedsAMovableObjectAtTheStart)
{
    EXPECT_EQ(call(-4, {Arg::num(1), Arg::num(2), Arg::num(3)}), 98) << "three arguments";
    // The diagram is still empty, so neither the mouse position nor the given start point finds an
    // object.
    EXPECT_EQ(call(-4, {Arg::num(300), Arg::num(200)}), 98) << "nothing under the mouse";
    EXPECT_EQ(command("_MOVE_", {Arg::num(10), Arg::num(10), Arg::num(20), Arg::num(20)}), 98);

    pfd_object *n = node(2, 100, 100, 40, 40, "N");
    // The form with two values starts at this pointer position, so it has to lie on the node. The
    // form with four values brings its own start point.
    widget->pointer = host_point{100, 100};
    EXPECT_EQ(call(-4, {Arg::num(200), Arg::num(200)}), 0) << "two values: from the mouse position";
    // This starts at (100, 100) again and succeeds, so the call before did not take the node away
    // from there.
    EXPECT_EQ(command("_MOVE_", {Arg::num(100), Arg::num(100), Arg::num(20), Arg::num(20)}), 0);
    n->moveable = 0;
    EXPECT_EQ(call(-4, {Arg::num(200), Arg::num(200)}), 98) << "not MOVEABLE";
}

TEST_F(CommandTest, ShiftingAttachmentsNeedsANameAndARoundedShift)
{
    node(2, 50, 50, 20, 20, "A");
    // The shift is rounded to whole pixels first: 0.4 becomes 0, and a shift of nothing is
    // reported as not handled. The same holds for -0.2 below.
    EXPECT_EQ(call(-31, {Arg::num(0.4), Arg::text("A")}), HOST_RC_NOT_HANDLED);
    EXPECT_EQ(call(-31, {Arg::num(3), Arg::text("NOBODY")}), 98);
    EXPECT_EQ(call(-31, {Arg::num(3), Arg::text("A")}), 0);
    // With a name as second argument, _VSCROLL_ shifts the attachments of that node instead of
    // scrolling, and an unknown name is an error.
    EXPECT_EQ(command("_VSCROLL_", {Arg::num(3), Arg::text("NOBODY")}), 98);
    EXPECT_EQ(command("_VSCROLL_", {Arg::num(-0.2), Arg::text("A")}), HOST_RC_NOT_HANDLED);
}

TEST_F(CommandTest, ToolsOnlyInEditMode)
{
    widget->edit_mode = 0;
    widget->palette_visible = 0;
    // The flag is cleared first, so that finding it clear after both calls proves that neither of
    // them set it.
    w->window().record()->flags &= ~0x80u;
    // Outside edit mode both calls return 0 and do nothing, so the result alone does not show that
    // the palette stayed hidden.
    EXPECT_EQ(call(-10), 0);
    EXPECT_EQ(command("_TOOLS_"), 0);
    EXPECT_EQ(widget->palette_visible, 0);
    EXPECT_EQ(w->window().record()->flags & 0x80u, 0u) << "no repaint asked for";
    widget->edit_mode = 1;
    EXPECT_EQ(call(-10), 0);
    EXPECT_EQ(widget->palette_visible, 1);
}

TEST_F(CommandTest, PrintOptionsComeFromTheList)
{
    const host_list_id options =
        json_list(R"({"_SUBS_": 1, "_PAGE_": 2, "_XOPTS_": 1, "_SCALE_": 3, "_DEVICEN_": "PDF", "_DEVICED_": "A PRINTER"})");
    EXPECT_EQ(command("_PRINT_OPTS_", {Arg::list(options)}), 0);
    EXPECT_EQ(defaults->subs, 1);
    EXPECT_EQ(defaults->page, 2);
    EXPECT_EQ(defaults->xopts, 1);
    EXPECT_EQ(defaults->scale, 3);
    // The name is padded with blanks to the field's width, so the comparison takes a fixed number
    // of characters and does not look for a terminator.
    EXPECT_EQ(std::string(defaults->devicen, 8), "PDF     ");
    EXPECT_EQ(std::string(defaults->deviced, 9), "A PRINTER");
    // The class method takes the same list without a command name in front. An unknown list gives
    // 98.
    EXPECT_EQ(call(-3, {Arg::list(json_list(R"({"_PAGE_": 3})"))}), 0);
    EXPECT_EQ(defaults->page, 3);
    EXPECT_EQ(call(-3, {Arg::list(98765)}), 98);
}

TEST_F(CommandTest, SaveAsCode7WritesTheListAndPutsTheCodeBack)
{
    node(2, 50, 50, 30, 20, "A");
    // A code other than 7 is set beforehand, so that the check below can tell whether the old one
    // was put back.
    defaults->code = 1;
    defaults->subs = 0;
    const host_list_id target = empty_list();
    // The caller creates the list and the command fills it in place, so the same id is read
    // afterwards.
    EXPECT_EQ(command("_SAVEAS_", {Arg::num(7), Arg::list(target), Arg::num(1)}), 0);
    EXPECT_FALSE(names_of(target).empty()) << "the diagram in list form";
    EXPECT_EQ(defaults->code, 1);
    EXPECT_EQ(defaults->subs, 0);

    const host_list_id again = empty_list();
    EXPECT_EQ(call(-2, {Arg::num(7), Arg::list(again)}), 0);
    // Both ways in have to write the same content for an unchanged diagram.
    EXPECT_EQ(json_of(again), json_of(target));
    EXPECT_EQ(defaults->code, 1);
}

TEST_F(CommandTest, SubDiagramsGoToAListAndComeFromOne)
{
    pfd_object *a = node(2, 50, 50, 30, 20, "A");
    // The old item shows that the list is emptied even when there is nothing to write into it.
    const host_list_id empty = json_list(R"({"OLD": 1})");
    EXPECT_EQ(command("_GET_SUBDIAGRAM_", {Arg::list(empty), Arg::num(1), Arg::text("A")}), 0);
    EXPECT_TRUE(names_of(empty).empty()) << "no sub-diagram: the list is only emptied";

    // Builds the sub-diagram by hand: the view holds its first object, which points back to its
    // parent and lies one level down. The object is never appended to the widget's list, which
    // therefore still starts with A.
    pfd_view *view = static_cast<pfd_view *>(pfd_alloc(defaults, PFD_REC_VIEW));
    pfd_object *s1 = pfd_create_node(widget, 3, 10, 10, 10, 10);
    pfd_set_label(widget, s1, "INNER", 5);
    s1->sub_parent = a;
    s1->level = 1;
    view->first = s1;
    a->subdiagram = view;
    // Method -33 is called below without a name, so it works on the current object.
    widget->current_object = a;
    const host_list_id out = empty_list();
    EXPECT_EQ(call(-33, {Arg::list(out)}), 0);
    EXPECT_NE(json_of(out).find("INNER"), std::string::npos) << json_of(out);
    EXPECT_EQ(widget->first_object, a) << "the widget's own list comes back";
    EXPECT_EQ(widget->current_object, a);
}

// A sub-diagram read from a list joins a diagram that stays whole: the text
// of the objects already there survives the text pool moving for the text
// read, and the widget's own title and title option stay as they were.
TEST_F(CommandTest, SetSubdiagramKeepsTheDiagramsTextAndTitle)
{
    pfd_object *a = node(2, 50, 50, 30, 20, "A");
    // Gives A some text of its own, which is what has to survive the reading below.
    ASSERT_EQ(call(298, {Arg::list(json_list(R"({"TEXT": [[null, "the text of A"]]})")), Arg::text("A")}), 0);
    const pfd_object *title = widget->title_object;
    // The title's text is copied, because comparing through the pointer afterwards would only
    // compare it with itself. A widget without a title is allowed for.
    const std::string title_text = title ? std::string(title->text, static_cast<size_t>(title->text_size)) : "";
    const uint8_t title_on = defaults->title_on;
    // More text than the pool has free: reading it moves the pool.
    std::string source = R"({"1": {"_ID_": 1, "_TYPE_": 2, "_X1_": 10, "_Y1_": 10, "_X2_": 90, "_Y2_": 50, "_NTEXT_": 60)";
    // 60 lines of 200 characters make 12000 characters; their number has to agree with the _NTEXT_
    // item above.
    for (int j = 1; j <= 60; ++j) source += ", \"_TEXT" + std::to_string(j) + "_\": \"" + std::string(200, 'x') + "\"";
    source += "}}";
    ASSERT_EQ(command("_SET_SUBDIAGRAM_", {Arg::list(json_list(source)), Arg::text("A")}), 0);
    ASSERT_NE(a->subdiagram, nullptr);
    ASSERT_NE(a->subdiagram->first, nullptr);
    EXPECT_EQ(a->subdiagram->first->line_count, 60);
    // Read through the object's own pointer after the call, so this fails if that pointer still
    // leads to the pool's old place.
    EXPECT_EQ(std::string(a->text, static_cast<size_t>(a->text_size)), "the text of A");
    EXPECT_EQ(widget->title_object, title);
    if (title) {
        EXPECT_EQ(std::string(title->text, static_cast<size_t>(title->text_size)), title_text);
    }
    EXPECT_EQ(defaults->title_on, title_on) << "a sub-diagram without a title leaves the widget's title option alone";
    // The widget still shows its own diagram; the objects read hang below A only.
    EXPECT_EQ(widget->first_object, a);
}

}  // namespace
