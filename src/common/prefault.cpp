// Pages of a large array backed in one call (huge-page advice, then populate for writing).
#include "common/prefault.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "common/hugepages.hpp"

namespace marvex {

namespace {

// Linux's populate-for-write advice (5.14 on); an older system refuses it and nothing changes.
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif
// Below this the faults cost less than the calls.
constexpr std::size_t kMinBytes = std::size_t{4} << 20;

// The whole pages inside [p, p + bytes), or an empty stretch.
struct Pages {
    std::uintptr_t from = 0, to = 0;
};

Pages pagesof(void* p, std::size_t bytes)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    if (page == 0) return {};
    const auto from = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(page - 1);
    return to > from ? Pages{from, to} : Pages{};
}

void populate(std::uintptr_t from, std::uintptr_t to)
{
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, kPopulateWrite);
}

// Each backing thread takes a stretch of at least this much, and there are at most
// kMaxWorkers of them: the first stretch is the one the caller reaches first.
constexpr std::size_t kWorkerBytes = std::size_t{32} << 20;
constexpr std::size_t kMaxWorkers = 4;
}  // namespace

void prefaultrange(void* p, std::size_t bytes)
{
    if (p == nullptr || bytes < kMinBytes) return;
    advisehuge(p, bytes);
    Pages pg = pagesof(p, bytes);
    populate(pg.from, pg.to);
}

PrefaultTask::~PrefaultTask()
{
    waitprefault(*this);
}

void startprefault(PrefaultTask& task, void* p, std::size_t bytes)
{
    if (p == nullptr || bytes < kMinBytes) return;
    advisehuge(p, bytes);
    Pages pg = pagesof(p, bytes);
    std::size_t span = pg.to - pg.from;
    std::size_t n = std::min(kMaxWorkers, std::max<std::size_t>(1, span / kWorkerBytes));
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    std::size_t pages = span / page;
    for (std::size_t w = 0; w < n; ++w) {
        std::uintptr_t a = pg.from + pages * w / n * page, b = pg.from + pages * (w + 1) / n * page;
        try {
            task.workers.emplace_back(populate, a, b);
        } catch (const std::system_error&) {
            populate(a, b);  // no thread to be had: back this stretch here
        }
    }
}

void waitprefault(PrefaultTask& task)
{
    for (std::thread& t : task.workers)
        if (t.joinable()) t.join();
    task.workers.clear();
}

}  // namespace marvex
