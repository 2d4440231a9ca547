// The engine's one way of running work on the cores: a pool of worker threads started once
// per process, loops over fixed blocks that the pool's threads and the caller share, an
// ordered reduction over blocks, and work run beside the caller (page backing, a resize
// while the blocks of a read assign). Every parallel step of the engine goes through here.
//
// Results never depend on the number of threads. A block is a fixed stretch of rows (or a
// fixed piece of work named by its number); which thread runs a block, and in which order
// the blocks run, changes nothing a block writes: a block writes only its own rows and
// results, and the caller joins the blocks' results in block order after the loop. A block
// body never stops the run, warns or does file I/O; what it finds wrong is noted in its
// own results and acted on after the join, in block order.
//
// The number of threads is one setting for every parallel step: OMP_NUM_THREADS when it is
// set to a positive whole number (the convention of batch schedulers, "4,2" taking the
// first level as OpenMP does), otherwise every core of the process's affinity mask. A value
// larger than the cores is honoured. A loop runs on that many threads: the caller and the
// pool's workers.
//
// The pool is process-wide, like the OpenMP runtime it replaces, and not part of a run's
// state: it holds no result and no run setting, only threads that sleep on a condition
// variable between loops (idle workers never spin: the set-up runs many short loops with
// serial work between them). Several runs in one process share it, which cannot change
// their results. Tests set the thread count with setthreads and give it back after.
//
// A loop of one block, a pool of one thread, and a loop started inside a block body or on
// a worker (a nested loop) run on the calling thread, block after block: the same results,
// and no worker ever waits for another. An exception that escapes a block is passed on once
// every block of the loop has ended: the one of the first such block in block order.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace marvex {

inline constexpr std::size_t kRowBlock = 8192;  // rows per block of forrowblocks

// The blocks of kRowBlock rows that cover [0, n), and the block that holds row r.
constexpr std::size_t rowblocks(std::size_t n) { return (n + kRowBlock - 1) / kRowBlock; }
constexpr std::size_t rowblockof(std::size_t r) { return r / kRowBlock; }

// The thread setting read from OMP_NUM_THREADS (`omp`, null when unset) and the number of
// cores of the affinity mask: `threads` is what the run uses; `invalid` says that the
// variable was set to something that is not a positive whole number (or a list of them)
// and was ignored, as an unset one; `value` is the variable's text.
struct ThreadSetting {
    std::size_t threads = 1;
    bool fromenv = false;
    bool invalid = false;
    std::string value;
};
ThreadSetting threadsetting(const char* omp, std::size_t cores);

// The cores of the process's affinity mask (at least 1).
std::size_t affinitycores();

// The setting of this process now: OMP_NUM_THREADS and the affinity mask.
ThreadSetting processthreads();

// The warning lines for a setting whose OMP_NUM_THREADS was ignored (none otherwise).
std::vector<std::string> threadwarning(const ThreadSetting& s);

// Threads a loop runs on: the pool's workers and the caller (the pool is started with the
// process's setting at the first call or loop).
std::size_t rowthreads();

// Sets the pool to n threads (0: the process's setting), restarting it when the count
// changes. For tests and benchmarks; never called while a loop or a task runs.
void setthreads(std::size_t n);

// The place of the calling thread among the threads of loops, 0 .. rowthreads() - 1: 0 for
// the thread that starts loops, the worker's number on a worker. A block body that needs
// scratch kept from block to block (a walker, a copy of a field) indexes an array of
// rowthreads() of them with it; scratch never carries a result from one block to another.
std::size_t threadslot();

// True on a thread that runs a block body (or on a worker): what may only happen between
// loops (an interrupt taken, a stop) waits until the caller is out of the loop.
bool inblockbody();

// Calls body(b) for each block b of [0, nblocks), on the pool's threads and the caller's;
// each thread takes the next block not yet taken.
void foreachblock(std::size_t nblocks, const std::function<void(std::size_t)>& body);

// Calls body(begin, end) for the blocks [begin, end) of kRowBlock rows of [0, n).
void forrowblocks(std::size_t n, const std::function<void(std::size_t, std::size_t)>& body);

// The ordered block reduction: each block of [0, n) fills its own part,
// body(begin, end, part), the parts starting as `init`; the parts come back in block
// order for the caller to join. A block fills a part of its own thread's and hands it over
// at its end, so that blocks on other cores never write to one cache line row after row.
template <class Part, class Body>
std::vector<Part> rowblockparts(std::size_t n, Body&& body, const Part& init = Part{})
{
    std::vector<Part> parts(rowblocks(n), init);
    forrowblocks(n, [&](std::size_t begin, std::size_t end) {
        Part mine = init;
        body(begin, end, mine);
        parts[rowblockof(begin)] = std::move(mine);
    });
    return parts;
}

// The same joined: join(total, part) for the parts in block order, starting from `init`.
template <class Part, class Body, class Join>
Part reducerowblocks(std::size_t n, Part init, Body&& body, Join&& join)
{
    std::vector<Part> parts = rowblockparts<Part>(n, body, init);
    for (Part& p : parts) join(init, p);
    return init;
}

// Blocks of any fixed size: body(b, part) fills part b of [0, nblocks).
template <class Part, class Body>
std::vector<Part> blockparts(std::size_t nblocks, Body&& body, const Part& init = Part{})
{
    std::vector<Part> parts(nblocks, init);
    foreachblock(nblocks, [&](std::size_t b) {
        Part mine = init;
        body(b, mine);
        parts[b] = std::move(mine);
    });
    return parts;
}

// Work run by the pool's workers beside the caller, which goes on meanwhile: body(b) for
// the blocks of [0, nblocks), or one piece of work. wait() (and the destructor) returns
// once every block has run; blocks no worker has taken by then run on the caller. With a
// pool of one thread, or started inside a block body or on a worker, the work runs at once
// on the caller. What the work touches must stay as it is until the wait. An exception of
// the work is passed on by wait() (the destructor drops it).
class AsideTask {
public:
    AsideTask() = default;
    AsideTask(std::size_t nblocks, std::function<void(std::size_t)> body);
    explicit AsideTask(std::function<void()> work);
    AsideTask(AsideTask&&) noexcept;
    AsideTask& operator=(AsideTask&&) noexcept;
    ~AsideTask();
    void wait();
    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace marvex
