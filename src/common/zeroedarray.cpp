// Zeroed room for the large working arrays: fresh huge-page mappings from 2 MB, the heap's
// zeroed room below.
#include "common/zeroedarray.hpp"

#include <cstdlib>
#include <new>

#include "common/hugepages.hpp"

namespace marvex {

namespace {

// Room from this size on is mapped on huge pages; a fresh mapping reads as zeros.
constexpr std::size_t kZeroedMapBytes = std::size_t{2} << 20;

}  // namespace

void* zeroedalloc(std::size_t bytes)
{
    if (bytes >= kZeroedMapBytes) return hugealloc(bytes);
    void* p = std::calloc(1, bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

void zeroedfree(void* p, std::size_t bytes)
{
    if (!p) return;
    if (bytes >= kZeroedMapBytes) {
        hugefree(p, bytes);
        return;
    }
    std::free(p);
}

}  // namespace marvex
