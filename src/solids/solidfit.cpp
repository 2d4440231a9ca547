// Polynomial fits over the nodes of a solid element. The bases, the inverse check and its
// thresholds are fixed: the check measures how far V·X is from the identity, weighted by
// X, and a fit that fails it gives the point back to the linear weights of its
// tetrahedron. Coordinates are taken relative to node 1, so the check depends on the size
// of the element in model units.
#include "solids/solidfit.hpp"

#include <cmath>
#include <cstring>

#include "common/linsolve.hpp"

namespace marvex {

namespace {

// Terms of the 20-term basis (the 11-term basis is its first 11) and their derivatives.
void solidfit_basis20(const Vec3& p, double t[20], double dx[20], double dy[20], double dz[20])
{
    const double x = p[0], y = p[1], z = p[2];
    t[0] = 1, t[1] = x, t[2] = y, t[3] = z, t[4] = x * y, t[5] = y * z, t[6] = x * z, t[7] = x * y * z;
    t[8] = x * x, t[9] = y * y, t[10] = z * z, t[11] = x * x * y, t[12] = x * x * z, t[13] = x * y * y;
    t[14] = y * y * z, t[15] = x * z * z, t[16] = y * z * z, t[17] = x * x * y * z, t[18] = x * y * y * z;
    t[19] = x * y * z * z;
    if (!dx) return;
    dx[0] = 0, dx[1] = 1, dx[2] = 0, dx[3] = 0, dx[4] = y, dx[5] = 0, dx[6] = z, dx[7] = y * z;
    dx[8] = 2 * x, dx[9] = 0, dx[10] = 0, dx[11] = 2 * x * y, dx[12] = 2 * x * z, dx[13] = y * y;
    dx[14] = 0, dx[15] = z * z, dx[16] = 0, dx[17] = 2 * x * y * z, dx[18] = y * y * z, dx[19] = y * z * z;
    dy[0] = 0, dy[1] = 0, dy[2] = 1, dy[3] = 0, dy[4] = x, dy[5] = z, dy[6] = 0, dy[7] = x * z;
    dy[8] = 0, dy[9] = 2 * y, dy[10] = 0, dy[11] = x * x, dy[12] = 0, dy[13] = 2 * x * y;
    dy[14] = 2 * y * z, dy[15] = 0, dy[16] = z * z, dy[17] = x * x * z, dy[18] = 2 * x * y * z, dy[19] = x * z * z;
    dz[0] = 0, dz[1] = 0, dz[2] = 0, dz[3] = 1, dz[4] = 0, dz[5] = y, dz[6] = x, dz[7] = x * y;
    dz[8] = 0, dz[9] = 0, dz[10] = 2 * z, dz[11] = 0, dz[12] = x * x, dz[13] = 0;
    dz[14] = y * y, dz[15] = 2 * x * z, dz[16] = 2 * y * z, dz[17] = x * x * y, dz[18] = x * y * y, dz[19] = 2 * x * y * z;
}

// Terms of the 10-term basis of the quadratic tetrahedron and their derivatives.
void solidfit_basis10(const Vec3& p, double t[10], double dx[10], double dy[10], double dz[10])
{
    const double x = p[0], y = p[1], z = p[2];
    t[0] = 1, t[1] = x, t[2] = y, t[3] = z, t[4] = x * x, t[5] = y * y, t[6] = z * z, t[7] = x * y, t[8] = y * z, t[9] = x * z;
    if (!dx) return;
    dx[0] = 0, dx[1] = 1, dx[2] = 0, dx[3] = 0, dx[4] = 2 * x, dx[5] = 0, dx[6] = 0, dx[7] = y, dx[8] = 0, dx[9] = z;
    dy[0] = 0, dy[1] = 0, dy[2] = 1, dy[3] = 0, dy[4] = 0, dy[5] = 2 * y, dy[6] = 0, dy[7] = x, dy[8] = z, dy[9] = 0;
    dz[0] = 0, dz[1] = 0, dz[2] = 0, dz[3] = 1, dz[4] = 0, dz[5] = 0, dz[6] = 2 * z, dz[7] = 0, dz[8] = y, dz[9] = x;
}

void solidfit_terms(int terms, const Vec3& p, double* t, double* dx, double* dy, double* dz)
{
    if (terms == 10) {
        solidfit_basis10(p, t, dx, dy, dz);
    } else {
        double t20[20], dx20[20], dy20[20], dz20[20];
        solidfit_basis20(p, t20, dx ? dx20 : nullptr, dy20, dz20);
        for (int k = 0; k < terms; ++k) {
            t[k] = t20[k];
            if (dx) dx[k] = dx20[k], dy[k] = dy20[k], dz[k] = dz20[k];
        }
    }
}

// The inverse check on X: for each column j, sum_i ((V X)_ij - delta_ij) X_ij relative to
// X_jj (to 1 when |X_jj| < 1e-6); the fit is rejected when the largest exceeds threshold.
// Each (V X)_ij is summed over k in increasing order and each column's sum over i in
// increasing order, whichever way X is held.
double solidfit_checkcolumn(double s, double xjj)
{
    const double dj = std::abs(xjj) < 1e-6 ? 1.0 : xjj;
    return std::abs(s) / dj;
}

// Stores a solution held by columns (leading dimension 20) in the fit, held by terms.
void solidfit_storebyterms(const double* cols, SolidFit& f)
{
    for (int k = 0; k < 20; ++k)
        for (int j = 0; j < 20; ++j) f.x[static_cast<std::size_t>(k * 20 + j)] = cols[k + 20 * j];
}

// The inverse of V (n x n, leading dimension 20) column by column through the factors of
// the scaled solver, as solvescaled gives it, then its check. For the factors that the
// dense path below does not take: unknowns dropped, or factors that are not finite.
void solidfit_inverseplain(int n, const double* lu, const int* indx, const int* keep, const int* kp, const ScaledLU& fac,
                           const double* vcopy, double threshold, SolidFit& f)
{
    double x[400] = {};
    for (int j = 0; j < n; ++j) {
        double* xj = x + 20 * j;
        xj[j] = 1.0;
        solvefactored(lu, 20, indx, keep, kp, fac, xj);
    }
    solidfit_storebyterms(x, f);
    double emax = 0.0;
    double vx[20];
    for (int j = 0; j < n; ++j) {
        const double* xj = x + 20 * j;
        for (int i = 0; i < n; ++i) vx[i] = 0.0;
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < n; ++i) vx[i] += vcopy[i + 20 * k] * xj[k];
        double s = 0.0;
        for (int i = 0; i < n; ++i) s += (vx[i] - (i == j ? 1.0 : 0.0)) * xj[i];
        const double e = solidfit_checkcolumn(s, xj[j]);
        if (j == 0 || e > emax) emax = e;
    }
    f.status = emax > threshold || !std::isfinite(emax) ? 1 : 0;
}

// Two doubles that the compiler keeps in one vector register; each lane is computed as
// the scalar expression would be.
typedef double SolidFitPair __attribute__((vector_size(16)));

// The same inverse and check with every unknown kept and finite factors, all N columns at
// once: X is held by rows, N/2 pairs of columns each, so each step of the substitutions
// runs along a row of N right-hand sides. Every entry takes the subtractions and the
// division of the column-by-column substitution in the same order; that substitution
// passes over a zero multiplier, which here subtracts a zero instead, and that leaves the
// entry as it is (an entry of a substitution from a non-negative right-hand side is never
// -0 before its own division, and the factors are finite). So X is the same to the bit.
template <int N>
void solidfit_inversedense(const double* lu, const int* indx, double scale, const double* vcopy, double threshold,
                           SolidFit& f)
{
    constexpr int P = N / 2;
    static_assert(N % 2 == 0);
    int perm[N];
    pivotorder(indx, N, perm);
    SolidFitPair x[N][P];
    const double one = 1.0 / scale;
    for (int i = 0; i < N; ++i)
        #pragma GCC unroll 10
        for (int j = 0; j < P; ++j) x[i][j] = SolidFitPair{perm[i] == 2 * j ? one : 0.0, perm[i] == 2 * j + 1 ? one : 0.0};
    for (int k = 0; k < N; ++k) {
        SolidFitPair xk[P];
        #pragma GCC unroll 10
        for (int j = 0; j < P; ++j) xk[j] = x[k][j];
        for (int i = k + 1; i < N; ++i) {
            const double a = lu[k * 20 + i];
            const SolidFitPair aa{a, a};
            #pragma GCC unroll 10
            for (int j = 0; j < P; ++j) x[i][j] -= aa * xk[j];
        }
    }
    for (int k = N - 1; k >= 0; --k) {
        const double d = lu[k * 20 + k];
        const SolidFitPair dd{d, d};
        SolidFitPair xk[P];
        #pragma GCC unroll 10
        for (int j = 0; j < P; ++j) xk[j] = x[k][j] = x[k][j] / dd;
        for (int i = 0; i < k; ++i) {
            const double a = lu[k * 20 + i];
            const SolidFitPair aa{a, a};
            #pragma GCC unroll 10
            for (int j = 0; j < P; ++j) x[i][j] -= aa * xk[j];
        }
    }
    // The check, row i of V X - I at a time.
    SolidFitPair s[P] = {};
    for (int i = 0; i < N; ++i) {
        SolidFitPair r[P] = {};
        for (int k = 0; k < N; ++k) {
            const double v = vcopy[i + 20 * k];
            const SolidFitPair vv{v, v};
            #pragma GCC unroll 10
            for (int j = 0; j < P; ++j) r[j] += vv * x[k][j];
        }
        // Less the identity: subtracting 0 leaves an entry as it is.
        #pragma GCC unroll 10
        for (int j = 0; j < P; ++j) s[j] += (r[j] - SolidFitPair{i == 2 * j ? 1.0 : 0.0, i == 2 * j + 1 ? 1.0 : 0.0}) * x[i][j];
    }
    double emax = 0.0;
    for (int j = 0; j < N; ++j) {
        const double e = solidfit_checkcolumn(s[j / 2][j % 2], x[j][j / 2][j % 2]);
        if (j == 0 || e > emax) emax = e;
    }
    if (N < 20) f.x.fill(0.0);
    for (int k = 0; k < N; ++k) std::memcpy(f.x.data() + 20 * k, x[k], sizeof x[k]);
    f.status = emax > threshold || !std::isfinite(emax) ? 1 : 0;
}

// Interpolating fit through n points with n terms: X = V^-1 by the scaled solver, then the
// inverse check.
void solidfit_square(int n, const Vec3* pts, double threshold, SolidFit& f)
{
    double v[400], vcopy[400];
    for (int i = 0; i < n; ++i) {
        double t[20];
        solidfit_terms(n, pts[i], t, nullptr, nullptr, nullptr);
        for (int k = 0; k < n; ++k) v[i + 20 * k] = t[k];
    }
    for (int i = 0; i < 400; ++i) vcopy[i] = v[i];
    int indx[20], keep[20], kp[20];
    double vv[20];
    ScaledLU fac;
    factorscaled(v, n, 20, indx, vv, keep, kp, fac);
    if (fac.status != kFactored) {
        f.status = 1;
        return;
    }
    bool finite = fac.nk == n;
    for (int j = 0; j < n && finite; ++j)
        for (int i = 0; i < n; ++i) finite = finite && std::isfinite(v[i + 20 * j]);
    if (finite && n == 20)
        solidfit_inversedense<20>(v, indx, fac.s, vcopy, threshold, f);
    else if (finite && n == 10)
        solidfit_inversedense<10>(v, indx, fac.s, vcopy, threshold, f);
    else
        solidfit_inverseplain(n, v, indx, keep, kp, fac, vcopy, threshold, f);
}

// Least-squares fit of the 11-term basis through w points: A X = B with A = sum b b^T.
void solidfit_leastsquares(int w, const Vec3* pts, SolidFit& f)
{
    double a[400] = {}, b[400] = {};
    for (int i = 0; i < w; ++i) {
        double t[11];
        solidfit_terms(11, pts[i], t, nullptr, nullptr, nullptr);
        for (int r = 0; r < 11; ++r) {
            for (int c = 0; c < 11; ++c) a[r + 20 * c] += t[r] * t[c];
            b[r + 20 * i] = t[r];
        }
    }
    int ierr = 0, indx[20];
    double vv[20];
    solvescaled(a, 11, 20, b, w, 20, ierr, indx, vv);
    solidfit_storebyterms(b, f);
    f.status = ierr != 0 ? 1 : 0;
}

}  // namespace

