// Node fields of the array data kinds (see kindfield.hpp).
#include "arrays/kindfield.hpp"

#include "arrays/arrkind.hpp"
#include "cases/resultsarray.hpp"
#include "rigidbody/diffopd.hpp"

namespace marvex {

NodeField kindfield(RunContext& ctx, const ResultsArray& ra, const DiffTab* dt, int kind, std::int64_t lc)
{
    NodeField f;
    if (lc < 1 || ra.ngt < 1) return f;
    if (kind == datakind::kDiffractive) {
        if (dt == nullptr || lc > dt->ndt || dt->ngt < 1 ||
            dt->v.size() < static_cast<std::size_t>(6 * dt->ngt * dt->ndt))
            return f;
        f.base = dt->v.data() + 6 * dt->ngt * (lc - 1) + 2;
        f.stride = 6;
        f.ncomp = 1;
        f.nrow = dt->ngt;
        return f;
    }
    if (kind == datakind::kOpd) {
        // The path difference of the path-integration runs: value 9 of the record.
        ra.row(ctx, RowGroup::DistSecond, lc, ra.ngt, 3);
        const int place = ra.slot[8];
        if (place < 0 || lc > ra.ndt) return f;
        f.base = ra.dist.data() + static_cast<std::int64_t>(ra.stride) * ra.ngt * (lc - 1) + place;
        f.stride = ra.stride;
        f.ncomp = 1;
        f.nrow = ra.ngt;
        return f;
    }
    if (kind < datakind::kInput || kind > datakind::kCorrResidual) return f;
    // The last position this case reads; numrow stops the run beyond the capacity.
    ra.row(ctx, RowGroup::DistFirst, lc, ra.ngt, 6);
    // Values 1-6 are held planes, one after another in every record.
    const int first = ra.slot[0];
    for (int c = 1; c < 6; ++c)
        if (ra.slot[static_cast<std::size_t>(c)] != first + c) return f;
    if (first < 0 || lc > ra.ndt) return f;
    f.base = ra.dist.data() + static_cast<std::int64_t>(ra.stride) * ra.ngt * (lc - 1) + first;
    f.stride = ra.stride;
    f.ncomp = 6;
    f.nrow = ra.ngt;
    return f;
}

}  // namespace marvex
