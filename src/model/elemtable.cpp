// The compact table of kept elements (see elemtable.hpp).
#include "model/elemtable.hpp"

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

void ElemTable::reserve(std::size_t records, std::size_t ints)
{
    // Room of 2 MB or more comes on whole huge pages (LargeVector).
    start_.reserve(records);
    ints_.reserve(ints);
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
