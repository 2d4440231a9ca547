// Large record arrays filled once from a model (a million node or element records): their
// room is reserved from a count known at that point and the system is asked to back it
// with huge pages, so that filling it costs a few hundred page faults rather than tens of
// thousands. Where huge pages are not to be had, the advice is ignored.
//
// Arrays of a type of their own (`LargeVector`) are placed on whole huge pages from their
// first byte to their last; a std::vector's room starts anywhere, so only the huge pages
// wholly inside it can be advised.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace marvex {

// Advises huge pages for the whole 2 MB pages inside [p, p + bytes).
void advisehuge(void* p, std::size_t bytes);

template <class T>
void reservelarge(std::vector<T>& v, std::size_t n)
{
    if (n <= v.capacity()) return;
    v.reserve(n);
    advisehuge(v.data(), v.capacity() * sizeof(T));
}

// Gives the whole 2 MB pages inside [p, p + bytes) back to the system; they read as zeros
// afterwards (a range given back already costs nothing more). An array copied elsewhere stretch by stretch releases each stretch once it is
// copied, so that the copy's new pages can be the ones just given back: on a virtual
// machine a page that the system has to find afresh costs far more than the copy.
void releasepages(void* p, std::size_t bytes);

// Room of 2 MB or more on whole huge pages (mapped for it and given back when freed);
// smaller room from the heap.
void* hugealloc(std::size_t bytes);
void hugefree(void* p, std::size_t bytes);

template <class T>
struct HugeAllocator {
    using value_type = T;
    HugeAllocator() = default;
    template <class U>
    HugeAllocator(const HugeAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(hugealloc(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { hugefree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const HugeAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using LargeVector = std::vector<T, HugeAllocator<T>>;

// The same room, but new elements are left as they come (not zeroed): for arrays of plain
// numbers that are written in full right after they are sized or grown (the cell index's
// arrays, the element table's records), so that no page is written twice and the first
// touch of each page is the write of the thread that fills that stretch, on its own core.
// Room of 2 MB or more is a fresh mapping and so reads as zeros until written; smaller
// room holds whatever the heap left.
template <class T>
struct UnfilledAllocator : HugeAllocator<T> {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = UnfilledAllocator<U>;
    };
    UnfilledAllocator() = default;
    template <class U>
    UnfilledAllocator(const UnfilledAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T>
using UnfilledVector = std::vector<T, UnfilledAllocator<T>>;

}  // namespace marvex
