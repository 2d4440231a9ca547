// The lens entries of each grid id: the node-surface entries whose owner is a lens (a
// negative slot), grouped by grid id in entry order. Built once per reader so that a
// scalar or tensor value read for a grid reaches its lens entries at constant cost.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace marvex {

struct GridArrays;

struct LensEntries {
    std::vector<std::int32_t> entries;  // 1-based entry indices, grouped by grid id
    std::unordered_map<std::int32_t, std::pair<std::uint32_t, std::uint32_t>> range;  // id -> [first, last)

    // The lens entries of grid `id` (empty when the grid is on no lens).
    std::span<const std::int32_t> of(std::int32_t id) const
    {
        auto it = range.find(id);
        if (it == range.end()) return {};
        return std::span<const std::int32_t>(entries).subspan(it->second.first, it->second.second - it->second.first);
    }
};

LensEntries buildlensentries(const GridArrays& g);

}  // namespace marvex