SolidKind solidkindcode(int w, SolType sol, FeaProg fea)
{
    SolidKind kind = w == 8 ? SolidKind::Hex8 : SolidKind::Nodes;
    if (w != 20) return kind;
    if (sol == SolType::Dndt) return SolidKind::Hex20;
    if (sol == SolType::Dnds || sol == SolType::Bire || sol == SolType::Dnde) {
        if (fea == FeaProg::Nastran || fea == FeaProg::Ansys) return SolidKind::Hex20Corners;
        if (fea == FeaProg::Cosmos) return SolidKind::Hex20;
    }
    return kind;
}

bool solidfitused(int w, SolType sol, FeaProg fea)
{
    const bool stress = sol == SolType::Dnds || sol == SolType::Bire || sol == SolType::Dnde;
    if (stress && (fea == FeaProg::Nastran || fea == FeaProg::Ansys)) return w == 8 || w >= 20;
    return w == 8 || w == 10 || w == 13 || w == 15 || w == 20;
}

void solidfitbuild(int w, const Vec3* nodes, SolidFit& f)
{
    f.nodes = w;
    f.status = 1;
    f.origin = nodes[0];
    Vec3 rel[20];
    for (int i = 0; i < w && i < 20; ++i)
        for (std::size_t a = 0; a < 3; ++a) rel[i][a] = nodes[i][a] - f.origin[a];
    if (w == 8 || w == 20) {
        if (w == 8) {
            for (int m = 0; m < 12; ++m)
                for (std::size_t a = 0; a < 3; ++a)
                    rel[8 + m][a] = 0.5 * (rel[kHexEdges[m][0] - 1][a] + rel[kHexEdges[m][1] - 1][a]);
        }
        f.terms = 20;
        solidfit_square(20, rel, 1e-8, f);
    } else if (w == 10) {
        f.terms = 10;
        solidfit_square(10, rel, 1e-4, f);
    } else if (w == 13 || w == 15) {
        f.terms = 11;
        solidfit_leastsquares(w, rel, f);
    }
}

