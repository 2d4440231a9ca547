// The engine's dense linear solver (mean scaling, dropped unknowns, Crout LU with implicit
// row scaling) and the solution check.
//
// The decomposition is written column by column in its left-looking form: column j
// receives the updates of the columns k < j in increasing k, which performs the same
// subtractions in the same order as the classic Crout sums, while the inner loops run down
// contiguous columns. The substitutions are column-oriented for the same reason.
#include "common/linsolve.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace marvex {

namespace {

constexpr double kTiny = 1e-20;

// Two doubles in one vector register. A loop over contiguous rows takes them two at a
// time; each lane is computed by the scalar expression, so results stay the same to the
// bit.
typedef double LinPair __attribute__((vector_size(16)));
typedef long long LinPairBits __attribute__((vector_size(16)));

inline LinPair loadpair(const double* p)
{
    LinPair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void storepair(double* p, LinPair v)
{
    std::memcpy(p, &v, sizeof v);
}

// |v| by clearing the sign bits, as fabs does.
inline LinPair abspair(LinPair v)
{
    constexpr long long mag = 0x7fffffffffffffffLL;
    return reinterpret_cast<LinPair>(reinterpret_cast<LinPairBits>(v) & LinPairBits{mag, mag});
}

// c[i] /= s for i < n.
inline void dividerows(double* c, int n, double s)
{
    const LinPair ss{s, s};
    int i = 0;
    for (; i + 2 <= n; i += 2) storepair(c + i, loadpair(c + i) / ss);
    for (; i < n; ++i) c[i] /= s;
}

// vv[i] = max(vv[i], |c[i]|) for i < n, entries finite.
inline void maxabsrows(double* vv, const double* c, int n)
{
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const LinPair v = loadpair(vv + i), a = abspair(loadpair(c + i));
        storepair(vv + i, v < a ? a : v);
    }
    for (; i < n; ++i) vv[i] = std::max(vv[i], std::fabs(c[i]));
}

// y[i] -= x[i]*s over the kept rows listed in rows[from..to); Dense when rows[p] == p.
template <bool Dense>
inline void axpyrows(double* y, const double* x, double s, const int* rows, int from, int to)
{
    if constexpr (Dense) {
        const LinPair ss{s, s};
        int i = from;
        for (; i + 2 <= to; i += 2) storepair(y + i, loadpair(y + i) - loadpair(x + i) * ss);
        for (; i < to; ++i) y[i] -= x[i] * s;
    } else {
        for (int p = from; p < to; ++p) {
            int i = rows[p];
            y[i] -= x[i] * s;
        }
    }
}

// LU decomposition over the kept indices kp[0..nk) with pivot tolerance tol. Returns -1
// when factored, else the column (0-based) whose pivot proved singular.
template <bool Dense>
int decompose(double* a, std::size_t lda, const int* kp, int nk, int* indx, double* vv, double tol)
{
    for (int pj = 0; pj < nk; ++pj) {
        int j = kp[pj];
        double* cj = a + static_cast<std::size_t>(j) * lda;
        int pk = 0;
        // Four earlier columns at a time: the few rows among them are finished one column
        // after another, then every row below takes the four subtractions in turn, the
        // same operations in the same order with a quarter of the passes over column j.
        for (; pk + 4 <= pj; pk += 4) {
            const double* c0 = a + static_cast<std::size_t>(kp[pk]) * lda;
            const double* c1 = a + static_cast<std::size_t>(kp[pk + 1]) * lda;
            const double* c2 = a + static_cast<std::size_t>(kp[pk + 2]) * lda;
            const double* c3 = a + static_cast<std::size_t>(kp[pk + 3]) * lda;
            const double a0 = cj[kp[pk]];
            axpyrows<Dense>(cj, c0, a0, kp, pk + 1, pk + 4);
            const double a1 = cj[kp[pk + 1]];
            axpyrows<Dense>(cj, c1, a1, kp, pk + 2, pk + 4);
            const double a2 = cj[kp[pk + 2]];
            axpyrows<Dense>(cj, c2, a2, kp, pk + 3, pk + 4);
            const double a3 = cj[kp[pk + 3]];
            if constexpr (Dense) {
                const LinPair p0{a0, a0}, p1{a1, a1}, p2{a2, a2}, p3{a3, a3};
                int i = pk + 4;
                for (; i + 2 <= nk; i += 2)
                    storepair(cj + i, loadpair(cj + i) - loadpair(c0 + i) * p0 - loadpair(c1 + i) * p1 -
                                          loadpair(c2 + i) * p2 - loadpair(c3 + i) * p3);
                for (; i < nk; ++i) cj[i] = cj[i] - c0[i] * a0 - c1[i] * a1 - c2[i] * a2 - c3[i] * a3;
            } else {
                for (int p = pk + 4; p < nk; ++p) {
                    int i = kp[p];
                    cj[i] = cj[i] - c0[i] * a0 - c1[i] * a1 - c2[i] * a2 - c3[i] * a3;
                }
            }
        }
        for (; pk < pj; ++pk) {
            int k = kp[pk];
            double akj = cj[k];
            if (akj == 0.0) continue;
            axpyrows<Dense>(cj, a + static_cast<std::size_t>(k) * lda, akj, kp, pk + 1, nk);
        }
        // Pivot: largest implicitly scaled candidate; a tie goes to the later row.
        double big = 0.0;
        int imax = j;
        for (int pi = pj; pi < nk; ++pi) {
            int i = kp[pi];
            double cand = vv[i] * std::fabs(cj[i]);
            if (cand >= big) {
                big = cand;
                imax = i;
            }
        }
        if (imax != j) {
            for (int pc = 0; pc < nk; ++pc) {
                double* col = a + static_cast<std::size_t>(kp[pc]) * lda;
                std::swap(col[j], col[imax]);
            }
            vv[imax] = vv[j];
        }
        indx[j] = imax;
        if (std::fabs(cj[j]) < tol) {
            // A row of ordinary size with a vanishing pivot is a true singularity; a
            // negligible row only gets a tiny pivot so that it cannot spoil the rest.
            if (vv[j] < 1.0 / tol) return j;
            cj[j] = tol;
        }
        if (pj < nk - 1) {
            double d = 1.0 / cj[j];
            if constexpr (Dense) {
                for (int i = j + 1; i < nk; ++i) cj[i] *= d;
            } else {
                for (int pi = pj + 1; pi < nk; ++pi) cj[kp[pi]] *= d;
            }
        }
    }
    return -1;
}

template <bool Dense>
void substitute(const double* a, std::size_t lda, const int* kp, int nk, const int* indx, double* b)
{
    for (int pi = 0; pi < nk; ++pi) {
        int i = kp[pi];
        std::swap(b[i], b[indx[i]]);
    }
    // Forward (unit lower factor), from the first non-zero right-hand-side entry on.
    int first = 0;
    while (first < nk && b[kp[first]] == 0.0) ++first;
    for (int pk = first; pk < nk; ++pk) {
        int k = kp[pk];
        double bk = b[k];
        if (bk == 0.0) continue;
        axpyrows<Dense>(b, a + static_cast<std::size_t>(k) * lda, bk, kp, pk + 1, nk);
    }
    // Backward (upper factor).
    for (int pk = nk - 1; pk >= 0; --pk) {
        int k = kp[pk];
        const double* ck = a + static_cast<std::size_t>(k) * lda;
        b[k] /= ck[k];
        double bk = b[k];
        if (bk == 0.0) continue;
        axpyrows<Dense>(b, ck, bk, kp, 0, pk);
    }
}

// Mean scaling, dropped unknowns, row scales and the decomposition of a in place. Returns
// 0 when factored, 1 when the matrix has no mean scale (all zero or not finite: a is left
// untouched), 2 when it is singular (a holds partial factors). keep and kp have room for n.
int factorinplace(double* a, int n, std::size_t ld, int* indx, double* vv, int* keep, int* kp, int& nk, double& s)
{
    auto col = [&](double* base, int j) { return base + static_cast<std::size_t>(j) * ld; };

    // Mean magnitude of the non-zero entries. A matrix holding NaN or infinity has no
    // meaningful solution: it is reported like the all-zero matrix, untouched.
    double sum = 0.0;
    std::size_t count = 0;
    for (int j = 0; j < n; ++j) {
        const double* cj = col(a, j);
        for (int i = 0; i < n; ++i) {
            double v = std::fabs(cj[i]);
            if (v != 0.0) {
                sum += v;
                ++count;
            }
        }
    }
    nk = 0;
    if (sum == 0.0 || count == 0 || !std::isfinite(sum)) return 1;
    s = sum / static_cast<double>(count);
    for (int j = 0; j < n; ++j) dividerows(col(a, j), n, s);

    // Unknowns whose whole row is negligible are dropped (row and column). Every entry is
    // finite from here on, so a plain comparison takes the largest magnitude.
    for (int i = 0; i < n; ++i) vv[i] = 0.0;
    for (int j = 0; j < n; ++j) maxabsrows(vv, col(a, j), n);
    for (int i = 0; i < n; ++i) {
        keep[i] = vv[i] >= kTiny ? 1 : 0;
        if (keep[i]) kp[nk++] = i;
        indx[i] = i;
        vv[i] = 0.0;
    }

    // Implicit row scales over the kept columns.
    for (int pj = 0; pj < nk; ++pj) {
        const double* cj = col(a, kp[pj]);
        if (nk == n) {
            maxabsrows(vv, cj, n);
            continue;
        }
        for (int pi = 0; pi < nk; ++pi) {
            int i = kp[pi];
            vv[i] = std::max(vv[i], std::fabs(cj[i]));
        }
    }
    for (int pi = 0; pi < nk; ++pi) {
        int i = kp[pi];
        vv[i] = 1.0 / std::max(vv[i], kTiny);
    }

    const int bad = nk == n ? decompose<true>(a, ld, kp, nk, indx, vv, kTiny) : decompose<false>(a, ld, kp, nk, indx, vv, kTiny);
    return bad < 0 ? 0 : 2;
}

// One scaled right-hand side through the factors; the dropped unknowns come back as 0.
void substitutecolumn(const double* a, std::size_t ld, int n, const int* keep, const int* kp, int nk, const int* indx,
                      double* b)
{
    if (nk == n)
        substitute<true>(a, ld, kp, nk, indx, b);
    else
        substitute<false>(a, ld, kp, nk, indx, b);
    for (int i = 0; i < n; ++i)
        if (!keep[i]) b[i] = 0.0;
}

}  // namespace

