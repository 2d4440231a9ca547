// Image-motion MTF values (see jittermtf.hpp).
#include "dynamics/jittermtf.hpp"

#include <array>
#include <cmath>
#include <numbers>

#include "dynamics/bessel.hpp"

namespace marvex {

namespace {

// 8-point Gauss-Legendre nodes and weights on [-1, 1] (positive half).
constexpr std::array<double, 4> kJitterGlNode = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                                 0.9602898564975363};
constexpr std::array<double, 4> kJitterGlWeight = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                                   0.1012285362903763};
// Limits the phase change x * h across one panel, which keeps the cosine smooth enough for the
// 8-point rule.
constexpr double kJitterPanelPhase = 1.5;
constexpr double kJitterMaxPanels = 2.0e6;
// Above this argument the library's Bessel values of orders near the argument fail.
constexpr double kJitterSeriesLimit = 1000.0;

}  // namespace

double gaussjittermtf(double nu, double s)
{
    // Once nu * s passes about 1.527, e drops below -46.05 and the result is cut to 0. With nu = 1
    // and s = 0.1, e is -0.197 and the result 0.821.
    const double e = -19.739208802178716 * nu * nu * s * s;
    const double m = std::exp(e);
    return std::fabs(m) < kJitterMtfFloor ? 0.0 : m;
}

double exposureavgmtf(double x, double p)
{
    const double ax = std::fabs(x);
    const double phi = std::numbers::pi * std::fabs(p);
    if (phi == 0.0 || ax == 0.0) return 1.0;
    const double want = std::ceil(ax * phi / kJitterPanelPhase);
    // Written as a negated test so that NaN and infinity also leave here, before the cast to long.
    if (!(want <= kJitterMaxPanels)) return std::fabs(bessj0(x));
    // With x = 3 and p = 1, phi is pi and want is 7, so 8 panels each carry at most 1.18 radians.
    const auto panels = static_cast<long>(want) + 1;
    const double h = phi / static_cast<double>(panels);
    double sum = 0.0;
    for (long i = 0; i < panels; ++i) {
        const double mid = (static_cast<double>(i) + 0.5) * h;
        double part = 0.0;
        for (std::size_t g = 0; g < kJitterGlNode.size(); ++g) {
            const double d = 0.5 * h * kJitterGlNode[g];
            part += kJitterGlWeight[g] * (std::cos(ax * std::sin(mid - d)) + std::cos(ax * std::sin(mid + d)));
        }
        sum += 0.5 * h * part;
    }
    return std::fabs(sum / phi);
}

double harmjittermtf(double x, double p, bool exposure)
{
    if (!exposure) return std::fabs(bessj0(x));
    // Must come before the series, whose terms divide by kp, a multiple of p.
    if (p == 0.0 || x == 0.0) return 1.0;
    const double ax = std::fabs(x);
    if (ax <= kJitterSeriesLimit) {
        // pi in single precision, as the factor of each term has always been formed.
        const double pis = static_cast<double>(3.1415927f);
        double m = bessj0(x);
        for (int k = 1; k <= 1000; ++k) {
            const double j = bessj(2 * k, x);
            // NaN fails the test after the loop, which hands the case to the quadrature.
            if (!std::isfinite(j)) {
                m = NAN;
                break;
            }
            const double kp = static_cast<double>(k) * pis * p;
            m += j * std::sin(2.0 * kp) / kp;
            // Below order x a Bessel value can be tiny merely because it lies near a zero, so
            // smallness ends the sum only once 2k exceeds x.
            if (2.0 * k > ax && std::fabs(j) < 1.0e-16) break;
        }
        // An average of cosines cannot exceed 1 in size, so a larger sum is rejected and the
        // quadrature answers instead; the small margin allows for rounding.
        if (std::isfinite(m) && std::fabs(m) <= 1.0 + 1.0e-9) return std::fabs(m);
    }
    return exposureavgmtf(x, p);
}

}  // namespace marvex
