// test_menus.cpp: popup menus answered from the queue of choices (host_menu_popup).
#include "core/op_tables.h"
#include "messages/message_center.h"
#include "support/host_fixture.h"
#include "window/menus.h"

#include <string>
#include <vector>

namespace {

namespace ops = duv::ops;

class MenusTest : public testsupport::HostTest {
protected:
    host_menu_entry entries[2] = {{"COPY", 4, 0}, {"PASTE", 5, 0}};
};

// The menu takes the queued entry; an entry it does not have chooses none
// and is said in the log, and a dismissal (0) says nothing.
TEST_F(MenusTest, AChoiceTheMenuDoesNotHaveChoosesNoneAndIsSaid)
{
    const struct {
        int32_t queued, chosen;
        bool logged;
    } cases[] = {{2, 2, false}, {0, 0, false}, {3, 0, true}, {-1, 0, true}};
    for (const auto &c : cases) {
        const size_t logged = duv::messages().log_lines().size();
        duv::menus().queue(c.queued);
        EXPECT_EQ(ops::host_menu_popup(entries, 2, nullptr), c.chosen) << c.queued;
        const auto &log = duv::messages().log_lines();
        ASSERT_EQ(log.size(), logged + (c.logged ? 1 : 0)) << c.queued;
        if (c.logged) {
            EXPECT_NE(log.back().find("no entry " + std::to_string(c.queued) + " in a menu of 2 entries"),
                      std::string::npos)
                << log.back();
        }
    }
    EXPECT_EQ(duv::menus().last_menu(), (std::vector<std::string>{"COPY", "PASTE"}));
}

}  // namespace
