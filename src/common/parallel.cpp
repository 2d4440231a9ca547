// The pool of worker threads and the block loops run on it (see parallel.hpp).
//
// A loop is a job: a block counter that every thread running the job advances to take its
// next block. The caller posts the job for as many workers as can help, runs blocks itself,
// then withdraws the job and waits for the workers that took it. Workers sleep on one
// condition variable while no job wants help; a short spin before sleeping was tried and
// gained nothing on back-to-back loops while it cost CPU time on a loaded machine. A loop
// whose blocks the caller finishes before a worker wakes waits for none.
#include "common/parallel.hpp"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

namespace marvex {

namespace {

// A positive whole number of at most 9 digits and nothing else (blanks around it allowed).
bool positivecount(std::string_view s, std::size_t& n)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (s.empty() || s.size() > 9) return false;
    std::size_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::size_t>(c - '0');
    }
    if (v == 0) return false;
    n = v;
    return true;
}

}  // namespace

ThreadSetting threadsetting(const char* omp, std::size_t cores)
{
    ThreadSetting s;
    s.threads = std::max<std::size_t>(cores, 1);
    if (omp == nullptr) return s;
    s.value = omp;
    const std::string_view v(s.value);
    if (v.find_first_not_of(" \t") == std::string_view::npos) return s;  // blank: as unset
    // A list gives the threads of each nesting level; the engine's loops have one level.
    // Every entry must be a count, as OpenMP has it.
    std::size_t first = 0;
    std::size_t from = 0;
    for (bool head = true;; head = false) {
        const std::size_t comma = v.find(',', from);
        std::size_t n = 0;
        if (!positivecount(v.substr(from, comma == std::string_view::npos ? v.npos : comma - from), n)) {
            s.invalid = true;
            return s;
        }
        if (head) first = n;
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    s.threads = first;
    s.fromenv = true;
    return s;
}

std::size_t affinitycores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

ThreadSetting processthreads()
{
    return threadsetting(std::getenv("OMP_NUM_THREADS"), affinitycores());
}

std::vector<std::string> threadwarning(const ThreadSetting& s)
{
    if (!s.invalid) return {};
    // The value on a line of its own, cut to the line's 80 columns.
    constexpr std::size_t kValueWidth = 61;
    const std::string value = s.value.size() > kValueWidth ? s.value.substr(0, kValueWidth) : s.value;
    return {" ", " **Warning: OMP_NUM_THREADS is not a positive whole number: it is ignored",
            "   OMP_NUM_THREADS=" + value,
            "   The run uses the " + std::to_string(s.threads) + (s.threads == 1 ? " core" : " cores") + " it may run on"};
}

// A loop or a task handed to the pool. The counters of a job are read and written under
// the pool's lock, except `next`, which the threads running it advance.
struct AsideTask::State {
    const std::function<void(std::size_t)>* body = nullptr;
    std::function<void(std::size_t)> own;  // an aside task's work, held by the task
    std::size_t nblocks = 0;
    std::atomic<std::size_t> next{0};
    std::size_t wanted = 0;  // workers still to take it while it is posted
    std::size_t active = 0;  // workers running it
    std::condition_variable left;  // the last worker running it has left
    std::size_t failblock = SIZE_MAX;
    std::exception_ptr failure;
};

namespace {

using Job = AsideTask::State;

thread_local std::size_t tslot = 0;   // threadslot()
thread_local bool onworker = false;   // the thread is one of the pool's workers
thread_local std::size_t indepth = 0;  // block bodies running on this thread

struct Pool {
    std::mutex mu;
    std::condition_variable wake;
    std::deque<Job*> posted;  // jobs that want more workers, oldest first
    std::vector<std::thread> workers;
    bool started = false, stopping = false;
};

// Never destroyed: workers asleep when the process ends need no join, and nothing run at
// exit can find the pool gone.
Pool& pool()
{
    static Pool* p = new Pool;
    return *p;
}

void noteerror(Job& j, std::size_t b, std::exception_ptr e)
{
    std::lock_guard<std::mutex> lock(pool().mu);
    if (b < j.failblock) {
        j.failblock = b;
        j.failure = std::move(e);
    }
}

// Takes blocks of j until none is left.
void runblocks(Job& j)
{
    ++indepth;
    for (std::size_t b = j.next.fetch_add(1, std::memory_order_relaxed); b < j.nblocks;
         b = j.next.fetch_add(1, std::memory_order_relaxed)) {
        try {
            (*j.body)(b);
        } catch (...) {
            noteerror(j, b, std::current_exception());
        }
    }
    --indepth;
}

void workerloop(Pool& p, std::size_t slot)
{
    tslot = slot;
    onworker = true;
    std::unique_lock<std::mutex> lock(p.mu);
    for (;;) {
        p.wake.wait(lock, [&] { return p.stopping || !p.posted.empty(); });
        if (p.stopping) return;
        Job* j = p.posted.front();
        if (--j->wanted == 0) p.posted.pop_front();
        ++j->active;
        lock.unlock();
        runblocks(*j);
        lock.lock();
        // Under the lock: the job's owner may return (and the job end) once it is told.
        if (--j->active == 0) j->left.notify_all();
    }
}

// Starts the workers of an n-thread pool (the caller being the n-th); p.mu held. Threads the
// system will not give are done without.
void startworkers(Pool& p, std::size_t n)
{
    p.stopping = false;
    p.workers.reserve(n > 0 ? n - 1 : 0);
    for (std::size_t k = 1; k < n; ++k) {
        try {
            p.workers.emplace_back(workerloop, std::ref(p), k);
        } catch (const std::system_error&) {
            break;
        }
    }
    p.started = true;
}

Pool& startedpool()
{
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mu);
    if (!p.started) startworkers(p, processthreads().threads);
    return p;
}

std::size_t workercount()
{
    Pool& p = startedpool();
    std::lock_guard<std::mutex> lock(p.mu);
    return p.workers.size();
}

// Hands j to up to `helpers` workers; returns how many it asked for (0: the pool has none).
std::size_t post(Pool& p, Job& j, std::size_t helpers)
{
    std::lock_guard<std::mutex> lock(p.mu);
    const std::size_t wanted = std::min(helpers, p.workers.size());
    j.wanted = wanted;
    if (wanted == 0) return 0;
    p.posted.push_back(&j);
    if (wanted >= p.workers.size()) {
        p.wake.notify_all();
    } else {
        for (std::size_t k = 0; k < wanted; ++k) p.wake.notify_one();
    }
    return wanted;
}

// Withdraws j and waits until the workers that took it have left; then passes on the
// exception of its first failed block.
void finish(Pool& p, Job& j)
{
    {
        std::unique_lock<std::mutex> lock(p.mu);
        if (j.wanted > 0) {
            p.posted.erase(std::find(p.posted.begin(), p.posted.end(), &j));
            j.wanted = 0;
        }
        j.left.wait(lock, [&] { return j.active == 0; });
    }
    if (j.failure) {
        std::exception_ptr e = std::move(j.failure);
        j.failure = nullptr;
        std::rethrow_exception(e);
    }
}

// Whether loops started here run block after block on this thread.
bool serialhere()
{
    return onworker || indepth > 0;
}

// Every block on the calling thread, the first failure passed on at the end.
void runserial(Job& j)
{
    runblocks(j);
    if (j.failure) std::rethrow_exception(j.failure);
}

}  // namespace

