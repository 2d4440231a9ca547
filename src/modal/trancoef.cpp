// Exact step coefficients of a damped oscillator under a piecewise-linear force.
//
// In step-scaled variables (time t/h, velocity v h, force F h^2) the state matrix is
// Z = [[0, 1], [-w^2, -2 alpha]] with w = omega h and alpha = zeta w, and the step is
//
//   y1 = E y0 + (phi1(Z) - phi2(Z)) e2 F0 + phi2(Z) e2 F1,
//   E = exp(Z), phi1(z) = (e^z - 1)/z, phi2(z) = (e^z - 1 - z)/z^2.
//
// Only the second columns of phi1(Z) and phi2(Z) are needed. Three evaluations cover every
// case without cancellation:
//  - small steps (the larger eigenvalue of Z at most 1 in magnitude): the Taylor series of
//    the three matrix functions, whose terms decay at once;
//  - over-damped modes with well separated roots z1 = -w^2/(alpha + delta) (the slow root,
//    formed without subtraction) and z2 = -(alpha + delta): divided differences of the
//    scalar functions at the two real roots, each function taken from expm1 or its series;
//  - every other mode (under-damped, critical, nearly critical; here w > 0.89): E from
//    exp(-alpha) and cos/sin or cosh/sinh of the (small or imaginary) half-difference of the
//    roots, then phi1 = Z^-1 (E - I) and phi2 = Z^-1 (phi1 - I), whose division by w^2 is
//    harmless because w is not small.
// No exponential of a positive argument is ever taken, so nothing overflows.
#include "modal/trancoef.hpp"

#include <array>
#include <cmath>

namespace marvex {

namespace {

constexpr double kTrancoefTwoPi = 6.283185307179586;

using TrancoefMat = std::array<double, 4>;  // row-major 2 x 2: m[0] m[1] / m[2] m[3]

// The three functions at a real argument z (any sign); phi2 by its series near 0.
struct TrancoefPhi {
    double e, p1, p2;
};

TrancoefPhi trancoef_phis(double z)
{
    TrancoefPhi r{};
    r.e = std::exp(z);
    if (std::fabs(z) < 1.0) {
        // phi1 = sum z^k/(k+1)!, phi2 = sum z^k/(k+2)!
        double term1 = 1.0, term2 = 0.5, s1 = 0.0, s2 = 0.0;
        for (int k = 0; k < 40; ++k) {
            s1 += term1;
            s2 += term2;
            term1 *= z / (k + 2);
            term2 *= z / (k + 3);
            if (std::fabs(term1) < 1e-18 * std::fabs(s1) && std::fabs(term2) < 1e-18 * std::fabs(s2)) break;
        }
        r.p1 = s1;
        r.p2 = s2;
    } else {
        const double em1 = std::expm1(z);
        r.p1 = em1 / z;
        r.p2 = (em1 - z) / (z * z);
    }
    return r;
}

// The series of E, phi1 and phi2 of the scaled matrix (second columns of the phis).
void trancoef_series(double w2, double alpha, TrancoefMat& e, double& p1_12, double& p1_22, double& p2_12,
                     double& p2_22)
{
    const TrancoefMat z = {0.0, 1.0, -w2, -2.0 * alpha};
    TrancoefMat t = {1.0, 0.0, 0.0, 1.0};  // Z^k / k!
    e = {0.0, 0.0, 0.0, 0.0};
    p1_12 = p1_22 = p2_12 = p2_22 = 0.0;
    for (int k = 0; k < 60; ++k) {
        const double f1 = 1.0 / (k + 1), f2 = f1 / (k + 2);  // k!/(k+1)!, k!/(k+2)!
        for (int c = 0; c < 4; ++c) e[static_cast<std::size_t>(c)] += t[static_cast<std::size_t>(c)];
        p1_12 += t[1] * f1;
        p1_22 += t[3] * f1;
        p2_12 += t[1] * f2;
        p2_22 += t[3] * f2;
        const TrancoefMat n = {(t[0] * z[0] + t[1] * z[2]) / (k + 1), (t[0] * z[1] + t[1] * z[3]) / (k + 1),
                               (t[2] * z[0] + t[3] * z[2]) / (k + 1), (t[2] * z[1] + t[3] * z[3]) / (k + 1)};
        t = n;
        const double tn = std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]) + std::fabs(t[3]);
        if (tn < 1e-19) break;
    }
}

}  // namespace

