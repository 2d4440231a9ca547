// Monomial, Legendre and Chebyshev product terms.
//
// Legendre and Chebyshev polynomials are built by their recurrences, which stay exact in
// the orders a deck can ask for and never form factorials.
#include "shapes/productpoly.hpp"

#include <cmath>

namespace marvex {

namespace {

// w^k or |w|^k with derivatives in w.
Deriv1 power(int k, double w, bool absolute)
{
    if (k == 0) return {1.0, 0.0, 0.0};
    double sign = 1.0;
    if (absolute && w < 0.0) w = -w, sign = -1.0;
    Deriv1 p;
    if (k == 1) {
        p = {w, 1.0, 0.0};
    } else {
        double p2 = ipow(w, k - 2);
        p = {p2 * w * w, k * p2 * w, k * (k - 1.0) * p2};
    }
    p.d *= sign;  // d|w|^k/dw = -k|w|^(k-1) for w < 0; the second derivative keeps its sign
    return p;
}

Deriv2 product(const Deriv1& a, const Deriv1& b, double scale)
{
    return {scale * a.v * b.v,  scale * a.d * b.v,  scale * a.v * b.d,
            scale * a.dd * b.v, scale * a.v * b.dd, scale * a.d * b.d};
}

}  // namespace

Deriv1 legendrepoly(int k, double w)
{
    if (k < 0) return {};
    Deriv1 prev;  // P_{-1} = 0
    Deriv1 cur{1.0, 0.0, 0.0};
    for (int i = 0; i < k; ++i) {
        // (i+1) P_{i+1} = (2i+1) w P_i - i P_{i-1}, differentiated twice
        double a = 2.0 * i + 1.0, b = i, c = i + 1.0;
        Deriv1 next{(a * w * cur.v - b * prev.v) / c,
                    (a * (cur.v + w * cur.d) - b * prev.d) / c,
                    (a * (2.0 * cur.d + w * cur.dd) - b * prev.dd) / c};
        prev = cur;
        cur = next;
    }
    return cur;
}

Deriv1 chebyshevpoly(int k, double w)
{
    if (k < 0) return {};
    if (k == 0) return {1.0, 0.0, 0.0};
    Deriv1 prev{1.0, 0.0, 0.0};
    Deriv1 cur{w, 1.0, 0.0};
    for (int i = 1; i < k; ++i) {
        Deriv1 next{2.0 * w * cur.v - prev.v, 2.0 * cur.v + 2.0 * w * cur.d - prev.d,
                    4.0 * cur.d + 2.0 * w * cur.dd - prev.dd};
        prev = cur;
        cur = next;
    }
    return cur;
}

Deriv2 xyterm(int variant, int n, int m, double u, double v)
{
    if (n < 0 || m < 0) return {};
    bool absu = variant == 2 || variant == 4;
    bool absv = variant == 3 || variant == 4;
    double scale = variant == 1 ? std::sqrt(2.0 * n + 1.0) * std::sqrt(2.0 * m + 1.0) : 1.0;
    return product(power(n, u, absu), power(m, v, absv), scale);
}

Deriv2 legendre(int flag, int n, int m, double u, double v)
{
    if (n < 0 || m < 0) return {};
    double scale = flag == 1 ? std::sqrt(2.0 * n + 1.0) * std::sqrt(2.0 * m + 1.0) : 1.0;
    return product(legendrepoly(n, u), legendrepoly(m, v), scale);
}

Deriv1 legendrep(int flag, int n, int m, double u)
{
    Deriv1 p = legendrepoly(n, u);
    if (flag == 1) {
        double f = m < 0 ? 0.0 : m == 0 ? std::sqrt(2.0 * n + 1.0) : std::sqrt(2.0 * (2.0 * n + 1.0));
        p.v *= f, p.d *= f, p.dd *= f;
    }
    return p;
}

Deriv2 chbyterm(int flag, int n, int m, double u, double v, double s1, double s2)
{
    if (n < 0 || m < 0) return {};
    return product(chebyshevpoly(n, u), chebyshevpoly(m, v), flag == 1 ? s1 * s2 : 1.0);
}

}  // namespace marvex
