// The pool of threads and the block loops: the thread setting, the number of workers a
// pool starts, rows in fixed blocks, nested loops, exceptions, the ordered reduction and
// work beside the caller.
#include "common/parallel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../support/onecore.hpp"

namespace marvex {
namespace {

TEST(ForRowBlocks, EveryRowOnceInBlocksOfTheFixedSize)
{
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, kRowBlock, 5 * kRowBlock + 17}) {
        std::vector<int> seen(n, 0);
        std::vector<std::size_t> sizes((n + kRowBlock - 1) / kRowBlock, 0);
        forrowblocks(n, [&](std::size_t begin, std::size_t end) {
            EXPECT_EQ(begin % kRowBlock, 0u);
            sizes[begin / kRowBlock] = end - begin;
            for (std::size_t i = begin; i < end; ++i) ++seen[i];
        });
        EXPECT_EQ(std::accumulate(seen.begin(), seen.end(), std::size_t{0}), n) << n;
        for (int v : seen) EXPECT_EQ(v, 1);
        for (std::size_t b = 0; b + 1 < sizes.size(); ++b) EXPECT_EQ(sizes[b], kRowBlock);
        EXPECT_EQ(rowblocks(n), sizes.size());
    }
    EXPECT_GE(rowthreads(), 1u);
    EXPECT_EQ(rowblockof(kRowBlock - 1), 0u);
    EXPECT_EQ(rowblockof(kRowBlock), 1u);
}

TEST(ForRowBlocks, AnExceptionOfABlockIsPassedOnAfterTheLoop)
{
    std::vector<int> done(4 * kRowBlock, 0);
    EXPECT_THROW(forrowblocks(done.size(),
                              [&](std::size_t begin, std::size_t end) {
                                  for (std::size_t i = begin; i < end; ++i) done[i] = 1;
                                  if (begin == 2 * kRowBlock) throw std::runtime_error("row fault");
                              }),
                 std::runtime_error);
    // The other blocks ran to their end.
    EXPECT_EQ(std::accumulate(done.begin(), done.end(), 0), static_cast<int>(done.size()));
}

// OMP_NUM_THREADS as OpenMP reads it for the first level; 13 cores in the affinity mask.
TEST(ThreadSetting, OmpNumThreadsOrEveryCore)
{
    struct Case {
        const char* value;
        std::size_t threads;
        bool fromenv, invalid;
    };
    const Case cases[] = {{nullptr, 13, false, false},  {"", 13, false, false},       {"  ", 13, false, false},
                          {"4", 4, true, false},        {" 4 ", 4, true, false},      {"4,2", 4, true, false},
                          {"3, 2,1", 3, true, false},   {"64", 64, true, false},      {"1", 1, true, false},
                          {"0", 13, false, true},       {"-2", 13, false, true},      {"abc", 13, false, true},
                          {"4x", 13, false, true},      {"4,", 13, false, true},      {"4,x", 13, false, true},
                          {",4", 13, false, true},      {"2.5", 13, false, true},     {"1e3", 13, false, true},
                          {"+4", 13, false, true},      {"9999999999", 13, false, true}};
    for (const Case& c : cases) {
        const ThreadSetting s = threadsetting(c.value, 13);
        const std::string name = c.value ? std::string("\"") + c.value + "\"" : "unset";
        EXPECT_EQ(s.threads, c.threads) << name;
        EXPECT_EQ(s.fromenv, c.fromenv) << name;
        EXPECT_EQ(s.invalid, c.invalid) << name;
        EXPECT_EQ(threadwarning(s).empty(), !c.invalid) << name;
    }
    EXPECT_EQ(threadsetting(nullptr, 0).threads, 1u);
}

TEST(ThreadSetting, AnIgnoredValueIsSaidWithTheCoresUsed)
{
    const std::vector<std::string> lines = threadwarning(threadsetting("four", 13));
    const std::vector<std::string> want = {" ", " **Warning: OMP_NUM_THREADS is not a positive whole number: it is ignored",
                                           "   OMP_NUM_THREADS=four", "   The run uses the 13 cores it may run on"};
    EXPECT_EQ(lines, want);
    EXPECT_EQ(threadwarning(threadsetting("x", 1))[3], "   The run uses the 1 core it may run on");
    // A long value is cut to the line.
    EXPECT_EQ(threadwarning(threadsetting(std::string(200, 'x').c_str(), 2))[2].size(), 80u);
}

