// The widget callbacks driven through the host's callback table (libtrelvex.so loaded with dlopen).
#include "entry/widget.h"
#include "model/model.h"
#include "messages/message_center.h"
#include "objects/objects.h"
#include "support/model_invariants.h"
#include "support/widget_fixture.h"

#include <string>

namespace {

using testsupport::event_at;
using testsupport::message_issued;
using testsupport::WidgetTest;

// Plays the host for whole widgets: creates them, sets them up, sends events, repaints, notices
// and queries, and then looks into the widget's own record to see what changed. Tests start with
// make_widget and, where creation is meant to succeed, go on to set_up before they send events.
// The fixture's list of widgets and the host's counters and refusal switches are shared state, so
// a test that arranges a refusal also has to end it. Leaks are found by taking holdings() before
// the first widget and comparing after widgets.clear().
pfd_widget *record_of(duv::WidgetHost *w) { return static_cast<pfd_widget *>(w->widget()); }

class CallbackTest : public WidgetTest {};

TEST_F(CallbackTest, CreateEventRepaintDestroyReleasesEverythingTheWidgetTook)
{
    const testsupport::HostHoldings before = holdings();
    duv::WidgetHost *w = make_widget();
    ASSERT_NE(w, nullptr) << last_error;
    // HOST_RC_NOT_HANDLED is what a set-up that went through returns; 3 would mean that memory ran
    // out.
    EXPECT_EQ(set_up(w), HOST_RC_NOT_HANDLED);

    pfd_widget *widget = record_of(w);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->state, 1);
    EXPECT_NE(widget->defaults->record_pool, nullptr) << "set-up made the pools";
    EXPECT_NE(widget->color_table, nullptr) << "set-up took colour references";
    EXPECT_EQ(w->window().region()->flags & 0x80000u, 0x80000u);
    // Comparing with the mask demands both of its bits; a test for non-zero would pass with one of
    // them.
    EXPECT_EQ(w->window().region()->flags2 & 0x104000u, 0x104000u);

    // The instance list holds the items every instance starts with.
    host_list *list = duv::lists().get(w->list());
    ASSERT_NE(list, nullptr);
    char fname[84];
    int32_t length = 0;
    ASSERT_EQ(duv::ops::host_list_get_char(list, "FNAME", 5, fname, sizeof fname, &length), HOST_OK);
    // The text is built with an explicit count because the value fills the 84 bytes of the buffer,
    // which leaves no room for a terminator.
    EXPECT_EQ(std::string(fname, 24), "WORK.FRAMES.DIAGRAM.FRAM");
    EXPECT_EQ(length, 84);
    // The start value of -1 shows that the 0 was really read from the list.
    double v = -1;
    EXPECT_EQ(duv::ops::host_list_get_num(list, duv::standard_name(5), HOST_NAME_NUL, &v), HOST_OK);
    EXPECT_EQ(v, 0);

    EXPECT_EQ(w->event(event_at(1031, 100, 100)), 0);
    EXPECT_EQ(w->repaint_all(), 1);
    EXPECT_EQ(w->destroy(), 0);
    EXPECT_EQ(w->window().region()->flags & 0x80000u, 0u);
    // The host-side object is still read after destroy() on the line before, so it is let go here,
    // and the holdings are compared once it is gone.
    widgets.clear();
    EXPECT_EQ(holdings(), before) << "lists, colours, pools, callbacks or point lists left behind";
}

TEST_F(CallbackTest, AutosaveRunsWhenTheCounterReachesThePositiveThreshold)
{
    struct Case {
        int32_t threshold;
        int32_t counter;
        bool saves;
    };
    // A threshold of 0 switches autosave off whatever the counter says; a threshold of 3 saves at
    // 3 and also when the counter is already past it.
    const Case cases[] = {{0, 5, false}, {3, 2, false}, {3, 3, true}, {3, 4, true}};
    for (const Case &c : cases) {
        duv::WidgetHost *w = make_widget();
        ASSERT_NE(w, nullptr);
        set_up(w);
        pfd_widget *widget = record_of(w);
        widget->autosave = c.threshold;
        widget->modification_count = c.counter;
        // Without the reset, the message from an earlier case that saved would still be found in
        // the next one.
        duv::messages().reset();
        w->event(event_at(1031, 50, 50));
        EXPECT_EQ(w->autosaves() == 1, c.saves) << c.threshold << "/" << c.counter;
        EXPECT_EQ(message_issued(555, 308), c.saves);
        // Saving starts the count again from 0; without a save this event leaves it as it was.
        EXPECT_EQ(widget->modification_count, c.saves ? 0 : c.counter);
        if (c.saves) {
            EXPECT_NE(std::string(w->task()->message_line, 10), std::string(10, ' '));
        }
    }
}

