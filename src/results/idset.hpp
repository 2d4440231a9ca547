// The identification numbers a caller wants converted (grids or elements), held in a hash
// set so that every entry of a results file costs one look-up whatever the list's order.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_set>

namespace marvex {

struct IdSet {
    std::unordered_set<std::int64_t> ids;
    bool has(std::int64_t id) const { return ids.find(id) != ids.end(); }
};

inline IdSet makeidset(std::span<const int> list)
{
    IdSet set;
    set.ids.reserve(list.size());
    for (int id : list) set.ids.insert(id);
    return set;
}

}  // namespace marvex
