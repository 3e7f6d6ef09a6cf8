// measure.cpp: repetitions with medians, child processes with a time limit, PNG sizes.
#include "measure.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace compare {
namespace {

// Times jobs and child processes against a steady clock. time_job and time_pair both go through
// time_once, which either adds one duration to a Timings or stores the failed outcome and returns
// false, and that ends the job's repetitions. run_program forks a child and hands it to wait_for,
// which reaps it or reports that the limit passed, leaving the kill to run_program. png_size
// stands apart and reads just the first 24 bytes of a file.
double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Waits for the child, at most `limit` seconds (0: no limit). False when the
// limit passed first. A pidfd wakes the wait the moment the child ends.
bool wait_for(pid_t pid, double limit, int &status)
{
    if (limit <= 0) return waitpid(pid, &status, 0) == pid;
    const Clock::time_point start = Clock::now();
    // A negative result, as on a kernel without this call, makes the loop below check once a
    // millisecond instead.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    while (true) {
        // Checked before the time left, so a child that ended just at the limit still counts as
        // finished.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            if (pidfd >= 0) close(pidfd);
            return true;
        }
        const double left = limit - seconds_since(start);
        if (left <= 0) break;
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            // The added millisecond keeps a small remainder from becoming a zero timeout and a
            // busy loop: 0.0004 s left gives 1.4, cut to 1. The cap keeps the value within int; a
            // longer limit goes round again.
            poll(&p, 1, static_cast<int>(std::min(left * 1000 + 1, 60000.0)));
        } else {
            usleep(1000);
        }
    }
    if (pidfd >= 0) close(pidfd);
    return false;
}

// One repetition; false (the reason kept) when it failed or timed out.
bool time_once(const Job &job, Timings &t)
{
    if (job.prepare) {
        Outcome ready = job.prepare();
        if (!ready.ok) {
            t.outcome = ready;
            return false;
        }
    }
    const Clock::time_point start = Clock::now();
    Outcome done = job.run();
    const double took = seconds_since(start);
    if (!done.ok) {
        t.outcome = done;
        return false;
    }
    t.seconds.push_back(took);
    return true;
}

}  // namespace

double Timings::median() const
{
    if (seconds.empty()) return 0;
    // Sorts a copy, so `seconds` stays in run order. With 4, 1, 3, 2 the middle pair is 2 and 3,
    // giving 2.5.
    std::vector<double> s = seconds;
    std::sort(s.begin(), s.end());
    const size_t n = s.size();
    return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
}

double Timings::min() const { return seconds.empty() ? 0 : *std::min_element(seconds.begin(), seconds.end()); }
double Timings::max() const { return seconds.empty() ? 0 : *std::max_element(seconds.begin(), seconds.end()); }

Timings time_job(const Job &job, int reps)
{
    Timings t;
    for (int i = 0; i < reps; ++i)
        if (!time_once(job, t)) break;
    return t;
}

void time_pair(const Job &first, const Job &second, int reps, Timings &first_timings, Timings &second_timings)
{
    bool first_going = true, second_going = true;
    for (int i = 0; i < reps && (first_going || second_going); ++i) {
        if (first_going) first_going = time_once(first, first_timings);
        if (second_going) second_going = time_once(second, second_timings);
    }
}

Outcome run_program(const std::vector<std::string> &argv, double limit)
{
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return Outcome::failed("cannot start " + argv[0]);
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execvp(args[0], args.data());
        // _exit skips the exit handlers and stdio buffers inherited from the parent, which exit
        // would run and flush a second time.
        _exit(127);
    }
    int status = 0;
    if (!wait_for(pid, limit, status)) {
        kill(pid, SIGKILL);
        // Reaps the killed child, which would otherwise stay a zombie.
        waitpid(pid, &status, 0);
        return Outcome::over_time();
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return Outcome::failed(argv[0] + " was not found");
    // This is the raw wait status, not the exit code: exit code 1 shows as 256.
    return Outcome::failed(argv[0] + " failed (status " + std::to_string(status) + ")");
}

bool png_size(const std::string &path, int &width, int &height)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char *>(header), sizeof header)) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(header, header + 8, kSignature)) return false;
    // Big-endian, widened to unsigned before the shifts: bytes 0, 0, 2, 128 give 640. Width starts
    // at 16, after the signature and the first chunk's length and type.
    auto be32 = [&](int at) {
        return static_cast<int>((uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) |
                                (uint32_t{header[at + 2]} << 8) | uint32_t{header[at + 3]});
    };
    width = be32(16);
    height = be32(20);
    return true;
}

}  // namespace compare