void solidfiteval(const SolidFit& f, const Vec3& p, SolidWeights& out)
{
    const Vec3 q{p[0] - f.origin[0], p[1] - f.origin[1], p[2] - f.origin[2]};
    double t[20], dx[20], dy[20], dz[20];
    solidfit_terms(f.terms, q, t, dx, dy, dz);
    const int n = f.terms == 11 ? f.nodes : f.terms;
    // Two nodes at a time along the rows of X; every sum runs over the terms in increasing
    // order.
    int j = 0;
    for (; j + 2 <= n; j += 2) {
        SolidFitPair s{}, sx{}, sy{}, sz{};
        for (int k = 0; k < f.terms; ++k) {
            SolidFitPair c;
            std::memcpy(&c, f.x.data() + 20 * k + j, sizeof c);
            s += SolidFitPair{t[k], t[k]} * c;
            sx += SolidFitPair{dx[k], dx[k]} * c;
            sy += SolidFitPair{dy[k], dy[k]} * c;
            sz += SolidFitPair{dz[k], dz[k]} * c;
        }
        for (int h = 0; h < 2; ++h) {
            const auto jj = static_cast<std::size_t>(j + h);
            out.w[jj] = s[h];
            out.grad[0][jj] = sx[h];
            out.grad[1][jj] = sy[h];
            out.grad[2][jj] = sz[h];
        }
    }
    for (; j < n; ++j) {
        double s = 0.0, sx = 0.0, sy = 0.0, sz = 0.0;
        for (int k = 0; k < f.terms; ++k) {
            const double c = f.x[static_cast<std::size_t>(20 * k + j)];
            s += t[k] * c;
            sx += dx[k] * c;
            sy += dy[k] * c;
            sz += dz[k] * c;
        }
        const auto jj = static_cast<std::size_t>(j);
        out.w[jj] = s;
        out.grad[0][jj] = sx;
        out.grad[1][jj] = sy;
        out.grad[2][jj] = sz;
    }
}

void hexinterp(int w, const Vec3* relnodes, const Vec3& prel, SolidWeights& out, int& status)
{
    out = SolidWeights{};
    SolidFit f;
    solidfitbuild(w, relnodes, f);
    // solidfitbuild measures from node 1; relnodes already are, so p is taken as given.
    status = f.status;
    if (status != 0) return;
    const Vec3 p{prel[0] + f.origin[0], prel[1] + f.origin[1], prel[2] + f.origin[2]};
    solidfiteval(f, p, out);
}

}  // namespace marvex
