// Pages of a large array backed in one call (huge-page advice, then populate for writing).
#include "common/prefault.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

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
}  // namespace

void prefaultrange(void* p, std::size_t bytes)
{
    if (p == nullptr || bytes < kMinBytes) return;
    advisehuge(p, bytes);
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    if (page == 0) return;
    const auto from = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(page - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, kPopulateWrite);
}

}  // namespace marvex
