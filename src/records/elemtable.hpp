// The table of kept elements, stored compactly: each record is its 4 header integers
// (owner, node count nn, element id, property id) followed by its nn grids only, all in one
// flat array of int32, with the 64-bit offset where each record starts. A CQUAD4 then costs
// 40 bytes rather than the 96 of a full 24-integer `ElemRec`, which matters for models of
// millions of elements, whose record arrays are otherwise mostly zeros the system must
// hand out.
//
// table[k] gives a light view of record k with the accessors of `ElemRec` (owner, nn, eid,
// pid, grid(j) for j = 1..nn, at(pos) for pos = 1..4+nn); the view of a mutable table writes
// through to it (the element grid check rewrites grid ids into node-list positions in
// place). Grids beyond nn are not stored: a view reads only 1..nn. A record's node count is
// fixed once stored. `record(k)` gives the full `ElemRec` back, zeros beyond nn. Records,
// positions and grids outside these ranges are checked in the checked builds
// (common/invariant.hpp).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "common/hugepages.hpp"
#include "common/invariant.hpp"
#include "common/prefault.hpp"

namespace marvex {

// One element record as the readers build it: owner (slot 1..999, or minus the lens
// number), node count nn, element id, property id, then 20 grid positions. Positions are
// 1-based, as in the element tables. The temporary 3-D records keep this fixed layout
// (corners at 5..12, mid-side nodes at 13..24).
struct ElemRec {
    std::array<std::int32_t, 24> v{};

    std::int32_t& at(int pos)
    {
        MARVEX_INVARIANT(pos >= 1 && pos <= 24, "element record position inside 1..24");
        return v[static_cast<std::size_t>(pos - 1)];
    }
    std::int32_t at(int pos) const
    {
        MARVEX_INVARIANT(pos >= 1 && pos <= 24, "element record position inside 1..24");
        return v[static_cast<std::size_t>(pos - 1)];
    }
    int owner() const { return v[0]; }
    int nn() const { return v[1]; }
    int eid() const { return v[2]; }
    int pid() const { return v[3]; }
    // Grid j (1..20) of the record.
    std::int32_t& grid(int j)
    {
        MARVEX_INVARIANT(j >= 1 && j <= 20, "element record grid inside 1..20");
        return v[static_cast<std::size_t>(3 + j)];
    }
    std::int32_t grid(int j) const
    {
        MARVEX_INVARIANT(j >= 1 && j <= 20, "element record grid inside 1..20");
        return v[static_cast<std::size_t>(3 + j)];
    }
};

inline constexpr int kElemHeader = 4;     // owner, nn, eid, pid
inline constexpr int kElemMaxGrids = 20;  // grids an element record can hold

// Read-only view of one element record (a stored one, or a full `ElemRec`).
class ElemView {
public:
    ElemView() = default;
    explicit ElemView(const std::int32_t* p) : p_(p) {}
    ElemView(const ElemRec& r) : p_(r.v.data()) {}

    std::int32_t at(int pos) const
    {
        MARVEX_INVARIANT(pos >= 1 && pos <= kElemHeader + p_[1], "element view position inside 1..4+nn");
        return p_[pos - 1];
    }
    int owner() const { return p_[0]; }
    int nn() const { return p_[1]; }
    int eid() const { return p_[2]; }
    int pid() const { return p_[3]; }
    // Grid j (1..nn) of the record.
    std::int32_t grid(int j) const
    {
        MARVEX_INVARIANT(j >= 1 && j <= p_[1], "element view grid inside 1..nn");
        return p_[kElemHeader - 1 + j];
    }
    // Integers the record takes in the table.
    int size() const { return kElemHeader + p_[1]; }
    const std::int32_t* data() const { return p_; }
    // The full 24-integer record, zeros beyond nn.
    ElemRec toRec() const
    {
        ElemRec r;
        const int n = kElemHeader + std::clamp(p_[1], 0, kElemMaxGrids);
        std::memcpy(r.v.data(), p_, static_cast<std::size_t>(n) * sizeof(std::int32_t));
        return r;
    }

private:
    const std::int32_t* p_ = nullptr;
};

// Mutable view of one element record: owner, ids and grids write through; the node count
// must not be changed.
class ElemRef {
public:
    explicit ElemRef(std::int32_t* p) : p_(p) {}
    ElemRef(ElemRec& r) : p_(r.v.data()) {}
    operator ElemView() const { return ElemView(p_); }

    std::int32_t& at(int pos) const
    {
        MARVEX_INVARIANT(pos >= 1 && pos <= kElemHeader + p_[1], "element view position inside 1..4+nn");
        return p_[pos - 1];
    }
    int owner() const { return p_[0]; }
    int nn() const { return p_[1]; }
    int eid() const { return p_[2]; }
    int pid() const { return p_[3]; }
    std::int32_t& grid(int j) const
    {
        MARVEX_INVARIANT(j >= 1 && j <= p_[1], "element view grid inside 1..nn");
        return p_[kElemHeader - 1 + j];
    }
    int size() const { return kElemHeader + p_[1]; }
    std::int32_t* data() const { return p_; }
    ElemRec toRec() const { return ElemView(p_).toRec(); }

private:
    std::int32_t* p_;
};

class ElemTable {
public:
    // Walks the records in stored order, one record's length at a time.
    template <class View, class Int>
    class Iter {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = View;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = View;

