// Large working arrays that are created zero-filled and then filled by the steps that need
// them (the per-entry arrays of the surface set-up: a million rows each). The zeros come
// from fresh pages of the system rather than from writing them: room of 2 MB or more is
// mapped anew on huge pages (hugepages.hpp), smaller room comes zeroed from the heap. An
// array that no step writes then costs nothing but its address range, and one that a step
// fills is written once, by that step, at a few page faults per 2 MB.
//
// The array has the vector calls the engine uses on these arrays (size, index, data,
// iterators, resize, assign); `resize` keeps the rows that stay and gives new rows 0, and
// every row beyond the size is never seen, so there is no state in which old values could
// come back. Elements must be trivially copyable (numbers and arrays of numbers).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace marvex {

// `bytes` of zeroed room (huge pages from 2 MB), and its release.
void* zeroedalloc(std::size_t bytes);
void zeroedfree(void* p, std::size_t bytes);

template <class T>
class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                  "a zeroed array holds plain numbers");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    ZeroedArray() = default;
    explicit ZeroedArray(std::size_t n) : p_(allocate(n)), n_(n) {}
    ZeroedArray(std::initializer_list<T> init) : ZeroedArray(init.size())
    {
        std::copy(init.begin(), init.end(), p_);
    }
    ZeroedArray(const ZeroedArray& o) : ZeroedArray(o.n_)
    {
        if (o.n_ > 0) std::memcpy(static_cast<void*>(p_), o.p_, o.n_ * sizeof(T));
    }
    ZeroedArray(ZeroedArray&& o) noexcept : p_(std::exchange(o.p_, nullptr)), n_(std::exchange(o.n_, 0)) {}
    ZeroedArray& operator=(const ZeroedArray& o)
    {
        if (this != &o) *this = ZeroedArray(o);
        return *this;
    }
    ZeroedArray& operator=(ZeroedArray&& o) noexcept
    {
        std::swap(p_, o.p_);
        std::swap(n_, o.n_);
        return *this;
    }
    ~ZeroedArray() { release(); }

    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    T* data() { return p_; }
    const T* data() const { return p_; }
    T& operator[](std::size_t i) { return p_[i]; }
    const T& operator[](std::size_t i) const { return p_[i]; }
    T* begin() { return p_; }
    T* end() { return p_ + n_; }
    const T* begin() const { return p_; }
    const T* end() const { return p_ + n_; }
    T& front() { return p_[0]; }
    const T& front() const { return p_[0]; }
    T& back() { return p_[n_ - 1]; }
    const T& back() const { return p_[n_ - 1]; }
    operator std::span<T>() { return {p_, n_}; }
    operator std::span<const T>() const { return {p_, n_}; }

    // n rows: the first min(n, size) kept, the others 0.
    void resize(std::size_t n)
    {
        if (n == n_) return;
        ZeroedArray grown(n);
        if (std::min(n, n_) > 0) std::memcpy(static_cast<void*>(grown.p_), p_, std::min(n, n_) * sizeof(T));
        *this = std::move(grown);
    }
    // n rows, each v.
    void assign(std::size_t n, const T& v)
    {
        if (n != n_) *this = ZeroedArray(n);
        else if (iszero(v)) std::memset(static_cast<void*>(p_), 0, n_ * sizeof(T));
        if (!iszero(v)) std::fill(p_, p_ + n_, v);
    }
    void clear() { release(); }

    friend bool operator==(const ZeroedArray& a, const ZeroedArray& b)
    {
        return a.n_ == b.n_ && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    T* p_ = nullptr;
    std::size_t n_ = 0;

    static T* allocate(std::size_t n) { return n == 0 ? nullptr : static_cast<T*>(zeroedalloc(n * sizeof(T))); }
    static bool iszero(const T& v)
    {
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        return std::all_of(b, b + sizeof(T), [](unsigned char c) { return c == 0; });
    }
    void release()
    {
        if (p_) zeroedfree(p_, n_ * sizeof(T));
        p_ = nullptr;
        n_ = 0;
    }
};

// An array equals a vector of the same values (tests compare with written-out values).
template <class T, class A>
bool operator==(const ZeroedArray<T>& a, const std::vector<T, A>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace marvex
