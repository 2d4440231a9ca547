// Which ids of a list of ranges a large set of ids holds, found in one pass over the set:
// the ranges are cut at each other's ends into pieces that no range end splits, each with
// a mark; every id met marks the piece it falls in. A range holds an id of the set when one
// of its pieces is marked. The model reader uses it for the ids the deck's fields name (a
// grid, a property, an element): a million grids cost a million look-ups among a few
// pieces, and nothing of the model is stored.
//
// A mark only ever goes from 0 to 1 and is set with a relaxed atomic store, so readers on
// the cores may mark at once: the marks are the same whatever the order of the blocks.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace marvex {

class IdMarks {
public:
    // The pieces of the ranges [first, last] (a range with last < first holds no id), all
    // unmarked.
    void build(const std::vector<std::pair<std::int64_t, std::int64_t>>& ranges);

    bool empty() const { return first_.empty(); }

    // Marks the piece that holds `id`, if any. Safe to call from several threads at once.
    void mark(std::int64_t id) const noexcept
    {
        if (id < lo_ || id > hi_) return;
        const auto it = std::upper_bound(first_.begin(), first_.end(), id);
        if (it == first_.begin()) return;
        const auto j = static_cast<std::size_t>(it - first_.begin() - 1);
        if (id > last_[j]) return;
        std::atomic_ref<unsigned char> m(met_[j]);
        if (m.load(std::memory_order_relaxed) == 0) m.store(1, std::memory_order_relaxed);
    }

    // True when some id in [first, last] was marked. A range that is not one of those given
    // to `build` is found as well, through the pieces it covers.
    bool any(std::int64_t first, std::int64_t last) const;

private:
    std::vector<std::int64_t> first_, last_;  // the pieces, ascending and disjoint
    mutable std::vector<unsigned char> met_;
    std::int64_t lo_ = 1, hi_ = 0;            // the ids the pieces span
};

}  // namespace marvex
