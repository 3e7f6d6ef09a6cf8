// removed_on_interrupt.cpp: a fixed table of paths and the signal handler that
// unlinks them. The handler may only call what is safe in a signal handler:
// it reads the table through atomics and calls unlink, sigaction and raise.
#include "core/removed_on_interrupt.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace duv {
namespace {

enum : int { kFree, kClaimed, kCovering };

struct Slot {
    // The path is whole before the slot covers it, so the handler never
    // unlinks half a name.
    std::atomic<int> state{kFree};
    char path[RemovedOnInterrupt::kLongestPath];
};

Slot g_slots[RemovedOnInterrupt::kMostFiles];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction g_before[kSignalCount];

int index_of(int signal)
{
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signal) return i;
    return -1;
}

void on_interrupt(int signal, siginfo_t *info, void *context)
{
    for (Slot &slot : g_slots)
        if (slot.state.load(std::memory_order_acquire) == kCovering) ::unlink(slot.path);
    const int i = index_of(signal);
    if (i < 0) return;
    const struct sigaction &before = g_before[i];
    if (before.sa_flags & SA_SIGINFO) {
        if (before.sa_sigaction) before.sa_sigaction(signal, info, context);
        return;
    }
    if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
        before.sa_handler(signal);
        return;
    }
    // End as the signal would have: the default action, delivered when this
    // handler returns (the signal is blocked until then).
    ::sigaction(signal, &before, nullptr);
    ::raise(signal);
}

void install_handlers()
{
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction before {};
        if (::sigaction(kSignals[i], nullptr, &before) != 0) continue;
        if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN) continue;  // ignored stays ignored
        g_before[i] = before;
        struct sigaction ours {};
        ours.sa_sigaction = on_interrupt;
        ours.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&ours.sa_mask);
        ::sigaction(kSignals[i], &ours, nullptr);
    }
}

}  // namespace

RemovedOnInterrupt::RemovedOnInterrupt(const std::string &path) noexcept
{
    if (path.empty() || path.size() >= kLongestPath) return;
    static std::once_flag installed;
    try {
        std::call_once(installed, install_handlers);
    } catch (...) {
        return;
    }
    for (int i = 0; i < kMostFiles; ++i) {
        Slot &slot = g_slots[i];
        int free = kFree;
        if (!slot.state.compare_exchange_strong(free, kClaimed, std::memory_order_acquire)) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(kCovering, std::memory_order_release);
        slot_ = i;
        return;
    }
}

RemovedOnInterrupt::~RemovedOnInterrupt()
{
    if (slot_ >= 0) g_slots[slot_].state.store(kFree, std::memory_order_release);
}

}  // namespace duv
