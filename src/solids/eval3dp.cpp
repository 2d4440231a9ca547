// Lens temperatures of the two-surface method and the on-axis path difference (see
// eval3dp.hpp).
#include "solids/eval3dp.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "cases/resultsarray.hpp"
#include "run/runcontext.hpp"
#include "run/transforms.hpp"
#include "solids/opticmat.hpp"
#include "solids/solidfit.hpp"
#include "solids/tables.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// `entry` is the 1-based grid row. The temperature is the value at offset 3 of that row, the same
// place `temperatureview` asks for when the polynomials are fitted.
double eval3dp_nodetemp(RunContext& ctx, const ResultsArray& ra, int lcase, std::int32_t entry)
{
    return ra.get(ra.row(ctx, RowGroup::DistFirst, lcase, entry, 0) + 3);
}

void eval3dp_buildnodes(RunContext& ctx, LensTempField& f)
{
    // Set before the scan, so a lens without grids is searched for once. Later calls see the empty
    // node list and return without scanning the grid table again.
    f.nodesready = true;
    const GridArrays& g = *f.mesh->grids;
    const auto ngt = static_cast<std::size_t>(std::max<std::int64_t>(g.ngt, 0));
    for (std::size_t k = 0; k < ngt; ++k) {
        // Lens grids carry the negative lens number as owner: those of lens 3 are the rows with
        // -3.
        if (g.gridtab[k][0] != -f.lens) continue;
        LensNode n;
        n.owner = g.gridtab[k][0];
        n.gid = g.gridtab[k][1];
        for (std::size_t a = 0; a < 3; ++a) {
            n.cell[a] = k < g.gridcell.size() ? g.gridcell[k][a] : 0;
            n.xyz[a] = g.gridxyz[k][a];
        }
        f.nodes.push_back(n);
        // `noderow` grows in step with `nodes` and turns a node's place in the search list back
        // into its 1-based results row. The two must keep the same order.
        f.noderow.push_back(static_cast<std::int32_t>(k) + 1);
    }
    if (!f.nodes.empty()) f.index = buildlensindex(f.nodes);
    // The corrected count is written back to the run's parameters, not just to this field: 0 or 9
    // becomes 8 for later readers too.
    if (ctx.paramcopy.nclos3d < 1 || ctx.paramcopy.nclos3d > 8) ctx.paramcopy.nclos3d = 8;
    f.settings.nclos3d = ctx.paramcopy.nclos3d;
    f.settings.nctype = static_cast<NearWeight>(ctx.iparam[kParamNctype]);
    f.settings.igncell = ctx.iparam[kParamIgncell];
    f.settings.ncell = {ctx.cellgrid.nx, ctx.cellgrid.ny, ctx.cellgrid.nz};
    f.settings.diagprt = ctx.outopts.diagprt;
}

}  // namespace

