// The compact table of kept elements (see elemtable.hpp).
#include "records/elemtable.hpp"

#include <stdexcept>
#include <string>

namespace marvex {

ElemTable::ElemTable(std::initializer_list<ElemRec> recs)
{
    for (const ElemRec& r : recs) push_back(r);
}

ElemTable::ElemTable(const std::vector<ElemRec>& recs)
{
    for (const ElemRec& r : recs) push_back(r);
}

void ElemTable::reserve(std::size_t records, std::size_t ints, PrefaultTask* backing)
{
    // Room of 2 MB or more comes on whole huge pages (LargeVector).
    bool fresh = records > start_.capacity() || ints > ints_.capacity();
    start_.reserve(records);
    ints_.reserve(ints);
    if (backing == nullptr || !fresh) return;
    startprefault(*backing, start_.data() + start_.size(), (start_.capacity() - start_.size()) * sizeof(std::int64_t));
    startprefault(*backing, ints_.data() + ints_.size(), (ints_.capacity() - ints_.size()) * sizeof(std::int32_t));
}

void ElemTable::append(const ElemTable& more)
{
    const auto base = static_cast<std::int64_t>(ints_.size());
    const std::size_t from = start_.size();
    ints_.insert(ints_.end(), more.ints_.begin(), more.ints_.end());
    start_.resize(from + more.start_.size());
    for (std::size_t k = 0; k < more.start_.size(); ++k) start_[from + k] = more.start_[k] + base;
}

void ElemTable::clear()
{
    ints_.clear();
    start_.clear();
}

void ElemTable::badcount(int nn)
{
    throw std::length_error("element table: a record of " + std::to_string(nn) + " grids (0 to 20 are held)");
}

}  // namespace marvex
