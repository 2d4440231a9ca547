// The transient modal response: the step coefficients against the closed forms where those
// are accurate, and the whole march against the exact response of a modal oscillator under
// a piecewise-linear force over a table of damping ratios, frequencies and step lengths;
// the scratch records and the CSV lines.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <string>
#include <vector>

#include "common/fixedfield.hpp"
#include "modal/trancoef.hpp"
#include "modal/tranresponse.hpp"
#include "run/runcontext.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

using ld = long double;
using cld = std::complex<long double>;

// Displacement and velocity from rest of x'' + 2 a x' + w^2 x = p(t) with p = 1 (ramp
// false) or p = t (ramp true), in extended precision: the Taylor series while the roots
// times t are small, the exact closed forms otherwise.
struct RefResponse {
    ld x, v;
};

RefResponse reference(ld w, ld zeta, ld t, bool ramp)
{
    // The motion starts from rest, so any time at or before zero gives zero displacement and
    // velocity. The early return also keeps t positive for the series below, which divides by t.
    if (t <= 0) return {0, 0};
    const ld a = zeta * w;
    // With w zero both roots are zero and the closed forms would divide by l1 * l2 = 0. The
    // damping term 2 a goes too, since a is zeta * w, which leaves a free mass: x = t^2/2 for the
    // unit step and t^3/6 for the unit ramp.
    if (w == 0) return ramp ? RefResponse{t * t * t / 6, t * t / 2} : RefResponse{t * t / 2, t};
    // The square root is taken in complex numbers so that one set of formulas serves both an
    // imaginary disc (zeta below 1) and a real one (zeta above 1).
    const cld disc = std::sqrt(cld(a * a - w * w, 0));
    const cld l1 = -a + disc, l2 = -a - disc;
    const ld rmax = std::max(std::abs(l1), std::abs(l2));
    // For small arguments the closed forms subtract nearly equal large terms, so the series takes
    // over. At the limit of 8 its terms behave roughly like 8^k / k!, which peaks near 416 and has
    // died out long before k = 200, so little precision is lost and the cut-off does not show.
    if (rmax * t <= 8) {
        // c_{k+2} (k+2)(k+1) = p_k - 2a (k+1) c_{k+1} - w^2 c_k
        std::vector<ld> c(200, 0);
        ld x = 0, v = 0, tk = 1;  // tk = t^k
        // c[0] and c[1] stay zero because the motion starts from rest; each later coefficient
        // follows from the two before it. For the step, k = 0 gives c[2] = 1/2, the free-mass
        // t^2/2, and k = 1 gives c[3] = -2a * 2 * (1/2) / 6 = -a/3, the first effect of damping.
        for (std::size_t k = 0; k + 2 < c.size(); ++k) {
            const ld pk = (ramp ? k == 1 : k == 0) ? 1 : 0;
            c[k + 2] = (pk - 2 * a * static_cast<ld>(k + 1) * c[k + 1] - w * w * c[k]) / static_cast<ld>((k + 2) * (k + 1));
        }
        // The velocity is the series differentiated term by term, k c_k t^(k-1), hence tk / t. tk
        // must be advanced only after both sums have used it.
        for (std::size_t k = 0; k < c.size(); ++k) {
            if (k >= 1) v += static_cast<ld>(k) * c[k] * tk / t;
            x += c[k] * tk;
            tk *= t;
        }
        return {x, v};
    }
    // At critical damping the two roots coincide and l1 - l2 is zero, so the general formulas
    // cannot be used and their limits for a double root stand in.
    if (zeta == 1) {
        const ld e = std::exp(-w * t);
        const ld xs = (1 - e * (1 + w * t)) / (w * w);
        if (!ramp) return {xs, t * e};
        // A unit ramp is the time integral of a unit step, so the ramp's velocity is the step's
        // displacement xs. The general case below returns xs for the same reason.
        return {t / (w * w) - (2 * (1 - e) - w * t * e) / (w * w * w), xs};
    }
    const cld e1 = std::exp(l1 * t), e2 = std::exp(l2 * t);
    // Here l1 * l2 equals w^2, so the first term is the static deflection. For zeta below 1 the
    // roots are complex conjugates and the imaginary parts cancel in the sum, so taking the real
    // part drops nothing but rounding.
    const cld xs = ld(1) / (l1 * l2) + e1 / (l1 * (l1 - l2)) + e2 / (l2 * (l2 - l1));
    if (!ramp) return {xs.real(), ((e1 - e2) / (l1 - l2)).real()};
    const cld xr = t / (l1 * l2) + (l1 + l2) / ((l1 * l2) * (l1 * l2)) + e1 / (l1 * l1 * (l1 - l2)) + e2 / (l2 * l2 * (l2 - l1));
    return {xr.real(), xs.real()};
}

