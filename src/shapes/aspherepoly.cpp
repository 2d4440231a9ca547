// Power, Q-con and Q-bfs radial terms.
//
// The Q-con Jacobi polynomials are evaluated by their three-term recurrence (stable and
// free of large binomials); the Q-bfs polynomials are the six fixed ones of the Forbes
// definition, expanded into ascending coefficients.
#include "shapes/aspherepoly.hpp"

#include <cmath>

namespace marvex {

namespace {

constexpr double kTinyU = 1e-10;

// P_j^(0,4)(t) with its first and second derivatives in t.
Deriv1 jacobi04(int j, double t)
{
    Deriv1 prev;            // P_{k-2}
    Deriv1 cur{1.0, 0, 0};  // P_{k-1}, starting at P_0
    for (int k = 1; k <= j; ++k) {
        double A = (2.0 * k + 3.0) * (k + 2.0) / (k * (k + 4.0));
        double B = -4.0 * (2.0 * k + 3.0) / (k * (k + 1.0) * (k + 4.0));
        double C = (k - 1.0) * (k + 3.0) * (k + 2.0) / (k * (k + 4.0) * (k + 1.0));
        double lin = A * t + B;
        Deriv1 next;
        next.v = lin * cur.v - C * prev.v;
        next.d = A * cur.v + lin * cur.d - C * prev.d;
        next.dd = 2.0 * A * cur.d + lin * cur.dd - C * prev.dd;
        prev = cur;
        cur = next;
    }
    return cur;
}

// The Q-bfs polynomials Q_j^bfs(x), j = 0..5, ascending coefficients before their factor.
constexpr double kBfs[6][6] = {
    {1, 0, 0, 0, 0, 0},
    {13, -16, 0, 0, 0, 0},
    {29, -100, 76, 0, 0, 0},
    {207, -1260, 2308, -1280, 0, 0},
    {7737, -74448, 236192, -299008, 130304, 0},
    {66657, -906816, 4330400, -9186304, 8873216, -3182592},
};

double bfsfactor(int j)
{
    switch (j) {
    case 1: return 1.0 / std::sqrt(19.0);
    case 2: return std::sqrt(2.0 / 95.0);
    case 3: return 0.028033098596050247;
    case 4: return 0.0009180576885200322;
    case 5: return 0.00012943433969198263;
    default: return 1.0;
    }
}

// Derivatives with respect to u of a function of x = u^2.
Deriv1 chaintou(double u, const Deriv1& fx)
{
    return {fx.v, 2.0 * u * fx.d, 2.0 * fx.d + 4.0 * u * u * fx.dd};
}

}  // namespace

Deriv1 asphterm(int flag, int n, double& u)
{
    if (std::abs(u) <= kTinyU) u = 0.0;
    Deriv1 r;
    if (n < 0) return r;
    if (n == 0) {
        r.v = 1.0;
    } else if (n == 1) {
        r.v = u, r.d = 1.0;
    } else {
        double p2 = ipow(u, n - 2);
        r.v = p2 * u * u;
        r.d = n * p2 * u;
        r.dd = n * (n - 1.0) * p2;
    }
    if (flag == 1) {
        double f = std::sqrt(n + 1.0);
        r.v *= f, r.d *= f, r.dd *= f;
    }
    return r;
}

Deriv1 qconterm(int n, double& u)
{
    if (std::abs(u) <= kTinyU) u = 0.0;
    if (n < 0 || n % 2 != 0) return {};
    if (n == 0) return {1.0, 0.0, 0.0};
    if (n == 2) return {2.0 * u * u - 1.0, 4.0 * u, 4.0};
    double x = u * u;
    Deriv1 P = jacobi04((n - 4) / 2, 2.0 * x - 1.0);
    double Q = P.v, Q1 = 2.0 * P.d, Q2 = 4.0 * P.dd;  // derivatives in x
    Deriv1 r;
    r.v = x * x * Q;
    r.d = 2.0 * u * x * (2.0 * Q + x * Q1);
    r.dd = 2.0 * x * (2.0 * Q + x * Q1) + 4.0 * x * (2.0 * Q + 4.0 * x * Q1 + x * x * Q2);
    return r;
}

Deriv1 qbfsterm(int n, double& u, double q)
{
    if (std::abs(u) <= kTinyU) u = 0.0;
    if (n < 0 || n % 2 != 0 || n >= 16) return {};
    if (n == 0) return {1.0, 0.0, 0.0};
    if (n == 2) return {2.0 * u * u - 1.0, 4.0 * u, 4.0};
    double x = u * u;
    double arg = 1.0 - x * q * q;
    if (arg <= 0.0) return {};
    int j = (n - 4) / 2;
    Deriv1 Q = horner(kBfs[j], j, x);
    double f = bfsfactor(j);
    Q.v *= f, Q.d *= f, Q.dd *= f;
    // g = Q x (1 - x), h = (1 - q^2 x)^(-1/2)
    double w = x - x * x, w1 = 1.0 - 2.0 * x;
    Deriv1 g{Q.v * w, Q.d * w + Q.v * w1, Q.dd * w + 2.0 * Q.d * w1 - 2.0 * Q.v};
    double h = 1.0 / std::sqrt(arg);
    double q2 = q * q;
    Deriv1 hx{h, 0.5 * q2 * h * h * h, 0.75 * q2 * q2 * h * h * h * h * h};
    Deriv1 v{g.v * hx.v, g.d * hx.v + g.v * hx.d, g.dd * hx.v + 2.0 * g.d * hx.d + g.v * hx.dd};
    return chaintou(u, v);
}

}  // namespace marvex
