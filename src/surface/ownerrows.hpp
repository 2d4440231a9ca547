// Rows of the node entries or elements grouped by owner (surface slot or lens), in one
// counting pass: the set-up steps walk each slot's own rows without building a growing
// list per slot. The driver keeps every owner's rows together, so the usual result is a
// stretch of rows per owner and no list at all; rows of owners mixed together are placed
// in a list by a second pass.
#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

#include "common/parallel.hpp"
#include "common/zeroedarray.hpp"

namespace marvex {

// The rows of one owner, ascending: a stretch first, first + 1, ... or a list.
class RowList {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::size_t;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::size_t;
        iterator() = default;
        iterator(const RowList* l, std::size_t i) : l_(l), i_(i) {}
        std::size_t operator*() const { return (*l_)[i_]; }
        iterator& operator++()
        {
            ++i_;
            return *this;
        }
        iterator operator++(int)
        {
            iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const iterator& o) const { return i_ == o.i_; }

    private:
        const RowList* l_ = nullptr;
        std::size_t i_ = 0;
    };

    RowList() = default;
    RowList(const std::size_t* list, std::size_t first, std::size_t n) : list_(list), first_(first), n_(n) {}
    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    std::size_t operator[](std::size_t i) const { return list_ ? list_[i] : first_ + i; }
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, n_}; }

private:
    const std::size_t* list_ = nullptr;
    std::size_t first_ = 0, n_ = 0;
};

// Owners are numbered 1..nowners (slots 1..nslot, then lens L as nslot + L); rows of
// owner 0 belong to none.
struct OwnerRows {
    std::vector<std::size_t> start;  // per owner: first row of its stretch, or its place in `rows`
    std::vector<std::size_t> count;  // rows per owner
    ZeroedArray<std::size_t> rows;   // the rows by owner, when the owners are mixed
    bool mixed = false;
    RowList of(std::size_t owner) const
    {
        if (owner >= count.size()) return {};
        return {mixed ? rows.data() + start[owner] : nullptr, mixed ? 0 : start[owner], count[owner]};
    }
};

// Groups rows 0..n-1 by `ownerof(row)`, which gives the owner number (0 for none; numbers
// past nowners count as none). `ownerof` is called from several threads at once: the runs
// of equal owners are found on the cores in fixed blocks of rows and then walked in block
// order, as a single walk of the rows would meet them, so the grouping is the same
// whatever the thread count.
template <class OwnerOf>
OwnerRows groupbyowner(std::size_t n, std::size_t nowners, OwnerOf ownerof)
{
    struct Run {
        std::size_t owner, first, n, to;  // `to`: the run's first place in `rows`
    };
    OwnerRows g;
    g.start.assign(nowners + 1, 0);
    g.count.assign(nowners + 1, 0);
    std::vector<std::vector<Run>> runs = rowblockparts<std::vector<Run>>(n, [&](std::size_t begin, std::size_t end, std::vector<Run>& mine) {
        for (std::size_t r = begin; r < end; ++r) {
            std::size_t o = ownerof(r);
            if (o > nowners) o = 0;
            if (mine.empty() || mine.back().owner != o) mine.push_back({o, r, 0, 0});
            ++mine.back().n;
        }
    });
    std::size_t prev = 0;
    for (const auto& block : runs) {
        for (const Run& u : block) {
            if (u.owner != prev && u.owner != 0) {
                if (g.count[u.owner] > 0) g.mixed = true;
                else g.start[u.owner] = u.first;
            }
            g.count[u.owner] += u.n;
            prev = u.owner;
        }
    }
    g.count[0] = 0;
    if (!g.mixed) return g;
    std::size_t at = 0;
    for (std::size_t o = 1; o <= nowners; ++o) {
        g.start[o] = at;
        at += g.count[o];
    }
    std::vector<std::size_t> fill(g.start);
    for (auto& block : runs) {
        for (Run& u : block) {
            if (u.owner == 0) continue;
            u.to = fill[u.owner];
            fill[u.owner] += u.n;
        }
    }
    g.rows = ZeroedArray<std::size_t>(at);
    forrowblocks(n, [&](std::size_t begin, std::size_t) {
        for (const Run& u : runs[rowblockof(begin)])
            if (u.owner != 0)
                for (std::size_t i = 0; i < u.n; ++i) g.rows[u.to + i] = u.first + i;
    });
    return g;
}

// The owner number of a table owner field: slot s (1..nslot) is s, lens L (owner -L,
// L = 1..nlens) is nslot + L, anything else 0.
inline std::size_t ownernumber(int owner, int nslot, int nlens)
{
    if (owner >= 1 && owner <= nslot) return static_cast<std::size_t>(owner);
    if (owner <= -1 && -owner <= nlens) return static_cast<std::size_t>(nslot - owner);
    return 0;
}

}  // namespace marvex