TEST_F(CallbackTest, TheCompressedAndRunHandlersNeverAutosave)
{
    duv::WidgetHost *compressed = make_widget();
    set_up(compressed);
    record_of(compressed)->compress_level = 1;
    record_of(compressed)->autosave = 1;
    // The counter is past the threshold, so the ordinary handler would save on the next event. The
    // compressed view alone must prevent it.
    record_of(compressed)->modification_count = 5;
    compressed->event(event_at(1031, 10, 10));
    EXPECT_EQ(compressed->autosaves(), 0);

    duv::WidgetHost *running = make_widget(400, 300, true);
    set_up(running);
    record_of(running)->autosave = 1;
    record_of(running)->modification_count = 5;
    running->event(event_at(1031, 10, 10));
    // The run handler leaves the counter alone too: a reset to 0 would mean that the saving branch
    // had been taken.
    EXPECT_EQ(record_of(running)->modification_count, 5);
    EXPECT_FALSE(message_issued(555, 308));
}

TEST_F(CallbackTest, EventsOutsideTheRegionAreDroppedWithTheEdgesIncluded)
{
    duv::WidgetHost *w = make_widget(200, 100);  // region 0..199 x 0..99
    set_up(w);
    pfd_widget *widget = record_of(w);
    struct Case {
        int x, y;
        bool handled;
    };
    const Case cases[] = {{199, 50, true}, {100, 99, true}, {0, 0, true}, {200, 50, false},
                          {100, 100, false}, {-1, 5, false}, {30000, -30000, false}};
    for (const Case &c : cases) {
        // Zeroing the field makes it a probe: it turns to 1031 if the event got through and stays
        // 0 if it was dropped.
        widget->last_event = 0;
        w->event(event_at(1031, c.x, c.y));
        EXPECT_EQ(widget->last_event == 1031, c.handled) << c.x << "," << c.y;
    }
    // Keys need no position; other events without one are dropped.
    duv::ScriptedEvent key;
    key.code = 1009;
    key.has_position = false;
    widget->last_event = 0;
    w->event(key);
    EXPECT_EQ(widget->last_event, 1009);
    duv::ScriptedEvent press = key;
    // The same event without a position, changed only in its code, is now dropped, so it is the
    // code that excuses a key from the region check.
    press.code = 1031;
    widget->last_event = 0;
    w->event(press);
    EXPECT_EQ(widget->last_event, 0);
    // Codes the widget does not know pass through without harm.
    w->event(event_at(-12345, 5, 5));
    w->event(event_at(99999, 5, 5));
}

TEST_F(CallbackTest, Event1033TakesThePreviousCodeAndIsDroppedAfterActivationOr1018)
{
    duv::WidgetHost *w = make_widget();
    set_up(w);
    pfd_widget *widget = record_of(w);
    struct Case {
        int32_t previous;
        int32_t becomes;  // 0: dropped
    };
    // Event 1033 is recorded under the code that came before it: after 1031 it counts as 1031,
    // while after 1030, 1034 or 1018 nothing is recorded.
    const Case cases[] = {{1030, 0}, {1034, 0}, {1018, 0}, {1031, 1031}, {1029, 1029}};
    for (const Case &c : cases) {
        w->event(event_at(c.previous, 10, 10));
        // The previous code is evidently remembered apart from last_event, since clearing this
        // field does not disturb the substitution.
        widget->last_event = 0;
        w->event(event_at(1033, 10, 10));
        EXPECT_EQ(widget->last_event, c.becomes) << "after " << c.previous;
    }
    widget->last_event = 0;
    w->event(event_at(1018, 10, 10));
    EXPECT_EQ(widget->last_event, 0);
}

