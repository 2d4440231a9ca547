// The engine's dense linear solver (mean scaling, dropped unknowns, Crout LU with implicit
// row scaling) and the solution check.
//
// The decomposition is written column by column in its left-looking form: column j
// receives the updates of the columns k < j in increasing k, which performs the same
// subtractions in the same order as the classic Crout sums, while the inner loops run down
// contiguous columns. Large matrices are factored in panels of columns whose updates of
// the columns to their right run on the cores (lublockeddecompose): the same subtractions
// in the same order for every entry, so the same factors to the bit. The substitutions
// are column-oriented for the same reason.
#include "common/linsolve.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "common/parallel.hpp"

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

// Crout steps of the columns at places [from, to) of kp, each after the updates of the
// earlier columns from place `from` on (the updates of the columns before `from` are in
// place already), with pivot tolerance tol. An interchange of rows is made at once in the
// columns at places [swapfrom, swapto); the caller makes it in the others. Returns -1 when
// every column was factored, else the column (0-based) whose pivot proved singular: its
// interchange is made, the columns after it are untouched.
template <bool Dense>
int lufactorcolumns(double* a, std::size_t lda, const int* kp, int nk, int from, int to, int swapfrom, int swapto,
                  int* indx, double* vv, double tol)
{
    for (int pj = from; pj < to; ++pj) {
        int j = kp[pj];
        double* cj = a + static_cast<std::size_t>(j) * lda;
        int pk = from;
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
            for (int pc = swapfrom; pc < swapto; ++pc) {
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

// The blocked form of the decomposition of a dense matrix of order n (rows and columns
// 0..n-1 all kept), right-looking in two levels. The matrix is factored in panels of
// kLuPanel columns, each panel in leaves of kLuLeaf columns: a leaf is factored by
// lufactorcolumns; the columns of its panel to its right then take the leaf's interchanges
// and updates, in fixed stretches of rows on the cores. Once the panel is factored, every
// column to its right takes the panel's interchanges and updates, in fixed blocks of
// columns on the cores, and every column to its left the interchanges. An update is a
// forward substitution with the unit lower factor in the rows of the leaf or panel and a
// sweep of the rows below that keeps each row in registers over the leaf's or panel's
// columns.
//
// Each entry receives the same subtractions in the same order as in lufactorcolumns over
// the whole matrix: the updates of the columns k < min(i, j) in increasing k, each product
// rounded and then subtracted. Leaves start at multiples of four, so the columns of a leaf
// are grouped as there, and a column to the right of a leaf only ever takes full groups of
// four, which subtract zero products as well. The factors, the pivots and the row scales
// are therefore those of the column-by-column form to the bit, at any number of threads.
constexpr int kLuLeaf = 32;            // columns per leaf (a multiple of 4)
constexpr int kLuPanel = 4 * kLuLeaf;  // columns per panel
constexpr int kLuColumnBlock = 32;     // columns per block of the panel updates on the cores
constexpr int kLuRowBlock = 256;       // rows per block of the leaf updates on the cores
constexpr int kLuSweepRows = 128;      // rows per stretch of a sweep (the packed factor stays in cache)
constexpr double kLuPoolWork = 1 << 20;  // products from which a loop of blocks goes to the cores

// body(b) for the blocks b of [0, nblocks): on the cores when the loop's `work` (products)
// is worth waking them for, else one block after another here. Each block writes its own
// columns or rows, so the two ways give the same results.
void luforblocks(std::size_t nblocks, double work, const std::function<void(std::size_t)>& body)
{
    if (work >= kLuPoolWork) {
        foreachblock(nblocks, body);
        return;
    }
    for (std::size_t b = 0; b < nblocks; ++b) body(b);
}

// Rows [from, n) by pairs of the lower factor of the columns [k0, k0 + nb): entry (q, t)
// holds the rows from + 2q and from + 2q + 1 of column k0 + t, side by side.
void lupacklower(const double* a, std::size_t lda, int k0, int nb, int from, int n, std::vector<LinPair>& packed)
{
    const int pairs = (n - from) / 2;
    packed.resize(static_cast<std::size_t>(pairs) * static_cast<std::size_t>(nb));
    for (int t = 0; t < nb; ++t) {
        const double* ck = a + static_cast<std::size_t>(k0 + t) * lda;
        for (int q = 0; q < pairs; ++q) {
            const int i = from + 2 * q;
            packed[static_cast<std::size_t>(q) * static_cast<std::size_t>(nb) + static_cast<std::size_t>(t)] =
                LinPair{ck[i], ck[i + 1]};
        }
    }
}

// Rows [r0, r1) (pairs of rows counted from `from`) of the columns cols[0..NC) take nb
// subtractions: y = y - l(i, t) * u(t, c) for t = 0 .. nb-1, u(t, c) = u[4t + c] being the
// finished rows of each column. Two row pairs of the NC columns stay in registers.
template <int NC>
void lusweeprows(double* const* cols, const LinPair* u, int nb, const LinPair* packed, int from, int r0, int r1)
{
    const auto ub = static_cast<std::size_t>(nb);
    int i = r0;
    for (; i + 4 <= r1; i += 4) {
        const LinPair* l0 = packed + static_cast<std::size_t>((i - from) / 2) * ub;
        const LinPair* l1 = l0 + ub;
        LinPair y0[NC], y1[NC];
#pragma GCC unroll 4
        for (int c = 0; c < NC; ++c) {
            y0[c] = loadpair(cols[c] + i);
            y1[c] = loadpair(cols[c] + i + 2);
        }
        for (int t = 0; t < nb; ++t) {
            const LinPair x0 = l0[t], x1 = l1[t];
            const LinPair* ut = u + static_cast<std::size_t>(t) * 4;
#pragma GCC unroll 4
            for (int c = 0; c < NC; ++c) {
                y0[c] = y0[c] - x0 * ut[c];
                y1[c] = y1[c] - x1 * ut[c];
            }
        }
#pragma GCC unroll 4
        for (int c = 0; c < NC; ++c) {
            storepair(cols[c] + i, y0[c]);
            storepair(cols[c] + i + 2, y1[c]);
        }
    }
    for (; i < r1; i += 2) {
        const LinPair* l0 = packed + static_cast<std::size_t>((i - from) / 2) * ub;
        LinPair y0[NC];
#pragma GCC unroll 4
        for (int c = 0; c < NC; ++c) y0[c] = loadpair(cols[c] + i);
        for (int t = 0; t < nb; ++t) {
            const LinPair x0 = l0[t];
            const LinPair* ut = u + static_cast<std::size_t>(t) * 4;
#pragma GCC unroll 4
            for (int c = 0; c < NC; ++c) y0[c] = y0[c] - x0 * ut[c];
        }
#pragma GCC unroll 4
        for (int c = 0; c < NC; ++c) storepair(cols[c] + i, y0[c]);
    }
}

// The update by the columns [k0, k0 + nb), factored, of the columns [c0, c1) to their
// right; `packed` holds their lower factor from row k0 + nb on (lupacklower).
struct LuUpdate {
    double* a;
    std::size_t lda;
    int n, k0, nb;
    const LinPair* packed;
};

// The rows [k0, k0 + nb) of the columns [c0, c1): the forward substitution.
void lusubstituterows(const LuUpdate& up, int c0, int c1)
{
    const int k1 = up.k0 + up.nb;
    for (int c = c0; c < c1; ++c) {
        double* cc = up.a + static_cast<std::size_t>(c) * up.lda;
        for (int k = up.k0; k < k1; ++k)
            axpyrows<true>(cc, up.a + static_cast<std::size_t>(k) * up.lda, cc[k], nullptr, k + 1, k1);
    }
}

// The rows [r0, r1) below the substituted ones (r0 - k0 - nb even) of the columns
// [c0, c1): by pairs in stretches of kLuSweepRows, four columns at a time; an odd last row
// of the matrix one subtraction after another.
void lusweepcolumns(const LuUpdate& up, int c0, int c1, int r0, int r1)
{
    const int from = up.k0 + up.nb;
    const int pairsend = from + ((up.n - from) / 2) * 2;
    const int pend = std::min(r1, pairsend);
    LinPair u[kLuPanel * 4];
    for (int g = c0; g < c1; g += 4) {
        const int nc = std::min(4, c1 - g);
        double* cols[4];
        for (int c = 0; c < nc; ++c) {
            cols[c] = up.a + static_cast<std::size_t>(g + c) * up.lda;
            for (int t = 0; t < up.nb; ++t) {
                const double v = cols[c][up.k0 + t];
                u[t * 4 + c] = LinPair{v, v};
            }
        }
        for (int s0 = r0; s0 < pend; s0 += kLuSweepRows) {
            const int s1 = std::min(pend, s0 + kLuSweepRows);
            switch (nc) {
            case 4: lusweeprows<4>(cols, u, up.nb, up.packed, from, s0, s1); break;
            case 3: lusweeprows<3>(cols, u, up.nb, up.packed, from, s0, s1); break;
            case 2: lusweeprows<2>(cols, u, up.nb, up.packed, from, s0, s1); break;
            default: lusweeprows<1>(cols, u, up.nb, up.packed, from, s0, s1); break;
            }
        }
        if (pairsend < r1)
            for (int c = 0; c < nc; ++c) {
                double& y = cols[c][pairsend];
                for (int t = 0; t < up.nb; ++t)
                    y = y - up.a[static_cast<std::size_t>(up.k0 + t) * up.lda + static_cast<std::size_t>(pairsend)] * u[t * 4 + c][0];
            }
    }
}

// The row interchanges of the steps [k0, last) in the columns [c0, c1).
void luswapcolumns(double* a, std::size_t lda, const int* indx, int k0, int last, int c0, int c1)
{
    for (int c = c0; c < c1; ++c) {
        double* cc = a + static_cast<std::size_t>(c) * lda;
        for (int j = k0; j < last; ++j)
            if (indx[j] != j) std::swap(cc[j], cc[indx[j]]);
    }
}

// The interchanges of the steps [k0, last) in the columns outside [k0, k1) and, when
// `update` is given, the update of the columns [k1, n) by the columns [k0, k1): in blocks
// of kLuColumnBlock columns on the cores.
void luupdateoutside(double* a, std::size_t lda, int n, const int* indx, int k0, int k1, int last, const LuUpdate* update)
{
    const int leftblocks = (k0 + kLuColumnBlock - 1) / kLuColumnBlock;
    const int rightblocks = (n - k1 + kLuColumnBlock - 1) / kLuColumnBlock;
    const double right = n - k1;
    const double work = update ? right * right * (k1 - k0) : static_cast<double>(n) * (last - k0);
    luforblocks(static_cast<std::size_t>(leftblocks + rightblocks), work, [&](std::size_t b) {
        const int ib = static_cast<int>(b);
        if (ib < leftblocks) {
            luswapcolumns(a, lda, indx, k0, last, ib * kLuColumnBlock, std::min(k0, (ib + 1) * kLuColumnBlock));
            return;
        }
        const int c0 = k1 + (ib - leftblocks) * kLuColumnBlock, c1 = std::min(n, c0 + kLuColumnBlock);
        luswapcolumns(a, lda, indx, k0, last, c0, c1);
        if (!update) return;
        lusubstituterows(*update, c0, c1);
        lusweepcolumns(*update, c0, c1, k1, n);
    });
}

// Factors the panel [p0, p1) leaf by leaf. Returns -1, or the singular column (its
// interchanges made in the whole panel).
int lufactorpanel(double* a, std::size_t lda, int n, const int* all, int p0, int p1, int* indx, double* vv, double tol,
                  std::vector<LinPair>& packed)
{
    for (int k0 = p0; k0 < p1; k0 += kLuLeaf) {
        const int k1 = std::min(p1, k0 + kLuLeaf);
        const int bad = lufactorcolumns<true>(a, lda, all, n, k0, k1, k0, k1, indx, vv, tol);
        const int last = bad >= 0 ? bad + 1 : k1;
        luswapcolumns(a, lda, indx, k0, last, p0, k0);
        luswapcolumns(a, lda, indx, k0, last, k1, p1);
        if (bad >= 0) return bad;
        if (k1 == p1) break;
        // The columns [k1, p1) of the panel: their rows of the leaf, then the rows below on
        // the cores.
        lupacklower(a, lda, k0, k1 - k0, k1, n, packed);
        const LuUpdate up{a, lda, n, k0, k1 - k0, packed.data()};
        lusubstituterows(up, k1, p1);
        const int stretches = (n - k1 + kLuRowBlock - 1) / kLuRowBlock;
        const double work = static_cast<double>(n - k1) * (p1 - k1) * (k1 - k0);
        luforblocks(static_cast<std::size_t>(stretches), work, [&](std::size_t b) {
            const int r0 = k1 + static_cast<int>(b) * kLuRowBlock;
            lusweepcolumns(up, k1, p1, r0, std::min(n, r0 + kLuRowBlock));
        });
    }
    return -1;
}

int lublockeddecompose(double* a, std::size_t lda, int n, int* indx, double* vv, double tol)
{
    std::vector<int> all(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) all[static_cast<std::size_t>(i)] = i;
    std::vector<LinPair> packed;
    for (int p0 = 0; p0 < n; p0 += kLuPanel) {
        const int p1 = std::min(n, p0 + kLuPanel);
        const int bad = lufactorpanel(a, lda, n, all.data(), p0, p1, indx, vv, tol, packed);
        if (bad >= 0) {
            luupdateoutside(a, lda, n, indx, p0, p1, bad + 1, nullptr);
            return bad;
        }
        if (p1 == n) {
            luupdateoutside(a, lda, n, indx, p0, p1, p1, nullptr);
            break;
        }
        lupacklower(a, lda, p0, p1 - p0, p1, n, packed);
        const LuUpdate up{a, lda, n, p0, p1 - p0, packed.data()};
        luupdateoutside(a, lda, n, indx, p0, p1, p1, &up);
    }
    return -1;
}

// LU decomposition over the kept indices kp[0..nk) with pivot tolerance tol: one column
// at a time below the order `panelfrom`, in panels from it on (a sparse set of kept
// indices is gathered into a dense matrix for that, and the factors put back). Returns -1
// when factored, else the column (0-based) whose pivot proved singular.
int decompose(double* a, std::size_t lda, const int* kp, int nk, int* indx, double* vv, double tol, int panelfrom)
{
    const bool dense = nk == 0 || kp[nk - 1] == nk - 1;
    if (nk < panelfrom) {
        return dense ? lufactorcolumns<true>(a, lda, kp, nk, 0, nk, 0, nk, indx, vv, tol)
                     : lufactorcolumns<false>(a, lda, kp, nk, 0, nk, 0, nk, indx, vv, tol);
    }
    if (dense) return lublockeddecompose(a, lda, nk, indx, vv, tol);
    const auto m = static_cast<std::size_t>(nk);
    std::vector<double> d(m * m), dvv(m);
    std::vector<int> dindx(m);
    for (std::size_t q = 0; q < m; ++q) {
        const double* col = a + static_cast<std::size_t>(kp[q]) * lda;
        double* dq = d.data() + q * m;
        for (std::size_t p = 0; p < m; ++p) dq[p] = col[kp[p]];
        dvv[q] = vv[kp[q]];
        dindx[q] = static_cast<int>(q);
    }
    const int bad = lublockeddecompose(d.data(), m, nk, dindx.data(), dvv.data(), tol);
    const int done = bad >= 0 ? bad + 1 : nk;
    for (std::size_t q = 0; q < m; ++q) {
        double* col = a + static_cast<std::size_t>(kp[q]) * lda;
        const double* dq = d.data() + q * m;
        for (std::size_t p = 0; p < m; ++p) col[kp[p]] = dq[p];
        vv[kp[q]] = dvv[q];
        if (static_cast<int>(q) < done) indx[kp[q]] = kp[dindx[q]];
    }
    return bad >= 0 ? kp[bad] : -1;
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
// kFactored, kFactorAllZero when the matrix has no mean scale (all zero or not finite: a is
// left untouched), kFactorSingular when it is singular (a holds partial factors). keep and
// kp have room for n.
FactorStatus factorinplace(double* a, int n, std::size_t ld, int* indx, double* vv, int* keep, int* kp, int& nk, double& s)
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
    if (sum == 0.0 || count == 0 || !std::isfinite(sum)) return kFactorAllZero;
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

    return decompose(a, ld, kp, nk, indx, vv, kTiny, kCroutPanelFrom) < 0 ? kFactored : kFactorSingular;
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
    const FactorStatus status = factorinplace(a, n, ld, indx, vv, keep, kp, nk, s);
    if (status == kFactorAllZero) return;
    // The right-hand sides take the mean scale also when the matrix proves singular.
    for (int j = 0; j < m; ++j) {
        double* bj = b + static_cast<std::size_t>(j) * ld;
        for (int i = 0; i < n; ++i) bj[i] /= s;
    }
    if (status == kFactorSingular) return;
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

int croutdecompose(double* a, int lda, const int* kp, int nk, int* indx, double* vv, double tol, int panelfrom)
{
    return decompose(a, static_cast<std::size_t>(lda), kp, nk, indx, vv, tol, panelfrom);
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
    const std::size_t un = static_cast<std::size_t>(n > 0 ? n : 0);
    // A·x of every column, in blocks of kCheckRows rows on the cores: each entry summed
    // over k in increasing k, whatever the block.
    constexpr std::size_t kCheckRows = 512;
    std::vector<double> ax(un * static_cast<std::size_t>(m > 0 ? m : 0), 0.0);
    foreachblock((un + kCheckRows - 1) / kCheckRows, [&](std::size_t blk) {
        const std::size_t j0 = blk * kCheckRows, j1 = std::min(un, j0 + kCheckRows);
        for (int c = 0; c < m; ++c) {
            const double* xc = x + static_cast<std::size_t>(c) * ld;
            double* axc = ax.data() + static_cast<std::size_t>(c) * un;
            for (std::size_t k = 0; k < un; ++k) {
                const double* ak = a + k * ld;
                const double xk = xc[k];
                for (std::size_t j = j0; j < j1; ++j) axc[j] += ak[j] * xk;
            }
        }
    });
    double eps = 0.0;
    for (int c = 0; c < m; ++c) {
        const double* xc = x + static_cast<std::size_t>(c) * ld;
        const double* yc = y + static_cast<std::size_t>(c) * ld;
        const double* axc = ax.data() + static_cast<std::size_t>(c) * un;
        double r = 0.0;
        double d = 0.0;
        for (std::size_t j = 0; j < un; ++j) {
            r += (axc[j] - yc[j]) * xc[j];
            d += xc[j] * yc[j];
        }
        if (std::fabs(d) < 1e-6) d = 1.0;
        eps = std::fmax(eps, std::fabs(r / d));
    }
    return eps;
}

}  // namespace marvex
