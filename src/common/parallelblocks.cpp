// Fixed-block loops over the cores with threads of their own.
#include "common/parallelblocks.hpp"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace marvex {

std::size_t rowthreads()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

void forrowblocks(std::size_t n, const std::function<void(std::size_t, std::size_t)>& body)
{
    const std::size_t nblocks = (n + kRowBlock - 1) / kRowBlock;
    const std::size_t nthreads = std::min(nblocks, rowthreads());
    auto block = [&](std::size_t b) { body(b * kRowBlock, std::min(n, (b + 1) * kRowBlock)); };
    if (nthreads <= 1) {
        for (std::size_t b = 0; b < nblocks; ++b) block(b);
        return;
    }
    // Thread t takes blocks t, t + T, t + 2T, ...; the calling thread is thread 0.
    std::vector<std::exception_ptr> failed(nblocks);
    auto worker = [&](std::size_t t) {
        for (std::size_t b = t; b < nblocks; b += nthreads) {
            try {
                block(b);
            } catch (...) {
                failed[b] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(nthreads - 1);
    std::size_t t = 1;
    for (; t < nthreads; ++t) {
        try {
            threads.emplace_back(worker, t);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the blocks left run here
        }
    }
    worker(0);
    for (std::size_t u = t; u < nthreads; ++u) worker(u);
    for (std::thread& th : threads) th.join();
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}

void foreachblock(std::size_t nblocks, const std::function<void(std::size_t)>& body)
{
    const std::size_t nthreads = std::min(nblocks, rowthreads());
    if (nthreads <= 1) {
        for (std::size_t b = 0; b < nblocks; ++b) body(b);
        return;
    }
    // Blocks differ in cost (a window's blocks hold different cards), so each thread takes
    // the next block not yet taken; which thread runs a block does not change its results.
    std::atomic<std::size_t> next{0};
    std::vector<std::exception_ptr> failed(nblocks);
    auto worker = [&] {
        for (std::size_t b = next++; b < nblocks; b = next++) {
            try {
                body(b);
            } catch (...) {
                failed[b] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(nthreads - 1);
    for (std::size_t t = 1; t < nthreads; ++t) {
        try {
            threads.emplace_back(worker);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the others and this one take the blocks
        }
    }
    worker();
    for (std::thread& th : threads) th.join();
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}

std::vector<std::size_t> lineblocks(std::string_view text, std::size_t block)
{
    std::vector<std::size_t> starts{0};
    if (block == 0) return starts;
    std::size_t at = block;
    while (at < text.size()) {
        const void* nl = std::memchr(text.data() + at - 1, '\n', text.size() - at + 1);
        if (nl == nullptr) break;
        const auto next = static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1;
        if (next >= text.size()) break;
        starts.push_back(next);
        at = next + block;
    }
    return starts;
}

}  // namespace marvex
