// Runs a stretch of a test on one core: the calling thread's affinity is narrowed to the
// first core it may use and given back at the end of the scope. The engine's loops over
// blocks take their thread count from that affinity, so a read under this guard is the
// one-thread read that a read on all the cores must match to the bit.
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

}  // namespace marvex::testing
