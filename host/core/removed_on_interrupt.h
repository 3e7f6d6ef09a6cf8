// removed_on_interrupt.h: files an interrupted process must not leave behind.
//
// Outputs are written under a temporary name beside their target and renamed
// over it when whole. A process stopped half-way by Ctrl-C, `kill` or a closed
// terminal (SIGINT, SIGTERM, SIGHUP) would leave that temporary file; while
// one is registered here, such a signal removes it first and then ends the
// process as the signal would have (or hands it to the handler that was set
// before). A signal the process ignores stays ignored.
//
// At most kMostFiles are covered at once, each by a path of fewer than
// kLongestPath bytes; beyond that a file is simply not covered.
#pragma once

#include <string>

namespace duv {

class RemovedOnInterrupt {
public:
    static constexpr int kMostFiles = 16;
    static constexpr size_t kLongestPath = 4096;

    explicit RemovedOnInterrupt(const std::string &path) noexcept;
    ~RemovedOnInterrupt();
    RemovedOnInterrupt(const RemovedOnInterrupt &) = delete;
    RemovedOnInterrupt &operator=(const RemovedOnInterrupt &) = delete;

    // Covered: a slot was free and the path short enough.
    bool covered() const { return slot_ >= 0; }

private:
    int slot_ = -1;
};

}  // namespace duv
