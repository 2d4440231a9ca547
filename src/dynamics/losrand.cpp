// Jitter and drift of the random line-of-sight response (see losrand.hpp).
#include "dynamics/losrand.hpp"

#include <algorithm>
#include <cmath>

namespace marvex {

// Separates the random response into jitter and drift and reduces each to N-sigma figures. For
// each frequency step losjitterweight gives the jitter fraction, losrandstep multiplies the
// response PSDs by it (and by its complement when drift is on) and adds trapezoids to the moments
// in LosRandAcc, and losrandsummary turns the finished moments into results. LosRandAcc must be
// reset before a pass, and the steps must follow in frequency order, because each trapezoid uses
// the PSD left by the step before.
double losjitterweight(double t, double f, double prev)
{
    if (t < 0.0) return prev;
    if (t == 0.0) return 1.0;
    const double x = 6.283185307179586 * t * f;
    if (!(x > 1e-20)) return 1.0;
    // 1 − 2(1 − cos x)/x² loses every digit to cancellation for small x: below 0.01 its
    // series, above the squared sinc of x/2, which is exact to rounding there.
    if (x < 0.01) return x * x / 12.0 - x * x * x * x / 360.0;
    const double h = x / 2.0;
    const double sinc = std::sin(h) / h;
    return 1.0 - sinc * sinc;
}

void LosRandAcc::reset(int ndt, bool withdrift)
{
    drift = withdrift;
    prev = {};
    mom = {};
    peak = {};
    peakfreq = {};
    const auto n = static_cast<std::size_t>(std::max(ndt, 0));
    modeprev.assign(n, {});
    modem0.assign(n, {});
}

void losrandstep(LosRandAcc& a, const LosStepOut& st, double f, double df, double s, double w, LosVec& jit,
                 LosVec& drf)
{
    const double om = 6.283185307179586 * f;
    // Moments weigh each trapezoid by powers of its middle frequency: f = 10 and df = 2 give 9, so
    // order 2 uses 81.
    const double fmid = f - df / 2.0;
    const std::array<double, 4> pw = {1.0, fmid, fmid * fmid, fmid * fmid * fmid * fmid};
    // The two weights add up to 1, so jitter and drift together restore the full PSD.
    const std::array<double, 2> wt = {w, 1.0 - w};
    const int nparts = a.drift ? 2 : 1;
    for (std::size_t c = 0; c < kLosComps; ++c) {
        const double h2 = st.mag[c] * st.mag[c];
        const std::array<double, 3> p = {s * h2, s * om * om * h2, s * om * om * om * om * h2};
        for (int part = 0; part < nparts; ++part) {
            const auto pp = static_cast<std::size_t>(part);
            for (std::size_t k = 0; k < 3; ++k) {
                const double cur = wt[pp] * p[k];
                // A previous 2, a current 4 and a width of 0.5 give an area of 1.5; after a reset
                // the first trapezoid rises from 0.
                const double area = (a.prev[pp][k][c] + cur) * df / 2.0;
                for (std::size_t r = 0; r < 4; ++r) a.mom[pp][k][c][r] += pw[r] * area;
                a.prev[pp][k][c] = cur;
            }
            const double pd = wt[pp] * p[0];
            (part == 0 ? jit : drf)[c] = pd;
            if (pd > a.peak[pp][c]) {
                a.peak[pp][c] = pd;
                a.peakfreq[pp][c] = f;
            }
        }
    }
    const std::size_t nm = std::min(st.modal.size(), a.modeprev.size());
    for (std::size_t m = 0; m < nm; ++m)
        for (int part = 0; part < nparts; ++part) {
            const auto pp = static_cast<std::size_t>(part);
            LosVec& pv = a.modeprev[m][pp];
            LosVec& m0 = a.modem0[m][pp];
            for (std::size_t c = 0; c < kLosComps; ++c) {
                const double h = st.modal[m][c];
                const double cur = wt[pp] * s * h * h;
                m0[c] += (pv[c] + cur) * df / 2.0;
                pv[c] = cur;
            }
        }
}

LosRandSummary losrandsummary(const LosRandAcc& a, double nsigma)
{
    LosRandSummary r;
    const std::size_t nm = a.modem0.size();
    for (std::size_t pp = 0; pp < 2; ++pp) {
        LosRandPart& o = r.part[pp];
        o.share.assign(nm, LosVec{});
        if (pp == 1 && !a.drift) continue;
        for (std::size_t c = 0; c < kLosComps; ++c) {
            const double m0 = a.mom[pp][0][c][0];
            o.d[c] = nsigma * std::sqrt(std::max(0.0, m0));
            o.v[c] = nsigma * std::sqrt(std::max(0.0, a.mom[pp][1][c][0]));
            o.a[c] = nsigma * std::sqrt(std::max(0.0, a.mom[pp][2][c][0]));
            const bool live = o.d[c] > 1e-20;
            // The root of the second over the zeroth moment is a rate in Hz: 400 over 4 gives 10.
            // The live flag keeps a vanishing zeroth moment out of the divisor.
            o.z[c] = live ? std::sqrt(std::max(0.0, a.mom[pp][0][c][2] / m0)) : 0.0;
            double total = 0.0;
            for (std::size_t m = 0; m < nm; ++m) {
                const double ratio = live ? a.modem0[m][pp][c] / m0 : 0.0;
                o.share[m][c] = ratio;
                total += ratio;
            }
            // Single-mode variances leave out the cross terms between modes, so their sum need not
            // equal the total; the shares are rescaled to 100 percent.
            if (total != 0.0)
                for (std::size_t m = 0; m < nm; ++m) o.share[m][c] = 100.0 * o.share[m][c] / total;
        }
    }
    return r;
}

}  // namespace marvex
