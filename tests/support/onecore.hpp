// Runs a stretch of a test at a thread count of its own: the engine's parallel steps run
// on the pool's threads (common/parallel.hpp), whose count the guard sets and gives back at
// the end of the scope. `OneCore` runs the stretch on one thread, so a read under it is the
// one-thread read that a read on all the cores must match to the bit; `FirstCores` runs it
// on n threads (more than the cores when asked), for results built at several counts.
#pragma once

#include <cstddef>

#include "common/parallel.hpp"

namespace marvex::testing {

class ThreadCount {
public:
    explicit ThreadCount(std::size_t n) : saved_(rowthreads()) { setthreads(n); }
    ~ThreadCount() { setthreads(saved_); }
    ThreadCount(const ThreadCount&) = delete;
    ThreadCount& operator=(const ThreadCount&) = delete;

private:
    std::size_t saved_;
};

class OneCore {
public:
    explicit OneCore(bool on = true) : saved_(rowthreads()), on_(on)
    {
        if (on_) setthreads(1);
    }
    ~OneCore()
    {
        if (on_) setthreads(saved_);
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    std::size_t saved_;
    bool on_;
};

class FirstCores : public ThreadCount {
public:
    explicit FirstCores(int n) : ThreadCount(n > 0 ? static_cast<std::size_t>(n) : 1) {}
};

}  // namespace marvex::testing
