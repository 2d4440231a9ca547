// The fit of the actuator influence functions on one slot: every family the surface fitter
// fits gives back the coefficients (in waves) that made the influence functions; a part
// outside the polynomial set gives its percentage; unused actuators, a slot without
// polynomial, NORM runs and the singular stop.
#include "syswfe/actpolyfit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../poly/fitsupport.hpp"
#include "../support/stopcapture.hpp"
#include "cases/resultsarray.hpp"
#include "poly/fitslot.hpp"
#include "poly/normaleq.hpp"
#include "poly/polyfit.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::testing {
namespace {

constexpr int kApfNat = 3;
// Displacements are lengths and coefficients are in waves, so 0.5 of displacement is one wave. A
// value other than 1 makes a forgotten division by the wavelength show.
constexpr double kApfLambda = 0.5;

// One slot's points, its fit columns and a results array holding nat actuator cases.
struct ApfSlot {
    RunContext ctx;
    PolyFitSlot slot;
    FitSlotResult fit;
    ResultsArray ra;
    GridArrays grids;
    // One flag per actuator; by default actuator 2 is left out of the fit.
    std::vector<int> sel = {1, 0, 1};

    ApfSlot(const FitFamily& fam, int a, int b, Mesh mesh, int rings = 24)
    {
        ctx.solreals.wavelength = kApfLambda;
        slot.input.slot = 1;
        slot.input.family = fam;
        slot.input.a = a;
        slot.input.b = b;
        slot.points = makemesh(mesh, fam.rn, fam.r2, rings);
        slot.points.first = 0;
        FitSettings set;
        // The order matters: the terms come first, the columns and places are derived from them,
        // and nfit counts those columns.
        fitterms(ctx, set, slot.input, false, fit);
        fitcolumns(fit.terms, fit.columns, fit.places);
        fit.nfit = static_cast<int>(fit.columns.size());
        const auto n = static_cast<std::int64_t>(slot.points.x.size());
        ra.ngt = n;
        ra.ndt = 1;
        ra.nat = kApfNat;
        ra.stride = kRecordValues;
        // Identity map: each value of a record keeps its own place, in step with the stride of
        // kRecordValues.
        for (int p = 0; p < kRecordValues; ++p) ra.slot[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(p);
        ra.mxx = kRecordValues * n + kActValues * n * kApfNat;
        ra.dist.assign(static_cast<std::size_t>(kRecordValues * n), 0.0);
        // Zero filled, so an actuator for which a test writes no translation has no influence at
        // all.
        ra.act.assign(static_cast<std::size_t>(kActValues * n * kApfNat), 0.0);
        grids.ngrid = grids.ngt = n;
        grids.gridnorm.resize(static_cast<std::size_t>(n));
        // All normals point along z until a test sets others.
        for (std::size_t e = 0; e < static_cast<std::size_t>(n); ++e) grids.gridnorm[e] = {0.0, 0.0, 1.0};
    }
    std::size_t npts() const { return slot.points.x.size(); }
    // The actuator k counts from 1 and the point j from 0, hence j + 1 for the row. The x, y and z
    // translations are the three values after r.
    void translation(int k, std::size_t j, const std::array<double, 3>& u)
    {
        const std::int64_t r = ra.row(ctx, RowGroup::Act, k, static_cast<std::int64_t>(j + 1));
        for (int i = 0; i < 3; ++i) ra.at(r + 1 + i) = u[static_cast<std::size_t>(i)];
    }
    // pct works both ways: on entry it holds each actuator's RMS in waves, on return the
    // percentage of that RMS which the polynomials leave over. coef is sized by the call.
    void run(std::vector<double>& coef, std::vector<double>& pct)
    {
        actpolyfit(ctx, ActPolyFitInput{slot, fit, ra, grids, sel}, coef, pct);
    }
};

struct ApfFamily {
    const char* name;
    FitFamily fam;
    int a, b;
    Mesh mesh;
    bool norm;
};

TEST(ActPolyFit, InfluenceFunctionsOfKnownCoefficientsComeBack)
{
    const ApfFamily cases[] = {
        {"ZRN", FitFamily{10, 2.0, 0.0, 0.0, false}, 6, 6, Mesh::Disc, false},
        {"ZRN1", FitFamily{11, 2.0, 0.0, 0.0, false}, 6, 6, Mesh::Disc, false},
        {"ZRN1 along the normals", FitFamily{11, 2.0, 0.0, 0.0, false}, 4, 4, Mesh::Disc, true},
        {"ZFR", FitFamily{12, 2.0, 0.0, 0.0, false}, 8, 4, Mesh::Disc, false},
        {"XY", FitFamily{40, 2.0, 1.0, 0.0, false}, 4, 3, Mesh::Rectangle, false},
        {"LEG", FitFamily{50, 2.0, 1.0, 0.0, false}, 4, 3, Mesh::Rectangle, false},
        {"FLG", FitFamily{100, 2.0, 0.0, 0.0, true}, 4, 3, Mesh::Shell, false},
    };
    for (const ApfFamily& c : cases) {
        SCOPED_TRACE(c.name);
        ApfSlot s(c.fam, c.a, c.b, c.mesh);
        s.ctx.runcontrol.dispcomp = c.norm ? DispComp::Norm : DispComp::Sag;
        // Guards against a fit of so few columns that the comparison would prove little.
        ASSERT_GT(s.fit.nfit, 3);
        const KnownFit known = knowndata(c.fam, s.fit.terms, s.slot.points, kApfNat);
        const std::size_t n = s.npts();
        for (int k = 1; k <= kApfNat; ++k)
            for (std::size_t j = 0; j < n; ++j) {
                // The known data are in waves, one run of n points per actuator, and are turned
                // into lengths here.
                const double v = kApfLambda * known.data[j + n * static_cast<std::size_t>(k - 1)];
                if (!c.norm) {
                    s.translation(k, j, {7.0, -3.0, v});  // in-plane motion does not count
                } else {
                    // The normals turn from point to point but keep unit length, since 0.36 + 0.64
                    // = 1. The tangent is perpendicular to them, so its factor 4 drops out of the
                    // projection and exactly v remains. Taking z alone would give 0.8 v and fail.
                    const double ang = 0.3 + 0.001 * static_cast<double>(j);
                    const std::array<double, 3> nv{std::sin(ang) * 0.6, std::cos(ang) * 0.6, 0.8};
                    s.grids.gridnorm[j] = nv;
                    const std::array<double, 3> t{nv[1], -nv[0], 0.0};  // tangent
                    s.translation(k, j, {v * nv[0] + 4.0 * t[0], v * nv[1] + 4.0 * t[1], v * nv[2]});
                }
            }
        // With an RMS of 1 the percentage is simply 100 times what the fit leaves over.
        std::vector<double> coef, pct = {1.0, 1.0, 1.0};
        s.run(coef, pct);
        const auto nzc = static_cast<std::size_t>(s.fit.nzc);
        ASSERT_EQ(coef.size(), nzc * kApfNat);
        // Indices 0 and 2 are actuators 1 and 3, the ones selected. The tolerance scales with the
        // largest coefficient of the actuator, so places that should be zero are judged by the
        // same measure.
        for (const std::size_t k : {0u, 2u}) {
            double big = 0.0;
            for (std::size_t p = 0; p < nzc; ++p) big = std::max(big, std::fabs(known.coef[p + nzc * k]));
            for (std::size_t p = 0; p < nzc; ++p)
                EXPECT_NEAR(coef[p + nzc * k], known.coef[p + nzc * k], 1e-9 * big) << "place " << p << " actuator " << k + 1;
            EXPECT_LT(pct[k], 1e-7);
        }
        // Actuator 2 was given real displacements above, so these zeros come from its flag and not
        // from empty data. Its percentage must also be reset from the 1.0 passed in.
        for (std::size_t p = 0; p < nzc; ++p) EXPECT_EQ(coef[p + nzc], 0.0);  // actuator 2 takes no part
        EXPECT_EQ(pct[1], 0.0);
    }
}

TEST(ActPolyFit, PartOutsideThePolynomialSetGivesItsPercentage)
{
    // ZRN1 up to azimuthal order 4; the extra part rho^7 cos 7θ is orthogonal to every
    // fitted column on the rings of 64 equally spaced points.
    const FitFamily fam{11, 2.0, 0.0, 0.0, false};
    ApfSlot s(fam, 4, 4, Mesh::Disc);
    const std::size_t n = s.npts();
    const KnownFit known = knowndata(fam, s.fit.terms, s.slot.points, 1);
    double ss = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        const double x = s.slot.points.x[j] / fam.rn, y = s.slot.points.y[j] / fam.rn;
        const double rho = std::hypot(x, y), th = std::atan2(y, x);
        const double extra = 0.3 * std::pow(rho, 7) * std::cos(7.0 * th);
        // The weights enter as they are, without division by their sum, so sqrt(ss) is the RMS in
        // waves of the extra part. Being orthogonal to the fitted columns, that part is left over
        // whole and does not disturb the coefficients.
        ss += s.slot.points.w[j] * extra * extra;
        s.translation(1, j, {0.0, 0.0, kApfLambda * (known.data[j] + extra)});
    }
    // Three cases in one call: an RMS of 2 with a real remainder, an RMS of 5 with no
    // displacement, and an RMS of 0, where a division would have no meaning.
    std::vector<double> coef, pct = {2.0, 5.0, 0.0};
    s.sel = {1, 1, 1};  // actuators 2 and 3: no influence at all
    s.run(coef, pct);
    EXPECT_NEAR(pct[0], 100.0 * std::sqrt(ss) / 2.0, 1e-9);
    // Makes sure the remainder is large enough for the comparison above to mean something.
    EXPECT_GT(pct[0], 1.0);
    EXPECT_EQ(pct[1], 0.0);
    EXPECT_EQ(pct[2], 0.0);  // RMS input 0: no percentage
    for (std::size_t p = 0; p < static_cast<std::size_t>(s.fit.nzc); ++p)
        EXPECT_NEAR(coef[p], known.coef[p], 1e-9);
}

TEST(ActPolyFit, SlotOfManyBlocksGivesTheCoefficientsAndThePercentage)
{
    // Over 6000 entries: the sums run in several blocks across the cores. As above, the
    // extra part rho^7 cos 7θ is orthogonal to every fitted column; actuator 2 carries
    // twice actuator 1's polynomial part and no extra part.
    const FitFamily fam{11, 2.0, 0.0, 0.0, false};
    ApfSlot s(fam, 4, 4, Mesh::Disc, 96);
    const std::size_t n = s.npts();
    // Keeps the test on the path with several blocks: if the mesh became coarser, the test would
    // stop here instead of passing on a small slot.
    ASSERT_GT(n, 6000u);
    const KnownFit known = knowndata(fam, s.fit.terms, s.slot.points, 1);
    double ss = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        const double x = s.slot.points.x[j] / fam.rn, y = s.slot.points.y[j] / fam.rn;
        const double rho = std::hypot(x, y), th = std::atan2(y, x);
        const double extra = 0.3 * std::pow(rho, 7) * std::cos(7.0 * th);
        ss += s.slot.points.w[j] * extra * extra;
        s.translation(1, j, {0.0, 0.0, kApfLambda * (known.data[j] + extra)});
        // The in-plane values 1 and 2 must not count. With no extra part, actuator 2 has only
        // rounding left over, although its RMS input is 5.
        s.translation(2, j, {1.0, 2.0, 2.0 * kApfLambda * known.data[j]});
    }
    std::vector<double> coef, pct = {2.0, 5.0, 0.0};
    s.sel = {1, 1, 0};
    s.run(coef, pct);
    EXPECT_NEAR(pct[0], 100.0 * std::sqrt(ss) / 2.0, 1e-9);
    EXPECT_GT(pct[0], 1.0);
    EXPECT_LT(pct[1], 1e-7);
    const auto nzc = static_cast<std::size_t>(s.fit.nzc);
    for (std::size_t p = 0; p < nzc; ++p) {
        EXPECT_NEAR(coef[p], known.coef[p], 1e-9) << "place " << p;
        EXPECT_NEAR(coef[p + nzc], 2.0 * known.coef[p], 1e-9) << "place " << p;
        EXPECT_EQ(coef[p + 2 * nzc], 0.0);
    }
}

