// The pieces of a list of id ranges and their marks (see idmarks.hpp).
#include "common/idmarks.hpp"

namespace marvex {

void IdMarks::build(const std::vector<std::pair<std::int64_t, std::int64_t>>& ranges)
{
    first_.clear();
    last_.clear();
    met_.clear();
    lo_ = 1;
    hi_ = 0;
    // Each range opens a cover at its first id and closes it after its last; the pieces are
    // the stretches between consecutive ends that some range covers.
    std::vector<std::pair<std::int64_t, int>> ends;
    ends.reserve(2 * ranges.size());
    for (const auto& [a, b] : ranges) {
        if (b < a) continue;
        ends.emplace_back(a, 1);
        ends.emplace_back(b + 1, -1);
    }
    std::sort(ends.begin(), ends.end());
    int cover = 0;
    for (std::size_t k = 0; k < ends.size(); ++k) {
        cover += ends[k].second;
        const bool last = k + 1 == ends.size();
        if (last || ends[k + 1].first == ends[k].first) continue;
        if (cover > 0) {
            first_.push_back(ends[k].first);
            last_.push_back(ends[k + 1].first - 1);
        }
    }
    met_.assign(first_.size(), 0);
    if (!first_.empty()) {
        lo_ = first_.front();
        hi_ = last_.back();
    }
}

bool IdMarks::any(std::int64_t first, std::int64_t last) const
{
    auto j = static_cast<std::size_t>(std::lower_bound(last_.begin(), last_.end(), first) - last_.begin());
    for (; j < first_.size() && first_[j] <= last; ++j)
        if (met_[j] != 0) return true;
    return false;
}

}  // namespace marvex
