// One harmonic and random step of a surface slot (see surfstep.hpp).
#include "dynamics/surfstep.hpp"

#include <algorithm>
#include <cmath>

#include "dynamics/surfmodal.hpp"

namespace marvex {

// Superposes the modes of a slot at one frequency, integrates the response PSDs over frequency and
// reduces the moments to N-sigma values. RandAcc carries state between steps: reset sizes and
// clears it first, then each surfstep result goes to randstep in frequency order, and randsummary
// reads the moments at the end. surfstep clears its totals on entry and writes every modal entry,
// so one SurfStepOut can serve many steps. rb needs an entry per factor, and lambda must not be
// zero.
void surfstep(const SurfSlotModes& slot, std::span<const std::complex<double>> q, double lambda, SurfStepOut& out)
{
    const std::size_t nm = q.size();
    out.h.fill({});
    out.modal.resize(nm);
    for (std::size_t m = 0; m < nm; ++m) {
        const std::complex<double> qm = q[m];
        const double aq = std::abs(qm);
        const std::array<double, 6>& phi = slot.rb[m];
        std::array<double, kSurfComps>& md = out.modal[m];
        for (int c = 0; c < 6; ++c) {
            out.h[static_cast<std::size_t>(c)] += qm * phi[static_cast<std::size_t>(c)];
            md[static_cast<std::size_t>(c)] = aq * std::fabs(phi[static_cast<std::size_t>(c)]);
        }
        // Within one mode x and y share the phase of q, so the plain length is the peak: phi = (3,
        // 4) and |q| = 2 give 10. The totals mix phases and need vectorpeak.
        md[6] = aq * std::sqrt(phi[0] * phi[0] + phi[1] * phi[1]);
        md[7] = aq * std::sqrt(phi[3] * phi[3] + phi[4] * phi[4]);
        const std::array<double, 2> k = m < slot.curv.size() ? slot.curv[m] : std::array<double, 2>{};
        out.h[8] += qm * k[0];
        out.h[9] += qm * k[1];
        md[8] = aq * std::fabs(k[0]);
        md[9] = aq * std::fabs(k[1]);
        const double gmm = slot.field != nullptr && m < slot.field->diag.size() ? slot.field->diag[m] : 0.0;
        md[10] = aq * std::sqrt(std::max(0.0, gmm)) / lambda;
    }
    for (int c : {0, 1, 2, 3, 4, 5, 8, 9}) {
        const auto cc = static_cast<std::size_t>(c);
        out.mag[cc] = std::abs(out.h[cc]);
        out.pha[cc] = phasedeg(out.h[cc]);
    }
    out.mag[6] = vectorpeak(out.h[0], out.h[1]);
    out.mag[7] = vectorpeak(out.h[3], out.h[4]);
    out.pha[6] = out.pha[7] = out.pha[10] = 0.0;
    out.mag[10] = slot.field != nullptr ? std::sqrt(surfpeaksquare(*slot.field, q)) / lambda : 0.0;
}

void RandAcc::reset(int modes)
{
    nmode = modes;
    // Zero previous values make the first trapezoid of randstep rise from a PSD of zero.
    prev = {};
    mom = {};
    maxpsd.fill(0.0);
    maxfreq.fill(0.0);
    const auto n = static_cast<std::size_t>(std::max(modes, 0)) * kSurfComps;
    modeprev.assign(n, 0.0);
    modemom.assign(n, {});
}

void randstep(RandAcc& acc, const SurfStepOut& step, double f, double df, double p, std::array<double, kSurfComps>& sd)
{
    const double w = 6.283185307179586 * f;
    const double fmid = f - df / 2.0;
    // The powers are taken at the middle of the interval, and the last one is the fourth, not the
    // third. With f = 10, df = 0.5, previous PSD 2 and new PSD 4, the area is 1.5 and m2 grows by
    // 1.5·9.75² = 142.6.
    const std::array<double, 4> pw = {1.0, fmid, fmid * fmid, fmid * fmid * fmid * fmid};
    for (std::size_t c = 0; c < kSurfComps; ++c) {
        const double h2 = step.mag[c] * step.mag[c];
        const std::array<double, 3> s = {p * h2, p * w * w * h2, p * w * w * w * w * h2};
        for (std::size_t x = 0; x < 3; ++x) {
            const double area = (acc.prev[x][c] + s[x]) * df / 2.0;
            for (std::size_t k = 0; k < 4; ++k) acc.mom[x][c][k] += pw[k] * area;
            acc.prev[x][c] = s[x];
        }
        sd[c] = s[0];
        // Of equal peaks the lowest step in call order is kept.
        if (s[0] > acc.maxpsd[c]) {
            acc.maxpsd[c] = s[0];
            acc.maxfreq[c] = f;
        }
    }
    const std::size_t nm = std::min(step.modal.size(), static_cast<std::size_t>(acc.nmode));
    for (std::size_t m = 0; m < nm; ++m)
        for (std::size_t c = 0; c < kSurfComps; ++c) {
            const double hm = step.modal[m][c];
            const double s = p * hm * hm;
            const std::size_t i = m * kSurfComps + c;
            const double area = (acc.modeprev[i] + s) * df / 2.0;
            for (std::size_t k = 0; k < 4; ++k) acc.modemom[i][k] += pw[k] * area;
            acc.modeprev[i] = s;
        }
}

RandSummary randsummary(const RandAcc& acc, double nsigma)
{
    RandSummary r;
    const auto nm = static_cast<std::size_t>(std::max(acc.nmode, 0));
    r.share.assign(nm, {});
    for (std::size_t c = 0; c < kSurfComps; ++c) {
        const double m0 = acc.mom[0][c][0];
        r.d[c] = nsigma * std::sqrt(std::max(0.0, m0));
        r.v[c] = nsigma * std::sqrt(std::max(0.0, acc.mom[1][c][0]));
        r.a[c] = nsigma * std::sqrt(std::max(0.0, acc.mom[2][c][0]));
        const bool live = r.d[c] > 1.0e-20;
        // m0 = 4 and m2 = 400 give a rate of 10; a component without response gets 0 instead of a
        // division by zero.
        r.z[c] = live && m0 > 0.0 ? std::sqrt(std::max(0.0, acc.mom[0][c][2] / m0)) : 0.0;
        double total = 0.0;
        for (std::size_t m = 0; m < nm; ++m) {
            const double ratio = live && m0 > 0.0 ? acc.modemom[m * kSurfComps + c][0] / m0 : 0.0;
            r.share[m][c] = ratio;
            total += ratio;
        }
        // The ratios leave out the cross terms between modes and need not add up to 1, so they are
        // rescaled: 0.6 and 0.2 become 75 and 25.
        if (total != 0.0)
            for (std::size_t m = 0; m < nm; ++m) r.share[m][c] = 100.0 * r.share[m][c] / total;
    }
    return r;
}

}  // namespace marvex
