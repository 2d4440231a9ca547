// Nominal phase and linear grating combined with the fitted diffractive path change.
#include "optics/zmxgrating.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "common/fortran_format.hpp"
#include "optics/zmxlines.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "shapes/radialpoly.hpp"

namespace marvex {

namespace {

// Relative radius difference below which two normalising radii count as equal (a
// single-precision constant, as the fit options hold their tolerances).
const double kZmxGratingRadTol = static_cast<double>(0.001f);

// Families that zmxrenormphase re-expands through their radial polynomials. A family missing here
// and from the XY test gets a plain scaling by the power n.
bool zmxgrating_zernike(int t) { return t == polytype::ZRN || t == polytype::ZRN1 || t == polytype::ZFR; }
// For these families n and m are separate powers of x and y, so a term's degree is n + m.
bool zmxgrating_xy(int t) { return t == polytype::XY || t == polytype::AXAY; }

// The factorial is kept in a double because 13! already overflows a 32-bit int. Up to 22! the
// value is exact; larger ones are rounded. 0 and 1 give 1.
double zmxgrating_fact(int n)
{
    double f = 1.0;
    for (int i = 2; i <= n; ++i) f *= i;
    return f;
}

// Monomial coefficients of the Zernike radial polynomial R_n^m: c[p] multiplies x^p.
std::vector<double> zmxgrating_radial(int n, int m)
{
    // Needs n >= m >= 0 with n - m even, which zmxrenormphase checks first. Powers that do not
    // occur stay 0. For n = 4, m = 0 the loop gives 6, -6 and 1 for x^4, x^2 and x^0.
    std::vector<double> c(static_cast<std::size_t>(n) + 1, 0.0);
    for (int s = 0; s <= (n - m) / 2; ++s)
        c[static_cast<std::size_t>(n - 2 * s)] =
            (s % 2 != 0 ? -1.0 : 1.0) * zmxgrating_fact(n - s) /
            (zmxgrating_fact(s) * zmxgrating_fact((n + m) / 2 - s) * zmxgrating_fact((n - m) / 2 - s));
    return c;
}

// The normalisation factor of the family's term (n, m): its radial value at the edge.
double zmxgrating_norm(int t, int n, int m)
{
    return zernrad(normflag(t), n, m, 1.0).v;
}

// Adding 0.0 turns a negative zero into a plain zero, so the report shows no stray minus sign.
std::string zmxgrating_e124(double v) { return fmt("(E12.4)", {v + 0.0}); }

void zmxgrating_both(RunContext& ctx, const std::vector<std::string>& lines)
{
    for (const std::string& l : lines) writewarn(ctx, l);
    for (const std::string& l : lines) ctx.io.write(zmxunit(ctx), l);
}

}  // namespace

// Rewrites one term given at the old radius as terms at the new one, where rho is new radius over
// old. The angular part does not change, so a and b share the same factors and m is kept.
std::vector<ZmxPhaseTerm> zmxrenormphase(int t, int n, int m, double a, double b, double rho)
{
    if (zmxgrating_xy(t)) {
        // The term x^2 y with rho = 0.5 is scaled by 0.5^3 = 0.125.
        const double p = std::pow(rho, n + m);
        return {{n, m, p * a, p * b}};
    }
    // Orders that form no Zernike term must not reach the factorials, so they are scaled as a
    // plain power. With rho = 1 the factor is 1 and the term comes back unchanged.
    if (!zmxgrating_zernike(t) || n < m || (n - m) % 2 != 0 || m < 0 || rho == 1.0) {
        const double p = std::pow(rho, n);
        return {{n, m, p * a, p * b}};
    }
    // N_n R_n^m(rho x) as a sum of N_k R_k^m(x), from the highest power down: each step
    // takes the remaining leading power with the term of that order.
    std::vector<double> rest = zmxgrating_radial(n, m);
    const double nn = zmxgrating_norm(t, n, m);
    // Substituting rho x for x multiplies the coefficient of x^p by rho^p.
    for (std::size_t p = 0; p < rest.size(); ++p) rest[p] *= nn * std::pow(rho, static_cast<int>(p));
    std::vector<ZmxPhaseTerm> out;
    for (int k = n; k >= m; k -= 2) {
        const std::vector<double> rk = zmxgrating_radial(k, m);
        const double nk = zmxgrating_norm(t, k, m);
        // With factors of 1, n = 2, m = 0 and rho = 0.5, rest is 0.5 x^2 - 1. Order 2 takes beta =
        // 0.25 and leaves -0.75, which order 0 then takes. The order must run downwards, since
        // each subtraction changes the lower powers.
        const double beta = rest[static_cast<std::size_t>(k)] / (nk * rk[static_cast<std::size_t>(k)]);
        for (int p = k; p >= 0; p -= 2) rest[static_cast<std::size_t>(p)] -= beta * nk * rk[static_cast<std::size_t>(p)];
        out.push_back({k, m, beta * a, beta * b});
    }
    return out;
}

// Changes coef in place, two places per term row, and returns 0. A return of 1 means no polynomial
// is to be written; those exits come before coef is touched.
int zmxgrating(RunContext& ctx, const ZmxGratingCall& call, std::vector<double>& coef)
{
    // 1. SUBONLY macros carry no polynomials.
    if (ctx.paramcopy.omacwrt == Omacwrt::SubOnly) return 1;
    const int k = call.slot, f = call.fititem;
    // Slots and fit items count from 1, and both are checked before they index the tables below.
    if (k < 1 || k > static_cast<int>(kMaxSlots) || f < 1 || f > static_cast<int>(kMaxSlots)) return 1;
    const auto sk = static_cast<std::size_t>(k), sf = static_cast<std::size_t>(f);
    const SurfTab& st = ctx.surftab;
    const int sid = st.id[sk];
    const int ptype = ctx.fitopts.fittype[sf], qtype = st.phasetype[sk];
    const double rf = ctx.fitopts.normrad[sf], rn = st.phasenorm[sk];
    // The fallbacks here and in the next two lines replace values that would make a later division
    // by zero: wavelength 1, then the analysis wavelength, then factor 1.
    const double wave = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    const double lambdac = st.difwave[sk] > 0.0 ? st.difwave[sk] : wave;
    const double u = st.gratfactor[sk] != 0.0 ? st.gratfactor[sk] : 1.0;
    // The smallest of the stated count, the stored rows and the coefficient pairs bounds the
    // loops. Without a term table it is 0, so the row lambda never follows the null pointer.
    const int rows = call.terms == nullptr
                         ? 0
                         : std::max(0, std::min({call.terms->nzc, static_cast<int>(call.terms->rows.size()),
                                                 static_cast<int>(coef.size() / 2)}));
    auto row = [&](int j) -> const TermRow& { return call.terms->rows[static_cast<std::size_t>(j)]; };
    const bool report = ctx.outopts.diagprt >= 1 && call.kind == OptFileKind::Diffractive && ctx.reportopen();
    const std::string sidcase = fmt("(2X,A,I8,A,I8)", {"SID =", sid, "  Loadcase=", call.lc});

    if (qtype == polytype::NONE) {
        // 2. Linear grating: its phase is a tilt across the surface.
        if (ptype == polytype::ASPHE || ptype == polytype::AXAY) {
            // The refusal goes to both the warnings file and the optics file, so a reader of
            // either sees why the polynomial is absent.
            zmxgrating_both(ctx, {" ", " **Error: Can only write phase surface for", "   linear gratings if fit with XY or Zernike",
                                  "   phase polynomials", zmxtextint("   NO polynomials written for SID=", sid)});
            return 1;
        }
        const double q = std::fabs(1.0 - rf) > kZmxGratingRadTol * rf && rn > 1e-20 ? rf : 1.0;
        std::array<double, 3> g = st.grnormal[sk];
        const double gl = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
        // A zero vector is left as it is; it then gives c = 0, dd = 0 and no tilt.
        if (gl != 0.0)
            for (double& x : g) x /= gl;
        double ex = g[0], ey = g[1];
        const double el = std::sqrt(ex * ex + ey * ey);
        if (el != 0.0) ex /= el, ey /= el;
        const double c = g[0] * ex + g[1] * ey;
        // Dividing by c stretches the spacing to its projection on the xy plane. A vector (0.6, 0,
        // 0.8) with spacing 3 and u = 1 gives dd = 5; without an in-plane part dd is 0, which the
        // next test reads as no tilt.
        const double dd = std::fabs(u * c) != 0.0 ? st.grspacing[sk] / c / u : 0.0;
        double sx = 0.0, sy = 0.0;
        // The path changes by one wavelength over the length dd, so wave = 0.5 and dd = 5 along x
        // give a slope of 0.1.
        if (std::fabs(dd) > 1e-20) sx = ex * wave / dd, sy = ey * wave / dd;
        double tiltx = 0.0, tilty = 0.0;  // the additions before the division by lambda-c
        for (int j = 0; j < rows; ++j) {
            const TermRow& t = row(j);
            double& a = coef[static_cast<std::size_t>(2 * j)];
            double& b = coef[static_cast<std::size_t>(2 * j + 1)];
            if (ptype == polytype::ZRN1 || ptype == polytype::ZFR) {
                if (t.n != 1 || t.m != 1) continue;
                // The slope times rf is the path at the edge, divided by v to suit the family's
                // tilt term. With slope 0.1 and rf = 10, ZRN1 takes 0.5 and ZFR takes 1.0.
                const double v = ptype == polytype::ZRN1 ? 2.0 : 1.0;
                tiltx = sx / v * rf, tilty = sy / v * rf;
                a += tiltx / lambdac, b += tilty / lambdac;
            } else if (ptype == polytype::XY) {
                // In the XY family the two tilts are separate rows, and both go in the first place
                // of their pair; the second place is set to 0 on each row.
                if (t.n == 1 && t.m == 0) tiltx = q * sx * rf, a += tiltx / lambdac;
                if (t.n == 0 && t.m == 1) tilty = q * sy * rf, a += tilty / lambdac;
                b = 0.0;
            }
        }
        if (report) {
            reportlines(ctx, {"", "", "  " + std::string(78, '-'), "", "", "  Linear grating effect added to above tilt term",
                              "  before being sent to zpl file", sidcase,
                              "  d effective   (waves)=" + zmxgrating_e124(dd / wave),
                              "  Grating tilt  (waves)=" + zmxgrating_e124(tiltx / wave) + "  " + zmxgrating_e124(tilty / wave)});
        }
    } else {
        // 3. Nominal phase polynomial, re-expressed at the fit's normalising radius.
        const double rho = std::fabs(rn - rf) > kZmxGratingRadTol * rf && rn > 1e-20 ? rf / rn : 1.0;
        // Contributions are summed by order pair, because several entries can meet there:
        // re-expanding a (4,0) Zernike term also adds to (2,0) and (0,0).
        std::map<std::pair<int, int>, std::pair<double, double>> nominal;
        const int nent = std::clamp(ctx.cardcounts.sphapol, 0, static_cast<int>(kMaxBigList));
        for (int e = 1; e <= nent; ++e) {
            const auto se = static_cast<std::size_t>(e);
            if (ctx.phasepoly.sid[se] != sid) continue;
            for (const ZmxPhaseTerm& t : zmxrenormphase(ptype, ctx.phasepoly.n[se], ctx.phasepoly.m[se],
                                                        ctx.phasepoly.coef[se], ctx.phasepoly.coef2[se], rho)) {
                auto& v = nominal[{t.n, t.m}];
                v.first += t.a, v.second += t.b;
            }
        }
        std::map<std::pair<int, int>, bool> used;
        for (int j = 0; j < rows; ++j) {
            const TermRow& t = row(j);
            const auto it = nominal.find({t.n, t.m});
            if (it == nominal.end()) continue;
            // The nominal path is divided by u and then by lambdac, which leaves waves at the
            // construction wavelength. Rows without a nominal term keep their fitted values.
            coef[static_cast<std::size_t>(2 * j)] += it->second.first / u / lambdac;
            coef[static_cast<std::size_t>(2 * j + 1)] += it->second.second / u / lambdac;
            used[it->first] = true;
        }
        // A nominal term the fit has no place for would be lost without a word.
        if (call.lc == 1) {
            // The check is limited to load case 1 so that the warning is not repeated for later
            // cases. Terms whose two values are both 0 lose nothing and are passed over.
            for (const auto& [nm, v] : nominal) {
                if (used.count(nm) != 0 || (v.first == 0.0 && v.second == 0.0)) continue;
                writewarn(ctx, {" ", " **Warning: Nominal phase term has no fitted term",
                                zmxtextint("   NOT written to ZPL file for SID=", sid),
                                fmt("(A,I5,A,I5)", {"   orders N=", nm.first, "  M=", nm.second})});
            }
        }
    }

    // 5. The combined coefficients in the report.
    if (report) {
        reportlines(ctx, {"", "  Diffractive Delta-OPD added to Nominal phase poly", "  or combined with linear grating effect before",
                          "  being sent to zpl file", "  Poly coef are converted to construction wavelength",
                          "  lamda-c  =" + zmxgrating_e124(lambdac), sidcase, "", "  Combined and scaled Poly coefficients",
                          "     K  N  M    Anm        Bnm"});
        // The values are read from coef after the additions, so the table shows the combined
        // coefficients and not the fitted ones.
        for (int j = 0; j < rows; ++j) {
            const TermRow& t = row(j);
            reportlines(ctx, {fmt("(3X,3I3,2E11.4)", {j + 1, t.n, t.m, coef[static_cast<std::size_t>(2 * j)] + 0.0,
                                                      coef[static_cast<std::size_t>(2 * j + 1)] + 0.0})});
        }
    }
    // This is also reached when no row matched or there are no rows; coef then holds what the
    // caller passed in.
    return 0;
}

}  // namespace marvex