// Exact response to the force through the values f at the times t, linear in between, by
// superposition of a step and ramps.
std::vector<RefResponse> exactmarch(ld w, ld zeta, const std::vector<double>& t, const std::vector<double>& f)
{
    std::vector<RefResponse> out(t.size(), {0, 0});
    std::vector<ld> slope(t.size(), 0);
    // The last slope stays zero and is not used, because the superposition below only looks at
    // intervals that begin before the time wanted.
    for (std::size_t k = 0; k + 1 < t.size(); ++k) slope[k] = (ld(f[k + 1]) - f[k]) / (ld(t[k + 1]) - t[k]);
    for (std::size_t s = 1; s < t.size(); ++s) {
        const ld ts = t[s];
        RefResponse r = reference(w, zeta, ts, false);
        ld x = f[0] * r.x, v = f[0] * r.v;
        for (std::size_t k = 0; k < s; ++k) {
            // The force is a step of f[0] plus a ramp starting at each time where the slope
            // changes, with the change as its size. A constant force has no changes and needs the
            // step alone. Each time is evaluated afresh from the start, so no error is carried
            // from one step to the next as it would be in a march.
            const ld change = k == 0 ? slope[0] : slope[k] - slope[k - 1];
            if (change == 0) continue;
            const RefResponse rr = reference(w, zeta, ts - t[k], true);
            x += change * rr.x;
            v += change * rr.v;
        }
        out[s] = {x, v};
    }
    return out;
}