TEST_F(CallbackTest, AChildIsEmbeddedWithTheSnapRule)
{
    struct Case {
        int32_t snap;
        int16_t cx, cy;
    };
    // With a snap of 10 the centre (23, 47) goes to the nearest multiples, 20 and 50; with a snap
    // of 1 it stays.
    const Case cases[] = {{10, 20, 50}, {1, 23, 47}};
    for (const Case &c : cases) {
        duv::WidgetHost *w = make_widget();
        set_up(w);
        pfd_widget *widget = record_of(w);
        widget->defaults->snap = c.snap;
        w->instance()->flags |= 0x20000u;
        // A child of 15 x 9 pixels centred at (23, 47).
        host_region *child = w->place_child(host_rect{16, 43, 30, 51}, "BUTTON1", 0);
        // The edges are inclusive and the sizes odd, so the centre is a whole pixel: (16 + 30) / 2
        // is 23 and (43 + 51) / 2 is 47 before any snapping.
        const int16_t mx = static_cast<int16_t>((child->x1 + child->x2) / 2);
        const int16_t my = static_cast<int16_t>((child->y1 + child->y2) / 2);
        EXPECT_EQ(mx, c.cx) << "snap " << c.snap;
        EXPECT_EQ(my, c.cy) << "snap " << c.snap;
        // Embedding adds an object of type 24 to the diagram, labelled with the child's name.
        ASSERT_NE(widget->first_object, nullptr);
        EXPECT_EQ(widget->first_object->type, 24);
        EXPECT_EQ(std::string(widget->first_object->label, 7), "BUTTON1");
        EXPECT_EQ(child->flags & 0x800u, 0x800u);
        EXPECT_EQ(child->object->flags & 0x10000u, 0x10000u);
        EXPECT_EQ(child->object->control[0], 1);
    }
}

TEST_F(CallbackTest, PopupOwnerNamedPfdInAnyCaseRecordsTheTarget)
{
    duv::WidgetHost *w = make_widget();
    set_up(w);
    pfd_widget *widget = record_of(w);
    pfd_object marker{};
    // The table comes from the latest registration, which belongs to the widget just made;
    // creating another one in between would pick the wrong table.
    auto prepare = reinterpret_cast<host_cb_popup_prepare_fn>(host->registrations().back().table[HOST_CB_POPUP_PREPARE]);
    // The name is passed as a length followed by characters, with no terminator to rely on.
    struct Owner {
        int16_t length;
        char name[30];
    };
    struct Case {
        const char *name;
        bool matches;
    };
    // Trailing blanks are part of the length, so "PFD  " is passed as 5 characters and must still
    // match, while "PFDX" shows that a matching beginning is not enough.
    const Case cases[] = {{"pfd", true}, {"PFD", true}, {"PFD  ", true}, {"PFDX", false}, {"GRAPH", false}};
    for (const Case &c : cases) {
        Owner owner{static_cast<int16_t>(std::strlen(c.name)), {}};
        std::memcpy(owner.name, c.name, std::strlen(c.name));
        widget->current_object = &marker;
        widget->popup_target = nullptr;
        widget->selection_count = -1;
        prepare(nullptr, w->instance(), w->window().region(), &owner);
        EXPECT_EQ(widget->popup_target == &marker, c.matches) << c.name;
    }
    // The marker is a local that the widget does not own, so the pointer to it is cleared before
    // it goes out of scope.
    widget->current_object = nullptr;
}

TEST_F(CallbackTest, ModeNoticesSuspendAndRestoreThePalette)
{
    duv::WidgetHost *w = make_widget();
    set_up(w);
    pfd_widget *widget = record_of(w);
    // The palette has to be showing first, or the notices would have nothing to hide and bring
    // back.
    ASSERT_EQ(widget->palette_visible, 1);
    w->mode_notice(8);
    EXPECT_EQ(widget->palette_visible, 0);
    EXPECT_EQ(widget->palette_suspended, 1);
    w->mode_notice(7);
    EXPECT_EQ(widget->palette_visible, 1);
    EXPECT_EQ(widget->palette_suspended, 0);
    EXPECT_EQ(w->window().record()->flags & 0x80u, 0x80u);
}

