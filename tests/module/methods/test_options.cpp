// Widget options: set-up (12), re-read (272), export (276), storing for the host (44), termination (127).
#include "frames/frames.h"
#include "module/methods/method_fixture.h"

#include <functional>
#include <set>

namespace {

using methodtest::Arg;
using methodtest::MethodTest;

// Gives the option tests two ways in: a new widget set up from a list, or new items put into the
// existing widget's list followed by a re-read. The first starts from defaults, the second from
// whatever the widget holds.
class OptionsTest : public MethodTest {
protected:
    // A widget set up from these option items.
    void open_with(std::string_view json, bool running = false) { open_widget(json_list(json), running); }
    // Method 272 after the items changed.
    void reread(std::string_view json)
    {
        host_list *items = list(json_list(json));
        duv::ops::host_list_copy(items, list(w->list()));
        // HOST_RC_NOT_HANDLED is the expected result of the option methods here, not a sign of
        // failure. A failed ASSERT leaves just this helper, so the calling test would carry on
        // with its own checks.
        ASSERT_EQ(call(272), HOST_RC_NOT_HANDLED);
    }
};

TEST_F(OptionsTest, SetUpTakesValidValuesAndIgnoresTheOthers)
{
    struct Case {
        const char *json;
        std::function<bool(const pfd_widget *)> holds;
        const char *what;
    };
    // The bounds come in pairs: FACTOR 99.5 is taken and 100 leaves the default of 50. JOINFROM
    // and JOINTO count with COPYJOIN 1 and are then judged one by one, so 3 is kept while 6 gives
    // 0. data_name is compared by its first 13 characters, the length of LIB.CAT.ENTRY, because
    // the field is longer than the name.
    const std::vector<Case> cases = {
        {R"({"DTYPE": 7})", [](auto *p) { return p->dtype == 0 && p->saved_dtype == 0; }, "DTYPE 7 gives 0"},
        {R"({"DTYPE": 3, "DATA": "LIB.CAT.ENTRY"})",
         [](auto *p) { return p->dtype == 3 && std::string(p->data_name, 13) == "LIB.CAT.ENTRY"; }, "DTYPE 3"},
        {R"({"FACTOR": 100})", [](auto *p) { return p->factor == 50; }, "FACTOR 100 ignored"},
        {R"({"FACTOR": 99.5})", [](auto *p) { return p->factor == 99.5; }, "FACTOR 99.5 taken"},
        {R"({"AUTOSAVE": -1})", [](auto *p) { return p->autosave == 0; }, "AUTOSAVE -1 ignored"},
        {R"({"AUTOSAVE": 12})", [](auto *p) { return p->autosave == 12; }, "AUTOSAVE 12"},
        {R"({"COPYJOIN": 0, "JOINFROM": 3, "JOINTO": 4})",
         [](auto *p) { return p->defaults->join_from == 0 && p->defaults->join_to == 0; }, "JOINFROM needs COPYJOIN"},
        {R"({"COPYJOIN": 1, "JOINFROM": 3, "JOINTO": 6})",
         [](auto *p) { return p->defaults->join_from == 3 && p->defaults->join_to == 0; }, "JOINTO 6 refused"},
        {R"({"RTEDIT": 1})", [](auto *p) { return p->edit_mode == 1 && p->palette_visible == 1; }, "RTEDIT 1"},
        {R"({"RTEDIT": 2, "RTSAVE": 5})", [](auto *p) { return p->edit_mode == 0 && p->confirm == 0; }, "else 0"},
        {R"({"SCALEOPT": 2})", [](auto *p) { return p->defaults->scaleopt == 3; }, "SCALEOPT 2 refused"},
        {R"({"PSINC": null})", [](auto *p) { return p->psinc == 1.0; }, "PSINC missing"},
        {R"({"UNDOC": 1, "TRCKOBJ": 1, "TRCKHOT": 0})",
         [](auto *p) { return p->defaults->undoc == 1 && p->trckobj == 1 && p->defaults->trckhot == 0; }, "flags"},
    };
    for (const Case &c : cases) {
        // A new widget for each case means that an ignored value shows the default and not a
        // leftover of the case before.
        open_with(c.json);
        EXPECT_TRUE(c.holds(widget)) << c.what;
    }
}

TEST_F(OptionsTest, ReReadKeepsTheCurrentKindForInvalidValuesAndTheOwnListKinds)
{
    open_with(R"({"DTYPE": 4})");
    // The pointer is kept to detect a reload: a diagram read again would not have this object at
    // the head of the list.
    const pfd_object *first = node(2, 50, 50, 20, 20, "KEEP");
    // At set-up an invalid DTYPE gives 0, but on a re-read it keeps the current kind, here 4.
    reread(R"({"DTYPE": 7})");
    EXPECT_EQ(widget->dtype, 4);
    reread(R"({"DTYPE": 0})");
    EXPECT_EQ(widget->dtype, 4) << "0 and 4 both name the widget's own list";
    EXPECT_EQ(widget->first_object, first) << "no reload";
    // FACTOR 100 is refused here as at set-up, so the 50 below is the value the widget already
    // had.
    reread(R"({"AUTOSAVE": 0, "FACTOR": 100, "PASSIVE": 3})");
    EXPECT_EQ(widget->autosave, 0);
    EXPECT_EQ(widget->factor, 50);
    EXPECT_EQ(widget->passive, 1);
}

TEST_F(OptionsTest, ReReadWithANewInputReplacesTheDiagram)
{
    open_with(R"({"DTYPE": 0})");
    node(2, 50, 50, 20, 20, "GONE");
    // Going from the widget's own list to kind 3 is a real change of input, so the old diagram is
    // dropped. The saved name and kind follow the new input, and the counter of 0 says that the
    // replacement is not an edit to be saved.
    reread(R"({"DTYPE": 3, "DATA": "LIB.CAT.OTHER"})");
    EXPECT_EQ(widget->dtype, 3);
    EXPECT_EQ(widget->saved_dtype, 3);
    EXPECT_EQ(std::string(widget->saved_data_name, 13), "LIB.CAT.OTHER");
    EXPECT_EQ(pfd_find_by_label(widget, "GONE", 4), nullptr);
    EXPECT_EQ(widget->modification_count, 0);
}

TEST_F(OptionsTest, ReReadTakesANewOutputAsCurrentAndSaved)
{
    // A re-read output replaces the current and the saved kind together, so the two cannot drift
    // apart.
    reread(R"({"OTYPE": 3, "OUT": "LIB.CAT.OUT"})");
    EXPECT_EQ(widget->otype, 3);
    EXPECT_EQ(widget->saved_otype, 3);
    EXPECT_EQ(std::string(widget->out_name, 11), "LIB.CAT.OUT");
}

TEST_F(OptionsTest, ExportWritesEveryOptionInItsOrder)
{
    open_with(R"({"DTYPE": 3, "DATA": "LIB.CAT.E", "RTEDIT": 1, "FACTOR": 25})");
    host_list *items = list(w->list());
    // The set-up items are removed first, so the names found afterwards are exactly those that
    // method 276 wrote.
    items->clear();
    EXPECT_EQ(call(276), HOST_RC_NOT_HANDLED);
    // The comparison is between sequences, so an option written in another position fails just as
    // a missing or an extra one does.
    const std::vector<std::string> expected = {
        "DTYPE",   "DATA",     "OTYPE",    "OUT",      "RTEDIT",   "RTSAVE",   "FACTOR",   "PSINC",
        "AUTOSAVE", "UNDOC",   "PASSIVE",  "TRCKHOT",  "TRCKOBJ",  "FNAME",    "SHADOW",   "SCALEOPT",
        "DISPTEXT", "DISPBRKS", "COPYTEXT", "COPYSUBS", "COPYJOIN", "COPYHIER", "JOINFROM", "JOINTO"};
    EXPECT_EQ(names_of(w->list()), expected);
    // The export trims the name, whereas method 44 writes DATA at its full 84 characters.
    EXPECT_EQ(text(w->list(), "DATA"), "LIB.CAT.E") << "without trailing blanks";
    EXPECT_EQ(num(w->list(), "FACTOR"), 25);
}

TEST_F(OptionsTest, StoringForTheHostWithoutAChangeWritesNothing)
{
    host_list *items = list(w->list());
    // A new widget has a modification counter of 0, and that alone makes method 44 skip the save.
    // DEVICEN serves in this file as the sign that a save has written its items.
    const size_t before = items->size();
    EXPECT_EQ(call(44), HOST_RC_NOT_HANDLED);
    EXPECT_EQ(items->size(), before);
    EXPECT_FALSE(has(w->list(), "DEVICEN"));
}

TEST_F(OptionsTest, StoringForTheHostPointsTheOptionsAtTheOutput)
{
    open_with(R"({"OTYPE": 3, "OUT": "LIB.CAT.SAVED", "FACTOR": 40})");
    // The counter is set by hand, since no object was changed; without it method 44 would write
    // nothing.
    widget->modification_count = 2;
    EXPECT_EQ(call(44), HOST_RC_NOT_HANDLED);
    // What was the output becomes the next input: OTYPE 3 is written as DTYPE 3 and OUT as DATA.
    EXPECT_EQ(num(w->list(), "DTYPE"), 3);
    EXPECT_EQ(text(w->list(), "DATA").substr(0, 13), "LIB.CAT.SAVED");
    // The value fills the whole field: 13 characters of name and 71 more make 84, which is why the
    // line above compares a prefix.
    EXPECT_EQ(text(w->list(), "DATA").size(), 84u);
    EXPECT_EQ(num(w->list(), "FACTOR"), 40);
    for (const char *item : {"DEVICED", "DEVICEN", "PSINC", "AUTOSAVE", "UNDOC"}) EXPECT_TRUE(has(w->list(), item)) << item;
    // After the save the counter is back at 0, so a second call would have nothing to store, and
    // the saving flag does not stay set.
    EXPECT_EQ(widget->modification_count, 0);
    EXPECT_EQ(widget->saving, 0);
}

// After method 44 the options name the place the diagram went: a widget set up from them reads it.
TEST_F(OptionsTest, ADiagramStoredForTheHostReadsBackWithTheOptionsWritten)
{
    struct Case {
        const char *options;
        std::set<double> dtype_written;  // the widget's own list is kind 0 or 4 alike
    };
    // One case stores with the default output, the other into a list given as OLIST. The set holds
    // each kind that counts as correct, so the first case may write 0 or 4.
    const Case cases[] = {{R"({})", {0, 4}}, {R"({"OTYPE": 5, "OLIST": {}})", {5}}};
    for (const Case &c : cases) {
        open_with(c.options);
        node(2, 50, 50, 30, 20, "FIRST");
        node(3, 150, 50, 30, 20, "SECOND");
        widget->modification_count = 1;
        ASSERT_EQ(call(44), HOST_RC_NOT_HANDLED);
        EXPECT_EQ(c.dtype_written.count(num(w->list(), "DTYPE")), 1u) << c.options;
        // The options are copied to a separate list, so the second widget is set up from what was
        // written and does not share the first one's list.
        const host_list_id copy = empty_list();
        duv::ops::host_list_copy(list(w->list()), list(copy));
        open_widget(copy);
        // The objects are looked up after method 154 has run. The widget is a new one, so finding
        // both labels proves that the diagram came back through the stored options.
        ASSERT_EQ(call(154), HOST_RC_NOT_HANDLED);
        EXPECT_NE(pfd_find_by_label(widget, "FIRST", 5), nullptr) << c.options;
        EXPECT_NE(pfd_find_by_label(widget, "SECOND", 6), nullptr) << c.options;
    }
}

// Adds nothing to its base; it gives the termination tests a suite name of their own.
class TerminationTest : public OptionsTest {};

TEST_F(TerminationTest, NothingHappensWithoutChangesOrWhenTheTaskIsCancelled)
{
    open_with(R"({"RTSAVE": 1})");
    // Two reasons to stay silent are tried one after the other: first a counter of 0, then a
    // counter of 1 with the task cancelled. In both, the frame must not open even though RTSAVE
    // asks for confirmation.
    EXPECT_EQ(call(127), HOST_RC_NOT_HANDLED);
    EXPECT_TRUE(duv::frames().calls().empty()) << "a modification counter of 0 neither asks nor saves";
    widget->modification_count = 1;
    w->task()->cancel_mode = 'C';
    EXPECT_EQ(call(127), HOST_RC_NOT_HANDLED);
    EXPECT_TRUE(duv::frames().calls().empty());
    EXPECT_FALSE(has(w->list(), "DEVICEN"));
}

TEST_F(TerminationTest, TheConfirmationFrameCanCancelTheSave)
{
    open_with(R"({"RTSAVE": 1, "OTYPE": 3, "OUT": "LIB.CAT.X"})");
    widget->modification_count = 3;
    duv::FrameAnswer cancel;
    cancel.closing_command = duv::kFrameCancelled;
    // The queued answer serves a single call, which is what lets the second call below take the
    // other path.
    duv::frames().queue("ATTRPFD4", cancel);
    EXPECT_EQ(call(127), HOST_RC_NOT_HANDLED);
    ASSERT_EQ(duv::frames().calls().size(), 1u);
    EXPECT_EQ(duv::frames().calls()[0].library, "DUVHELP");
    EXPECT_EQ(duv::frames().calls()[0].catalog, "KRB");
    EXPECT_EQ(duv::frames().calls()[0].type, "FRAME");
    EXPECT_FALSE(has(w->list(), "DEVICEN")) << "cancelled: nothing saved";

    // The cancelled call left the counter above 0, so this one still has something to save. OTYPE
    // 3 then appears as DTYPE 3.
    EXPECT_EQ(call(127), HOST_RC_NOT_HANDLED) << "no answer queued: the frame was accepted";
    EXPECT_EQ(num(w->list(), "DTYPE"), 3);
}

TEST_F(TerminationTest, AFrameThatCannotBeShownIsReportedAndTheSaveGoesAhead)
{
    open_with(R"({"RTSAVE": 1})");
    widget->modification_count = 1;
    duv::FrameAnswer missing;
    missing.result = HOST_E_NOTFOUND;
    duv::frames().queue("ATTRPFD4", missing);
    EXPECT_EQ(call(127), HOST_RC_NOT_HANDLED);
    // The failure is reported as message 307 of set 555 and is not treated as a cancel, so the
    // changes are not lost with the widget.
    EXPECT_TRUE(issued(555, 307));
    EXPECT_TRUE(has(w->list(), "DEVICEN"));
}

TEST_F(TerminationTest, ARunningFrameInViewModeDoesNotSave)
{
    // The second argument makes the frame a running one. Together with RTEDIT 0 it blocks the
    // save, although the counter is 1.
    open_with(R"({"RTEDIT": 0})", true);
    widget->modification_count = 1;
    EXPECT_EQ(call(127), HOST_RC_NOT_HANDLED);
    EXPECT_FALSE(has(w->list(), "DEVICEN"));
}

}  // namespace