// With f = 20 and h = 0.01, w h is about 1.26, large enough for the closed forms to keep their
// accuracy. Zeta 1 is left out because r would be zero and both branches divide by it. A to D give
// the new displacement from the old displacement, old velocity, and the force at the start and end
// of the step; Ap to Dp give the new velocity likewise.
TEST(TranCoef, AgreesWithTheClosedFormsWhereTheyAreAccurate)
{
    const double h = 0.01;
    for (double zeta : {0.0, 0.05, 0.5, 2.0}) {
        const double f = 20.0, w = 6.283185307179586 * f, a = zeta * w, w2 = w * w, e = std::exp(-a * h);
        const TranCoef c = trancoef(f, zeta, h);
        double A, B, C, D, Ap, Bp, Cp, Dp;
        if (zeta < 1) {
            const double r = w * std::sqrt(1 - zeta * zeta), s1 = std::sin(r * h), c1 = std::cos(r * h);
            const double k = 2 * a * r / w2, mu = (r * r - a * a) / w2, W = w2 * r * h;
            A = e * (c1 + a / r * s1);
            B = e * s1 / r;
            C = (k + e * (s1 * (mu - a * h) - c1 * (r * h + k))) / W;
            D = (r * h - k + e * (k * c1 - mu * s1)) / W;
            Ap = -e * w2 / r * s1;
            Bp = e * (c1 - a / r * s1);
            Cp = (e * (s1 * (a + w2 * h) + r * c1) - r) / W;
            Dp = (r - e * (a * s1 + r * c1)) / W;
        } else {
            const double r = w * std::sqrt(zeta * zeta - 1), s1 = std::sinh(r * h), c1 = std::cosh(r * h);
            const double k = 2 * a * r / w2, nu = (a * a + r * r) / w2, W = w2 * r * h;
            A = e * (c1 + a / r * s1);
            B = e * s1 / r;
            C = (k - e * ((nu + a * h) * s1 + c1 * (r * h + k))) / W;
            D = (r * h - k + e * (nu * s1 + k * c1)) / W;
            Ap = -e * w2 / r * s1;
            Bp = e * (c1 - a / r * s1);
            Cp = (e * (r * c1 + (a + w2 * h) * s1) - r) / W;
            Dp = (r - e * (r * c1 + a * s1)) / W;
        }
        const double hs = h * h;
        // Each tolerance carries the dimension of its coefficient: none for a and bp, h for b, cp
        // and dp, h^2 for c and d, 1/h for ap. The force coefficients get a wider margin because
        // their closed forms are differences divided by the small W.
        EXPECT_NEAR(c.a, A, 1e-11) << zeta;
        EXPECT_NEAR(c.b, B, 1e-11 * h) << zeta;
        EXPECT_NEAR(c.c, C, 1e-9 * hs) << zeta;
        EXPECT_NEAR(c.d, D, 1e-9 * hs) << zeta;
        EXPECT_NEAR(c.ap, Ap, 1e-11 / h) << zeta;
        EXPECT_NEAR(c.bp, Bp, 1e-11) << zeta;
        EXPECT_NEAR(c.cp, Cp, 1e-9 * h) << zeta;
        EXPECT_NEAR(c.dp, Dp, 1e-9 * h) << zeta;
    }
}

