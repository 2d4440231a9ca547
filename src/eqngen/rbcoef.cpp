// The rigid-body coefficient rows of one slot and their sliding correction.
#include "eqngen/rbcoef.hpp"

#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "common/linsolve.hpp"
#include "model/slotshape.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "shapes/gsurf.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Builds, for the grids of one surface slot, the 6 x 3n matrix A that gives the weighted
// least-squares rigid-body motion of grid displacements, and takes sliding along the surface out
// of coefficient rows. rbcoefslot gathers the grid data, rbcoefops turns it into operators, and
// the apply helpers multiply rows by them without forming a 3n x 3n matrix. Poly rows are
// corrected in place, after an optional removal of rigid-body parts; Rigid rows are taken from A
// and then corrected. Row matrices are column-major with three columns (x, y, z) per grid, but the
// 3 x 3 slide blocks are stored by rows.
constexpr double kRbcoefDegToRad = 0.017453292519943295;

// Row c (0..5) of the rigid-body basis B_k at (x, y, z), column cc (0..2: x, y, z).
inline double rbcoef_basis(int cc, int c, double x, double y, double z)
{
    if (c < 3) return cc == c ? 1.0 : 0.0;
    // rotation part: x row (0, z, -y), y row (-z, 0, x), z row (y, -x, 0)
    switch (cc * 3 + (c - 3)) {
    case 1: return z;
    case 2: return -y;
    case 3: return -z;
    case 5: return x;
    case 6: return y;
    case 7: return -x;
    default: return 0.0;
    }
}

// Whether the q x q normal matrix (leading dimension 6) leaves a component undetermined:
// a Cholesky factorisation of the matrix scaled to a unit diagonal meets a pivot below
// 1e-10 (grids on one line, two grids). The scaled solver takes such a matrix as solvable.
bool rbcoef_nearsingular(const std::array<double, 36>& a, int q)
{
    double sc[6];
    for (int i = 0; i < q; ++i) {
        const double d = a[static_cast<std::size_t>(i + 6 * i)];
        // Written as a negated test so that a NaN diagonal counts as singular too. Grids along the
        // x axis (y = z = 0) stop here when rotation about x is in the matrix, because its
        // diagonal, the sum of w (y^2 + z^2), is 0.
        if (!(d > 0.0)) return true;
        // Translation diagonals are sums of weights while rotation diagonals also carry length
        // squared; the scaling keeps the pivot limit independent of the length unit.
        sc[i] = 1.0 / std::sqrt(d);
    }
    double l[6][6] = {};
    for (int j = 0; j < q; ++j) {
        for (int i = j; i < q; ++i) {
            double v = a[static_cast<std::size_t>(i + 6 * j)] * sc[i] * sc[j];
            for (int k = 0; k < j; ++k) v -= l[i][k] * l[j][k];
            if (i == j) {
                // With a unit diagonal the pivot is the part of component j that the earlier
                // components do not already explain. For diagonals 4 and 9 with coupling 6, the
                // scaled coupling is 6/(2 x 3) = 1 and the second pivot is 1 - 1 = 0, so the pair
                // is reported as dependent.
                if (!(v > 1e-10)) return true;
                l[j][j] = std::sqrt(v);
            } else {
                l[i][j] = v / l[j][j];
            }
        }
    }
    return false;
}

// Writes one labelled row of a listing, six values to a line.
void rbcoef_listrow(RunContext& ctx, const char* label, int row, const double* v, std::size_t count, std::size_t stride)
{
    const int u = ctx.units.report;
    ctx.io.write(u, "  " + std::string(label) + "  row=" + fmt_i(row, 8));
    std::string line;
    for (std::size_t i = 0; i < count; ++i) {
        line += fmt_e(v[i * stride], 12, 4, 0, 1);
        // The second condition flushes a short last line: 9 values give one line of six and one of
        // three.
        if ((i + 1) % 6 == 0 || i + 1 == count) {
            ctx.io.write(u, line);
            line.clear();
        }
    }
}

