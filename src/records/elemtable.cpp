// The compact table of kept elements (see elemtable.hpp).
#include "records/elemtable.hpp"

#include <stdexcept>
#include <string>

#include "common/parallel.hpp"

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
    // Room of 2 MB or more comes on whole huge pages (UnfilledVector).
    bool fresh = records > start_.capacity() || ints > ints_.capacity();
    start_.reserve(records);
    ints_.reserve(ints);
    // fresh was taken before the reserves changed the capacities; when neither array had to grow,
    // there is no new room to back.
    if (backing == nullptr || !fresh) return;
    // Only the room past the stored elements is handed over, since the part before it already
    // holds records.
    startprefault(*backing, start_.data() + start_.size(), (start_.capacity() - start_.size()) * sizeof(std::int64_t));
    startprefault(*backing, ints_.data() + ints_.size(), (ints_.capacity() - ints_.size()) * sizeof(std::int32_t));
}

void ElemTable::append(const ElemTable& more)
{
    // Taken before the insert, because the starts in more count from its own first integer: with
    // 16 integers held here, its starts 0 and 8 become 16 and 24.
    const auto base = static_cast<std::int64_t>(ints_.size());
    const std::size_t from = start_.size();
    ints_.insert(ints_.end(), more.ints_.begin(), more.ints_.end());
    start_.resize(from + more.start_.size());
    for (std::size_t k = 0; k < more.start_.size(); ++k) start_[from + k] = more.start_[k] + base;
}

void ElemTable::append(std::span<const ElemTable* const> parts)
{
    // Where each table's integers and record starts go: after these, in table order.
    std::vector<std::size_t> ints(parts.size() + 1, ints_.size()), recs(parts.size() + 1, start_.size());
    // Running sums, with the grand total last: 10 integers held and tables of 8 and 16 give 10,
    // 18, 34.
    for (std::size_t p = 0; p < parts.size(); ++p) {
        ints[p + 1] = ints[p] + parts[p]->ints_.size();
        recs[p + 1] = recs[p] + parts[p]->start_.size();
    }
    // Both arrays reach full size before the blocks run, so no block moves the storage and each
    // writes only its own stretch. The grown elements are not zeroed, so the blocks must fill them
    // all.
    ints_.resize(ints.back());
    start_.resize(recs.back());
    foreachblock(parts.size(), [&](std::size_t p) {
        const ElemTable& t = *parts[p];
        // An empty table may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!t.ints_.empty()) std::memcpy(ints_.data() + ints[p], t.ints_.data(), t.ints_.size() * sizeof(std::int32_t));
        const auto base = static_cast<std::int64_t>(ints[p]);
        std::int64_t* to = start_.data() + recs[p];
        for (std::size_t k = 0; k < t.start_.size(); ++k) to[k] = t.start_[k] + base;
    });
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
