// List orders of the prescribed polynomial coefficients.
//
// Zernike: radial order n holds n+1 positions, so order n starts after n(n+1)/2 of them.
// XY: total degree d holds d+1 positions. Legendre, Chebyshev and grazing Legendre: a
// 15 x 15 grid, y order outer. Fourier-Legendre: the same grid with a cosine and a sine
// position for every m > 0 (m = 0 first, then m = 1, 2, ...), matching the fitters' order.
#include "shapes/polyidx.hpp"

#include <limits>

#include "records/polytype.hpp"

namespace marvex {

namespace {

constexpr int kZernMaxOrder = 100;
constexpr int kXYMaxDegree = 10;
constexpr int kGrid = 15;

// Largest d with d(d+1)/2 < pos, i.e. the triangular block that holds pos.
int triangularblock(int pos)
{
    int d = 0;
    while ((d + 1) * (d + 2) / 2 < pos) ++d;
    return d;
}

bool polyidx_place(int t, int n, int m, int& pos)
{
    using namespace polytype;
    if (iszernike(t)) {
        if (n < 0 || m < 0 || m > n || (n - m) % 2 != 0 || n > kZernMaxOrder) return false;
        pos = n * (n + 1) / 2 + (m == 0 ? 1 : m);
    } else if (isasphere(t) || t == XTOROID || t == YTOROID) {
        if (n < 0 || m != 0) return false;
        pos = n + 1;
    } else if (t == ANAMOR) {
        if (n < 2 || n > 5 || m != 0) return false;
        pos = 2 * n - 3;
    } else if (isxyfamily(t)) {
        if (n < 0 || m < 0 || n + m > kXYMaxDegree) return false;
        int d = n + m;
        pos = d * (d + 1) / 2 + m + 1;
    } else if (islegcheb(t) || isgrleg(t)) {
        if (n < 0 || m < 0 || n >= kGrid || m >= kGrid) return false;
        pos = kGrid * m + n + 1;
    } else if (isflg(t)) {
        if (n < 0 || m < 0 || n >= kGrid || m >= kGrid) return false;
        pos = m == 0 ? n + 1 : kGrid + (m - 1) * 2 * kGrid + 2 * n + 1;
    } else {
        return false;
    }
    return true;
}

bool orders(int t, int pos, int& n, int& m)
{
    using namespace polytype;
    int size = polyidxsize(t);
    if (pos < 1 || pos > size) return false;
    if (iszernike(t)) {
        int nn = triangularblock(pos);
        int o = pos - nn * (nn + 1) / 2 - 1;  // 0-based place within order nn
        n = nn;
        m = nn % 2 == 0 ? 2 * ((o + 1) / 2) : 2 * (o / 2) + 1;
    } else if (isasphere(t) || t == XTOROID || t == YTOROID) {
        n = pos - 1, m = 0;
    } else if (t == ANAMOR) {
        n = (pos + 1) / 2 + 1, m = 0;
    } else if (isxyfamily(t)) {
        int d = triangularblock(pos);
        int mm = pos - d * (d + 1) / 2 - 1;
        n = d - mm, m = mm;
    } else if (islegcheb(t) || isgrleg(t)) {
        n = (pos - 1) % kGrid, m = (pos - 1) / kGrid;
    } else {  // Fourier-Legendre
        if (pos <= kGrid) {
            n = pos - 1, m = 0;
        } else {
            int o = pos - kGrid - 1;
            m = o / (2 * kGrid) + 1;
            n = (o % (2 * kGrid)) / 2;
        }
    }
    return true;
}

}  // namespace

int polyidxsize(int t)
{
    using namespace polytype;
    if (iszernike(t)) return (kZernMaxOrder + 1) * (kZernMaxOrder + 2) / 2;
    if (isasphere(t) || t == XTOROID || t == YTOROID) return std::numeric_limits<int>::max();
    if (t == ANAMOR) return 8;
    if (isxyfamily(t)) return (kXYMaxDegree + 1) * (kXYMaxDegree + 2) / 2;
    if (islegcheb(t) || isgrleg(t)) return kGrid * kGrid;
    if (isflg(t)) return kGrid + (kGrid - 1) * 2 * kGrid;
    return 0;
}

bool polyidx(PolyIdx mode, int t, int& n, int& m, int& pos)
{
    if (mode == PolyIdx::Place) {
        if (polyidx_place(t, n, m, pos)) return true;
        pos = kNoPosition;
        return false;
    }
    if (mode == PolyIdx::Orders) return orders(t, pos, n, m);
    return false;
}

}  // namespace marvex