void rbcoef_listings(RunContext& ctx, const RbCoefOps& op)
{
    if (!ctx.reportopen()) return;
    const std::size_t m = 3 * op.n;
    // C is stored by columns, so row i starts at offset i and steps by 6. The rows of A below are
    // read the same way.
    for (int i = 0; i < 6; ++i) rbcoef_listrow(ctx, "ai  ", i + 1, op.c.data() + i, 6, 6);
    std::vector<double> bt(m);
    for (int c = 0; c < 6; ++c) {
        for (std::size_t k = 0; k < op.n; ++k)
            for (int cc = 0; cc < 3; ++cc) bt[3 * k + static_cast<std::size_t>(cc)] = rbcoef_basis(cc, c, op.x[k], op.y[k], op.z[k]);
        rbcoef_listrow(ctx, "dd  ", c + 1, bt.data(), m, 1);
    }
    for (int c = 0; c < 6; ++c) rbcoef_listrow(ctx, "cc  ", c + 1, op.a.data() + c, m, 6);
    for (std::size_t i = 0; i < m; ++i) {
        // Row i of S has entries only within its own grid's block, so three values are listed. For
        // i = 4 that is grid 1, row 1, starting at 9 + 3 = 12.
        const std::size_t k = i / 3, a = i % 3;
        rbcoef_listrow(ctx, "ss  ", static_cast<int>(i + 1), op.s.data() + 9 * k + 3 * a, 3, 1);
    }
}

// Y·B for Y of r rows: r x 6, column-major (leading dimension r).
void rbcoef_timesb(const RbCoefOps& op, const double* y, int r, std::vector<double>& yb)
{
    const auto rr = static_cast<std::size_t>(r);
    yb.assign(6 * rr, 0.0);
    for (std::size_t k = 0; k < op.n; ++k) {
        const double x = op.x[k], yy = op.y[k], z = op.z[k];
        // Column 3k of Y, the x column of grid k; y and z follow at one leading dimension each.
        const double* c0 = y + (3 * k) * rr;
        const double* c1 = c0 + rr;
        const double* c2 = c1 + rr;
        for (std::size_t i = 0; i < rr; ++i) {
            const double ux = c0[i], uy = c1[i], uz = c2[i];
            yb[i] += ux;
            yb[rr + i] += uy;
            yb[2 * rr + i] += uz;
            // The products with the zeros and ones of the basis are written out by hand here and
            // again in rbcoef_applym. The signs must agree with rbcoef_basis, or A and Y·B would
            // describe different rotations.
            yb[3 * rr + i] += -z * uy + yy * uz;
            yb[4 * rr + i] += z * ux - x * uz;
            yb[5 * rr + i] += -yy * ux + x * uy;
        }
    }
}

// Z(:, j) = Y(:, j) − T(:, j) + G·A(:, j), G r x 6; T may be null (taken as 0).
void rbcoef_combine(const RbCoefOps& op, const double* y, const double* t, const std::vector<double>& g, int r, double* z)
{
    const auto rr = static_cast<std::size_t>(r);
    const std::size_t m = 3 * op.n;
    for (std::size_t j = 0; j < m; ++j) {
        const double* aj = op.a.data() + 6 * j;
        const double* yj = y + j * rr;
        const double* tj = t != nullptr ? t + j * rr : nullptr;
        double* zj = z + j * rr;
        for (std::size_t i = 0; i < rr; ++i) {
            // yj[i] is read before zj[i] is written and G is complete beforehand, so z may be the
            // same array as y.
            double s = yj[i] - (tj != nullptr ? tj[i] : 0.0);
            for (std::size_t c = 0; c < 6; ++c) s += g[c * rr + i] * aj[c];
            zj[i] = s;
        }
    }
}

}  // namespace

// Copies the slot's settings and its run of grids out of the model tables. `first` is a 1-based
// entry number and the grids must be contiguous; count sizes the arrays and must not be negative.
RbCoefSlot rbcoefslot(const RunContext& ctx, const GridArrays& g, int slot, std::int64_t first, std::int64_t count)
{
    RbCoefSlot in;
    const auto us = static_cast<std::size_t>(slot);
    in.slot = slot;
    in.sid = ctx.surftab.id[us];
    in.shape = slotshape(ctx, slot);
    in.nseg = ctx.runcontrol.nseg;
    in.symmtype = ctx.runcontrol.symmtype;
    in.axisym = ctx.runcontrol.axisym;
    in.subt = ctx.fitopts.rbsub[us];
    const auto n = static_cast<std::size_t>(count);
    in.x.resize(n), in.y.resize(n), in.z.resize(n), in.thetadeg.resize(n), in.w.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto e = static_cast<std::size_t>(first - 1) + i;
        in.x[i] = g.gridxyz[e][kNodeX], in.y[i] = g.gridxyz[e][kNodeY], in.z[i] = g.gridxyz[e][kNodeZ];
        in.thetadeg[i] = g.gridxyz[e][kNodeTheta];
        in.w[i] = g.gridwt[e][1];
    }
    return in;
}