bool lenstemp(RunContext& ctx, LensTempField& f, const Vec3& p, int lcase, int label, bool closest, double& T, Vec3* grad)
{
    // Both outputs are cleared first because the element and closest-node branches add into them.
    // The closest-node branch sets no gradient, so there `grad` stays zero although the call
    // succeeds.
    T = 0.0;
    if (grad) *grad = {0.0, 0.0, 0.0};
    if (f.source == TempSource::Poly3d) {
        Vec3 q = p, nat{};
        if (f.fcid != f.vcid) transpt(ctx, f.fcid, f.vcid, p, q, nat);
        Vec3 gq{};
        phasesum(*f.poly, lcase, q, T, gq, f.work);
        if (grad) {
            *grad = gq;
            // The temperature is a scalar and needs no turning, but the gradient was taken along
            // the fit frame's axes and has to be expressed in the lens frame before a ray can use
            // it.
            if (f.fcid != f.vcid) {
                Vec6 v{gq[0], gq[1], gq[2], 0.0, 0.0, 0.0}, out{}, loc{};
                transvec(ctx, f.vcid, f.fcid, q, f.fcid, v, out, loc);
                *grad = {out[0], out[1], out[2]};
            }
        }
        return true;
    }
    // Without a temperature source the point counts as placed at temperature 0.
    if (f.source != TempSource::Elem) return true;
    const ResultsArray& ra = *f.results;
    if (!f.nodelens) {
        LocResult lr;
        locsolid(ctx, *f.search, *f.mesh, label, p, lr);
        if (lr.status == 0) {
            const bool hex = cornerfolded(lr.kind);
            double t[kSolidMaxNodes] = {};
            const int nl = hex ? 20 : kSolidMaxNodes;
            // For a folded hex only the eight corner temperatures are read; its twelve edge values
            // are made below.
            for (int k = 0; k < (hex ? 8 : nl); ++k) {
                const std::int32_t e = lr.nodes[static_cast<std::size_t>(k)];
                t[k] = e > 0 ? eval3dp_nodetemp(ctx, ra, lcase, e) : 0.0;
            }
            // Each edge value is the mean of its two corners, so corners at 20 and 30 give 25.
            // `kHexEdges` numbers corners from 1, hence the -1.
            if (hex)
                for (int k = 0; k < 12; ++k) t[8 + k] = (t[kHexEdges[k][0] - 1] + t[kHexEdges[k][1] - 1]) / 2.0;
            for (int k = 0; k < nl; ++k) {
                // Empty node slots are skipped for the other element kinds. A hex must not skip
                // them, since its places 8 to 19 hold the averaged temperatures whatever the node
                // list says.
                if (!hex && lr.nodes[static_cast<std::size_t>(k)] == 0) continue;
                const auto kk = static_cast<std::size_t>(k);
                T += lr.w[kk] * t[k];
                if (grad)
                    for (std::size_t a = 0; a < 3; ++a) (*grad)[a] += lr.grad[a][kk] * t[k];
            }
            return true;
        }
    }
    if (!closest) return false;
    if (!f.nodesready) eval3dp_buildnodes(ctx, f);
    if (f.nodes.empty()) return false;
    const GridArrays& g = *f.mesh->grids;
    const auto sl = static_cast<std::size_t>(f.lens);
    LensBox box;
    box.min = g.lensboxmin[sl];
    box.max = g.lensboxmax[sl];
    Closest3dResult r;
    closest3d(ctx, f.index, box, f.lens, label, {p[0], p[1], p[2]}, f.settings, r);
    if (r.fail != 0 || r.count == 0) return false;
    for (int i = 0; i < r.count; ++i) {
        const int pos = r.nodes[static_cast<std::size_t>(i)];
        // Positions returned by the search count from 1 and 0 marks an empty slot, so `noderow` is
        // read at `pos - 1`.
        if (pos == 0) continue;
        T += r.weights[static_cast<std::size_t>(i)] * eval3dp_nodetemp(ctx, ra, lcase, f.noderow[static_cast<std::size_t>(pos - 1)]);
    }
    return true;
}

LensDnColumn lensdncolumn(const LensMaterialTables& tabs, int lens, int wave)
{
    LensDnColumn c;
    const auto nt = static_cast<std::size_t>(std::max(tabs.ntemp, 0));
    c.t.resize(nt);
    c.dn.resize(nt);
    for (std::size_t k = 0; k < nt; ++k) {
        c.t[k] = tabs.tab(lens, static_cast<int>(k) + 1, 0);
        // Column 0 of the table is the temperature and column `wave` the index change. A
        // wavelength outside the table gives zeros, and so no path difference.
        c.dn[k] = wave >= 1 && wave <= tabs.nwl ? tabs.tab(lens, static_cast<int>(k) + 1, wave) : 0.0;
    }
    return c;
}

double lensnetchange(const LensDnColumn& col, double t, double& slope)
{
    int below = 0, above = 0;
    return tabinterpu(col.t, col.dn, t, slope, below, above);
}

void eval3dp(RunContext& ctx, LensTempField& f, int lcase, const Vec3& h, double& opd, const LensMaterialTables& tabs,
             long& unplaced, int wave)
{
    const int n = ctx.lenstab.nstep[static_cast<std::size_t>(f.lens)];
    const double len = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    // A wavelength of 0 is replaced by 1, which avoids the division by zero and leaves the sum in
    // length units.
    const double wl = ctx.solreals.wavelength != 0.0 ? ctx.solreals.wavelength : 1.0;
    const LensDnColumn col = lensdncolumn(tabs, f.lens, wave);
    for (int i = 1; i <= n; ++i) {
        // Samples sit at step midpoints: four steps are sampled at 0.5, 1.5, 2.5 and 3.5 times
        // `h`.
        const double s = i - 0.5;
        const Vec3 p{s * h[0], s * h[1], s * h[2]};
        double T = 0.0;
        if (!lenstemp(ctx, f, p, lcase, i, true, T, nullptr)) {
            ++unplaced;
            continue;
        }
        double slope = 0.0;
        // The sum adds to what the caller passed in. An index change of 2e-5 over a step of 0.5 at
        // wavelength 5e-4 adds 0.02 waves.
        opd += lensnetchange(col, T, slope) * len / wl;
    }
}

}  // namespace marvex