void solvescaled(double* a, int n, int lda, double* b, int m, int /*ldb*/, int& ierr, int* indx, double* vv)
{
    ierr = 1;
    if (n <= 0) return;
    const std::size_t ld = static_cast<std::size_t>(lda);
    // Small systems (most calls: point location solves 3 x 3 ones by the million) keep
    // their index lists on the stack.
    constexpr int kStackOrder = 32;
    int keepsmall[kStackOrder], kpsmall[kStackOrder];
    std::vector<int> keepbig, kpbig;
    int* keep = keepsmall;
    int* kp = kpsmall;
    if (n > kStackOrder) {
        keepbig.resize(static_cast<std::size_t>(n));
        kpbig.resize(static_cast<std::size_t>(n));
        keep = keepbig.data();
        kp = kpbig.data();
    }
    int nk = 0;
    double s = 1.0;
    const int status = factorinplace(a, n, ld, indx, vv, keep, kp, nk, s);
    if (status == 1) return;
    // The right-hand sides take the mean scale also when the matrix proves singular.
    for (int j = 0; j < m; ++j) {
        double* bj = b + static_cast<std::size_t>(j) * ld;
        for (int i = 0; i < n; ++i) bj[i] /= s;
    }
    if (status == 2) return;
    ierr = 0;
    for (int j = 0; j < m; ++j) substitutecolumn(a, ld, n, keep, kp, nk, indx, b + static_cast<std::size_t>(j) * ld);
}

