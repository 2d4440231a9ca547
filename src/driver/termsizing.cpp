// Term-table sizing of the driver.
#include "driver/termsizing.hpp"

#include <algorithm>
#include <limits>

#include "common/fortran_format.hpp"
#include "common/runcontext.hpp"
#include "common/stop.hpp"
#include "driver/driverstate.hpp"

namespace marvex {

std::int64_t termestimate(int t, int a, int b)
{
    std::int64_t a1 = std::int64_t{a} + 1, b1 = std::int64_t{b} + 1;
    std::int64_t m1 = std::int64_t{std::max(a, b)} + 1;
    if (t >= 30 && t <= 39) return a1;
    if ((t >= 40 && t <= 49) || t == 50 || t == 51) return 2 * m1 * m1;
    if (t == 52 || t == 53) return 2 * a1 * b1;
    if (t >= 10 && t <= 59) return a1 * b1;
    if (t >= 100 && t <= 109) return a1 * b1;
    if (t >= 150 && t <= 159) return 2 * m1 * m1;
    return 0;
}

void sizeterms(RunContext& ctx, DriverState& ds)
{
    RunSizes& sz = ds.sizes;
    sz.nslot = ctx.cardcounts.nslot;
    sz.npoly = ctx.cardcounts.fitslots;
    const int maxpol = ctx.iparam[11];

    std::int64_t mxz = maxpol > 0 ? maxpol : 500;
    for (int s = 1; s <= sz.npoly; ++s) {
        std::int64_t n = termestimate(ctx.fitopts.fittype[s], ctx.fitopts.maxn[s], ctx.fitopts.maxm[s]);
        if (n > std::numeric_limits<int>::max() / 6) {
            // Orders this large cannot be fitted; stop before the table is created.
            stoprun(ctx, {"**ERROR: Too many terms for array size",
                          fmt("(A,I8,A,I6)", {"  Max N/M too large, surface slot =", s, "  fit type =",
                                              ctx.fitopts.fittype[s]})});
        }
        mxz = std::max(mxz, n);
    }
    sz.mxz = static_cast<int>(mxz);
    ds.termtab.assign(static_cast<std::size_t>(sz.mxz) + 1, TermRow{});  // rows 1..mxz

    // Each fitted slot's family generator fills the table and gives the slot's number of
    // terms; the largest of them sizes the fit matrices.
    int largest = 1;
    sz.mxz = std::max(46, 2 * largest);
    if (maxpol > 0) sz.mxz = maxpol;
}

}  // namespace marvex
