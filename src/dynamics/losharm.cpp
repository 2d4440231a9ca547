// The harmonic line-of-sight response of one pass (see losharm.hpp).
#include "dynamics/losharm.hpp"

#include <algorithm>
#include <cmath>

#include "common/geometry.hpp"
#include "los/loscoeftab.hpp"

namespace marvex {

namespace {

// Builds the line-of-sight response of one pass in two stages. losmodalvectors runs once and folds
// coefficient times motion into one vector per mode, keeping the separate surface terms too when a
// component is named; losstep then reuses that result with new modal factors at every frequency
// step. Within a step the base components are summed as complex numbers, and the vector components
// are derived afterwards from their magnitudes and phases by lospeakoverphase. Phases therefore
// stay in radians until the last conversion to degrees.
constexpr double kLosTwoPi = 6.283185307179586;
constexpr double kLosRadToDeg = 57.29577951308232;

// Phase in radians in [0, 2π).
double losharm_phase(std::complex<double> z)
{
    double p = atan2z(z.imag(), z.real());
    if (p < 0.0) p += kLosTwoPi;
    return p;
}

double losharm_degrees(double rad)
{
    double d = rad * kLosRadToDeg;
    if (d < 0.0) d += 360.0;
    if (d > 360.0) d -= 360.0;
    return d;
}

}  // namespace

LosPassModes losmodalvectors(const LosPassInput& in)
{
    LosPassModes pm;
    pm.ndt = std::max(in.ndt, 0);
    pm.nsurf = std::max(in.nsurf, 0);
    pm.surfcomp = in.surfcomp;
    const auto nm = static_cast<std::size_t>(pm.ndt);
    pm.v.assign(nm, LosVec{});
    const bool surf = losnamed(in.surfcomp);
    // Component codes start at 1, with each vector code right after its X and Y codes. For LI-RV,
    // code 6, firstpos is 4 and nj is 2, so the stored parts are the 0-based components 3 and 4.
    const int firstpos = !surf ? 0 : (losvector(in.surfcomp) ? codeof(in.surfcomp) - 2 : codeof(in.surfcomp));
    const int nj = surf && losvector(in.surfcomp) ? 2 : 1;
    if (surf) pm.surf.assign(nm * static_cast<std::size_t>(pm.nsurf) * 12, 0.0);
    // Without coefficients the arrays are already sized and zero, so losstep still works and
    // yields a zero response.
    if (in.coef == nullptr) return pm;
    const LosCoefTab& c = *in.coef;
    for (int s = 1; s <= pm.nsurf && s <= c.nslot; ++s) {
        if (s == in.datumslot) continue;
        // In a segment pass the parent surface keeps its own coefficients but takes the motion of
        // the segment's slot; with parent 4 and segment 9, s is 4 and the motion starts at 8*ndt.
        const int sm = in.segslot > 0 && s == in.parentslot ? in.segslot : s;
        const std::size_t base = static_cast<std::size_t>(sm - 1) * nm;
        // A slot whose motions are not all present is left out whole, which also keeps the reads
        // below inside rbres.
        if (in.rbres.size() < base + nm) continue;
        std::array<std::array<double, kLosComps>, 7> cs{};
        for (int d = 1; d <= 7; ++d)
            for (int b : kLosBase) cs[static_cast<std::size_t>(d - 1)][static_cast<std::size_t>(b)] = c.at(s, d, b + 1);
        const bool roc = in.roc3d && in.curv.size() >= base + nm;
        for (std::size_t m = 0; m < nm; ++m) {
            const std::array<double, 6>& phi = in.rbres[base + m];
            LosVec& v = pm.v[m];
            for (int b : kLosBase) {
                const auto bb = static_cast<std::size_t>(b);
                double sum = 0.0;
                for (std::size_t d = 0; d < 6; ++d) sum += cs[d][bb] * phi[d];
                if (roc) sum += cs[6][bb] * in.curv[base + m][0];
                v[bb] += sum;
            }
            if (!surf) continue;
            double* u = pm.surf.data() + (m * static_cast<std::size_t>(pm.nsurf) + static_cast<std::size_t>(s - 1)) * 12;
            for (std::size_t d = 0; d < 6; ++d)
                for (int j = 0; j < nj; ++j) u[d * 2 + static_cast<std::size_t>(j)] = cs[d][static_cast<std::size_t>(firstpos - 1 + j)] * phi[d];
        }
    }
    return pm;
}

void lospeakoverphase(double mx, double px, double my, double py, double& peak, double& angle)
{
    // The squared length at angle t is a constant plus half of a*cos 2t + b*sin 2t, so its
    // extremes lie at half the angle of (a, b) and a quarter turn from it. Amplitudes 3 and 4 in
    // phase at 0 give a = 25, b = 0 and a peak of 5.
    const double a = mx * mx * std::cos(2.0 * px) + my * my * std::cos(2.0 * py);
    const double b = -(mx * mx * std::sin(2.0 * px) + my * my * std::sin(2.0 * py));
    const double t = atan2z(b, a) / 2.0;
    const double v1 = std::sqrt(std::pow(mx * std::cos(px + t), 2) + std::pow(my * std::cos(py + t), 2));
    const double t2 = t + 1.5707963267948966;
    const double v2 = std::sqrt(std::pow(mx * std::cos(px + t2), 2) + std::pow(my * std::cos(py + t2), 2));
    peak = v1;
    angle = t;
    if (v2 > v1) {
        peak = v2;
        angle = t2;
    }
    if (angle < 0.0) angle += kLosTwoPi;
}

void losstep(const LosPassModes& pm, std::span<const std::complex<double>> q, bool modeshares, LosComp sharecomp,
             LosStepOut& out)
{
    const std::size_t nm = std::min(q.size(), pm.v.size());
    // The output record may still hold an earlier step, so the sums must be cleared here; the
    // vector slots of h stay zero, since only base components are summed.
    out.h.fill({});
    out.modal.resize(nm);
    for (std::size_t m = 0; m < nm; ++m) {
        const std::complex<double> qm = q[m];
        const double aq = std::abs(qm);
        const LosVec& v = pm.v[m];
        LosVec& md = out.modal[m];
        for (int b : kLosBase) {
            const auto bb = static_cast<std::size_t>(b);
            out.h[bb] += qm * v[bb];
            md[bb] = aq * std::fabs(v[bb]);
        }
        // One mode moves X and Y in phase (or in opposition): its peak is the vector's length.
        for (std::size_t c = 2; c < kLosComps; c += 3) md[c] = aq * std::sqrt(v[c - 2] * v[c - 2] + v[c - 1] * v[c - 1]);
    }
    std::array<double, kLosComps> prad{};
    for (int b : kLosBase) {
        const auto bb = static_cast<std::size_t>(b);
        out.mag[bb] = std::sqrt(out.h[bb].real() * out.h[bb].real() + out.h[bb].imag() * out.h[bb].imag());
        prad[bb] = losharm_phase(out.h[bb]);
    }
    for (std::size_t c = 2; c < kLosComps; c += 3)
        lospeakoverphase(out.mag[c - 2], prad[c - 2], out.mag[c - 1], prad[c - 1], out.mag[c], prad[c]);
    for (std::size_t c = 0; c < kLosComps; ++c) out.pha[c] = losharm_degrees(prad[c]);

    out.modepct.assign(modeshares ? nm : 0, 0.0);
    if (modeshares && losnamed(sharecomp)) {
        const std::size_t cs = losindex(sharecomp);
        const double total = out.mag[cs];
        double sum = 0.0;
        for (std::size_t m = 0; m < nm; ++m) {
            // Modal magnitudes ignore phase and can add up to more than the total, hence the
            // second scaling to 100: magnitudes 3 and 1 under a total of 2 give 1.5 and 0.5, then
            // 75 and 25 percent.
            out.modepct[m] = total > 1e-20 ? out.modal[m][cs] / total : 0.0;
            sum += out.modepct[m];
        }
        for (double& r : out.modepct) r = sum != 0.0 ? 100.0 * r / sum : 0.0;
    }

    if (pm.surf.empty()) {
        out.surfpct.clear();
        return;
    }
    // The contribution of every surface and degree of freedom: Σ over the modes of q times
    // its modal value, kept as real and imaginary parts side by side.
    const std::size_t nv = static_cast<std::size_t>(pm.nsurf) * 12;
    std::vector<double>& re = out.surfre;
    std::vector<double>& im = out.surfim;
    re.assign(nv, 0.0);
    im.assign(nv, 0.0);
    for (std::size_t m = 0; m < nm; ++m) {
        const double qr = q[m].real(), qi = q[m].imag();
        const double* u = pm.surf.data() + m * nv;
        for (std::size_t k = 0; k < nv; ++k) {
            re[k] += qr * u[k];
            im[k] += qi * u[k];
        }
    }
    const bool vec = losvector(pm.surfcomp);
    const std::size_t cx = static_cast<std::size_t>(vec ? codeof(pm.surfcomp) - 3 : codeof(pm.surfcomp) - 1);
    const double hstar = out.mag[cx];
    out.surfpct.assign(static_cast<std::size_t>(pm.nsurf) * 6, 0.0);
    // With a negligible reference magnitude the percentages stay at the zeros just assigned
    // instead of being divided by almost nothing.
    if (hstar <= 1e-20) return;
    for (std::size_t k = 0; k < out.surfpct.size(); ++k) {
        const double gx = std::sqrt(re[2 * k] * re[2 * k] + im[2 * k] * im[2 * k]);
        double g = gx;
        if (vec) {
            const double gy = std::sqrt(re[2 * k + 1] * re[2 * k + 1] + im[2 * k + 1] * im[2 * k + 1]);
            g = std::sqrt(gx * gx + gy * gy);
        }
        out.surfpct[k] = 100.0 * g / hstar;
    }
}

double loscompvalue(const LosVec& v, LosComp comp)
{
    return v[losindex(losorimage(comp))];
}

}  // namespace marvex