void factorscaled(double* a, int n, int lda, int* indx, double* vv, int* keep, int* kp, ScaledLU& f)
{
    f = ScaledLU{};
    f.n = n;
    if (n <= 0) return;
    f.status = factorinplace(a, n, static_cast<std::size_t>(lda), indx, vv, keep, kp, f.nk, f.s);
}

void solvefactored(const double* a, int lda, const int* indx, const int* keep, const int* kp, const ScaledLU& f,
                   double* b)
{
    for (int i = 0; i < f.n; ++i) b[i] /= f.s;
    substitutecolumn(a, static_cast<std::size_t>(lda), f.n, keep, kp, f.nk, indx, b);
}

int croutdecompose(double* a, int lda, const int* kp, int nk, int* indx, double* vv, double tol)
{
    const auto ld = static_cast<std::size_t>(lda);
    const bool dense = nk == 0 || kp[nk - 1] == nk - 1;
    return dense ? decompose<true>(a, ld, kp, nk, indx, vv, tol) : decompose<false>(a, ld, kp, nk, indx, vv, tol);
}

void croutsubstitute(const double* a, int lda, const int* kp, int nk, const int* indx, double* b)
{
    const auto ld = static_cast<std::size_t>(lda);
    if (nk == 0 || kp[nk - 1] == nk - 1)
        substitute<true>(a, ld, kp, nk, indx, b);
    else
        substitute<false>(a, ld, kp, nk, indx, b);
}

double solcheck(const double* a, int n, int lda, const double* x, const double* y, int m)
{
    const std::size_t ld = static_cast<std::size_t>(lda);
    double eps = 0.0;
    std::vector<double> ax(static_cast<std::size_t>(n > 0 ? n : 0));
    for (int c = 0; c < m; ++c) {
        const double* xc = x + static_cast<std::size_t>(c) * ld;
        const double* yc = y + static_cast<std::size_t>(c) * ld;
        std::fill(ax.begin(), ax.end(), 0.0);
        for (int k = 0; k < n; ++k) {
            const double* ak = a + static_cast<std::size_t>(k) * ld;
            double xk = xc[k];
            for (int j = 0; j < n; ++j) ax[j] += ak[j] * xk;
        }
        double r = 0.0;
        double d = 0.0;
        for (int j = 0; j < n; ++j) {
            r += (ax[j] - yc[j]) * xc[j];
            d += xc[j] * yc[j];
        }
        if (std::fabs(d) < 1e-6) d = 1.0;
        eps = std::fmax(eps, std::fabs(r / d));
    }
    return eps;
}

}  // namespace marvex
