// measure.h: repeated timings (median, min, max) and child processes run with a time limit.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace compare {

using Clock = std::chrono::steady_clock;

// What a measured operation reports: done, or failed with a reason, or stopped
// at its time limit.
struct Outcome {
    bool ok = true;
    bool timed_out = false;
    std::string problem;

    static Outcome failed(std::string why) { return {false, false, std::move(why)}; }
    static Outcome over_time() { return {false, true, {}}; }
};

// The seconds of each repetition of one operation.
struct Timings {
    std::vector<double> seconds;
    Outcome outcome;                 // the first failure ends the repetitions
    double limit = 0;                // with outcome.timed_out: the limit that was hit
    std::string skipped;             // why it was not run at all

    double median() const;
    double min() const;
    double max() const;
};

// One step of work to time: `prepare` (untimed) then `run` (timed), `reps` times;
// a failure or time-out ends the repetitions.
struct Job {
    std::function<Outcome()> prepare;
    std::function<Outcome()> run;
};
Timings time_job(const Job &job, int reps);
// Two operations timed side by side: a repetition of one, then one of the
// other, so that both meet the machine as it is at the time (a disk still
// writing back, a busy neighbour). Either ends its repetitions at its first
// failure or time-out; the other goes on.
void time_pair(const Job &first, const Job &second, int reps, Timings &first_timings, Timings &second_timings);

// Runs a program (argv[0] found on PATH) with stdout and stderr discarded, killed
// when it runs longer than `limit` seconds (0: no limit).
Outcome run_program(const std::vector<std::string> &argv, double limit);

// Width and height from a PNG file's header; false when it is not a PNG.
bool png_size(const std::string &path, int &width, int &height);

}  // namespace compare
