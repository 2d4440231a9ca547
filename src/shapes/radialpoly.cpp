// Zernike and annular Zernike radial polynomials.
//
// R_n^m(rho) = rho^m Q(rho^2) with Q a polynomial of degree q = (n-m)/2; the coefficients
// of Q follow from c_0 = C(n, q) and c_{k+1} = -c_k (p-k)(q-k) / ((k+1)(n-k)), p = (n+m)/2,
// which never forms a factorial. Orders up to kTableMax are tabulated once; higher orders
// run the same recurrence inside the evaluation.
#include "shapes/radialpoly.hpp"

#include <cmath>
#include <vector>

namespace marvex {

namespace {

constexpr int kTableMax = 100;

struct ZernTable {
    std::vector<int> cellfirst;  // per n: index of the cell (n, n mod 2)
    std::vector<int> coeffirst;  // per cell: first coefficient, highest power first
    std::vector<double> coef;
};

double binomial(int n, int k)
{
    double c = 1.0;
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return c;
}

const ZernTable& zerntable()
{
    static const ZernTable table = [] {
        ZernTable t;
        for (int n = 0; n <= kTableMax; ++n) {
            t.cellfirst.push_back(static_cast<int>(t.coeffirst.size()));
            for (int m = n % 2; m <= n; m += 2) {
                t.coeffirst.push_back(static_cast<int>(t.coef.size()));
                int p = (n + m) / 2, q = (n - m) / 2;
                double c = binomial(n, q);
                for (int k = 0; k <= q; ++k) {
                    t.coef.push_back(c);
                    c = -c * (p - k) * (q - k) / ((k + 1.0) * (n - k));
                }
            }
        }
        return t;
    }();
    return table;
}

// Q, Q', Q'' at x from coefficients given highest power first.
template <class Next>
Deriv1 hornerdown(int q, double x, Next next)
{
    Deriv1 p;
    double half2 = 0.0;
    for (int i = 0; i <= q; ++i) {
        half2 = half2 * x + p.d;
        p.d = p.d * x + p.v;
        p.v = p.v * x + next(i);
    }
    p.dd = 2.0 * half2;
    return p;
}

// R, R', R'' from rho^m Q(rho^2) and Q's derivatives with respect to t = rho^2.
Deriv1 frompoweroft(int m, double rho, const Deriv1& Q)
{
    double t = rho * rho;
    Deriv1 r;
    if (m == 0) {
        r.v = Q.v;
        r.d = 2.0 * rho * Q.d;
        r.dd = 2.0 * Q.d + 4.0 * t * Q.dd;
    } else if (m == 1) {
        r.v = rho * Q.v;
        r.d = Q.v + 2.0 * t * Q.d;
        r.dd = rho * (6.0 * Q.d + 4.0 * t * Q.dd);
    } else {
        double pm2 = ipow(rho, m - 2);
        r.v = pm2 * t * Q.v;
        r.d = pm2 * rho * (m * Q.v + 2.0 * t * Q.d);
        r.dd = pm2 * (m * (m - 1.0) * Q.v + (4.0 * m + 2.0) * t * Q.d + 4.0 * t * t * Q.dd);
    }
    return r;
}

}  // namespace

Deriv1 zernrad(int flag, int n, int m, double rho)
{
    if (m < 0 || m > n || (n - m) % 2 != 0) return {};
    int q = (n - m) / 2;
    double t = rho * rho;
    Deriv1 Q;
    if (n <= kTableMax) {
        const ZernTable& tab = zerntable();
        const double* c = tab.coef.data() + tab.coeffirst[static_cast<std::size_t>(tab.cellfirst[static_cast<std::size_t>(n)] + m / 2)];
        Q = hornerdown(q, t, [c](int i) { return c[i]; });
    } else {
        int p = (n + m) / 2;
        double c = binomial(n, q);
        Q = hornerdown(q, t, [&](int k) {
            double ck = c;
            c = -c * (p - k) * (q - k) / ((k + 1.0) * (n - k));
            return ck;
        });
    }
    Deriv1 r = frompoweroft(m, rho, Q);
    if (flag == 1) {
        double f = m == 0 ? std::sqrt(n + 1.0) : std::sqrt(2.0 * (n + 1.0));
        r.v *= f, r.d *= f, r.dd *= f;
    }
    return r;
}

Deriv1 azrnterm(int flag, int n, int m, double rho, double eps)
{
    // Coefficients of the RMS-orthonormal polynomial in rho, ascending powers.
    double c[7] = {0, 0, 0, 0, 0, 0, 0};
    const double e = eps * eps;
    const double e2 = e * e, e3 = e2 * e, e4 = e3 * e, e5 = e4 * e, e6 = e5 * e;
    double norm2 = 1.0;  // squared normalisation factor; must be positive and finite
    int deg = -1;
    if (n == 0 && m == 0) {
        c[0] = 1.0, deg = 0;
    } else if (n == 1 && m == 1) {
        norm2 = 4.0 / (1.0 + e);
        c[1] = 1.0, deg = 1;
    } else if (n == 2 && m == 0) {
        norm2 = 3.0 / ((1.0 - e) * (1.0 - e));
        c[0] = -(1.0 + e), c[2] = 2.0, deg = 2;
    } else if (n == 2 && m == 2) {
        norm2 = 6.0 / (1.0 + e + e2);
        c[2] = 1.0, deg = 2;
    } else if (n == 3 && m == 1) {
        norm2 = 8.0 * (1.0 + e) / (e4 - 6.0 * e2 + 1.0 + 2.0 * e + 2.0 * e3);
        c[1] = -2.0 * (1.0 + e + e2) / (1.0 + e), c[3] = 3.0, deg = 3;
    } else if (n == 3 && m == 3) {
        norm2 = 8.0 / (1.0 + e + e2 + e3);
        c[3] = 1.0, deg = 3;
    } else if (n == 4 && m == 0) {
        norm2 = 5.0 / std::pow(1.0 - e, 4);
        c[0] = 1.0 + 4.0 * e + e2, c[2] = -6.0 * (1.0 + e), c[4] = 6.0, deg = 4;
    } else if (n == 4 && m == 2) {
        double g = 1.0 + e + e2;
        double D = 3.0 * (e2 + e4) + 1.0 + 2.0 * e - 12.0 * e3 + 2.0 * e5 + e6;
        norm2 = 10.0 * g / D;
        c[2] = -3.0 * (g + e3) / g, c[4] = 4.0, deg = 4;
    } else if (n == 4 && m == 4) {
        norm2 = 10.0 / (1.0 + e + e2 + e3 + e4);
        c[4] = 1.0, deg = 4;
    } else if (n == 5 && m == 1) {
        double e8 = e4 * e4, e9 = e8 * e;
        norm2 = 12.0 / (9.0 * (e + e8) - 64.0 * (e3 + e6) + 54.0 * (e4 + e5) + e9 + 1.0);
        c[1] = 3.0 * (4.0 * (e + e3) + 1.0 + 10.0 * e2 + e4);
        c[3] = -12.0 * (1.0 + 3.0 * e + e2) * (1.0 + e);
        c[5] = 10.0 * (1.0 + 4.0 * e + e2);
        deg = 5;
    } else if (n == 5 && m == 3) {
        double D = 25.0 * (1.0 - e4) * (1.0 - e6) - 24.0 * (1.0 - e5) * (1.0 - e5);
        norm2 = 12.0 * (1.0 - e) * (1.0 - e4) / D;
        c[3] = -4.0 * (1.0 - e5) / (1.0 - e4), c[5] = 5.0, deg = 5;
    } else if (n == 5 && m == 5) {
        norm2 = 12.0 / (1.0 + e + e2 + e3 + e4 + e5);
        c[5] = 1.0, deg = 5;
    } else if (n == 6 && m == 0) {
        norm2 = 7.0 / std::pow(1.0 - e, 6);
        c[0] = -(1.0 + 9.0 * e + 9.0 * e2 + e3), c[2] = 12.0 * (1.0 + 3.0 * e + e2);
        c[4] = -30.0 * (1.0 + e), c[6] = 20.0, deg = 6;
    }
    // A degenerate annulus (eps of 1 or more) has no orthonormal basis: no term.
    if (deg < 0 || !(norm2 > 0.0) || !std::isfinite(norm2)) return {};
    for (int i = 0; i <= deg; ++i)
        if (!std::isfinite(c[i])) return {};
    Deriv1 r = horner(c, deg, rho);
    double f = std::sqrt(norm2);
    if (flag != 1) f /= m == 0 ? std::sqrt(n + 1.0) : std::sqrt(2.0 * (n + 1.0));
    r.v *= f, r.d *= f, r.dd *= f;
    return r;
}

}  // namespace marvex