// The process's setting is read from the environment when the pool is set to it.
TEST(ThreadSetting, ThePoolTakesOmpNumThreads)
{
    const char* had = std::getenv("OMP_NUM_THREADS");
    const std::optional<std::string> saved = had ? std::optional<std::string>(had) : std::nullopt;
    const std::size_t before = rowthreads();
    ASSERT_EQ(::setenv("OMP_NUM_THREADS", "3,1", 1), 0);
    EXPECT_EQ(processthreads().threads, 3u);
    setthreads(0);
    EXPECT_EQ(rowthreads(), 3u);
    ASSERT_EQ(::setenv("OMP_NUM_THREADS", "nonsense", 1), 0);
    setthreads(0);
    EXPECT_EQ(rowthreads(), affinitycores());
    ASSERT_EQ(::unsetenv("OMP_NUM_THREADS"), 0);
    setthreads(0);
    EXPECT_EQ(rowthreads(), affinitycores());
    if (saved) ::setenv("OMP_NUM_THREADS", saved->c_str(), 1);
    setthreads(before);
}

// Blocks that each hold their thread until n blocks have arrived: they can only all arrive
// when n threads run them at once. Returns the threads and slots seen.
struct Arrivals {
    std::set<std::thread::id> ids;
    std::set<std::size_t> slots;
    bool all = false;
};

Arrivals meetat(std::size_t n)
{
    std::mutex mu;
    std::condition_variable cv;
    std::size_t arrived = 0;
    Arrivals a;
    bool all = true;
    foreachblock(n, [&](std::size_t) {
        std::unique_lock<std::mutex> lock(mu);
        a.ids.insert(std::this_thread::get_id());
        a.slots.insert(threadslot());
        if (++arrived == n) cv.notify_all();
        // A pool short of threads would wait for ever: give up after a long while instead.
        if (!cv.wait_for(lock, std::chrono::seconds(60), [&] { return arrived >= n; })) all = false;
    });
    a.all = all && arrived == n;
    return a;
}

TEST(ThreadPool, StartsTheWorkersAskedFor)
{
    for (std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, affinitycores() + 2}) {
        testing::ThreadCount guard(n);
        ASSERT_EQ(rowthreads(), n);
        const Arrivals a = meetat(n);
        EXPECT_TRUE(a.all) << n;
        EXPECT_EQ(a.ids.size(), n) << n;
        std::set<std::size_t> want;
        for (std::size_t k = 0; k < n; ++k) want.insert(k);
        EXPECT_EQ(a.slots, want) << n;
        // Many more blocks than threads: never more threads than the pool has.
        std::mutex mu;
        std::set<std::thread::id> ids;
        foreachblock(50 * n, [&](std::size_t) {
            std::lock_guard<std::mutex> lock(mu);
            ids.insert(std::this_thread::get_id());
            EXPECT_LT(threadslot(), n);
        });
        EXPECT_LE(ids.size(), n) << n;
    }
}

TEST(ThreadPool, OneBlockAndOneThreadRunOnTheCaller)
{
    const std::thread::id me = std::this_thread::get_id();
    std::thread::id ran;
    foreachblock(1, [&](std::size_t) { ran = std::this_thread::get_id(); });
    EXPECT_EQ(ran, me);
    testing::ThreadCount guard(1);
    std::set<std::thread::id> ids;
    forrowblocks(7 * kRowBlock, [&](std::size_t, std::size_t) { ids.insert(std::this_thread::get_id()); });
    EXPECT_EQ(ids, std::set<std::thread::id>{me});
}

// A loop inside a block runs block after block on the thread of the outer block.
TEST(ThreadPool, ANestedLoopRunsOnTheThreadOfItsBlock)
{
    for (std::size_t threads : {std::size_t{1}, std::size_t{3}, std::size_t{0}}) {
        testing::ThreadCount guard(threads);
        constexpr std::size_t kOuter = 40, kInner = 30;
        std::vector<int> cell(kOuter * kInner, 0);
        std::vector<char> samethread(kOuter, 1);
        foreachblock(kOuter, [&](std::size_t o) {
            const std::thread::id outer = std::this_thread::get_id();
            foreachblock(kInner, [&](std::size_t i) {
                if (std::this_thread::get_id() != outer) samethread[o] = 0;
                ++cell[o * kInner + i];
            });
            // Rows of a nested row loop, and a reduction, as well.
            const std::size_t sum = reducerowblocks(
                2 * kRowBlock + 3, std::size_t{0},
                [&](std::size_t b, std::size_t e, std::size_t& part) { part = e - b; },
                [](std::size_t& total, std::size_t part) { total += part; });
            if (sum != 2 * kRowBlock + 3) samethread[o] = 0;
        });
        EXPECT_EQ(std::accumulate(cell.begin(), cell.end(), 0), static_cast<int>(cell.size())) << threads;
        for (int c : cell) EXPECT_EQ(c, 1);
        EXPECT_EQ(std::count(samethread.begin(), samethread.end(), 0), 0) << threads;
    }
}

