// Polynomial coefficient equations, NOCORR form: coefficient c is N·Σg S(c, g)·(vg·ug − rg·U)
// over N·λ, with S the fitter's map of the measured displacement, vg the measured
// direction along the grid's own axes and U the motion of the rigid-body node.
#include "eqngen/writepolympc.hpp"

#include <algorithm>
#include <cmath>

#include "common/fortran_format.hpp"
#include "eqngen/cardblock.hpp"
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

// Fit columns whose map values are gathered in one pass over the map.
constexpr std::size_t kPolympc2RowBlock = 8;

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

        const double nn = static_cast<double>(ps.n);
        spoint.assign(static_cast<std::size_t>(ps.ncol), 0);
        const std::vector<PolyMpcColumn> cols = polympc_columns(ps, map);
        CardBlock out(ctx.io, unit);
        // room for every term an equation can have
        std::vector<EqnCoefTerm> terms(3 * ps.n + 6);
        std::size_t nt = 0;
        std::vector<int> block;
        std::vector<double> rows;
        for (std::size_t b0 = 0; b0 < cols.size(); b0 += kPolympc2RowBlock) {
            const std::size_t nb = std::min(kPolympc2RowBlock, cols.size() - b0);
            block.clear();
            for (std::size_t b = 0; b < nb; ++b) block.push_back(cols[b0 + b].column - 1);
            polyeqn_sensrows(ps, block, rows);
            for (std::size_t b = 0; b < nb; ++b) {
                const int c = cols[b0 + b].column;
                const std::size_t pos = cols[b0 + b].pos;
                const double* row = rows.data() + b * ps.n;
                nt = 0;
                std::array<double, 6> rb{};
                for (std::size_t g = 0; g < ps.n; ++g) {
                    if (ps.w[g] == 0.0) continue;
                    const double d = nn * row[g];
                    for (int m = 0; m < 3; ++m) {
                        const double a = d * ps.diraxes[g][static_cast<std::size_t>(m)];
                        if (std::abs(a) > kPolympc2Drop) terms[nt++] = {ps.gid[g], m + 1, a};
                    }
                    const std::array<double, 6>& r = ps.rigid[g];
                    for (std::size_t i = 0; i < 6; ++i) rb[i] -= d * r[i];
                }
                for (int i = 0; i < 6; ++i)
                    if (std::abs(rb[static_cast<std::size_t>(i)]) > kPolympc2Drop)
                        terms[nt++] = {ps.rbnode, i + 1, rb[static_cast<std::size_t>(i)]};
                if (nt == 0) terms[nt++] = {ps.firstgrid, 3, 0.0};
                spoint[static_cast<std::size_t>(c - 1)] = sp[pos];
                polympc_comment(out, ps, c);
                appendmpccard(out, e.polmpc, {sp[pos], 0, -nn * ps.lambda}, std::span<const EqnCoefTerm>(terms.data(), nt));
                out.full();
            }
        }
        out.flush();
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
