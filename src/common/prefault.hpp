// Large arrays that are written end to end right after they are made (the results array):
// their pages are taken from the system in one call, backed by huge pages where the system
// has them, instead of one page fault per 4 KB page on first touch. On a virtual machine
// a first-touch fault is tens of microseconds, so a few hundred megabytes faulted page by
// page cost more than the reading that fills them. Where the advice is not known to the
// system it is ignored and the pages come on first touch as before.
#pragma once

#include <cstddef>
#include <vector>

#include "common/parallel.hpp"

namespace marvex {

// Advises huge pages for [p, p + bytes) and has the system back the whole range now, in
// stretches on the cores the process may use; it returns once all of them are backed.
void prefaultrange(void* p, std::size_t bytes);

// Reserves room for n elements (v must be empty) and backs it before the caller fills it.
template <class T>
void reserveprefaulted(std::vector<T>& v, std::size_t n)
{
    if (n == 0 || n <= v.capacity()) return;
    v.reserve(n);
    prefaultrange(v.data(), v.capacity() * sizeof(T));
}

// Ranges backed by the pool's workers while the caller goes on filling them from their
// start: the system zeroes the pages on other cores, ahead of the caller's first touches.
// A task may back several ranges at once (one aside task each); they must stay allocated
// until the task is waited for. The destructor waits.
struct PrefaultTask {
    std::vector<AsideTask> workers;
    PrefaultTask() = default;
    PrefaultTask(const PrefaultTask&) = delete;
    PrefaultTask& operator=(const PrefaultTask&) = delete;
    ~PrefaultTask();
};

// Starts backing [p, p + bytes) as well (nothing below the size where a call pays).
void startprefault(PrefaultTask& task, void* p, std::size_t bytes);
// Waits until the ranges of `task` are backed.
void waitprefault(PrefaultTask& task);

// Reserves room for n elements and starts backing it (see PrefaultTask).
template <class T>
void reservebehind(PrefaultTask& task, std::vector<T>& v, std::size_t n)
{
    if (n == 0 || n <= v.capacity()) return;
    v.reserve(n);
    startprefault(task, v.data(), v.capacity() * sizeof(T));
}

}  // namespace marvex