std::array<bool, 6> rbcoefmask(int nseg, SymmType symmtype, int axisym)
{
    return sectordofs(nseg, symmtype, axisym != 0, AxiRow::Narrows);
}

RbCoefOps rbcoefops(const RbCoefSlot& in)
{
    RbCoefOps op;
    op.n = in.ngrids();
    op.mask = rbcoefmask(in.nseg, in.symmtype, in.axisym);
    op.x = in.x, op.y = in.y, op.z = in.z;
    const std::size_t m = 3 * op.n;

    // Normal matrix N = Σ w_k B_kᵀ B_k.
    std::array<double, 36> nm{};
    for (std::size_t k = 0; k < op.n; ++k) {
        const double w = in.w[k];
        // A grid of weight 0 has no say in the fitted motion and its columns of A stay 0, but it
        // still gets a slide block below.
        if (w == 0.0) continue;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                double s = 0.0;
                for (int cc = 0; cc < 3; ++cc) s += rbcoef_basis(cc, i, in.x[k], in.y[k], in.z[k]) * rbcoef_basis(cc, j, in.x[k], in.y[k], in.z[k]);
                nm[static_cast<std::size_t>(i + 6 * j)] += w * s;
            }
    }
    // Masked inverse through the engine's scaled solver.
    int on[6];
    int q = 0;
    // Packs the permitted components to the front. With only components 2 and 5 on, on = {2, 5}
    // and q = 2, so sub(0, 1) takes N(2, 5), and the inverse is later put back at C(2, 5).
    for (int c = 0; c < 6; ++c)
        if (op.mask[static_cast<std::size_t>(c)]) on[q++] = c;
    if (q > 0) {
        std::array<double, 36> sub{}, rhs{};
        for (int i = 0; i < q; ++i) {
            for (int j = 0; j < q; ++j) sub[static_cast<std::size_t>(i + 6 * j)] = nm[static_cast<std::size_t>(on[i] + 6 * on[j])];
            rhs[static_cast<std::size_t>(i + 6 * i)] = 1.0;
        }
        // The pivot test needs the matrix as gathered, so it runs before the solver is handed sub.
        const bool weak = rbcoef_nearsingular(sub, q);
        int ierr = 0;
        int indx[6];
        double vv[6];
        solvescaled(sub.data(), q, 6, rhs.data(), q, 6, ierr, indx, vv);
        // A singular system does not stop the work: the flag travels with the operators and the
        // callers pass it on as their return value.
        op.singular = ierr != 0 || weak;
        for (int i = 0; i < q; ++i)
            for (int j = 0; j < q; ++j) op.c[static_cast<std::size_t>(on[i] + 6 * on[j])] = rhs[static_cast<std::size_t>(i + 6 * j)];
    }
    // A(:, j) = w_j · C · Bᵀ(:, j).
    op.a.assign(6 * m, 0.0);
    for (std::size_t k = 0; k < op.n; ++k) {
        const double w = in.w[k];
        if (w == 0.0) continue;
        for (int cc = 0; cc < 3; ++cc) {
            double bt[6];
            for (int c = 0; c < 6; ++c) bt[c] = rbcoef_basis(cc, c, in.x[k], in.y[k], in.z[k]);
            // Column 3k + cc of A. A times a displacement vector gives the six motion components
            // that fit it best under the grid weights.
            double* aj = op.a.data() + 6 * (3 * k + static_cast<std::size_t>(cc));
            for (int i = 0; i < 6; ++i) {
                double s = 0.0;
                for (int c = 0; c < 6; ++c) s += op.c[static_cast<std::size_t>(i + 6 * c)] * bt[c];
                aj[i] = w * s;
            }
        }
    }
    // Slide blocks from the surface's slopes at each grid.
    op.s.assign(9 * op.n, 0.0);
    const int type = in.shape.geomtype;
    for (std::size_t k = 0; k < op.n; ++k) {
        double* sk = op.s.data() + 9 * k;
        ShapeDerivs d;
        if (isgrazing(type)) {
            // Grazing shapes are evaluated at (z, theta) and the others at (x, y). The angle goes
            // to gsurf in degrees, while the cosine and sine below need radians.
            gsurf(in.shape, in.z[k], in.thetadeg[k], d);
            const double th = in.thetadeg[k] * kRbcoefDegToRad;
            // The third column of the block is the tangent (zr cos, zr sin, 1), so Y - T no longer
            // responds to sliding along it.
            sk[2] = d.zr * std::cos(th);
            sk[5] = d.zr * std::sin(th);
            sk[8] = 1.0;
        } else {
            gsurf(in.shape, in.x[k], in.y[k], d);
            sk[0] = 1.0;
            sk[4] = 1.0;
            // The first two columns are the tangents (1, 0, zx) and (0, 1, zy). For zx = 0.1, zy =
            // 0.2 and a grid's coefficients (2, 3, 5), T is (2.5, 4, 0) and Y - T is (-0.5, -1,
            // 5), which gives 0 along both tangents.
            sk[6] = d.zx;
            sk[7] = d.zy;
        }
    }
    return op;
}

