// Views of one case's node values for the interpolation routines (see faceinterpdata.hpp).
#include "surface/faceinterpdata.hpp"

#include "run/rowindex.hpp"

namespace marvex {

NodeField resultsfield(RunContext& ctx, std::span<const double> res, int kind, std::int64_t lc, std::int64_t ndt,
                       std::int64_t nat, std::int64_t ngt, std::int64_t mxx)
{
    NodeField f;
    if (kind < 1 || kind > 8 || ngt < 1 || lc < 1) return f;
    // The last row this case can read; numrow stops the run beyond the capacity.
    std::int64_t last = numrow(ctx, 1, lc, ngt, 18, ndt, nat, ngt, mxx);
    if (last > static_cast<std::int64_t>(res.size())) numrowoverflow(ctx, last, ndt, nat, ngt, mxx);
    std::int64_t first = numrow(ctx, 1, lc, 1, 1, ndt, nat, ngt, mxx) - 1;  // 0-based value 1 of entry 1
    int off = kind <= 5 ? 0 : (kind <= 7 ? 8 : 13);
    f.base = res.data() + first + off;
    f.stride = 18;
    f.ncomp = kind <= 5 ? 6 : 1;
    f.nrow = ngt;
    return f;
}

NodeField dfopdfield(std::span<const double> dfopd, std::int64_t ndfrow, std::int64_t lc)
{
    NodeField f;
    if (ndfrow < 1 || lc < 1) return f;
    std::int64_t first = 2 * ndfrow + 6 * ndfrow * (lc - 1);
    if (first + ndfrow > static_cast<std::int64_t>(dfopd.size())) return f;
    f.base = dfopd.data() + first;
    f.stride = 1;
    f.ncomp = 1;
    f.nrow = ndfrow;
    return f;
}

}  // namespace marvex
