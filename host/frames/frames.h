// frames.h: the host's dialog frames as scripts and tests answer them: a queue
// of answers per frame entry name, and a record of every frame displayed.
#pragma once

#include "host_types.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace duv {

// The closing command of a frame the user cancelled.
inline constexpr int32_t kFrameCancelled = 3030;

// How one display of a frame ends.
struct FrameAnswer {
    int32_t result = HOST_OK;            // non-zero: the frame could not be shown
    int32_t closing_command = 0;         // 3030: cancelled
    // Items the frame puts into the call's argument list (numbers and texts).
    std::vector<std::pair<std::string, double>> numbers;
    std::vector<std::pair<std::string, std::string>> texts;
};

// One frame the widget displayed: its four name parts without trailing blanks.
struct FrameCallRecord {
    std::string library, catalog, entry, type;
    int32_t result = HOST_OK;
    int32_t closing_command = 0;
};

class FrameService {
public:
    // The next display of the entry (case and trailing blanks ignored) takes
    // this answer; answers for one entry are used in the order queued.
    void queue(const std::string &entry, FrameAnswer answer);
    // The answer for a display of `entry`: the next one queued, or, when none
    // is queued, a frame that ran and was accepted.
    FrameAnswer take(const std::string &entry);
    const std::vector<FrameCallRecord> &calls() const { return calls_; }
    void record(FrameCallRecord call) { calls_.push_back(std::move(call)); }
    size_t pending() const;
    void reset();

private:
    std::map<std::string, std::deque<FrameAnswer>> answers_;
    std::vector<FrameCallRecord> calls_;
};

// The one frame service of the process.
FrameService &frames();

}  // namespace duv