TEST_F(CallbackTest, QueryAnswersFourAndThirtyFiveAndRefusesOthers)
{
    duv::WidgetHost *w = make_widget();
    set_up(w);
    auto query = reinterpret_cast<host_query_fn>(w->instance()->method_table[HOST_MT_QUERY]);
    ASSERT_NE(query, nullptr);
    w->window().info.named_object = w->hwo();
    w->event(event_at(1029, 10, 10));
    // The value -7 marks an answer nobody wrote: query 4 overwrites it according to the last
    // event, while query 35 is accepted and leaves it alone.
    int32_t answer = -7;
    EXPECT_EQ(query(w->instance(), 4, nullptr, &answer, w->hwo()), 0);
    EXPECT_EQ(answer, 1);
    w->event(event_at(1031, 10, 10));
    EXPECT_EQ(query(w->instance(), 4, nullptr, &answer, w->hwo()), 0);
    EXPECT_EQ(answer, 0);
    answer = -7;
    EXPECT_EQ(query(w->instance(), 35, nullptr, &answer, w->hwo()), 0);
    EXPECT_EQ(answer, -7);
    // A query that is not known returns -2, unlike 35, which succeeds without an answer.
    EXPECT_EQ(query(w->instance(), 36, nullptr, &answer, w->hwo()), -2);
}

TEST_F(CallbackTest, CreationFailuresAreReportedAndLeaveNothingAllocated)
{
    const testsupport::HostHoldings before = holdings();
    struct Case {
        const char *what;
        int32_t code;
    };
    // The host refuses the instance with its own code.
    duv::WidgetHost::refuse_next_instance(4711);
    EXPECT_EQ(make_widget(), nullptr);
    // Each failure gives a null widget and message 532 with a reason: the host's own code
    // unchanged, 3 for memory, 1 for the registration.
    EXPECT_TRUE(message_issued(532, 4711));
    // The widget's records cannot be allocated.
    host->refuse_nth_allocation(1);
    EXPECT_EQ(make_widget(), nullptr);
    EXPECT_TRUE(message_issued(532, 3));
    host->allow_all_allocations();
    // Lending the registration routine fails.
    host->refuse_next_callback(9);
    EXPECT_EQ(make_widget(), nullptr);
    EXPECT_TRUE(message_issued(532, 1));
    widgets.clear();
    EXPECT_EQ(holdings().lists, before.lists);
    EXPECT_EQ(holdings().callbacks, before.callbacks);
}

TEST_F(CallbackTest, RepaintWithAnEmptyOrInvertedClipDrawsNothingAndDoesNotCrash)
{
    duv::WidgetHost *w = make_widget();
    set_up(w);
    auto repaint = reinterpret_cast<host_cb_repaint_fn>(host->registrations().back().table[HOST_CB_REPAINT]);
    const host_rect inverted{50, 50, 10, 10};
    EXPECT_EQ(repaint(w->hwo(), w->instance(), w->window().region(), &inverted), 0);
    EXPECT_EQ(repaint(w->hwo(), w->instance(), w->window().region(), nullptr), 0);
}

}  // namespace

namespace {

class DuplicateTest : public testsupport::WidgetTest {};

// Gives the names in list order, which the comparison depends on; an unknown id gives an empty
// result.
std::vector<std::string> item_names(host_list_id id)
{
    std::vector<std::string> names;
    const host_list *list = duv::lists().get(id);
    if (!list) return names;
    for (const auto &item : list->items()) names.push_back(item.name.str());
    return names;
}

TEST_F(DuplicateTest, ACopyHoldsTheDiagramAndTheOptionItemsAndIsIndependent)
{
    duv::WidgetHost *source = make_widget();
    ASSERT_NE(source, nullptr);
    set_up(source);
    pfd_widget *original = record_of(source);
    pfd_object *node = pfd_create_node(original, 2, 100, 80, 96, 64);
    ASSERT_NE(node, nullptr);
    pfd_list_append(original, node);
    pfd_set_label(original, node, "PUMP", 4);
    // Both options get values of their own before copying, so that the list items read back below
    // can be traced to this widget.
    original->autosave = 7;
    original->defaults->copytext = 1;

    duv::WidgetOptions options;
    std::string error;
    std::unique_ptr<duv::WidgetHost> copy = source->duplicate(std::move(options), error);
    ASSERT_NE(copy, nullptr) << error;
    EXPECT_EQ(copy->instance()->flags & 4u, 4u);

    // The option items, in the order the host reads them, after the diagram.
    const std::vector<std::string> expected = {"OBJLIST",  "RTEDIT",   "RTSAVE",  "COPYTEXT", "COPYSUBS", "COPYJOIN",
                                               "JOINFROM", "JOINTO",   "COPYHIER", "DISPTEXT", "DISPBRKS", "SCALEOPT",
                                               "FACTOR",   "PSINC",    "AUTOSAVE", "SHADOW",  "ALENGTH",  "AWIDTH",
                                               "PASSIVE",  "TRCKHOT",  "TRCKOBJ", "DEVICED",  "DEVICEN"};
    // The comparison is exact in names and order, so an item added to the copy has to be added to
    // the expected list at its place.
    EXPECT_EQ(item_names(copy->list()), expected);
    double v = 0;
    host_list *list = duv::lists().get(copy->list());
    EXPECT_EQ(duv::ops::host_list_get_num(list, "AUTOSAVE", 8, &v), HOST_OK);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(duv::ops::host_list_get_num(list, "COPYTEXT", 8, &v), HOST_OK);
    EXPECT_EQ(v, 1);

    // The copy reads the diagram from its own storage and owns its objects.
    host_args set_up_copy, display;
    // The copy's objects are examined after these two messages, the set-up and then the display.
    copy->send(12, set_up_copy);
    copy->send(154, display);
    pfd_widget *copied = record_of(copy.get());
    ASSERT_NE(copied->first_object, nullptr);
    EXPECT_NE(copied->first_object, node);
    // Changing the original's label after the copy was made shows that they share no text. Reading
    // the original again after the copy is destroyed shows that the copy did not free it.
    pfd_set_label(original, node, "VALVE", 5);
    EXPECT_EQ(std::string(copied->first_object->label, 4), "PUMP");
    copy.reset();
    EXPECT_EQ(std::string(node->label, 5), "VALVE");
}

}  // namespace

