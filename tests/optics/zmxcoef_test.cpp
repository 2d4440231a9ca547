// Coefficients of the Zemax macros checked independently of the writer: a surface made
// from known coefficients of a textbook polynomial is fitted by the engine's fitter, the
// run's surface macro is written, and the values read back from its lines, evaluated with
// the textbook definition of the Zemax surface type in lens units, reproduce the surface
// in lens units. The FE unit is the inch and the lens unit the millimetre throughout.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "../poly/fitsupport.hpp"
#include "poly/fitbasis.hpp"
#include "poly/fitslot.hpp"
#include "zmxrunfixture.hpp"

namespace marvex {
namespace {

constexpr double kZmxCoefR = 20.0;       // normalising radius, FE units
constexpr double kZmxCoefLambda = 0.5;   // analysis wavelength, FE units
constexpr double kZmxCoefInToMm = 25.4;  // lens units per FE unit
constexpr double kZmxCoefScale = kZmxCoefLambda * kZmxCoefInToMm;

double zmxcoef_fact(int n)
{
    double f = 1.0;
    for (int i = 2; i <= n; ++i) f *= i;
    return f;
}

// The Zernike radial polynomial from its textbook sum.
double zmxcoef_radial(int n, int m, double rho)
{
    double r = 0.0;
    for (int k = 0; k <= (n - m) / 2; ++k)
        r += (k % 2 ? -1.0 : 1.0) * zmxcoef_fact(n - k) / (zmxcoef_fact(k) * zmxcoef_fact((n + m) / 2 - k) * zmxcoef_fact((n - m) / 2 - k)) *
             std::pow(rho, n - 2 * k);
    return r;
}

struct ZmxCoefTerm {
    int n, m;
    bool sine;
};

// Noll's numbering: by n, within it by rising m; of a pair the even number is the cosine.
std::vector<ZmxCoefTerm> zmxcoef_noll(int maxn)
{
    std::vector<ZmxCoefTerm> t{{0, 0, false}};  // index 0 unused
    int j = 0;
    for (int n = 0; n <= maxn; ++n)
        for (int m = n % 2; m <= n; m += 2) {
            if (m == 0) {
                t.push_back({n, 0, false});
                ++j;
                continue;
            }
            const int j1 = j + 1;
            t.push_back({n, m, j1 % 2 != 0});
            t.push_back({n, m, (j1 + 1) % 2 != 0});
            j += 2;
        }
    return t;
}

// Fringe numbering of the 37 terms.
std::vector<ZmxCoefTerm> zmxcoef_fringe()
{
    std::vector<ZmxCoefTerm> t{{0, 0, false}};
    const int nm[][2] = {{0, 0}, {1, 1}, {2, 0}, {2, 2}, {3, 1}, {4, 0}, {3, 3}, {4, 2}, {5, 1}, {6, 0}, {4, 4}, {5, 3},
                         {6, 2}, {7, 1}, {8, 0}, {5, 5}, {6, 4}, {7, 3}, {8, 2}, {9, 1}, {10, 0}, {12, 0}};
    for (const auto& p : nm) {
        t.push_back({p[0], p[1], false});
        if (p[1] > 0) t.push_back({p[0], p[1], true});
    }
    return t;
}

double zmxcoef_term(const ZmxCoefTerm& z, bool rms, double rho, double th)
{
    const double norm = !rms ? 1.0 : z.m == 0 ? std::sqrt(z.n + 1.0) : std::sqrt(2.0 * (z.n + 1.0));
    return norm * zmxcoef_radial(z.n, z.m, rho) * (z.m == 0 ? 1.0 : z.sine ? std::sin(z.m * th) : std::cos(z.m * th));
}

// The extra-data values (number -> value) and parameters of surface 005 in a macro.
struct ZmxMacroValues {
    std::map<int, double> edva, parm;
};

ZmxMacroValues zmxcoef_read(const std::vector<std::string>& lines)
{
    static const std::regex edva(R"(^SURP 005,EDVA,(.{22}),\s*(\d+)$)"), parm(R"(^SURP 005,PARM,(.{22}),\s*(\d+)$)");
    ZmxMacroValues v;
    std::smatch m;
    for (const std::string& l : lines) {
        if (std::regex_match(l, m, edva)) v.edva[std::stoi(m[2])] = std::stod(m[1]);
        if (std::regex_match(l, m, parm)) v.parm[std::stoi(m[2])] = std::stod(m[1]);
    }
    return v;
}

// A run whose slot 1 (optic 5) is fitted by the engine to the surface `sag` (FE units).
struct ZmxCoefRun : testing::ZmxDriverRun {
    ZmxCoefRun()
    {
        ctx.optunitfactor = kZmxCoefInToMm;
        ctx.solreals.wavelength = kZmxCoefLambda;
        for (int s = 1; s <= 4; ++s) ctx.fitopts.rbsub[static_cast<std::size_t>(s)] = -1;
    }
    ZmxMacroValues fitandwrite(int type, int n, int m, double rn, double r2, testing::Mesh mesh,
                            const std::function<double(double, double)>& sag)
    {
        fit(1, type, n, m, rn, r2);
        FitSettings set;
        FitSlotInput in;
        in.sid = 101;
        in.family = FitFamily{type, rn, r2, 0.0, false};
        in.a = n, in.b = m;
        pts = testing::makemesh(mesh, rn, r2);
        data.assign(pts.x.size(), 0.0);
        for (std::size_t j = 0; j < pts.x.size(); ++j) data[j] = sag(pts.x[j], pts.y[j]);
        FitCaseData cases;
        cases.ncases = 2;
        cases.scale = kZmxCoefLambda;
        cases.data = CaseView{data.data(), 1, 0};
        FitBasis basis;
        FitSlotResult& res = fits[0];
        marvex::fitslot(ctx, set, in, pts, cases, false, res, basis);
        write();
        return zmxcoef_read(zpl("job_zmx_sur_c001.zpl"));
    }
    FitPoints pts;
    std::vector<double> data;
};

// Surfaces made of Noll terms in RMS normalisation, fitted with ZRN and with ZRN1.
TEST(ZmxCoefficients, StandardZernikesAreNollTermsInRmsNormalisation)
{
    const std::vector<ZmxCoefTerm> noll = zmxcoef_noll(4);
    std::vector<double> c(16, 0.0);
    for (int j = 1; j <= 15; ++j) c[static_cast<std::size_t>(j)] = 1e-4 * (j % 3 == 0 ? -j : j);
    auto sag = [&](double x, double y) {
        const double rho = std::hypot(x, y) / kZmxCoefR, th = std::atan2(y, x);
        double z = 0.0;
        for (int j = 1; j <= 15; ++j) z += c[static_cast<std::size_t>(j)] * zmxcoef_term(noll[static_cast<std::size_t>(j)], true, rho, th);
        return z;
    };
    for (int type : {10, 11}) {
        ZmxCoefRun t;
        const ZmxMacroValues v = t.fitandwrite(type, 4, 4, kZmxCoefR, 0.0, testing::Mesh::Disc, sag);
        ASSERT_EQ(v.edva.size(), 16u) << type;  // the radius and 15 coefficients
        EXPECT_NEAR(v.edva.at(2), kZmxCoefR * kZmxCoefInToMm, 1e-12);
        for (int j = 1; j <= 15; ++j)  // divided by s they give the Noll coefficients in waves
            EXPECT_NEAR(v.edva.at(j + 2) / kZmxCoefScale, c[static_cast<std::size_t>(j)] / kZmxCoefLambda, 1e-10) << type << " Z" << j;
        for (std::size_t p = 0; p < t.pts.x.size(); p += 7) {
            const double xl = t.pts.x[p] * kZmxCoefInToMm, yl = t.pts.y[p] * kZmxCoefInToMm;
            const double rho = std::hypot(xl, yl) / v.edva.at(2), th = std::atan2(yl, xl);
            double z = 0.0;
            for (int j = 1; j <= 15; ++j) z += v.edva.at(j + 2) * zmxcoef_term(noll[static_cast<std::size_t>(j)], true, rho, th);
            EXPECT_NEAR(z, t.data[p] * kZmxCoefInToMm, 1e-10) << type;
        }
    }
}

// Fringe Zernikes: amplitude terms in Fringe order, 37 values with zeros.
TEST(ZmxCoefficients, FringeZernikesAreAmplitudeTermsInFringeOrder)
{
    const std::vector<ZmxCoefTerm> fringe = zmxcoef_fringe();
    std::vector<double> f(17, 0.0);
    for (int i = 1; i <= 16; ++i) f[static_cast<std::size_t>(i)] = 2e-4 * (i % 2 ? 1.0 : -0.5) * i;
    auto sag = [&](double x, double y) {
        const double rho = std::hypot(x, y) / kZmxCoefR, th = std::atan2(y, x);
        double z = 0.0;
        for (int i = 1; i <= 16; ++i) z += f[static_cast<std::size_t>(i)] * zmxcoef_term(fringe[static_cast<std::size_t>(i)], false, rho, th);
        return z;
    };
    ZmxCoefRun t;
    const ZmxMacroValues v = t.fitandwrite(12, 6, 3, kZmxCoefR, 0.0, testing::Mesh::Disc, sag);
    ASSERT_EQ(v.edva.size(), 38u);
    for (int i = 1; i <= 37; ++i) {
        const double want = i <= 16 ? f[static_cast<std::size_t>(i)] * kZmxCoefInToMm : 0.0;
        EXPECT_NEAR(v.edva.at(i + 2), want, 1e-10) << "Fringe " << i;
    }
}

// The extended odd asphere: a value per power of r / (radius in lens units), the even
// powers of an ASPHE fit with zeros between them; the constant is not written.
TEST(ZmxCoefficients, EvenAsphereOnTheExtendedOddAsphere)
{
    const double a[] = {0.0, 3e-3, -1e-3, 4e-4};
    auto sag = [&](double x, double y) {
        const double u = (x * x + y * y) / (kZmxCoefR * kZmxCoefR);
        return 0.02 + a[1] * u + a[2] * u * u + a[3] * u * u * u;
    };
    ZmxCoefRun t;
    const ZmxMacroValues v = t.fitandwrite(32, 6, 0, kZmxCoefR, 0.0, testing::Mesh::Disc, sag);
    ASSERT_EQ(v.edva.size(), 7u);
    const double rn = v.edva.at(2);
    for (std::size_t p = 0; p < t.pts.x.size(); p += 5) {
        const double rl = std::hypot(t.pts.x[p], t.pts.y[p]) * kZmxCoefInToMm;
        double z = 0.0;
        for (int i = 1; i <= 6; ++i) z += v.edva.at(i + 2) * std::pow(rl / rn, i);
        EXPECT_NEAR(z, (t.data[p] - 0.02) * kZmxCoefInToMm, 1e-10);
    }
    for (int i : {1, 3, 5}) EXPECT_EQ(v.edva.at(i + 2), 0.0);
}

// The XY polynomial in Zemax's order x, y, x², xy, y², x³, ...; the constant not written.
TEST(ZmxCoefficients, XyPolynomialInZemaxOrder)
{
    auto coefof = [](int a, int b) { return (a + b == 0) ? 0.0 : 1e-3 * (a + 2 * b + 1) * ((a + b) % 2 ? -1.0 : 1.0); };
    auto sag = [&](double x, double y) {
        double z = 0.0;
        for (int d = 0; d <= 3; ++d)
            for (int b = 0; b <= d; ++b) z += coefof(d - b, b) * std::pow(x / kZmxCoefR, d - b) * std::pow(y / kZmxCoefR, b);
        return z;
    };
    ZmxCoefRun t;
    const ZmxMacroValues v = t.fitandwrite(40, 3, 3, kZmxCoefR, 0.0, testing::Mesh::Disc, sag);
    ASSERT_EQ(v.edva.size(), 10u);
    const double rn = v.edva.at(2);
    int i = 0;
    for (int d = 1; d <= 3; ++d)
        for (int b = 0; b <= d; ++b) EXPECT_NEAR(v.edva.at(++i + 2), coefof(d - b, b) * kZmxCoefInToMm, 1e-10) << d - b << "," << b;
    for (std::size_t p = 0; p < t.pts.x.size(); p += 5) {
        const double xl = t.pts.x[p] * kZmxCoefInToMm, yl = t.pts.y[p] * kZmxCoefInToMm;
        double z = 0.0;
        int k = 0;
        for (int d = 1; d <= 3; ++d)
            for (int b = 0; b <= d; ++b) z += v.edva.at(++k + 2) * std::pow(xl / rn, d - b) * std::pow(yl / rn, b);
        EXPECT_NEAR(z, t.data[p] * kZmxCoefInToMm, 1e-10);
    }
}

// Chebyshev surfaces (CHBY and CHBY1): each coefficient times the product of parameters
// 3 and 4 is the amplitude of its product of Chebyshev polynomials in lens units.
TEST(ZmxCoefficients, ChebyshevCoefficientsTimesTheNormalisationLengths)
{
    const double xn = 20.0, yn = 12.0;
    auto cheb = [](int n, double u) { return std::cos(n * std::acos(std::clamp(u, -1.0, 1.0))); };
    auto amp = [](int a, int b) { return (a == 0 && b == 0) ? 0.0 : 1e-3 * (1 + a + 3 * b) * (b % 2 ? -1.0 : 1.0); };
    auto sag = [&](double x, double y) {
        double z = 0.0;
        for (int b = 0; b <= 2; ++b)
            for (int a = 0; a <= 2; ++a) z += amp(a, b) * cheb(a, x / xn) * cheb(b, y / yn);
        return z;
    };
    for (int type : {52, 53}) {
        ZmxCoefRun t;
        const ZmxMacroValues v = t.fitandwrite(type, 2, 2, xn, yn, testing::Mesh::Rectangle, sag);
        const double p3 = v.parm.at(3), p4 = v.parm.at(4);
        EXPECT_NEAR(p3, xn * kZmxCoefInToMm, 1e-12);
        EXPECT_NEAR(p4, yn * kZmxCoefInToMm, 1e-12);
        const TermTab& tab = t.fits[0].terms;
        for (int i = 1; i < tab.nzc; ++i) {
            const TermRow& r = tab.rows[static_cast<std::size_t>(i)];
            EXPECT_NEAR(v.parm.at(12 + i) * p3 * p4, amp(r.n, r.m) * kZmxCoefInToMm, 1e-10) << type << " " << r.n << "," << r.m;
        }
        for (std::size_t p = 0; p < t.pts.x.size(); p += 3) {
            const double xl = t.pts.x[p] * kZmxCoefInToMm, yl = t.pts.y[p] * kZmxCoefInToMm;
            double z = 0.0;
            for (int i = 1; i < tab.nzc; ++i) {
                const TermRow& r = tab.rows[static_cast<std::size_t>(i)];
                z += v.parm.at(12 + i) * p3 * p4 * cheb(r.n, xl / p3) * cheb(r.m, yl / p4);
            }
            EXPECT_NEAR(z, t.data[p] * kZmxCoefInToMm, 1e-10) << type;
        }
    }
}

}  // namespace
}  // namespace marvex
