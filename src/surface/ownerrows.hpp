// Rows of the node entries or elements grouped by owner (surface slot or lens), in one
// counting pass: the set-up steps walk each slot's own rows without building a growing
// list per slot. The driver keeps every owner's rows together, so the usual result is a
// stretch of rows per owner and no list at all; rows of owners mixed together are placed
// in a list by a second pass.
#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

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
// past nowners count as none).
template <class OwnerOf>
OwnerRows groupbyowner(std::size_t n, std::size_t nowners, OwnerOf ownerof)
{
    OwnerRows g;
    g.start.assign(nowners + 1, 0);
    g.count.assign(nowners + 1, 0);
    std::size_t prev = 0;
    for (std::size_t r = 0; r < n; ++r) {
        std::size_t o = ownerof(r);
        if (o > nowners) o = 0;
        if (o != prev && o != 0) {
            if (g.count[o] > 0) g.mixed = true;
            else g.start[o] = r;
        }
        ++g.count[o];
        prev = o;
    }
    g.count[0] = 0;
    if (!g.mixed) return g;
    std::size_t at = 0;
    for (std::size_t o = 1; o <= nowners; ++o) {
        g.start[o] = at;
        at += g.count[o];
    }
    g.rows = ZeroedArray<std::size_t>(at);
    std::vector<std::size_t> fill(g.start);
    for (std::size_t r = 0; r < n; ++r) {
        const std::size_t o = ownerof(r);
        if (o >= 1 && o <= nowners) g.rows[fill[o]++] = r;
    }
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
