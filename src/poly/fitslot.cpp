// One slot's linear fit, in the order the listings expect.
#include "poly/fitslot.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "fitviews/fittypes.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "poly/fitlistings.hpp"
#include "poly/fitresidual.hpp"
#include "poly/fitsolve.hpp"
#include "poly/normaleq.hpp"
#include "poly/polyname.hpp"

namespace marvex {

// Carries one surface slot from its term table to finished coefficients and residuals, with
// FitSlotResult as the state every step reads and extends. fitterms fills the table and its sizes,
// normaleqsfor turns the table into columns, basis and normal equations, and fitslot runs both
// before the solve and the residual pass. Each step reads what the one before it left in res, so
// the order is fixed. normaleqsfor can also be called alone once res.terms is built.
void fitterms(RunContext& ctx, const FitSettings& set, const FitSlotInput& in, bool applynofit,
              FitSlotResult& res)
{
    const int t = in.family.type;
    polyname7(t, res.name7);
    TermRequest rq{.mxz = set.mxz, .a = in.a, .b = in.b, .nseg = set.nseg, .symmtype = set.symmtype, .t = t,
                   .listing = set.diagprt};
    if (!fittermtab(ctx, rq, res.terms)) {
        stoprun(ctx, {listdirected({"  **Error: Polynomial fit type has no term table, TYPE=", t}),
                      listdirected({"    for SID=", in.sid})});
    }
    // A NOFIT term loses its flags but keeps its row, so the row count and the places of the other
    // terms do not shift. A pair that matches no row changes nothing, and a repeated pair is
    // harmless.
    if (applynofit) {
        for (const auto& [n, m] : in.nofit) {
            for (int k = 0; k < res.terms.nzc; ++k) {
                TermRow& row = res.terms.rows[static_cast<std::size_t>(k)];
                if (row.n == n && row.m == m) row.a = row.b = 0;
            }
        }
    }
    // The two counts differ: nterms is the number of table rows, while nzc is the size of the
    // coefficient vector, in which row k owns places 2k and 2k+1.
    res.nterms = res.terms.nzc;
    res.nzc = res.terms.matsize;
}

namespace {

// A fit whose coefficients are not determined fits nothing: every case of it says so in
// the warnings, naming the surface and the inverse-check error, so that such a run is never
// taken for one that fitted its surfaces.
void fitslot_undetermined(RunContext& ctx, const FitSettings& set, int sid, const FitSlotResult& res)
{
    // The case number is printed from 1, and a slot without cases writes no warning here.
    const std::string what = set.stage == kFitStageCorrected ? "the corrected fit of SID " : "the fit of SID ";
    for (int c = 1; c <= res.ncases; ++c)
        writewarn(ctx, {" **Warning: " + what + std::to_string(sid) + ", case " + std::to_string(c) + " determines nothing",
                        "   inverse check error" + fmt_es(res.inverr, 12, 4) + ": its coefficients mean nothing"});
}

}  // namespace

void fitslot(RunContext& ctx, const FitSettings& set, const FitSlotInput& in, const FitPoints& pts,
             const FitCaseData& data, bool applynofit, FitSlotResult& res, FitBasis& basis)
{
    fitterms(ctx, set, in, applynofit, res);
    normaleqsfor(set, in, pts, data, res, basis);
    hrowcheck(res);
    if (set.diagprt >= kDiagMed) listorthogonality(ctx.io, ctx.units.report, res);
    if (set.diagprt >= kDiagHigh) listnormaleqs(ctx.io, ctx.units.report, res);
    // solvefit divides the coefficients by data.scale and fitresiduals multiplies them by it
    // again, so both must see the same scale.
    solvefit(ctx, in.slot, in.sid, set.diagprt, data.scale, true, res);
    // An undetermined fit is only reported: its residuals are still computed and the slot is still
    // marked as fitted.
    if (res.undetermined) fitslot_undetermined(ctx, set, in.sid, res);
    if (set.diagprt >= kDiagDebug) listsolution(ctx.io, ctx.units.report, res);
    fitresiduals(in.family.type, set.stage, basis, pts, data, res);
    res.fitted = true;
}

void normaleqsfor(const FitSettings&, const FitSlotInput& in, const FitPoints& pts,
                  const FitCaseData& data, FitSlotResult& res, FitBasis& basis)
{
    // The columns come first because their number sizes the normal matrix and the basis is built
    // from them. A slope weight of 0 or less asks for a basis without the slope part.
    fitcolumns(res.terms, res.columns, res.places);
    res.nfit = static_cast<int>(res.columns.size());
    res.ncases = data.ncases;
    buildbasis(in.family, res.columns, pts, in.slopewt > 0.0, basis);
    normaleqs(basis, pts, data, in.slopewt, in.area, res.hmat, res.fmat, in.family.rn);
}

}  // namespace marvex