TEST(ActPolyFit, SlotWithoutPolynomialKeepsTheRmsAndGivesZeros)
{
    ApfSlot s(FitFamily{11, 2.0, 0.0, 0.0, false}, 2, 2, Mesh::Disc);
    // Changed only after the constructor has built the terms, so nzc still gives the size of the
    // expected result.
    s.slot.input.family.type = 0;
    // One nonzero displacement, at the fourth point of actuator 1, shows that the zeros do not
    // come from empty input. The stale 9.0 in coef must be replaced and the vector resized to nzc
    // values per actuator, while pct keeps the RMS values.
    s.translation(1, 3, {0.0, 0.0, 1.0});
    std::vector<double> coef = {9.0}, pct = {0.25, 0.5, 0.75};
    s.run(coef, pct);
    EXPECT_EQ(coef, std::vector<double>(static_cast<std::size_t>(s.fit.nzc) * kApfNat, 0.0));
    EXPECT_EQ(pct, (std::vector<double>{0.25, 0.5, 0.75}));
}

TEST(ActPolyFit, NoFittedColumnStops)
{
    ApfSlot s(FitFamily{11, 2.0, 0.0, 0.0, false}, 2, 2, Mesh::Disc);
    // With both orders of every term at zero no column is left to fit. The columns and places were
    // derived from the terms in the constructor, so they have to be derived again after this
    // change.
    for (TermRow& r : s.fit.terms.rows) r.a = r.b = 0;
    fitcolumns(s.fit.terms, s.fit.columns, s.fit.places);
    s.ctx.outopts.diagprt = 1;
    std::vector<double> coef, pct(kApfNat, 1.0);
    const std::string screen = screenofstop(s.ctx, [&] { s.run(coef, pct); });
    EXPECT_NE(screen.find("  **Error: Polynomial Coef Matrix Singular"), std::string::npos) << screen;
    EXPECT_NE(screen.find("  Trying to fit to high order for # data points"), std::string::npos);
}

}  // namespace
}  // namespace marvex::testing
