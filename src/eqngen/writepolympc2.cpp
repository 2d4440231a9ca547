// Polynomial coefficient equations, NOCORR form: coefficient c is N·Σg S(c, g)·(vg·ug − rg·U)
// over N·λ, with S the fitter's map of the measured displacement, vg the measured
// direction along the grid's own axes and U the motion of the rigid-body node.
#include "eqngen/writepolympc.hpp"

#include "common/fortran_format.hpp"
#include "eqngen/eqncards.hpp"
#include "eqngen/polycards.hpp"
#include "eqngen/polyeqnslot.hpp"
#include "eqngen/polyresidual.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

constexpr double kPolympc2Drop = 1e-5;

}  // namespace

bool writepolympc2(RunContext& ctx, const PolyEqnSlot& ps, const RunBanner& banner, PolyEqnIds& ids)
{
    const int unit = ctx.units.eqnbdf;
    const EqnOpt& e = ctx.eqnopt;
    std::vector<std::int64_t> spoint;
    if (ps.poly) {
        polympc_header(ctx, ps, banner, true);
        const std::vector<int> map = polyeqn_positions(ps, true);
        const std::vector<std::int64_t> sp = polympc_spoints(ctx, ps, map);
        if (sp.empty()) return false;
        if (ctx.outopts.diagprt > kDiagNone && iszernike(ps.polytype)) {
            reportlines(ctx, {"", "  Polynomial order of Spoints", "     K    N    M  TERM  ZRN    Spoint"});
            for (std::size_t j = 0; j < map.size(); ++j) {
                const TermRow& row = ps.terms->rows[static_cast<std::size_t>((map[j] + 1) / 2 - 1)];
                reportlines(ctx, {" " + fmt_i(row.k, 5) + fmt_i(row.n, 5) + fmt_i(row.m, 5) +
                                  (map[j] % 2 == 1 ? "   cos" : "   sin") + fmt_i(static_cast<std::int64_t>(j + 1), 5) +
                                  fmt_i(sp[j], 10)});
            }
        }
        for (std::int64_t id : sp) polyeqn_claimid(ctx, ids, id, "SPOINT", ps.sid);
        ctx.io.write(unit, spointcard(sp.front(), sp.back()));

        auto rowsof = [&ps](const std::vector<int>& block, std::vector<double>& rows) { polyeqn_sensrows(ps, block, rows); };
        polympc_cards(ctx, ps, map, sp, PolyMpcForm::Normal, kPolympc2Drop, rowsof, spoint);
    }
    if (e.res == 1) {
        PolyResidualForm form;
        form.thresh = kPolympc2Drop;
        form.weightw = 9, form.weightd = 3;
        writepolyresidual(ctx, ps, spoint, form, ids);
    }
    return true;
}

}  // namespace marvex
