// Method dispatch: result codes, argument checks, the per-call byte and the small standard methods.
#include "module/methods/method_fixture.h"

#include <cstring>

namespace {

using methodtest::Arg;
using methodtest::MethodTest;

// Calls methods by number and compares both the result code and the state left behind. The code
// alone is not enough: HOST_RC_NOT_HANDLED comes back for unknown numbers but also from methods
// that did their work, such as 487, 30 and 368. Failed argument fetches return the host's own
// HOST_E codes, while names or list ids the module itself rejects give 98.
class DispatchTest : public MethodTest {};

TEST_F(DispatchTest, UnknownMethodNumbersReturn350AndChangeNothing)
{
    node(2, 100, 100, 40, 30, "A");
    // Copies of the whole records, so a change to any field shows, though not one inside objects
    // they merely point to.
    const pfd_widget before = *widget;
    const pfd_defaults defaults_before = *defaults;
    for (int32_t method : {1, 8, 99, 400, 1000, -36, -100}) {
        EXPECT_EQ(call(method, {Arg::num(1)}), HOST_RC_NOT_HANDLED) << method;
        EXPECT_EQ(std::memcmp(&before, widget, sizeof before), 0) << method;
        EXPECT_EQ(std::memcmp(&defaults_before, defaults, sizeof defaults_before), 0) << method;
    }
}

TEST_F(DispatchTest, TheNumberedMethodsClearThePerCallByteWhenTheyReturn)
{
    // Called without arguments, some of these fail, 7 with HOST_E_ARGCOUNT for one, so the byte
    // must be cleared on the error paths too.
    for (int32_t method : {7, 298, 305, 311, 331, 332, -7, 999}) {
        widget->per_call = 1;
        call(method, {});
        EXPECT_EQ(widget->per_call, 0) << method;
    }
    widget->per_call = 1;
    call(13);
    EXPECT_EQ(widget->per_call, 1) << "a host method outside the numbered set leaves it";
}

TEST_F(DispatchTest, ArgumentCountsAndTypesGiveTheFetchFailureUnchanged)
{
    struct Case {
        int32_t method;
        std::vector<Arg> args;
        int32_t expected;
    };
    // A list that resolves, so the cases using it fail for the other arguments and not for the
    // list.
    const host_list_id l = empty_list();
    // Two rows for 298 tell the checks apart: a number as the name is a type error, a third
    // argument a count error. Method 271 differs from the rest and answers a missing or mistyped
    // argument with HOST_RC_NOT_HANDLED.
    const std::vector<Case> cases = {
        {62, {Arg::num(1), Arg::num(2)}, HOST_E_ARGCOUNT},
        {271, {}, HOST_RC_NOT_HANDLED},
        {271, {Arg::text("x")}, HOST_RC_NOT_HANDLED},
        {109, {}, HOST_E_ARGCOUNT},
        {487, {Arg::num(1)}, HOST_E_ARGCOUNT},
        {7, {}, HOST_E_ARGCOUNT},
        {7, {Arg::text("A")}, HOST_E_TYPE},
        {298, {Arg::list(l), Arg::num(3)}, HOST_E_TYPE},
        {298, {Arg::list(l), Arg::text("A"), Arg::num(1)}, HOST_E_ARGCOUNT},
        {332, {Arg::list(l), Arg::list(l)}, HOST_E_ARGCOUNT},
        {305, {Arg::num(1)}, HOST_E_ARGCOUNT},
        {452, {Arg::num(1), Arg::text("2")}, HOST_E_TYPE},
        {-1, {Arg::num(1)}, HOST_E_ARGCOUNT},
        {-4, {Arg::num(1)}, HOST_E_ARGCOUNT},
        {-30, {Arg::text("1")}, HOST_E_TYPE},
        {119, {}, HOST_E_ARGCOUNT},
    };
    for (const Case &c : cases) EXPECT_EQ(call(c.method, c.args), c.expected) << c.method;
}

TEST_F(DispatchTest, NamesLongerThan32CharactersGive98)
{
    node(2, 100, 100, 40, 30, "A");
    // One character over the limit. The padded name is longer still, 35 characters, but loses its
    // 3 blanks and counts as 32.
    const std::string long_name(33, 'N');
    const std::string padded = std::string(32, 'N') + "   ";
    const host_list_id target = empty_list();
    EXPECT_EQ(call(7, {Arg::list(target), Arg::text(long_name)}), 98);
    EXPECT_EQ(call(298, {Arg::list(target), Arg::text(long_name)}), 98);
    EXPECT_EQ(call(311, {Arg::list(target), Arg::text(long_name)}), 98);
    EXPECT_EQ(call(-31, {Arg::num(1), Arg::text(long_name)}), 98);
    EXPECT_EQ(call(-34, {Arg::list(target), Arg::text(long_name)}), 98);
    EXPECT_EQ(call(7, {Arg::list(target), Arg::text(padded)}), 0) << "trailing blanks do not count";
}

TEST_F(DispatchTest, ListIdsThatDoNotResolveGive98)
{
    // The argument has the right type, so the fetch succeeds and it is the lookup of the id that
    // fails.
    for (int32_t method : {7, 298, 311, 331, 332}) EXPECT_EQ(call(method, {Arg::list(987654)}), 98) << method;
}

TEST_F(DispatchTest, Method109AnswersWhetherThisRegionWasClickedLast)
{
    struct Case {
        bool current_region;
        int32_t last_event;
        double answer;
    };
    // Both conditions are needed: event 1034 answers 1 only while this region is the current one,
    // and 1031 answers 0 even then.
    const Case cases[] = {{true, 1034, 1}, {true, 1029, 1}, {true, 1031, 0}, {false, 1034, 0}};
    for (const Case &c : cases) {
        w->window().info.current_region = c.current_region ? w->window().region() : nullptr;
        w->hwo()->last_event = c.last_event;
        EXPECT_EQ(call(109, {Arg::num(0)}), HOST_OK);
        EXPECT_TRUE(last_args.has_result);
        EXPECT_EQ(last_args.result_type, 2);
        EXPECT_EQ(last_args.result, c.answer) << c.last_event;
    }
}

TEST_F(DispatchTest, EnableAndDisableSetTheInstanceAndWindowFlags)
{
    // 487 clears one bit in the instance and another in the region, and 488 sets both; the two
    // bits have to move together.
    EXPECT_EQ(call(487), HOST_RC_NOT_HANDLED);
    EXPECT_EQ(w->instance()->flags & 0x40000u, 0u);
    EXPECT_EQ(w->window().region()->flags2 & 0x800000u, 0u);
    EXPECT_EQ(call(488), HOST_RC_NOT_HANDLED);
    EXPECT_EQ(w->instance()->flags & 0x40000u, 0x40000u);
    EXPECT_EQ(w->window().region()->flags2 & 0x800000u, 0x800000u);
}

TEST_F(DispatchTest, RefreshRequestsFollowTheInstanceFlags)
{
    // With 0x2000 clear, method 30 only marks the instance with 0x20000; method 13 then takes that
    // mark off and sets 0x100 on the widget object.
    w->instance()->flags &= ~0x2000u;
    EXPECT_EQ(call(30), HOST_RC_NOT_HANDLED);
    EXPECT_EQ(w->instance()->flags & 0x20000u, 0x20000u);
    EXPECT_EQ(call(13), HOST_RC_NOT_HANDLED);
    EXPECT_EQ(w->instance()->flags & 0x20000u, 0u);
    EXPECT_EQ(w->hwo()->flags & 0x100u, 0x100u);
    EXPECT_EQ(call(775, {Arg::num(1), Arg::text("x")}), 0);
}

TEST_F(DispatchTest, FocusLossEndsTheSelectionAndTellsTheHost)
{
    pfd_object *a = node(2, 100, 100, 40, 30, "A");
    a->selected = 1;
    // The count is 0 with one object selected and -1 with none, so it cannot be read as a plain
    // number of objects.
    widget->selection_count = 0;
    widget->current_object = a;
    EXPECT_EQ(call(368), HOST_RC_NOT_HANDLED);
    EXPECT_EQ(a->selected, 0);
    EXPECT_EQ(widget->selection_count, -1);
    EXPECT_EQ(widget->current_object, nullptr);
    EXPECT_EQ(widget->pointer.x, -1);
    EXPECT_EQ(w->window().focus, 0);
    // Gaining focus is the counterpart and sets the window's focus back to 1.
    EXPECT_EQ(call(367), HOST_RC_NOT_HANDLED);
    EXPECT_EQ(w->window().focus, 1);
}

}  // namespace
