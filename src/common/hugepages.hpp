// Large record arrays filled once from a model (a million node or element records): their
// room is reserved from a count known at that point and the system is asked to back it
// with huge pages, so that filling it costs a few hundred page faults rather than tens of
// thousands. Where huge pages are not to be had, the advice is ignored.
#pragma once

#include <cstddef>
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

}  // namespace marvex
