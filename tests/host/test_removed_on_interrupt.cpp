// test_removed_on_interrupt.cpp: an interrupted process removes the files it
// was writing, and then ends (or goes on) as the signal says.
#include "core/removed_on_interrupt.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void make_file(const std::string &path)
{
    // O_TRUNC makes a file left from an earlier case start empty. A failed open is passed over
    // here, and the parent's check for the other file is what would show it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) ::close(fd);
}

// Ends with _exit because a signal handler may call only async-signal-safe functions, which exit
// is not.
void exit_seven(int) { ::_exit(7); }

enum class Before { default_action, ignored, handler };

struct Case {
    const char *name;
    int signal;
    Before before;
    bool ends_by_signal;   // else: exits with 7 (the handler set before), or lives on (ignored)
    bool covered_removed;
};

// A child writes two files, one covered, and waits; the parent signals it.
TEST(RemovedOnInterrupt, TheCoveredFileGoesAndTheSignalDoesWhatItDidBefore)
{
    const Case cases[] = {
        {"terminate", SIGTERM, Before::default_action, true, true},
        {"interrupt", SIGINT, Before::default_action, true, true},
        {"hang-up handled", SIGHUP, Before::handler, false, true},
        {"interrupt ignored", SIGINT, Before::ignored, false, false},
    };
    // The process id keeps the folders of test runs going on at the same time apart.
    const fs::path folder = fs::temp_directory_path() / ("trelvex-interrupt-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string covered = (folder / ".partial").string(), other = (folder / "kept").string();
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set in the child, so the test process keeps its own dispositions, and before the
            // guard exists, so that the guard finds them in place.
            if (c.before == Before::ignored) ::signal(c.signal, SIG_IGN);
            if (c.before == Before::handler) ::signal(c.signal, exit_seven);
            make_file(covered);
            make_file(other);
            const duv::RemovedOnInterrupt guard(covered);
            ::write(ready[1], "r", 1);
            // Waits 50 times 20 ms, about a second, for the signal to arrive. Ending with _exit
            // skips the guard's destructor and the test framework's own shutdown in the child.
            for (int waited = 0; waited < 50; ++waited) ::usleep(20000);
            ::_exit(guard.covered() ? 0 : 3);  // lived on: the signal was ignored
        }
        char byte = 0;
        // Blocks until the child has its guard in place; a signal sent earlier could find the file
        // uncovered.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::kill(child, c.signal);
        int status = 0;
        // Once the child has been reaped nothing can still be removing files, so the checks below
        // see the final state.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.ends_by_signal) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal);
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), c.before == Before::handler ? 7 : 0);
        }
        EXPECT_EQ(fs::exists(covered), !c.covered_removed);
        EXPECT_TRUE(fs::exists(other));
        ::close(ready[0]);
        ::close(ready[1]);
        fs::remove(covered);
        fs::remove(other);
    }
    fs::remove_all(folder);
}

}  // namespace
