// test_frames.cpp: the scripted dialog frames (host_frame_display) and the label name check.
#include "core/op_tables.h"
#include "frames/frames.h"
#include "lists/list_ops.h"
#include "support/host_fixture.h"

#include <string>

namespace {

namespace ops = duv::ops;

class FramesTest : public testsupport::HostTest {
protected:
    int32_t display(const char *entry, host_frame_call *call)
    {
        // The names are handed over as fields of 8 characters with blanks as padding. The entry's
        // length is fixed at 8 too, so callers must pass at least that many characters.
        return ops::host_frame_display("DUVHELP ", 8, "KRB     ", 8, entry, 8, "FRAME   ", 8, nullptr, call);
    }
};

TEST_F(FramesTest, AnswersAreTakenPerEntryInTheOrderQueued)
{
    duv::FrameAnswer cancel;
    cancel.closing_command = duv::kFrameCancelled;
    duv::FrameAnswer accept;
    accept.closing_command = 7;
    // The two answers are queued under different spellings of one entry, so they share a queue
    // only if the case of the name is ignored.
    duv::frames().queue("attrpfd4", cancel);
    duv::frames().queue("ATTRPFD4", accept);
    host_frame_call call{};
    // Asking for another entry must not use up either of the answers that wait for ATTRPFD4.
    EXPECT_EQ(display("ATTRPFD9", &call), HOST_OK) << "no answer queued: the frame ran";
    EXPECT_EQ(call.closing_command, 0);
    EXPECT_EQ(display("ATTRPFD4", &call), HOST_OK);
    EXPECT_EQ(call.closing_command, duv::kFrameCancelled);
    EXPECT_EQ(display("ATTRPFD4", &call), HOST_OK);
    EXPECT_EQ(call.closing_command, 7);
    EXPECT_EQ(duv::frames().pending(), 0u);
    // Calls are recorded whether or not an answer was queued, so the first record is the
    // unanswered one. Its names come back without their padding.
    ASSERT_EQ(duv::frames().calls().size(), 3u);
    const duv::FrameCallRecord &first = duv::frames().calls()[0];
    EXPECT_EQ(first.library + "." + first.catalog + "." + first.entry + "." + first.type, "DUVHELP.KRB.ATTRPFD9.FRAME");
}

TEST_F(FramesTest, AFrameThatCannotBeShownReturnsItsCodeAndLeavesTheCallAlone)
{
    duv::FrameAnswer missing;
    missing.result = HOST_E_NOTFOUND;
    missing.closing_command = 5;
    duv::frames().queue("ATTRPFD4", missing);
    host_frame_call call{};
    // The answer carries 5 and the call holds -1, so a command copied in spite of the failure
    // would show.
    call.closing_command = -1;
    EXPECT_EQ(display("ATTRPFD4", &call), HOST_E_NOTFOUND);
    EXPECT_EQ(call.closing_command, -1);
    EXPECT_EQ(ops::host_frame_display("L", 1, "C", 1, nullptr, 0, "T", 1, nullptr, &call), HOST_E_RANGE);
}

TEST_F(FramesTest, AnsweredItemsGoIntoTheArgumentList)
{
    duv::FrameAnswer answer;
    answer.numbers = {{"WIDTH", 3}};
    answer.texts = {{"NAME", "FLOW"}};
    duv::frames().queue("ATTRPFD2", answer);
    host_frame_call call{};
    // The list must exist before the frame is displayed, because the answered items are written
    // into the list that the call names.
    call.args = ops::host_list_create();
    ASSERT_EQ(display("ATTRPFD2", &call), HOST_OK);
    double width = 0;
    EXPECT_EQ(ops::host_list_get_num(ops::host_list_from_id(call.args), "WIDTH", HOST_NAME_NUL, &width), HOST_OK);
    EXPECT_EQ(width, 3);
    char name[8];
    int32_t length = 0;
    EXPECT_EQ(ops::host_list_get_char(ops::host_list_from_id(call.args), "NAME", HOST_NAME_NUL, name, 8, &length),
              HOST_OK);
    // The text is taken by its returned length and not up to a terminator.
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), "FLOW");
}

TEST_F(FramesTest, TheWorldResetForgetsQueuedAnswers)
{
    duv::frames().queue("ATTRPFD4", duv::FrameAnswer{});
    duv::reset_world();
    EXPECT_EQ(duv::frames().pending(), 0u);
    EXPECT_TRUE(duv::frames().calls().empty());
}

TEST_F(FramesTest, LabelsAreNormalisedToCapitalsWithoutSurroundingBlanks)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // Blanks go only from the ends, so "pump 1" keeps its inner one, while the tab in "a\tb" is
    // dropped from the middle. Capitals follow Latin-1: byte E9 becomes C9.
    const Case cases[] = {{"pump 1", "PUMP 1"}, {"  lead", "LEAD"}, {"tail  ", "TAIL"}, {"a\tb", "AB"},
                          {"\xe9t\xe9", "\xc9T\xc9"}, {"", ""}};
    for (const Case &c : cases) {
        char buf[64];
        const int32_t n = ops::host_name_check(c.in.data(), static_cast<int32_t>(c.in.size()), 3, buf, sizeof buf);
        ASSERT_GE(n, 0) << c.in;
        EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), c.out);
    }
    char small[2];
    // Three characters do not fit into 2 bytes. The next call has the same small buffer but
    // reports the kind, so the kind is checked before the room.
    EXPECT_EQ(ops::host_name_check("ABC", 3, 3, small, 2), HOST_E_RANGE) << "no room";
    EXPECT_EQ(ops::host_name_check("ABC", 3, 1, small, 2), HOST_E_BADNAME) << "only labels (kind 3)";
    EXPECT_EQ(ops::host_name_check(nullptr, 3, 3, small, 2), HOST_E_RANGE);
}

}  // namespace
