// Runs a stretch of a test on one core: the calling thread's affinity is narrowed to the
// first core it may use and given back at the end of the scope. The engine's loops over
// blocks take their thread count from that affinity, so a read under this guard is the
// one-thread read that a read on all the cores must match to the bit. `FirstCores` narrows
// it to the first n cores instead, for results built at several thread counts.
#pragma once

#include <sched.h>

namespace marvex::testing {

class OneCore {
public:
    explicit OneCore(bool on = true)
    {
        if (!on || ::sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c) {
            if (CPU_ISSET(c, &saved_)) {
                CPU_SET(c, &one);
                break;
            }
        }
        narrowed_ = ::sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneCore()
    {
        if (narrowed_) ::sched_setaffinity(0, sizeof saved_, &saved_);
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    cpu_set_t saved_{};
    bool narrowed_ = false;
};

class FirstCores {
public:
    explicit FirstCores(int n)
    {
        if (::sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
        cpu_set_t some;
        CPU_ZERO(&some);
        int taken = 0;
        for (int c = 0; c < CPU_SETSIZE && taken < n; ++c) {
            if (!CPU_ISSET(c, &saved_)) continue;
            CPU_SET(c, &some);
            ++taken;
        }
        narrowed_ = ::sched_setaffinity(0, sizeof some, &some) == 0;
    }
    ~FirstCores()
    {
        if (narrowed_) ::sched_setaffinity(0, sizeof saved_, &saved_);
    }
    FirstCores(const FirstCores&) = delete;
    FirstCores& operator=(const FirstCores&) = delete;

private:
    cpu_set_t saved_{};
    bool narrowed_ = false;
};

}  // namespace marvex::testing
