// The slot record of the polynomial equation writers.
#include "eqngen/polyeqnslot.hpp"

#include <cmath>

#include "poly/fitsensitivity.hpp"
#include "records/polytype.hpp"
#include "rigidbody/fitdirection.hpp"
#include "run/runcontext.hpp"
#include "run/transforms.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// These types carry two real fit columns per term, cosine then sine. The three class tests drive
// both polyeqn_positions and polyeqn_posword, so a type moved between them changes the numbering
// of the scalar points and the printed words together.
bool polyeqnslot_cossin(int t) { return iszernike(t) || isflg(t); }
bool polyeqnslot_asphere(int t) { return isasphere(t); }
bool polyeqnslot_xy(int t) { return isxyfamily(t) || islegcheb(t) || isgrleg(t); }

}  // namespace

// Reads the fitter's map, stored as nzc values per displacement component and three components per
// entry. With nzc = 4, column c = 1 of entry g = 2 has its z value at 1 + 4 * (3 * 2 + 2) = 33.
// The pointer sens must be set first; polyeqnslot leaves it null.
double PolyEqnSlot::coefsens(int c, std::size_t g) const
{
    const FitSensitivity& s = *sens;
    const auto nz = static_cast<std::size_t>(s.nzc);
    const auto cc = static_cast<std::size_t>(c);
    if (radial) {
        // the map's radial columns hold -cos and -sin of the entry's angle: their
        // projection on the measured direction (-cos, -sin, 0) is the scalar map
        return s.coefsens[cc + nz * (3 * g)] * dir[g][0] + s.coefsens[cc + nz * (3 * g + 1)] * dir[g][1];
    }
    return s.coefsens[cc + nz * (3 * g + 2)];
}

double PolyEqnSlot::basis(int c, std::size_t g) const
{
    return sens->basismat[static_cast<std::size_t>(c) + static_cast<std::size_t>(sens->nzc) * g];
}

// Dot product of d with row m of the entry's axes. It gives 0 for an entry whose axes were left at
// zero.
double PolyEqnSlot::alongaxes(std::size_t g, const std::array<double, 3>& d, int m) const
{
    const std::array<double, 9>& a = axes[g];
    const auto k = static_cast<std::size_t>(3 * m);
    return a[k] * d[0] + a[k + 1] * d[1] + a[k + 2] * d[2];
}

// Row of d and r x d. At (2, 1, 0) with d = (0, 0, 1) the full row is 0, 0, 1, 1, -2, 0: a turn
// about x raises the point by y, a turn about y lowers it by x.
std::array<double, 6> polyeqn_rigidrow(const PolyEqnSlot& ps, std::size_t g)
{
    std::array<double, 6> r{};
    const std::array<double, 3>& d = ps.dir[g];
    if (ps.subt == kRbsubDec) {
        // In SAG along the sag axis the row stays zero, as Tx and Ty do not count there as part of
        // the measured displacement.
        if (ps.norm || ps.radial) r[0] = d[0], r[1] = d[1];
        return r;
    }
    if (ps.subt != kRbsubAll && ps.subt != kRbsubBfp) return r;
    const double x = ps.x[g], y = ps.y[g], z = ps.z[g];
    r = {d[0], d[1], d[2], y * d[2] - z * d[1], z * d[0] - x * d[2], x * d[1] - y * d[0]};
    return r;
}

std::string polyeqn_decremoved(const PolyEqnSlot& ps, bool corrsag)
{
    if (corrsag) return "Tx, Tz and Rz";
    if (ps.norm || ps.radial) return "Tx and Ty";
    return "nothing";
}