// Applies one sliding correction to r rows. The term (T·B)·A gives back the rigid-body part lost
// with T, so where A·B is the identity the result has the same product with B as Y had.
void rbcoef_applym(const RbCoefOps& op, const double* y, int r, double* z)
{
    // Y·M = Y − T + (T·B)·A with T = Y·S. T is formed three columns (one grid) at a time,
    // once for T·B and once more for the result, so no r x m work array is needed.
    const auto rr = static_cast<std::size_t>(r);
    std::vector<double> t(3 * rr), tb(6 * rr, 0.0);
    auto gridcols = [&](std::size_t k) {
        const double* sk = op.s.data() + 9 * k;
        const double* y0 = y + (3 * k) * rr;
        for (std::size_t c = 0; c < 3; ++c) {
            double* tc = t.data() + c * rr;
            const double s0 = sk[c], s1 = sk[3 + c], s2 = sk[6 + c];
            for (std::size_t i = 0; i < rr; ++i) tc[i] = y0[i] * s0 + y0[rr + i] * s1 + y0[2 * rr + i] * s2;
        }
    };
    // T·B needs every grid, so this sum must be finished before any output column is written. That
    // also lets z be the same array as y.
    for (std::size_t k = 0; k < op.n; ++k) {
        gridcols(k);
        const double x = op.x[k], yy = op.y[k], zz = op.z[k];
        const double* c0 = t.data();
        const double* c1 = c0 + rr;
        const double* c2 = c1 + rr;
        for (std::size_t i = 0; i < rr; ++i) {
            const double ux = c0[i], uy = c1[i], uz = c2[i];
            tb[i] += ux;
            tb[rr + i] += uy;
            tb[2 * rr + i] += uz;
            tb[3 * rr + i] += -zz * uy + yy * uz;
            tb[4 * rr + i] += zz * ux - x * uz;
            tb[5 * rr + i] += -yy * ux + x * uy;
        }
    }
    for (std::size_t k = 0; k < op.n; ++k) {
        // T is formed again for this grid before its three columns are overwritten, which keeps
        // the in-place call correct.
        gridcols(k);
        for (std::size_t c = 0; c < 3; ++c) {
            const std::size_t j = 3 * k + c;
            const double* aj = op.a.data() + 6 * j;
            const double* yj = y + j * rr;
            const double* tj = t.data() + c * rr;
            double* zj = z + j * rr;
            for (std::size_t i = 0; i < rr; ++i) {
                double v = yj[i] - tj[i];
                for (std::size_t q = 0; q < 6; ++q) v += tb[q * rr + i] * aj[q];
                zj[i] = v;
            }
        }
    }
}

// Forms Y - Y·B·D·A, where D keeps the components flagged in d. What the rows see of those rigid
// motions is thereby taken out; the other components get a zero factor and stay.
void rbcoef_applyrd(const RbCoefOps& op, const std::array<bool, 6>& d, const double* y, int r, double* z)
{
    std::vector<double> yb;
    rbcoef_timesb(op, y, r, yb);
    const auto rr = static_cast<std::size_t>(r);
    for (std::size_t c = 0; c < 6; ++c)
        for (std::size_t i = 0; i < rr; ++i) yb[c * rr + i] = d[c] ? -yb[c * rr + i] : 0.0;
    rbcoef_combine(op, y, nullptr, yb, r, z);
}

