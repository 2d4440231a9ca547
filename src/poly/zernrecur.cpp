// Stable Zernike radial recurrence.
//
// At fixed m, with R_m = rho^m and R_{m+2} = ((m+2) rho^2 - (m+1)) rho^m, each further
// order follows from the two below it:
//   K1 R_n = (K2 rho^2 + K3) R_{n-2} + K4 R_{n-4}
//   K1 = (n+m)(n-m)(n-2)/2, K2 = 2n(n-1)(n-2), K3 = -m^2(n-1) - n(n-1)(n-2),
//   K4 = -n(n+m-2)(n-m-2)/2,
// and its derivative in rho gives R_n'.
#include "poly/zernrecur.hpp"

#include <cmath>

namespace marvex {

void ZernRadTable::size(int nmax, int mmax)
{
    maxn = nmax;
    maxm = mmax < 0 ? -1 : (mmax > nmax ? nmax : mmax);
    offset.assign(static_cast<std::size_t>(maxm + 2), 0);
    int total = 0;
    for (int m = 0; m <= maxm; ++m) {
        offset[static_cast<std::size_t>(m)] = total;
        total += (maxn - m) / 2 + 1;
    }
    offset[static_cast<std::size_t>(maxm + 1)] = total;
    r.assign(static_cast<std::size_t>(total), 0.0);
    dr.assign(static_cast<std::size_t>(total), 0.0);
    ka.assign(static_cast<std::size_t>(total), 0.0);
    kb.assign(static_cast<std::size_t>(total), 0.0);
    kc.assign(static_cast<std::size_t>(total), 0.0);
    for (int m = 0; m <= maxm; ++m) {
        const int count = (maxn - m) / 2 + 1;
        for (int i = 2; i < count; ++i) {
            const double n = m + 2.0 * i;
            const double k1 = (n + m) * (n - m) * (n - 2.0) * 0.5;
            const double k2 = 2.0 * n * (n - 1.0) * (n - 2.0);
            const double k3 = -static_cast<double>(m) * m * (n - 1.0) - n * (n - 1.0) * (n - 2.0);
            const double k4 = -n * (n + m - 2.0) * (n - m - 2.0) * 0.5;
            const std::size_t at = static_cast<std::size_t>(offset[static_cast<std::size_t>(m)] + i);
            ka[at] = k2 / k1, kb[at] = k3 / k1, kc[at] = k4 / k1;
        }
    }
}

void ZernRadTable::eval(double rho, bool withslope)
{
    const double rho2 = rho * rho;
    double pm = 1.0, pm1 = 0.0;  // rho^m and rho^(m-1) (0 for m = 0)
    for (int m = 0; m <= maxm; ++m) {
        double* v = r.data() + offset[static_cast<std::size_t>(m)];
        double* d = dr.data() + offset[static_cast<std::size_t>(m)];
        const int count = (maxn - m) / 2 + 1;
        v[0] = pm;
        if (withslope) d[0] = m * pm1;
        if (count > 1) {
            double a2 = m + 2.0, c1 = m + 1.0;
            v[1] = (a2 * rho2 - c1) * pm;
            if (withslope) d[1] = 2.0 * a2 * rho * pm + (a2 * rho2 - c1) * m * pm1;
        }
        const double* a = ka.data() + offset[static_cast<std::size_t>(m)];
        const double* b = kb.data() + offset[static_cast<std::size_t>(m)];
        const double* c = kc.data() + offset[static_cast<std::size_t>(m)];
        for (int i = 2; i < count; ++i) {
            const double lead = a[i] * rho2 + b[i];
            v[i] = lead * v[i - 1] + c[i] * v[i - 2];
            if (withslope) d[i] = 2.0 * a[i] * rho * v[i - 1] + lead * d[i - 1] + c[i] * d[i - 2];
        }
        pm1 = pm;
        pm *= rho;
    }
}

Deriv1 zernradrec(int flag, int n, int m, double rho)
{
    Deriv1 out;
    if (m < 0 || n < 0 || m > n || (n - m) % 2 != 0) return out;
    ZernRadTable tab;
    tab.size(n, m);
    tab.eval(rho, true);
    // only the column of order m is needed, but the table is small
    int i = tab.index(n, m);
    out.v = tab.r[static_cast<std::size_t>(i)];
    out.d = tab.dr[static_cast<std::size_t>(i)];
    // rho^2 R'' + rho R' + (n(n+2) rho^2 - m^2) R = ... : from the radial equation
    // (1 - rho^2) rho^2 R'' + (1 - 3 rho^2) rho R' + (n(n+2) rho^2 - m^2) R = 0
    double rho2 = rho * rho, den = (1.0 - rho2) * rho2;
    if (std::abs(den) > 1e-12) {
        out.dd = -((1.0 - 3.0 * rho2) * rho * out.d + (n * (n + 2.0) * rho2 - static_cast<double>(m) * m) * out.v) / den;
    } else {
        // at rho = 0 or 1 fall back on a central difference of the first derivative
        const double h = 1e-6;
        ZernRadTable t2;
        t2.size(n, m);
        t2.eval(rho + h, true);
        double dp = t2.dr[static_cast<std::size_t>(i)];
        t2.eval(rho - h, true);
        out.dd = (dp - t2.dr[static_cast<std::size_t>(i)]) / (2.0 * h);
    }
    if (flag == 1) {
        double f = m == 0 ? std::sqrt(n + 1.0) : std::sqrt(2.0 * (n + 1.0));
        out.v *= f, out.d *= f, out.dd *= f;
    }
    return out;
}

}  // namespace marvex
