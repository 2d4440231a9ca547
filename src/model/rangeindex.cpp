// Inclusive id ranges cut into disjoint pieces for binary-search lookup.
#include "model/rangeindex.hpp"

#include <algorithm>

namespace marvex {

void RangeIndex::add(std::int64_t first, std::int64_t last, int tag)
{
    if (first <= last) ranges_.push_back({first, last, tag});
}

void RangeIndex::build()
{
    starts_.clear();
    offset_.clear();
    tags_.clear();
    for (const Range& r : ranges_) {
        starts_.push_back(r.first);
        starts_.push_back(r.last + 1);
    }
    std::sort(starts_.begin(), starts_.end());
    starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
    // Tags per piece, collected piece by piece: a range covers the pieces from the one
    // starting at its first id up to the one before its last id + 1.
    std::size_t npieces = starts_.empty() ? 0 : starts_.size() - 1;
    std::vector<std::vector<int>> per(npieces);
    for (const Range& r : ranges_) {
        auto b = static_cast<std::size_t>(std::lower_bound(starts_.begin(), starts_.end(), r.first) - starts_.begin());
        auto e = static_cast<std::size_t>(std::lower_bound(starts_.begin(), starts_.end(), r.last + 1) - starts_.begin());
        for (std::size_t p = b; p < e; ++p) per[p].push_back(r.tag);
    }
    offset_.push_back(0);
    for (auto& tags : per) {
        std::sort(tags.begin(), tags.end());
        tags_.insert(tags_.end(), tags.begin(), tags.end());
        offset_.push_back(tags_.size());
    }
}

std::span<const int> RangeIndex::find(std::int64_t id) const
{
    if (starts_.size() < 2 || id < starts_.front() || id >= starts_.back()) return {};
    auto p = static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), id) - starts_.begin()) - 1;
    return std::span<const int>(tags_).subspan(offset_[p], offset_[p + 1] - offset_[p]);
}

}  // namespace marvex
