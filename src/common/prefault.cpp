// Pages of a large array backed ahead of its first touch (huge-page advice, then populate
// for writing), on the caller's cores or behind it.
#include "common/prefault.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "common/hugepages.hpp"
#include "common/parallel.hpp"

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

// Each backing worker takes a stretch of at least this much, and there are at most
// kMaxWorkers stretches: the first stretch is the one the caller reaches first.
constexpr std::size_t kWorkerBytes = std::size_t{32} << 20;
constexpr std::size_t kMaxWorkers = 4;

// The stretches that the threads of prefaultrange take: whole pages, this much each (the
// last one takes the rest).
constexpr std::size_t kStretchBytes = std::size_t{16} << 20;
}  // namespace

void prefaultrange(void* p, std::size_t bytes)
{
    if (p == nullptr || bytes < kMinBytes) return;
    advisehuge(p, bytes);
    const Pages pg = pagesof(p, bytes);
    if (pg.to <= pg.from) return;
    // The system zeroes a fresh page on the core that touches it: stretches backed on
    // several cores at once cost a fraction of one core backing them all.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t pages = (pg.to - pg.from) / page;
    const std::size_t stretchpages = std::max<std::size_t>(1, kStretchBytes / page);
    const std::size_t nstretch = std::max<std::size_t>(1, pages / stretchpages);
    foreachblock(nstretch, [&](std::size_t s) {
        const std::uintptr_t a = pg.from + s * stretchpages * page;
        const std::uintptr_t b = s + 1 == nstretch ? pg.to : a + stretchpages * page;
        populate(a, b);
    });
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
    task.workers.emplace_back(n, [from = pg.from, pages, page, n](std::size_t w) {
        populate(from + pages * w / n * page, from + pages * (w + 1) / n * page);
    });
}

void waitprefault(PrefaultTask& task)
{
    for (AsideTask& t : task.workers) t.wait();
    task.workers.clear();
}

}  // namespace marvex