// Several blocks throw: the loop passes on the first in block order, after every block has
// ended, at any thread count and in a nested loop.
TEST(ThreadPool, TheFirstBlockInBlockOrderGivesTheException)
{
    for (std::size_t threads : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{0}}) {
        testing::ThreadCount guard(threads);
        std::vector<int> done(200, 0);
        try {
            foreachblock(done.size(), [&](std::size_t b) {
                done[b] = 1;
                if (b == 150 || b == 37 || b == 90) throw std::runtime_error("block " + std::to_string(b));
            });
            ADD_FAILURE() << "no exception at " << threads;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "block 37") << threads;
        }
        EXPECT_EQ(std::accumulate(done.begin(), done.end(), 0), 200) << threads;
        // Thrown in a nested loop, passed on by it, caught by the outer block.
        std::vector<std::string> caught(8);
        foreachblock(caught.size(), [&](std::size_t o) {
            try {
                foreachblock(5, [&](std::size_t i) {
                    if (i >= 2) throw std::runtime_error(std::to_string(o) + "." + std::to_string(i));
                });
            } catch (const std::runtime_error& e) {
                caught[o] = e.what();
            }
        });
        for (std::size_t o = 0; o < caught.size(); ++o) EXPECT_EQ(caught[o], std::to_string(o) + ".2") << threads;
        // The pool still runs loops after the faults.
        EXPECT_EQ(meetat(rowthreads()).ids.size(), rowthreads()) << threads;
    }
}

// A sum in rows whose order matters in floating point: each block sums its rows, the parts
// are joined in block order, and the total is the same bits at every thread count.
TEST(ThreadPool, TheOrderedReductionIsTheSameAtAnyThreadCount)
{
    const std::size_t n = 13 * kRowBlock + 101;
    auto sumat = [&](std::size_t threads) {
        testing::ThreadCount guard(threads);
        return reducerowblocks(
            n, 0.0,
            [](std::size_t b, std::size_t e, double& part) {
                for (std::size_t i = b; i < e; ++i) part += 1.0 / (1.0 + static_cast<double>(i) * 0.37);
            },
            [](double& total, double part) { total += part; });
    };
    // The same sum done by hand: the blocks in order.
    double want = 0.0;
    for (std::size_t b = 0; b < rowblocks(n); ++b) {
        double part = 0.0;
        for (std::size_t i = b * kRowBlock; i < std::min(n, (b + 1) * kRowBlock); ++i)
            part += 1.0 / (1.0 + static_cast<double>(i) * 0.37);
        want += part;
    }
    for (std::size_t threads : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{0}})
        EXPECT_EQ(sumat(threads), want) << threads;
    // The parts come back in block order, each from its own rows.
    const std::vector<std::string> parts = rowblockparts<std::string>(
        3 * kRowBlock + 1, [](std::size_t b, std::size_t e, std::string& p) { p = std::to_string(b) + "-" + std::to_string(e); },
        "unset");
    const std::vector<std::string> wantparts = {"0-8192", "8192-16384", "16384-24576", "24576-24577"};
    EXPECT_EQ(parts, wantparts);
    const std::vector<int> squares = blockparts<int>(6, [](std::size_t b, int& p) { p += static_cast<int>(b * b); }, 100);
    EXPECT_EQ(squares, (std::vector<int>{100, 101, 104, 109, 116, 125}));
}

TEST(ThreadPool, AsideWorkRunsBesideTheCallerAndIsWaitedFor)
{
    for (std::size_t threads : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{0}}) {
        testing::ThreadCount guard(threads);
        std::vector<int> done(9, 0);
        std::atomic<int> one{0};
        {
            AsideTask blocks(done.size(), [&](std::size_t b) { done[b] += 1; });
            AsideTask single([&] { ++one; });
            // The caller's own loops go on meanwhile.
            std::vector<int> mine(5 * kRowBlock, 0);
            forrowblocks(mine.size(), [&](std::size_t b, std::size_t e) {
                for (std::size_t i = b; i < e; ++i) mine[i] = 1;
            });
            EXPECT_EQ(std::accumulate(mine.begin(), mine.end(), 0), static_cast<int>(mine.size()));
            blocks.wait();
            EXPECT_EQ(done, std::vector<int>(9, 1)) << threads;
            blocks.wait();  // waiting twice is harmless
        }  // the destructor waits for `single`
        EXPECT_EQ(one.load(), 1) << threads;
        AsideTask failing([] { throw std::runtime_error("aside fault"); });
        EXPECT_THROW(failing.wait(), std::runtime_error);
        // Tasks moved into a list are waited for by the list.
        std::atomic<int> count{0};
        {
            std::vector<AsideTask> tasks;
            for (int k = 0; k < 6; ++k) tasks.emplace_back(3, [&](std::size_t) { ++count; });
        }
        EXPECT_EQ(count.load(), 18) << threads;
    }
}

}  // namespace
}  // namespace marvex
