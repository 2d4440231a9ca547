// Lookup of inclusive id ranges: which of a set of tagged ranges [first, last] hold a given
// id. The deck's selection tables (SURDEF, SEGDEF, LENDEF, SURRB, ...) are ranges of
// property, element or grid ids; the model readers ask them once per element or grid, so
// the ranges are cut once into disjoint pieces, each listing the tags of the ranges that
// cover it, and a query is a binary search.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace marvex {

class RangeIndex {
public:
    // Adds the range first..last (inclusive) with a tag; ranges with first > last hold no id.
    void add(std::int64_t first, std::int64_t last, int tag);
    // Cuts the ranges into pieces; call after the last add and before the first find.
    void build();
    // Tags of the ranges that hold id, in ascending order (a tag added with several ranges
    // that all hold the id appears once per range).
    std::span<const int> find(std::int64_t id) const;
    bool empty() const { return ranges_.empty(); }

private:
    struct Range {
        std::int64_t first, last;
        int tag;
    };
    std::vector<Range> ranges_;
    std::vector<std::int64_t> starts_;  // piece p covers starts_[p] .. starts_[p+1]-1
    std::vector<std::size_t> offset_;   // tags of piece p: tags_[offset_[p] .. offset_[p+1])
    std::vector<int> tags_;
};

}  // namespace marvex