        Iter() = default;
        explicit Iter(Int* p) : p_(p) {}
        View operator*() const { return View(p_); }
        Iter& operator++()
        {
            p_ += kElemHeader + p_[1];
            return *this;
        }
        Iter operator++(int)
        {
            Iter old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iter& o) const { return p_ == o.p_; }

    private:
        Int* p_ = nullptr;
    };
    using iterator = Iter<ElemRef, std::int32_t>;
    using const_iterator = Iter<ElemView, const std::int32_t>;

    ElemTable() = default;
    // A table of the given records, in order (test and tool set-up).
    ElemTable(std::initializer_list<ElemRec> recs);
    explicit ElemTable(const std::vector<ElemRec>& recs);

    std::size_t size() const { return start_.size(); }
    bool empty() const { return start_.empty(); }
    // Integers held by all records.
    std::size_t ints() const { return ints_.size(); }
    // Room for `records` records of `ints` integers in all, on huge pages where the
    // arrays are large; with `backing`, their pages are backed on other cores while the
    // caller fills them (the task must be waited for before the table is given up).
    void reserve(std::size_t records, std::size_t ints, PrefaultTask* backing = nullptr);
    void clear();

    // Stores the header and the nn grids of the record; a node count outside 0..20 is a
    // fault of the caller (std::length_error).
    void push_back(ElemView r)
    {
        const int nn = r.nn();
        if (nn < 0 || nn > kElemMaxGrids) badcount(nn);
        start_.push_back(static_cast<std::int64_t>(ints_.size()));
        ints_.insert(ints_.end(), r.data(), r.data() + kElemHeader + nn);
    }
    void push_back(const ElemRec& r) { push_back(ElemView(r)); }
    // Stores the records of `more` after these, in their order.
    void append(const ElemTable& more);
    // Stores the records of each table of `parts` after these, the tables in their order:
    // the room is grown once and the tables are copied into their own stretches of it on
    // the cores.
    void append(std::span<const ElemTable* const> parts);

    // Record k, 0 .. size()-1.
    ElemView operator[](std::size_t k) const
    {
        MARVEX_INVARIANT(k < start_.size(), "element table record inside 0..size-1");
        return ElemView(ints_.data() + start_[k]);
    }
    ElemRef operator[](std::size_t k)
    {
        MARVEX_INVARIANT(k < start_.size(), "element table record inside 0..size-1");
        return ElemRef(ints_.data() + start_[k]);
    }
    ElemView back() const { return (*this)[size() - 1]; }
    ElemRef back() { return (*this)[size() - 1]; }
    ElemRec record(std::size_t k) const { return (*this)[k].toRec(); }

    const_iterator begin() const { return const_iterator(ints_.data()); }
    const_iterator end() const { return const_iterator(ints_.data() + ints_.size()); }
    iterator begin() { return iterator(ints_.data()); }
    iterator end() { return iterator(ints_.data() + ints_.size()); }

    // The records regrouped by `groupof(owner)` (0 .. ngroups-1; below 0 drops the record):
    // groups in ascending order, each in stored order.
    template <class Group>
    ElemTable regrouped(Group groupof, std::size_t ngroups) const;

private:
    [[noreturn]] static void badcount(int nn);

    // Room on huge pages whose new elements are left as they are when it grows: every
    // element a table grows by is written at once (records are stored whole), so the
    // zeroing of a resize would be memory written twice.
    UnfilledVector<std::int32_t> ints_;   // records one after the other
    UnfilledVector<std::int64_t> start_;  // where record k starts in ints_
};

template <class Group>
ElemTable ElemTable::regrouped(Group groupof, std::size_t ngroups) const
{
    // Counting pass: records and integers of each group, then their first places.
    std::vector<std::size_t> rec(ngroups + 1, 0), at(ngroups + 1, 0);
    for (ElemView e : *this) {
        int g = groupof(e.owner());
        if (g < 0) continue;
        ++rec[static_cast<std::size_t>(g) + 1];
        at[static_cast<std::size_t>(g) + 1] += static_cast<std::size_t>(e.size());
    }
    for (std::size_t g = 1; g <= ngroups; ++g) {
        rec[g] += rec[g - 1];
        at[g] += at[g - 1];
    }
    ElemTable out;
    out.reserve(rec.back(), at.back());
    out.start_.resize(rec.back());
    out.ints_.resize(at.back());
    for (ElemView e : *this) {
        int g = groupof(e.owner());
        if (g < 0) continue;
        auto ug = static_cast<std::size_t>(g);
        out.start_[rec[ug]++] = static_cast<std::int64_t>(at[ug]);
        std::memcpy(out.ints_.data() + at[ug], e.data(), static_cast<std::size_t>(e.size()) * sizeof(std::int32_t));
        at[ug] += static_cast<std::size_t>(e.size());
    }
    return out;
}

}  // namespace marvex