// Fills geometry, weights and directions only; the caller still sets polytype, poly, nterm, ncol,
// terms and sens. The slot keeps a pointer to g, so g must outlive it.
PolyEqnSlot polyeqnslot(RunContext& ctx, const GridArrays& g, int slot, std::size_t first, std::size_t n,
                        const std::array<double, 3>& fitaxis, std::int64_t rbnode)
{
    PolyEqnSlot ps;
    const auto us = static_cast<std::size_t>(slot);
    ps.slot = slot;
    ps.sid = ctx.surftab.id[us];
    ps.vcid = ctx.surftab.vcid[us];
    ps.subt = ctx.fitopts.rbsub[us];
    ps.norm = ctx.runcontrol.dispcomp == DispComp::Norm;
    const int geom = ctx.surftab.geomtype[us];
    ps.radial = !ps.norm && isgrazing(geom);
    // The residual equations divide by lambda, so a missing wavelength becomes 1 and leaves
    // displacements unscaled.
    ps.lambda = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    ps.rmax = ctx.fitopts.normrad[us] != 0.0 ? ctx.fitopts.normrad[us] : 1.0;
    ps.maxn = ctx.fitopts.maxn[us];
    ps.maxm = ctx.fitopts.maxm[us];
    ps.rbnode = rbnode;
    ps.firstgrid = g.ngt > 0 ? g.gridtab[0][1] : 0;
    ps.first = first, ps.n = n;
    ps.grids = &g;
    ps.gid.resize(n), ps.x.resize(n), ps.y.resize(n), ps.z.resize(n), ps.w.resize(n);
    ps.dir.resize(n), ps.axes.assign(n, {});
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) sum += g.gridwt[first + i][0];
    const bool nasvec = ctx.runcontrol.feaprog != FeaProg::Ansys;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t e = first + i;
        ps.gid[i] = g.gridtab[e][1];
        ps.x[i] = g.gridxyz[e][kNodeX], ps.y[i] = g.gridxyz[e][kNodeY], ps.z[i] = g.gridxyz[e][kNodeZ];
        // Weights 1 and 3 become 0.25 and 0.75. A zero sum would divide by zero, so the entries
        // then share the weight equally.
        ps.w[i] = sum != 0.0 ? g.gridwt[e][0] / sum : 1.0 / static_cast<double>(n);
        ps.dir[i] = statsdirection(ps.norm ? DispComp::Norm : DispComp::Sag, ps.radial ? geom : 0, g.gridnorm[e], g.gridxyz[e][kNodeTheta], fitaxis);
        if (g.gridwt[e][0] == 0.0 || !nasvec) continue;
        // the axes of the grid's displacement system at the grid, along the VCID
        const int cd = g.gridtab[e][3];
        const Vec3 xq{ps.x[i], ps.y[i], ps.z[i]};
        for (int m = 0; m < 3; ++m) {
            // A unit vector along axis m goes through the transformation, and its translations
            // become entries 3m to 3m+2 of the axes.
            Vec6 v{}, out{}, loc{};
            v[static_cast<std::size_t>(m)] = 1.0;
            transvec(ctx, ps.vcid, ps.vcid, xq, cd, v, out, loc);
            for (int c = 0; c < 3; ++c) ps.axes[i][static_cast<std::size_t>(3 * m + c)] = out[static_cast<std::size_t>(c)];
        }
    }
    // what every fit column's equation takes of a grid, found once per grid
    ps.diraxes.resize(n), ps.rigid.resize(n);
    // A loop of its own, because the one above leaves an entry early when it needs no axes, while
    // the rigid row is wanted for every entry. It must come after the axes are filled, since
    // alongaxes reads them.
    for (std::size_t i = 0; i < n; ++i) {
        for (int m = 0; m < 3; ++m) ps.diraxes[i][static_cast<std::size_t>(m)] = ps.alongaxes(i, ps.dir[i], m);
        ps.rigid[i] = polyeqn_rigidrow(ps, i);
    }
    return ps;
}

void polyeqn_sensrows(const PolyEqnSlot& ps, std::span<const int> cols, std::vector<double>& rows)
{
    const std::size_t n = ps.n, nb = cols.size();
    rows.resize(nb * n);
    for (std::size_t g = 0; g < n; ++g)
        for (std::size_t b = 0; b < nb; ++b) rows[b * n + g] = ps.coefsens(cols[b], g);
}

// Terms l own columns 2l-1 and 2l. With three terms of m = 0, 1, 0 a cosine-and-sine type gives 1,
// 3, 4, 5: the sine column of an m = 0 term is dropped. The asphere and XY types give 1, 3, 5, and
// a type in no class keeps every column up to ncol.
std::vector<int> polyeqn_positions(const PolyEqnSlot& ps, bool zernonly)
{
    std::vector<int> map;
    const int t = ps.polytype;
    const bool cossin = zernonly ? iszernike(t) : polyeqnslot_cossin(t);
    const bool single = !zernonly && (polyeqnslot_asphere(t) || polyeqnslot_xy(t));
    if (!cossin && !single) {
        for (int c = 1; c <= ps.ncol; ++c) map.push_back(c);
        return map;
    }
    for (int l = 1; l <= ps.nterm; ++l) {
        map.push_back(2 * l - 1);
        if (cossin && ps.terms->rows[static_cast<std::size_t>(l - 1)].m != 0) map.push_back(2 * l);
    }
    return map;
}

// The column is 1-based, so column 3 is a cosine and column 4 a sine.
const char* polyeqn_posword(int t, bool zernonly, int column)
{
    const bool cossin = zernonly ? iszernike(t) : polyeqnslot_cossin(t);
    if (cossin) return column % 2 == 1 ? "cos" : "sin";
    if (zernonly) return "";
    if (polyeqnslot_asphere(t)) return "R^N";
    if (polyeqnslot_xy(t)) return "X^N Y^M";
    return "";
}

// The -1 is a flag that callers must test before they multiply with the result.
std::int64_t polyeqn_pow10(int d)
{
    if (d < 0 || d > 9) return -1;
    std::int64_t p = 1;
    for (int i = 0; i < d; ++i) p *= 10;
    return p;
}

}  // namespace marvex