namespace {

class SetUpTest : public testsupport::WidgetTest {};

// Objects made with the widget's current font after set-up hold a name from
// the font-name table and the references the checker counts.
TEST_F(SetUpTest, ObjectsMadeAfterSetUpKeepTheModelConsistent)
{
    duv::WidgetHost *w = make_widget();
    ASSERT_NE(w, nullptr);
    set_up(w);
    pfd_widget *widget = record_of(w);
    EXPECT_EQ(testsupport::check_model_invariants(widget), "");
    pfd_object *node = pfd_create_node(widget, 3, 120, 90, 64, 64);
    ASSERT_NE(node, nullptr);
    pfd_list_append(widget, node);
    ASSERT_NE(node->font_desc.name, nullptr);
    // The pointers themselves are compared, not the text: the object must use the same table entry
    // as the widget's defaults.
    EXPECT_EQ(node->font_desc.name, widget->defaults->font_desc.name);
    EXPECT_EQ(testsupport::check_model_invariants(widget), "");
}

}  // namespace

namespace {

class SetUpFaultTest : public testsupport::WidgetTest {};

// Every allocation of the set-up refused in turn: set-up reports 3 (no
// memory) or completes without what it could not get; either way the model
// stays consistent and the widget ends cleanly, giving back all it took.
TEST_F(SetUpFaultTest, EachRefusedAllocationOfTheSetUpFailsCleanly)
{
    const testsupport::HostHoldings before = holdings();
    int refused = 0;
    for (long n = 1; n < 400; ++n) {
        duv::WidgetHost *w = make_widget();
        ASSERT_NE(w, nullptr);
        // The count is taken after the widget was made, so n refers to allocations of the set-up
        // and not to those of the creation.
        const long start = host->allocations();
        host->refuse_nth_allocation(n);
        const int32_t rc = set_up(w);
        host->allow_all_allocations();
        // The refusal has struck only if the set-up asked for at least n allocations; the first n
        // beyond that number ends the loop below, and 400 is just a ceiling.
        const bool reached = host->allocations() - start >= n;
        EXPECT_TRUE(rc == 3 || rc == HOST_RC_NOT_HANDLED) << "allocation " << n << ": " << rc;
        if (rc == 3) ++refused;
        else EXPECT_EQ(testsupport::check_model_invariants(record_of(w)), "") << "allocation " << n;
        // A widget whose set-up failed halfway is destroyed in the same way as one that succeeded,
        // and the holdings must match in both cases.
        EXPECT_EQ(w->destroy(), 0);
        widgets.clear();
        EXPECT_EQ(holdings(), before) << "allocation " << n << " refused";
        if (!reached) break;  // the set-up made fewer than n allocations: all were tried
    }
    // Without this floor the test would also pass if the refusals never reached the set-up or its
    // failures went unreported.
    EXPECT_GE(refused, 5) << "the set-up allocates its pools, text pool, name set, menu texts and font names";
}

}  // namespace
