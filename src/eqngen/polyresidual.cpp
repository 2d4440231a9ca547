// Residual equations and design responses of one slot.
#include "eqngen/polyresidual.hpp"

#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "eqngen/cardblock.hpp"
#include "eqngen/polycards.hpp"
#include "eqngen/polyeqnslot.hpp"
#include "model/slotshape.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "shapes/gsurf.hpp"

namespace marvex {

namespace {

// The largest number of eight digits, the width of a small-field id. Ids are held in 64 bits, so a
// sum beyond the limit can be compared with it before it is written.
constexpr std::int64_t kPolyResMaxId = 99999999;

[[noreturn]] void polyresidual_idstop(RunContext& ctx, const std::string& what, int sid)
{
    stoprun(ctx, {" **Error: " + what + " of surface SID=" + fmt_i(sid, 0),
                  "   Change the numbering fields of EQNPOL and EQNRES (start id, digits, grid# increment)"});
}

}  // namespace

// The range test comes first, then the model's grids, then the generated ids. The last test
// inserts as it looks, so an accepted id is taken from then on and claiming it twice stops the
// run.
void polyeqn_claimid(RunContext& ctx, PolyEqnIds& ids, std::int64_t id, const char* what, int sid)
{
    if (id < 1 || id > kPolyResMaxId)
        polyresidual_idstop(ctx, std::string(what) + " id " + fmt_i(id, 0) + " is outside 1..99999999", sid);
    if (ids.modelgrids.count(id) != 0)
        polyresidual_idstop(ctx, std::string(what) + " id " + fmt_i(id, 0) + " repeats a grid id of the model", sid);
    if (!ids.generated.insert(id).second)
        polyresidual_idstop(ctx, std::string(what) + " id " + fmt_i(id, 0) + " repeats a generated id", sid);
}

// Writes the dummy grids first and gathers their ids and weights in plan, then one MPC per dummy
// grid, then the responses that refer to them.
void writepolyresidual(RunContext& ctx, const PolyEqnSlot& ps, const std::vector<std::int64_t>& spoint,
                       const PolyResidualForm& form, PolyEqnIds& ids)
{
    const int unit = ctx.units.eqnbdf;
    const EqnOpt& e = ctx.eqnopt;
    const double lam = ps.lambda;
    ctx.io.write(unit, "$");
    ctx.io.write(unit, "$ MPC for displacement minus Polynomial Coef");
    ctx.io.write(unit, "$ Dummy surface grids, grid# increment =" + fmt_i(e.gridinc, 8));

    PolyRespPlan plan;
    plan.type = e.resresp;
    plan.digits = e.resndig;
    plan.weightw = form.weightw, plan.weightd = form.weightd;
    for (std::size_t g = 0; g < ps.n; ++g) {
        // The MPC loop below repeats this same test. Both must skip the same entries, or
        // plan.ids[k] would tie a grid to another grid's dummy.
        if (ps.w[g] == 0.0) continue;
        const std::int64_t id = ps.gid[g] + e.gridinc;
        polyeqn_claimid(ctx, ids, id, "dummy GRID", ps.sid);
        plan.ids.push_back(id), plan.weights.push_back(ps.w[g]);
        ctx.io.write(unit, polydummygrid(ctx, id, ps.vcid, ps.x[g], ps.y[g], ps.z[g]));
    }
    ctx.io.write(unit, "$ MPCs for dummy surface grids");
    ctx.io.write(unit, "$--1---><-----2or6-----><-----3or7-----><-----4or8-----><-----5or9----->");

    const bool slopes = form.sagslopes && !ps.norm && !ps.radial;
    const SurfShape shape = slopes ? slotshape(ctx, ps.slot) : SurfShape{};
    // room for every term an equation can have
    std::vector<EqnCoefTerm> terms(3 + spoint.size() + 6);
    std::size_t nt = 0;
    CardBlock out(ctx.io, unit);
    std::size_t k = 0;
    for (std::size_t g = 0; g < ps.n; ++g) {
        if (ps.w[g] == 0.0) continue;
        nt = 0;
        std::array<double, 6> rb{};
        std::array<double, 3> da = ps.diraxes[g];
        if (slopes) {
            ShapeDerivs sd;
            gsurf(shape, ps.x[g], ps.y[g], sd);
            const double x = ps.x[g], y = ps.y[g], z = ps.z[g];
            // The direction here is the unnormalised surface normal from the slopes at the grid,
            // so the stored diraxes do not apply and the components are projected again.
            const std::array<double, 3> d = {-sd.zx, -sd.zy, 1.0};
            for (int m = 0; m < 3; ++m) da[static_cast<std::size_t>(m)] = ps.alongaxes(g, d, m);
            // This is the negated row of d and r x d without the parts that come from d's z
            // component of 1. ALL and BFP add those parts on the next line: -1 for Tz, -y for Rx
            // and +x for Ry.
            rb = {sd.zx, sd.zy, 0.0, -z * sd.zy, z * sd.zx, x * sd.zy - y * sd.zx};
            if (ps.subt == kRbsubAll || ps.subt == kRbsubBfp) rb[2] = -1.0, rb[3] -= y, rb[4] += x;
        } else {
            const std::array<double, 6>& r = ps.rigid[g];
            // The rigid-body part is subtracted from the displacement, hence the sign change.
            for (std::size_t i = 0; i < 6; ++i) rb[i] = -r[i];
        }
        for (int m = 0; m < 3; ++m) {
            const double v = da[static_cast<std::size_t>(m)] / lam;
            if (std::abs(v) > form.thresh) terms[nt++] = {ps.gid[g], m + 1, v};
        }
        for (std::size_t c = 0; c < spoint.size(); ++c) {
            // A fit column without a scalar point has no unknown to refer to and adds no term.
            if (spoint[c] == 0) continue;
            const double p = ps.basis(static_cast<int>(c), g);
            if (std::abs(p) >= form.thresh) terms[nt++] = {spoint[c], 0, -p};
        }
        for (int i = 0; i < 6; ++i) {
            const double v = rb[static_cast<std::size_t>(i)] / lam;
            if (std::abs(v) > form.thresh) terms[nt++] = {ps.rbnode, i + 1, v};
        }
        // When every term falls below the threshold, a zero coefficient on the first grid still
        // gives the card an independent term, and the dummy grid's component 3 is then held at 0.
        if (nt == 0) terms[nt++] = {ps.firstgrid, 3, 0.0};
        // With -1 on the dummy grid, its component 3 equals the sum of the terms: displacement
        // less polynomials less rigid-body part.
        appendmpccard(out, e.resmpc, {plan.ids[k++], 3, -1.0}, std::span<const EqnCoefTerm>(terms.data(), nt));
        out.full();
    }
    // The lines below go straight to the channel, so the cards still in the block must be written
    // first to keep the file in order.
    out.flush();

    ctx.io.write(unit, "$ DRESP1 for dummy grids");
    ctx.io.write(unit, "$--1---><--2---><--3---><--4---><--5---><--6---><--7---><--8---><--9--->");
    for (std::int64_t id : plan.ids) {
        // Responses have a set of their own, because a DRESP1 takes the id of its dummy grid,
        // which is already in the generated ids.
        if (!ids.resp.insert(id).second) polyresidual_idstop(ctx, "DRESP1 id " + fmt_i(id, 0) + " repeats a response id", ps.sid);
        ctx.io.write(unit, polydresp1(id));
    }
    if (plan.ids.empty()) {
        writewarn(ctx, {"", "  **Warning: surface SID=" + fmt_i(ps.sid, 0) + " has no weighted grid:",
                        "    no RMS or peak-to-valley responses are written for it"});
    } else {
        // response ids: base + slot offset, sub-offsets 10^(t-1) x (1, 3, 6)
        const std::int64_t pb = polyeqn_pow10(e.ressdig + e.resndig), pt = polyeqn_pow10(e.resndig);
        const std::string why = polyrespcheck(plan);
        if (!why.empty()) {
            // Tries wider term digits one at a time, so that the message can name the first width
            // that passes.
            int need = e.resndig + 1;
            for (PolyRespPlan wider = plan; need <= 9; ++need) {
                wider.digits = need;
                if (polyrespcheck(wider).empty()) break;
            }
            stoprun(ctx, {" **Error: the residual responses of surface SID=" + fmt_i(ps.sid, 0) + " do not fit " +
                              fmt_i(e.resndig, 0) + " term digits: " + why,
                          "   Set the term digits of EQNRES (or NUMPDIG of EQNPOL) to " + fmt_i(need, 0) + " or more"});
        }
        // The division tests the start id before the product is formed. With pb = 100000 the
        // largest start accepted is 999.
        if (pb < 0 || pt < 0 || e.resstart > kPolyResMaxId / std::max<std::int64_t>(pb, 1))
            polyresidual_idstop(ctx, "response base id", ps.sid);
        // With start 9, two slot digits and three term digits, slot 4 gets 9 * 100000 + 4 * 1000 =
        // 904000.
        plan.base = e.resstart * pb + static_cast<std::int64_t>(ps.slot) * pt;
        // All ids are claimed before the first response card is written, so a clash stops the run
        // ahead of them.
        for (std::int64_t id : polyrespids(plan)) {
            if (id < 1 || id > kPolyResMaxId) polyresidual_idstop(ctx, "DRESP2 id " + fmt_i(id, 0) + " is outside 1..99999999", ps.sid);
            if (!ids.resp.insert(id).second) polyresidual_idstop(ctx, "DRESP2 id " + fmt_i(id, 0) + " repeats a response id", ps.sid);
        }
        writepolyresponses(ctx, unit, plan);
    }
    ctx.io.write(unit, "$");
    ctx.io.write(unit, "$ End of MPCs and DRESPs for Poly Coef");
}

}  // namespace marvex
