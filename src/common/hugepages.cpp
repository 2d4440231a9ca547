// Huge-page advice for large record arrays.
#include "common/hugepages.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace marvex {

void advisehuge(void* p, std::size_t bytes)
{
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    if (bytes < kHuge) return;
    // The start rounds up and the end down: 3 MB from address 1 MB advises only 2 MB to 4 MB, and
    // a range holding no whole page gives to <= from.
    auto from = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    auto to = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHuge - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

void releasepages(void* p, std::size_t bytes)
{
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    if (p == nullptr) return;
    auto from = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    auto to = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHuge - 1);
    // The contents are dropped, so the inward rounding also protects neighbouring data that shares
    // the first or last huge page.
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Rounds up to whole huge pages, 3 MB to 4 MB. hugealloc and hugefree must both use it, or the
// unmapped length would differ from the mapped one.
std::size_t hugeroom(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* hugealloc(std::size_t bytes)
{
    if (bytes < kHugePage) return ::operator new(bytes);
    std::size_t room = hugeroom(bytes);
    // Map a huge page more than needed, keep the aligned stretch, give back the ends.
    void* m = ::mmap(nullptr, room + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    auto base = reinterpret_cast<std::uintptr_t>(m);
    // With 4 MB of room and base at 5 MB, the mapping ends at 11 MB; from is 6 MB, and 1 MB goes
    // back at each end.
    std::uintptr_t from = (base + kHugePage - 1) & ~(kHugePage - 1);
    if (from > base) ::munmap(m, from - base);
    std::uintptr_t tail = base + room + kHugePage - (from + room);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(from + room), tail);
    ::madvise(reinterpret_cast<void*>(from), room, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(from);
}

// The size alone tells heap room from a mapping, so bytes must be the value given to hugealloc.
void hugefree(void* p, std::size_t bytes)
{
    if (!p) return;
    if (bytes < kHugePage) {
        ::operator delete(p);
        return;
    }
    ::munmap(p, hugeroom(bytes));
}

}  // namespace marvex