TranCoef trancoef(double f, double zeta, double h)
{
    TranCoef c;
    if (!(h > 0.0)) return c;  // no time passes: the state stays
    if (std::fabs(f) < kRigidModeHz) {
        c.a = 1.0;
        c.b = h;
        c.c = h * h / 3.0;
        c.d = h * h / 6.0;
        c.ap = 0.0;
        c.bp = 1.0;
        c.cp = h / 2.0;
        c.dp = h / 2.0;
        return c;
    }
    const double z = zeta > 0.0 ? zeta : 0.0;
    const double w = kTrancoefTwoPi * std::fabs(f) * h;
    const double w2 = w * w;
    const double alpha = z * w;
    // q = 1 - zeta^2 without cancellation near zeta = 1; delta^2 = -q w^2.
    const double q = (1.0 - z) * (1.0 + z);
    const double delta = q < 0.0 ? w * std::sqrt(-q) : 0.0;  // real half-difference of the roots
    const double rimag = q > 0.0 ? w * std::sqrt(q) : 0.0;   // imaginary one (under-damped)
    const double rho = q < 0.0 ? alpha + delta : w;          // largest root magnitude

    TrancoefMat e{};
    double p1_12 = 0, p1_22 = 0, p2_12 = 0, p2_22 = 0;
    if (rho <= 1.0) {
        trancoef_series(w2, alpha, e, p1_12, p1_22, p2_12, p2_22);
    } else if (q < 0.0 && delta >= 0.1 * rho) {
        const double z1 = -w2 / (alpha + delta), z2 = -(alpha + delta);
        const double dz = z1 - z2;  // 2 delta, formed as the difference of the roots
        const TrancoefPhi g1 = trancoef_phis(z1), g2 = trancoef_phis(z2);
        const double ed = (g1.e - g2.e) / dz;                   // e[z1, z2]
        const double zed = (z1 * g1.e - z2 * g2.e) / dz;        // (z e^z)[z1, z2]
        e = {(-z2 * g1.e + z1 * g2.e) / dz, ed, -w2 * ed, zed};
        p1_12 = (g1.p1 - g2.p1) / dz;
        p2_12 = (g1.p2 - g2.p2) / dz;
        p1_22 = ed;     // (z phi1)[z1, z2] = e[z1, z2]
        p2_22 = p1_12;  // (z phi2)[z1, z2] = phi1[z1, z2]
    } else {
        // ec = exp(-alpha) cos(r) or cosh(delta), es = exp(-alpha) times sin(r)/r or
        // sinh(delta)/delta; the hyperbolic parts as exponentials of non-positive arguments.
        double ec = 0.0, es = 0.0;
        if (q < 0.0) {
            const double slow = std::exp(-w2 / (alpha + delta));  // exp(delta - alpha)
            const double fast = std::exp(-(alpha + delta));
            ec = 0.5 * (slow + fast);
            es = delta < 1e-4 ? std::exp(-alpha) * (1.0 + delta * delta / 6.0) : 0.5 * (slow - fast) / delta;
        } else {
            const double ea = std::exp(-alpha);
            ec = ea * std::cos(rimag);
            es = ea * (rimag < 1e-4 ? 1.0 - rimag * rimag / 6.0 : std::sin(rimag) / rimag);
        }
        e = {ec + alpha * es, es, -w2 * es, ec - alpha * es};
        p1_12 = (-2.0 * alpha * e[1] - (e[3] - 1.0)) / w2;
        p1_22 = e[1];
        p2_12 = (-2.0 * alpha * p1_12 - (p1_22 - 1.0)) / w2;
        p2_22 = p1_12;
    }
    // Back from step-scaled variables.
    c.a = e[0];
    c.b = h * e[1];
    c.ap = e[2] / h;
    c.bp = e[3];
    c.c = h * h * (p1_12 - p2_12);
    c.d = h * h * p2_12;
    c.cp = h * (p1_22 - p2_22);
    c.dp = h * p2_22;
    return c;
}

}  // namespace marvex