bool inblockbody() { return serialhere(); }

std::size_t rowthreads()
{
    return workercount() + 1;
}

void setthreads(std::size_t n)
{
    if (serialhere()) throw std::logic_error("setthreads inside a parallel loop");
    if (n == 0) n = processthreads().threads;
    Pool& p = pool();
    std::vector<std::thread> old;
    {
        std::lock_guard<std::mutex> lock(p.mu);
        if (p.started && p.workers.size() + 1 == n) return;  // the pool has that count already
        p.stopping = true;
        old.swap(p.workers);
        p.wake.notify_all();
    }
    for (std::thread& t : old) t.join();
    std::lock_guard<std::mutex> lock(p.mu);
    startworkers(p, n);
    // Jobs posted but not taken (tasks not yet waited for) go to the new workers.
    if (!p.posted.empty()) p.wake.notify_all();
}

std::size_t threadslot()
{
    return tslot;
}

void foreachblock(std::size_t nblocks, const std::function<void(std::size_t)>& body)
{
    if (nblocks == 0) return;
    Job j;
    j.body = &body;
    j.nblocks = nblocks;
    if (nblocks == 1 || serialhere()) {
        runserial(j);
        return;
    }
    Pool& p = startedpool();
    post(p, j, nblocks - 1);
    runblocks(j);
    finish(p, j);
}

void forrowblocks(std::size_t n, const std::function<void(std::size_t, std::size_t)>& body)
{
    foreachblock(rowblocks(n), [&](std::size_t b) { body(b * kRowBlock, std::min(n, (b + 1) * kRowBlock)); });
}

AsideTask::AsideTask(std::size_t nblocks, std::function<void(std::size_t)> body) : state_(std::make_unique<State>())
{
    State& j = *state_;
    j.own = std::move(body);
    j.body = &j.own;
    j.nblocks = nblocks;
    if (nblocks == 0) return;
    if (serialhere()) {
        runblocks(j);
        return;
    }
    if (post(startedpool(), j, nblocks) == 0) runblocks(j);  // no worker: the work is done here and now
}

AsideTask::AsideTask(std::function<void()> work)
    : AsideTask(1, [w = std::move(work)](std::size_t) { w(); })
{
}

AsideTask::AsideTask(AsideTask&&) noexcept = default;

AsideTask& AsideTask::operator=(AsideTask&& other) noexcept
{
    if (this != &other) {
        try {
            wait();
        } catch (...) {
        }
        state_ = std::move(other.state_);
    }
    return *this;
}

AsideTask::~AsideTask()
{
    try {
        wait();
    } catch (...) {
    }
}

void AsideTask::wait()
{
    if (!state_) return;
    std::unique_ptr<State> j = std::move(state_);
    runblocks(*j);  // the blocks no worker has taken
    finish(pool(), *j);
}

}  // namespace marvex