RbRowCorrection rbrowcorrection(RunContext& ctx, const RbCoefSlot& in, EqnCorr form)
{
    RbRowCorrection rc;
    // One grid cannot fix the rotations, so nothing is built and the block widths are left alone.
    if (in.ngrids() == 1) return rc;
    // The block width of the working copy keeps its bookkeeping (0 stands for 300 columns);
    // the structured products need no blocks.
    if (form != EqnCorr::Corr2)
        for (int& b : ctx.paramcopy.eqnblk)
            if (b == 0) b = 300;
    // Any other subtraction code ends here without operators, but after the block widths have been
    // filled in.
    if (in.subt != kRbsubNone && in.subt != kRbsubDec && in.subt != kRbsubAll) return rc;
    rc.op = rbcoefops(in);
    if (form != EqnCorr::Corr2 && ctx.outopts.diagprt > kDiagHigh) rbcoef_listings(ctx, rc.op);
    rc.apply = true;
    // The rigid-body term added back by a pass can bring some sliding with it, which the second
    // pass reduces. Corr1 alone stops after one pass.
    rc.passes = form == EqnCorr::Corr1 ? 1 : 2;
    if (in.subt == kRbsubAll || in.subt == kRbsubDec) {
        const bool tz = rc.op.mask[2];
        rc.removal = true;
        // The flags follow the basis order: translations x, y, z, then rotations about x, y, z.
        // The second set removes x translation, z translation if the mask allows it, and rotation
        // about z.
        rc.d = in.subt == kRbsubAll ? std::array<bool, 6>{true, true, tz, true, true, true}
                            : std::array<bool, 6>{true, false, tz, false, false, true};
    }
    return rc;
}

void rbcorrectrows(const RbRowCorrection& rc, double* p, int nrow)
{
    if (!rc.apply) return;
    // Removal comes first. The sliding passes keep Y·B for the components A resolves, so what was
    // removed does not return.
    if (rc.removal) rbcoef_applyrd(rc.op, rc.d, p, nrow, p);
    for (int k = 0; k < rc.passes; ++k) rbcoef_applym(rc.op, p, nrow, p);
}

namespace {

// Shared body of both entry points. Poly reads rows from p and corrects them there, Rigid
// overwrites the first six rows of p, and other kinds leave p untouched. True means the normal
// matrix was singular, though the rows have still been written.
bool rbcoef_rows(RunContext& ctx, EqnCorr form, RbCoefRows rows, const RbCoefSlot& in, int nrow, double* p)
{
    if (in.ngrids() == 1) return false;
    if (rows == RbCoefRows::Poly) {
        const RbRowCorrection rc = rbrowcorrection(ctx, in, form);
        rbcorrectrows(rc, p, nrow);
        return rc.apply && rc.op.singular;
    }
    if (rows != RbCoefRows::Rigid) return false;
    const RbCoefOps op = rbcoefops(in);
    if (form != EqnCorr::Corr2 && ctx.outopts.diagprt > kDiagHigh) rbcoef_listings(ctx, op);
    const int passes = form == EqnCorr::Corr1 ? 1 : 2;
    const std::size_t m = 3 * op.n;
    // Rows of A into p (leading dimension nrow), then the correction.
    const auto nr = static_cast<std::size_t>(nrow);
    // rbcoef_applym uses its row count as the leading dimension too, so six rows cannot be
    // corrected inside a taller p. They are worked on packed and copied afterwards.
    std::vector<double> work(6 * m);
    for (std::size_t j = 0; j < m; ++j)
        for (std::size_t i = 0; i < 6; ++i) work[i + 6 * j] = op.a[i + 6 * j];
    for (int k = 0; k < passes; ++k) rbcoef_applym(op, work.data(), 6, work.data());
    for (std::size_t j = 0; j < m; ++j)
        for (std::size_t i = 0; i < 6; ++i) p[i + nr * j] = work[i + 6 * j];
    return op.singular;
}

}  // namespace

bool rbeqncoef(RunContext& ctx, RbCoefRows rows, const RbCoefSlot& in, int nrow, double* p)
{
    if (in.ngrids() == 1) return false;
    for (int& b : ctx.paramcopy.eqnblk)  // the bookkeeping of rbrowcorrection, for Rigid too
        if (b == 0) b = 300;
    // Every setting other than Corr1 is run as Corr, so this entry always fills the block widths
    // and can print listings.
    return rbcoef_rows(ctx, ctx.paramcopy.eqncorr == EqnCorr::Corr1 ? EqnCorr::Corr1 : EqnCorr::Corr, rows, in, nrow, p);
}

// Runs the Corr2 form whatever the parameter says: two passes, no listings and no change to the
// block widths.
bool rbeqncoef2(RunContext& ctx, RbCoefRows rows, const RbCoefSlot& in, int nrow, double* p)
{
    return rbcoef_rows(ctx, EqnCorr::Corr2, rows, in, nrow, p);
}

}  // namespace marvex