TEST(TranCoef, RigidModeIsAFreeMass)
{
    // The frequency is small enough to be treated as rigid, and the damping ratio of 0.3 then has
    // no effect. With h = 2 the force terms are h^2/3 = 4/3 and h^2/6 = 4/6 for the displacement
    // and h/2 = 1 each for the velocity.
    const TranCoef c = trancoef(5e-5, 0.3, 2.0);
    EXPECT_EQ(c.a, 1.0);
    EXPECT_EQ(c.b, 2.0);
    EXPECT_DOUBLE_EQ(c.c, 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(c.d, 4.0 / 6.0);
    EXPECT_EQ(c.ap, 0.0);
    EXPECT_EQ(c.bp, 1.0);
    EXPECT_EQ(c.cp, 1.0);
    EXPECT_EQ(c.dp, 1.0);
}

TEST(TranCoef, ExtremeModesStayFinite)
{
    // At the far corner a h is about 6e15, where a plain exp(-a h) is 0 and cosh(r h) overflows,
    // so their product would be NaN. Only finiteness is checked here, not accuracy.
    for (double f : {2e-4, 1.0, 100.0, 1e5})
        for (double zeta : {0.0, 1.0, 3.0, 1e3, 1e7})
            for (double h : {1e-9, 1.0, 1e3}) {
                const TranCoef c = trancoef(f, zeta, h);
                for (double v : {c.a, c.b, c.c, c.d, c.ap, c.bp, c.cp, c.dp})
                    EXPECT_TRUE(std::isfinite(v)) << f << " " << zeta << " " << h;
            }
}

enum class Load { Constant, Ramp, Cosine };

TEST(TranResponse, MatchesTheExactResponseOverTheTable)
{
    const int nsteps = 40;
    for (double zeta : {0.0, 0.02, 0.7, 0.99999999, 1.0, 3.0, 100.0})
        for (double f : {0.0, 2e-4, 0.003, 1.0, 100.0})
            for (double h : {1e-5, 1e-3, 0.1, 1.0})
                for (Load load : {Load::Constant, Load::Ramp, Load::Cosine}) {
                    std::vector<double> t(nsteps + 1), fv(nsteps + 1);
                    for (int s = 0; s <= nsteps; ++s) {
                        t[static_cast<std::size_t>(s)] = s * h;
                        // The cosine runs on the step number, not on time, so the force turns by
                        // the same 0.4 radian per step whatever h is and every interval brings a
                        // new slope.
                        fv[static_cast<std::size_t>(s)] = load == Load::Constant ? 2.0
                                                         : load == Load::Ramp   ? 2.0 + 3.0 * s * h
                                                                                 : std::cos(0.4 * s + 0.5);
                    }
                    const std::vector<int> marks(t.size(), 1);
                    const std::vector<double> force = {1.0}, freq = {f}, damp = {zeta};
                    TranInput in;
                    in.nmode = 1;
                    in.nload = 1;
                    in.steplist = t;
                    in.stepprint = marks;
                    in.fvf = fv;
                    in.ldfvf = static_cast<int>(t.size());
                    in.modeforce = force;
                    in.modefreq = freq;
                    in.damptotal = damp;
                    std::vector<double> x, v;
                    // Values are stored in call order and later indexed by step, so the march has
                    // to call back once per step, beginning with the state at rest.
                    tranmarch(in, [&](int, std::span<const double> xs, std::span<const double> vs, std::span<const double>,
                                      std::span<const double>) {
                        x.push_back(xs[0]);
                        v.push_back(vs[0]);
                    });
                    // The reference must use w = 0 wherever the march treats the mode as rigid, or
                    // the two would solve different equations.
                    const ld w = std::fabs(f) < kRigidModeHz ? 0.0L : 6.283185307179586L * f;
                    const std::vector<RefResponse> ref = exactmarch(w, zeta, t, fv);
                    // The response's scale: its largest value, or the static deflection
                    // (free-mass motion for slow modes) when the steps happen to sample
                    // the response near zero (an undamped mode sampled once a period).
                    ld fmax = 0;
                    for (double fs : fv) fmax = std::max(fmax, static_cast<ld>(std::fabs(fs)));
                    const ld tend = t.back();
                    // Example: f = 1, h = 1, zeta 0 and the constant load 2 put every sample on a
                    // whole period, where the exact displacement is 0; the scale is then 2 / w^2,
                    // about 0.051, instead of rounding noise.
                    ld xscale = w > 0 ? fmax * std::min(tend * tend, 1 / (w * w)) : 0;
                    ld vscale = w > 0 ? fmax * std::min(tend, 1 / w) : 0;
                    for (const RefResponse& r : ref) {
                        xscale = std::max(xscale, std::fabs(r.x));
                        vscale = std::max(vscale, std::fabs(r.v));
                    }
                    double xerr = 0, verr = 0;
                    for (std::size_t s = 0; s < t.size(); ++s) {
                        ASSERT_TRUE(std::isfinite(x[s]) && std::isfinite(v[s]));
                        xerr = std::max(xerr, static_cast<double>(std::fabs(x[s] - ref[s].x) / xscale));
                        verr = std::max(verr, static_cast<double>(std::fabs(v[s] - ref[s].v) / vscale));
                    }
                    EXPECT_LT(xerr, 1e-10) << "zeta " << zeta << " f " << f << " h " << h << " load " << int(load);
                    EXPECT_LT(verr, 1e-10) << "zeta " << zeta << " f " << f << " h " << h << " load " << int(load);
                }
}

TEST(TranResponse, RigidModeUnderConstantForce)
{
    std::vector<double> t, fv;
    for (int s = 0; s <= 20; ++s) {
        t.push_back(0.25 * s);
        fv.push_back(1.0);
    }
    const std::vector<int> marks(t.size(), 1);
    const std::vector<double> force = {3.0}, freq = {0.0}, damp = {0.5};
    TranInput in{1, 1, t, marks, fv, static_cast<int>(t.size()), force, freq, damp};
    tranmarch(in, [&](int s, std::span<const double> x, std::span<const double> v, std::span<const double>,
                      std::span<const double>) {
        const double ts = t[static_cast<std::size_t>(s)];
        // At the last time, 5, the displacement is 3 * 25 / 2 = 37.5 and the velocity 15,
        // untouched by the damping ratio of 0.5. The tolerances grow with time as the values do.
        EXPECT_NEAR(x[0], 3.0 * ts * ts / 2, 1e-12 * (1 + ts * ts));
        EXPECT_NEAR(v[0], 3.0 * ts, 1e-12 * (1 + ts));
    });
}

TEST(TranResponse, ScratchRecordsOfMarkedStepsAndTheCsv)
{
    testing::TempDir dir;
    RunContext ctx;
    ctx.jobname = dir.file("tr");
    ctx.iparam[47] = 1;
    const std::vector<double> t = {0, 0.1, 0.2, 0.3, 0.4};
    const std::vector<int> marks = {1, 0, 1, 0, 1};
    const std::vector<double> fv = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0};  // the second table is 0
    const std::vector<double> force = {1.0, 0.5, 2.0, 7.0}, freq = {1.0, 0.0}, damp = {0.02, 0.0};
    TranInput in{2, 2, t, marks, fv, 5, force, freq, damp};
    std::vector<std::vector<double>> xs;
    // This first march keeps all five steps in memory as the reference for the records that the
    // second run writes.
    tranmarch(in, [&](int, std::span<const double> x, std::span<const double>, std::span<const double>,
                      std::span<const double>) { xs.emplace_back(x.begin(), x.end()); });
    EXPECT_EQ(tranresponse(ctx, in), 3);
    ctx.io.rewind(ctx.units.modalscr);
    std::string line;
    int rec = 0;
    const int steps[] = {0, 2, 4};
    while (ctx.io.read(ctx.units.modalscr, line)) {
        // A record is 17 columns of time, 17 of displacement and 5 of an integer. Each marked step
        // writes one record per mode, so rec / 2 selects the step and rec % 2 the mode.
        ASSERT_EQ(line.size(), 39u);
        double tm = 0, x = 0;
        int zero = -1;
        ASSERT_TRUE(fixedreal(std::string_view(line).substr(0, 17), 10, tm));
        ASSERT_TRUE(fixedreal(std::string_view(line).substr(17, 17), 10, x));
        ASSERT_TRUE(fixedint(std::string_view(line).substr(34, 5), zero));
        const auto s = static_cast<std::size_t>(steps[rec / 2]);
        EXPECT_EQ(tm, t[s]);
        // Ten digits after the leading "0." limit the relative rounding to 5e-10, hence the
        // tolerance of 1e-9.
        EXPECT_NEAR(x, xs[s][static_cast<std::size_t>(rec % 2)], 1e-9 * (1e-30 + std::fabs(xs[s][static_cast<std::size_t>(rec % 2)])));
        EXPECT_EQ(zero, 0);
        ++rec;
    }
    EXPECT_EQ(rec, 6);  // the first step (at rest) is always among them
    ctx.io.closeall();
    std::ifstream csv(dir.file("tr") + "_modefact.csv");
    std::vector<std::string> lines;
    for (std::string l; std::getline(csv, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 5u);  // every step, no head line
    EXPECT_EQ(lines[0], "       1, 0.00000E+00, 0.00000E+00, 0.00000E+00");
    // A three-digit exponent takes its extra column from the mantissa, so the field width holds; a
    // minus sign fills the blank after the comma.
    EXPECT_EQ(modefacttimeline(2, 0.5, std::vector<double>{1e-120, -2.5}), "       2, 5.00000E-01, 1.0000E-120,-2.50000E+00");
    // The minus sign takes the leading blank and the two numbers touch, so such a record can be
    // split by columns but not by blanks.
    EXPECT_EQ(factscrtimerecord(0.5, -2.0), " 0.5000000000E+00-0.2000000000E+01    0");
}

}  // namespace
}  // namespace marvex
