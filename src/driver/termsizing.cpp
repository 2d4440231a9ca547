// Term-table sizing of the driver.
#include "driver/termsizing.hpp"

#include <algorithm>
#include <limits>

#include "common/fortran_format.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "driver/driverstate.hpp"
#include "shapes/termtab.hpp"

namespace marvex {

std::int64_t termestimate(int t, int a, int b)
{
    std::int64_t n = termbound(t, a, b);
    // Types of the rectangular range without a family of their own are sized like a
    // rectangular table of both orders, so the table never starts smaller than asked.
    if (n == 0 && (iszernike(t) || isasphere(t) || isxyfamily(t) || islegcheb(t)) && a >= 0 && b >= 0) n = (static_cast<std::int64_t>(a) + 1) * (b + 1);
    return n;
}

void sizeterms(RunContext& ctx, DriverState& ds)
{
    RunSizes& sz = ds.sizes;
    sz.nslot = ctx.cardcounts.nslot;
    sz.npoly = ctx.cardcounts.fitslots;
    const int maxpol = ctx.iparam[kParamMaxpol];

    std::int64_t mxz = maxpol > 0 ? maxpol : 500;
    const int npoly = std::min(sz.npoly, static_cast<int>(kMaxSlots));
    for (int s = 1; s <= npoly; ++s) {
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
    ds.termtab.rows.assign(static_cast<std::size_t>(sz.mxz), TermRow{});

    // Each fitted slot's family generator fills the table and gives the slot's number of
    // terms (stopping the run when they exceed mxz); the largest sizes the fit matrices.
    int largest = 1;
    for (int s = 1; s <= npoly; ++s) {
        int t = ctx.fitopts.fittype[s];
        if (ctx.surftab.fitflag[s] != 1 || t == polytype::NONE) continue;
        TermRequest rq{.mxz = sz.mxz, .a = ctx.fitopts.maxn[s], .b = ctx.fitopts.maxm[s],
                       .nseg = ctx.runcontrol.nseg, .symmtype = ctx.runcontrol.symmtype, .t = t, .listing = 0};
        if (maketermtab(ctx, rq, ds.termtab))
            largest = std::max(largest, ds.termtab.nzc);
    }
    sz.mxz = std::max(46, 2 * largest);
    if (maxpol > 0) sz.mxz = maxpol;
}

}  // namespace marvex
