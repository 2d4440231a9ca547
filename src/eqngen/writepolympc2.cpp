// Polynomial coefficient equations, NOCORR form: coefficient c is N·Σg S(c, g)·(vg·ug − rg·U)
// over N·λ, with S the fitter's map of the measured displacement, vg the measured
// direction along the grid's own axes and U the motion of the rigid-body node.
#include "eqngen/writepolympc.hpp"

#include <cmath>

#include "common/fortran_format.hpp"
#include "eqngen/eqncards.hpp"
#include "eqngen/polycards.hpp"
#include "eqngen/polyeqnslot.hpp"
#include "eqngen/polyresidual.hpp"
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
        if (ctx.outopts.diagprt > 0 && ps.polytype >= 10 && ps.polytype <= 29) {
            reportlines(ctx, {"", "  Polynomial order of Spoints", "     K    N    M  TERM  ZRN    Spoint"});
            for (std::size_t j = 0; j < map.size(); ++j) {
                const TermRow& row = ps.terms->rows[static_cast<std::size_t>((map[j] + 1) / 2 - 1)];
                reportlines(ctx, {" " + fmt_i(row.k, 5) + fmt_i(row.n, 5) + fmt_i(row.m, 5) +
                                  (map[j] % 2 == 1 ? "   cos" : "   sin") + fmt_i(static_cast<std::int64_t>(j + 1), 5) +
                                  fmt_i(sp[j], 10)});
            }
        }
        for (std::int64_t id : sp) polyeqn_claimid(ctx, ids, id, "SPOINT", ps.sid);
        ctx.io.write(unit, "spoint  " + fmt_i(sp.front(), 8) + (sp.size() > 1 ? " thru   " + fmt_i(sp.back(), 8) : ""));

        const double nn = static_cast<double>(ps.n);
        spoint.assign(static_cast<std::size_t>(ps.ncol), 0);
        std::vector<EqnCoefTerm> terms;
        for (int c = 1; c <= ps.ncol; ++c) {
            std::size_t pos = map.size();
            for (std::size_t j = 0; j < map.size(); ++j)
                if (map[j] == c) pos = j;
            if (pos == map.size()) continue;
            terms.clear();
            std::array<double, 6> rb{};
            for (std::size_t g = 0; g < ps.n; ++g) {
                if (ps.w[g] == 0.0) continue;
                const double d = nn * ps.coefsens(c - 1, g);
                for (int m = 0; m < 3; ++m) {
                    const double a = d * ps.alongaxes(g, ps.dir[g], m);
                    if (std::abs(a) > kPolympc2Drop) terms.push_back({ps.gid[g], m + 1, a});
                }
                const std::array<double, 6> r = polyeqn_rigidrow(ps, g);
                for (std::size_t i = 0; i < 6; ++i) rb[i] -= d * r[i];
            }
            for (int i = 0; i < 6; ++i)
                if (std::abs(rb[static_cast<std::size_t>(i)]) > kPolympc2Drop)
                    terms.push_back({ps.rbnode, i + 1, rb[static_cast<std::size_t>(i)]});
            if (terms.empty()) terms.push_back({ps.firstgrid, 3, 0.0});
            spoint[static_cast<std::size_t>(c - 1)] = sp[pos];
            polympc_comment(ctx, ps, c);
            writepolympccard(ctx, unit, e.polmpc, {sp[pos], 0, -nn * ps.lambda}, terms);
        }
        ctx.io.write(unit, "$ End Polynomial MPC");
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
