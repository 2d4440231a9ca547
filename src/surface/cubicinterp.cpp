// Triangle and quadrilateral plate cubics (see cubicinterp.hpp).
#include "surface/cubicinterp.hpp"

#include <cmath>

#include "common/channels.hpp"

namespace marvex {

namespace {

// The three rows of one corner at (u, v): the terms, their d/dx and their d/dy; 9 terms
// for the triangle, 12 for the quadrilateral.
template <int N>
void cornerrows(double u, double v, double* t, double* tx, double* ty);

// The two mixed cubics u*u*v and u*v*v share one coefficient, which leaves nine unknowns for the
// nine conditions of three corners. tritrysolve evaluates the polynomial with this same term
// order, so the two must change together.
template <>
void cornerrows<9>(double u, double v, double* t, double* tx, double* ty)
{
    const double r0[9] = {1, u, v, u * u, u * v, v * v, u * u * u, u * u * v + u * v * v, v * v * v};
    const double r1[9] = {0, 1, 0, 2 * u, v, 0, 3 * u * u, 2 * u * v + v * v, 0};
    const double r2[9] = {0, 0, 1, 0, u, 2 * v, 0, u * u + 2 * u * v, 3 * v * v};
    for (int i = 0; i < 9; ++i) t[i] = r0[i], tx[i] = r1[i], ty[i] = r2[i];
}

// A full cubic of ten terms plus u^3 v and u v^3, for the twelve conditions of four corners. Here
// v*v is term 4 and u*v term 5, the reverse of the triangle; quadcubic relies on this order.
template <>
void cornerrows<12>(double u, double v, double* t, double* tx, double* ty)
{
    const double r0[12] = {1, u, v, u * u, v * v, u * v, u * u * v, u * v * v, u * u * u, v * v * v, u * u * u * v,
                           u * v * v * v};
    const double r1[12] = {0, 1, 0, 2 * u, 0, v, 2 * u * v, v * v, 3 * u * u, 0, 3 * u * u * v, v * v * v};
    const double r2[12] = {0, 0, 1, 0, 2 * v, u, u * u, 2 * u * v, 0, 3 * v * v, u * u * u, 3 * u * v * v};
    for (int i = 0; i < 12; ++i) t[i] = r0[i], tx[i] = r1[i], ty[i] = r2[i];
}

// Builds and factors the system of the corners (x, y): three rows per corner, in corner
// order.
template <int N>
void platebuild(const double* x, const double* y, PlateSystem<N>& ps)
{
    constexpr int nc = N / 3;
    for (int k = 0; k < nc; ++k) {
        ps.u[k] = x[k];
        ps.v[k] = y[k];
        double t[N], tx[N], ty[N];
        cornerrows<N>(x[k], y[k], t, tx, ty);
        // Storage is by columns: the entry in row r of term i sits at r + N * i. For N = 9, corner
        // k = 1 owns rows 3 to 5, and its term 2 goes to places 21, 22 and 23.
        const int r = 3 * k;
        for (int i = 0; i < N; ++i) {
            ps.lu[r + N * i] = t[i];
            ps.lu[r + 1 + N * i] = tx[i];
            ps.lu[r + 2 + N * i] = ty[i];
        }
    }
    double vv[N];
    factorscaled(ps.lu, N, N, ps.indx, vv, ps.keep, ps.kp, ps.f);
    // Needs the pivots in indx, so it follows the factoring; the dense solve in platesolve takes
    // its row order from perm.
    pivotorder(ps.indx, N, ps.perm);
}

// Solves the system for the right side b (corner rows z, dw/dx, dw/dy). Returns false when
// the matrix is singular (eps 0); eps the residual measure |sum_j ((A a)_j - b_j) a_j| / D
// with D = sum_j b_j a_j (1 when |D| < 1e-6), its rows formed again from the corners.
template <int N>
bool platesolve(const PlateSystem<N>& ps, const double* b, double* a, double& eps)
{
    eps = 0.0;
    if (ps.f.status != kFactored) return false;
    // The solve works in place on a, while b stays intact for the residual below.
    for (int i = 0; i < N; ++i) a[i] = b[i];
    if (ps.f.nk == N)
        solvefactoreddense<N>(ps.lu, ps.perm, ps.f.s, a);
    else
        solvefactored(ps.lu, N, ps.indx, ps.keep, ps.kp, ps.f, a);
    double num = 0.0, d = 0.0;
    for (int k = 0; k < N / 3; ++k) {
        double rows[3][N];
        cornerrows<N>(ps.u[k], ps.v[k], rows[0], rows[1], rows[2]);
#pragma GCC unroll 3
        for (int q = 0; q < 3; ++q) {
            const int j = 3 * k + q;
            double r = 0.0;
#pragma GCC unroll 16
            for (int l = 0; l < N; ++l) r += rows[q][l] * a[l];
            num += (r - b[j]) * a[j];
            d += b[j] * a[j];
        }
    }
    // Keeps the division defined when the right side vanishes: with z and all slopes zero, num and
    // d are both 0 and eps becomes 0/1 = 0.
    if (std::fabs(d) < 1e-6) d = 1.0;
    eps = std::fabs(num) / d;
    return true;
}

void triframe(const double* x, const double* y, PlateSystem<9>& ps) { platebuild<9>(x, y, ps); }

// One attempt at the triangle cubic; false when singular or inaccurate.
bool tritrysolve(const PlateSystem<9>& ps, double px, double py, const double* z, const double* sy,
                 const double* sx, CubicValue& out, const InterpTrace* tr)
{
    double b[9], a[9];
    // Same row order as cornerrows: value, d/dx, d/dy. The parameters come as sy before sx, so the
    // slopes swap places here.
    for (int k = 0; k < 3; ++k) {
        b[3 * k] = z[k];
        b[3 * k + 1] = sx[k];
        b[3 * k + 2] = sy[k];
    }
    double eps = 0.0;
    const bool solved = platesolve(ps, b, a, eps);
    // A NaN eps fails this comparison and counts as a failed attempt; out is then left untouched.
    const bool ok = solved && eps <= 0.1;
    if (tr && tr->lines()) tr->io->write(tr->unit, "(5X,'Epsilon=',1PE13.5,2X,'msing=',I3)", {eps, ok ? 0 : 1});
    if (!ok) return false;
    double u = px, v = py;
    out.w = a[0] + a[1] * u + a[2] * v + a[3] * u * u + a[4] * u * v + a[5] * v * v + a[6] * u * u * u +
            a[7] * (u * u * v + u * v * v) + a[8] * v * v * v;
    out.wx = a[1] + 2 * a[3] * u + a[4] * v + 3 * a[6] * u * u + a[7] * (2 * u * v + v * v);
    out.wy = a[2] + a[4] * u + 2 * a[5] * v + 3 * a[8] * v * v + a[7] * (u * u + 2 * u * v);
    out.wxy = a[4] + 2 * a[7] * (u + v);
    return true;
}

}  // namespace

// xy holds the x coordinates from place 0 and the y coordinates from place 8. Both frames are
// factored here, whether or not the second is ever needed, so that tricubic only has to solve for
// each point.
void triplate(const double* xy, TriPlate& tp)
{
    triframe(xy, xy + 8, tp.frame[0]);
    // The frame turned by 90 degrees: (x, y) -> (y, -x).
    double tx[3], ty[3];
    // A corner (2, 5) becomes (5, -2). The turn changes the shared cubic term: u*u*v + u*v*v in
    // the new frame is x*x*y - x*y*y in the old one, a different polynomial space, so corners that
    // fail in one frame may succeed in the other.
    for (int k = 0; k < 3; ++k) {
        tx[k] = xy[8 + k];
        ty[k] = -xy[k];
    }
    triframe(tx, ty, tp.frame[1]);
}

// There is only one frame, so quadcubic has no second attempt.
void quadplate(const double* xy, QuadPlate& qp) { platebuild<12>(xy, xy + 8, qp.sys); }

// Returns 0 with out filled, or 1 with out unchanged when both frames fail; the caller must then
// find the value another way.
int tricubic(const TriPlate& tp, double px, double py, const double* z, const double* sy, const double* sx,
             CubicValue& out, const InterpTrace* trace)
{
    const InterpTrace* tr = activetrace(trace);
    CubicValue v;
    if (tritrysolve(tp.frame[0], px, py, z, sy, sx, v, tr)) {
        out = v;
        return 0;
    }
    if (tr && tr->lines()) tr->io->writelist(tr->unit, {"  Rotate coord sys in eid=", tr->ptid});
    // Second attempt in the frame turned by 90 degrees: the slopes turn with it.
    double tsx[3], tsy[3];
    // With X = y and Y = -x, dw/dX = dw/dy and dw/dY = -dw/dx.
    for (int k = 0; k < 3; ++k) {
        tsx[k] = sy[k];
        tsy[k] = -sx[k];
    }
    if (!tritrysolve(tp.frame[1], py, -px, z, tsy, tsx, v, tr)) {
        if (tr && tr->lines())
            tr->io->writelist(tr->unit, {"  Tria cubic interp singular, use linear interp ", "for grid=", tr->ptid});
        return 1;
    }
    // Turns the derivatives back: dw/dx = -dw/dY, dw/dy = dw/dX, and the mixed one changes sign.
    // For w = x the turned frame sees w = -Y with slope -1, and wx comes out as 1.
    out.w = v.w;
    out.wx = -v.wy;
    out.wy = v.wx;
    out.wxy = -v.wxy;
    return 0;
}

// Factors both frames on every call; for many points in one triangle, build the TriPlate once and
// use the overload above.
int tricubic(const double* xy, double px, double py, const double* z, const double* sy, const double* sx,
             CubicValue& out, const InterpTrace* trace)
{
    TriPlate tp;
    triplate(xy, tp);
    return tricubic(tp, px, py, z, sy, sx, out, trace);
}

int quadcubic(const QuadPlate& qp, double px, double py, const double* z, const double* sy, const double* sx,
              CubicValue& out, const InterpTrace* trace)
{
    const InterpTrace* tr = activetrace(trace);
    double b[12], a[12];
    for (int k = 0; k < 4; ++k) {
        b[3 * k] = z[k];
        b[3 * k + 1] = sx[k];
        b[3 * k + 2] = sy[k];
    }
    double eps = 0.0;
    if (!platesolve(qp.sys, b, a, eps)) {
        if (tr) tr->io->writelist(tr->unit, {"  Cubic Interpolation singular for grid=", tr->ptid});
        return 1;
    }
    // The float 0.01f lies slightly below the double 0.01, so an eps between the two is reported
    // here yet still accepted below.
    if (tr && eps > static_cast<double>(0.01f))
        tr->io->writelist(tr->unit, {"  Epsilon check bad for grid=", tr->ptid, " eps=", eps});
    // Written as a negation so that a NaN eps is rejected too. The limit is ten times tighter than
    // the triangle's 0.1.
    if (!(eps <= 0.01)) return 1;
    double u = px, v = py;
    out.w = a[0] + a[1] * u + a[2] * v + a[3] * u * u + a[4] * v * v + a[5] * u * v + a[6] * u * u * v +
            a[7] * u * v * v + a[8] * u * u * u + a[9] * v * v * v + a[10] * u * u * u * v + a[11] * u * v * v * v;
    out.wx = a[1] + 2 * a[3] * u + a[5] * v + 2 * a[6] * u * v + a[7] * v * v + 3 * a[8] * u * u +
             3 * a[10] * u * u * v + a[11] * v * v * v;
    out.wy = a[2] + 2 * a[4] * v + a[5] * u + a[6] * u * u + 2 * a[7] * u * v + 3 * a[9] * v * v +
             a[10] * u * u * u + 3 * a[11] * u * v * v;
    out.wxy = a[5] + 2 * a[6] * u + 2 * a[7] * v + 3 * a[10] * u * u + 3 * a[11] * v * v;
    if (tr && tr->lines())
        tr->io->write(tr->unit, "('  Q4 Cubic Int: Id=',I8,3(1PE12.4))", {tr->ptid, out.w, out.wx, out.wy});
    return 0;
}

// Factors the 12 by 12 system on every call; keep a QuadPlate when several points share the
// element.
int quadcubic(const double* xy, double px, double py, const double* z, const double* sy, const double* sx,
              CubicValue& out, const InterpTrace* trace)
{
    QuadPlate qp;
    quadplate(xy, qp);
    return quadcubic(qp, px, py, z, sy, sx, out, trace);
}

}  // namespace marvex
