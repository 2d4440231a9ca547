// The per-element matrices of the ISO and CUBIC interpolation schemes of one slot: the
// inverse term matrix of an element's node list (`shapefun`) and the factored plate systems
// of its triangle or quadrilateral cubic. They depend on the element's node positions
// only, so each is formed the first time a point falls in the element and serves every
// later point and case while the slot's geometry stays the same; the face index that holds
// them is rebuilt when it changes. The values are those of forming them afresh, to the bit.
//
// Several threads may interpolate with one index at the same time: an element's entry is
// published once with an atomic exchange; a thread that loses the race to publish drops its
// own copy (identical) and uses the one kept.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "surface/cubicinterp.hpp"

namespace marvex {

// The ISO matrix of one element for the node list g (nn nodes in the order used).
struct IsoMatrix {
    std::array<std::int32_t, 8> g{};
    int nn = 0;
    int singular = 0;  // the flag of shapefun: 1 when the element falls back to LINEAR
    double M[64];
};

// The plate systems of an element, for the corner entries they were formed from.
struct TriPlateEntry {
    std::array<std::int32_t, 3> g{};
    TriPlate tp;
};
struct QuadPlateEntry {
    std::array<std::int32_t, 4> g{};
    QuadPlate qp;
};

// One entry per element, formed on demand and kept until the cache goes.
template <class T>
class LazyElemSlots {
public:
    explicit LazyElemSlots(std::size_t n) : n_(n), slots_(new std::atomic<T*>[n])
    {
        for (std::size_t e = 0; e < n_; ++e) slots_[e].store(nullptr, std::memory_order_relaxed);
    }
    ~LazyElemSlots()
    {
        for (std::size_t e = 0; e < n_; ++e) delete slots_[e].load(std::memory_order_relaxed);
    }
    LazyElemSlots(const LazyElemSlots&) = delete;
    LazyElemSlots& operator=(const LazyElemSlots&) = delete;

    std::size_t size() const { return n_; }
    const T* get(std::size_t e) const { return slots_[e].load(std::memory_order_acquire); }
    // Keeps v for element e unless another entry was kept first; returns the one kept.
    const T* publish(std::size_t e, std::unique_ptr<T> v) const
    {
        T* expected = nullptr;
        if (slots_[e].compare_exchange_strong(expected, v.get(), std::memory_order_acq_rel, std::memory_order_acquire))
            return v.release();
        return expected;
    }

private:
    std::size_t n_;
    std::unique_ptr<std::atomic<T*>[]> slots_;
};

// The three kinds of entry of one slot, each table made when first needed.
class FaceCache {
public:
    explicit FaceCache(std::size_t nelem) : nelem_(nelem) {}
    std::size_t nelem() const { return nelem_; }

    const LazyElemSlots<IsoMatrix>& iso() const { return table(isoonce_, iso_); }
    const LazyElemSlots<TriPlateEntry>& tri() const { return table(trionce_, tri_); }
    const LazyElemSlots<QuadPlateEntry>& quad() const { return table(quadonce_, quad_); }

private:
    template <class T>
    const LazyElemSlots<T>& table(std::once_flag& once, std::unique_ptr<LazyElemSlots<T>>& t) const
    {
        std::call_once(once, [&] { t = std::make_unique<LazyElemSlots<T>>(nelem_); });
        return *t;
    }

    std::size_t nelem_;
    mutable std::once_flag isoonce_, trionce_, quadonce_;
    mutable std::unique_ptr<LazyElemSlots<IsoMatrix>> iso_;
    mutable std::unique_ptr<LazyElemSlots<TriPlateEntry>> tri_;
    mutable std::unique_ptr<LazyElemSlots<QuadPlateEntry>> quad_;
};

// The cache as a member of the face index: a copy of the index starts with an empty cache
// of its own (its geometry may be changed), a move takes the cache along.
class FaceCacheRef {
public:
    FaceCacheRef() = default;
    FaceCacheRef(const FaceCacheRef& o)
    {
        if (o.p_) p_ = std::make_unique<FaceCache>(o.p_->nelem());
    }
    FaceCacheRef& operator=(const FaceCacheRef& o)
    {
        if (this != &o) p_ = o.p_ ? std::make_unique<FaceCache>(o.p_->nelem()) : nullptr;
        return *this;
    }
    FaceCacheRef(FaceCacheRef&&) noexcept = default;
    FaceCacheRef& operator=(FaceCacheRef&&) noexcept = default;

    // A fresh, empty cache for nelem elements.
    void reset(std::size_t nelem) { p_ = std::make_unique<FaceCache>(nelem); }
    const FaceCache* get() const { return p_.get(); }

private:
    std::unique_ptr<FaceCache> p_;
};

}  // namespace marvex
