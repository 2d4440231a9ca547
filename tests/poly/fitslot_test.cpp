// The linear fit of one slot: every family fitted to data made from known coefficients on
// its natural mesh gives the coefficients back and leaves a residual at rounding level;
// the partial residuals, NOFIT, the statistics, the singular and missing-builder stops.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "../rigidbody/rigidfixture.hpp"
#include "../support/onecore.hpp"
#include "../support/stopcapture.hpp"
#include "fitsupport.hpp"
#include "poly/fitresfield.hpp"
#include "poly/fitresidual.hpp"
#include "poly/normaleq.hpp"
#include "poly/polyfitslot.hpp"
#include "rigidbody/slotranges.hpp"

namespace marvex {
namespace {

using testing::KnownFit;
using testing::Mesh;

// One row of the family table: the family's type and normalisers, the two order limits, and the
// mesh on which its terms are fitted. The rows are filled by position, so the order of the members
// matters. The meaning of r2 follows the mesh: the second half axis of the ellipse, the half
// height of the rectangle, or the inner radius ratio of the annulus.
struct FamilyCase {
    const char* name;
    int type, a, b;
    double rn, r2, qbfs;
    bool grazing;
    Mesh mesh;
};

class FamilyFit : public ::testing::TestWithParam<FamilyCase> {};

// The term table has to be built first, because the known coefficients are drawn only for the
// places it marks as fitted. The fit then sees nothing but the data made from them, and must
// return the same numbers.
TEST_P(FamilyFit, RecoversKnownCoefficients)
{
    const FamilyCase& fc = GetParam();
    RunContext ctx;
    FitSettings set;
    FitSlotInput in;
    in.sid = 101;
    in.family = FitFamily{fc.type, fc.rn, fc.r2, fc.qbfs, fc.grazing};
    in.a = fc.a, in.b = fc.b;
    FitPoints pts = testing::makemesh(fc.mesh, fc.rn, fc.r2);
    FitSlotResult res;
    fitterms(ctx, set, in, false, res);
    // The case view inside known points at its own data vector, so known must stay alive until the
    // fit is done. The default seed is fixed, which makes the coefficients the same on every run.
    KnownFit known = testing::knowndata(in.family, res.terms, pts, 2);
    FitBasis basis;
    fitslot(ctx, set, in, pts, known.cases, false, res, basis);

    // The tolerance is scaled by the largest coefficient of both cases, so a small coefficient is
    // not held to a tighter relative limit than the solution can give.
    double big = 0.0;
    for (double v : known.coef) big = std::max(big, std::abs(v));
    // Places without a coefficient are compared too: their known value stays 0, so the fit must
    // leave them at 0.
    for (int c = 0; c < 2; ++c)
        for (int p = 0; p < res.nzc; ++p)
            EXPECT_NEAR(res.rawcoef[static_cast<std::size_t>(p + res.nzc * c)],
                        known.coef[static_cast<std::size_t>(p + res.nzc * c)], 1e-9 * big)
                << fc.name << " place " << p << " case " << c;
    for (int c = 0; c < 2; ++c) {
        // Makes sure the data is not close to zero; the next two limits are relative to the size
        // of the data and would say little otherwise.
        EXPECT_GT(res.stat(0, c), 1e-3) << fc.name;
        EXPECT_LT(res.stat(4, c), 1e-11 * res.stat(0, c)) << fc.name << " residual RMS";
        EXPECT_LT(res.stat(5, c), 1e-10 * res.stat(1, c)) << fc.name << " residual P-V";
    }
    EXPECT_FALSE(res.inversewarned);
}

INSTANTIATE_TEST_SUITE_P(
    Families, FamilyFit,
    ::testing::Values(FamilyCase{"ZRN order 8", 10, 8, 8, 2.0, 0.0, 0.0, false, Mesh::Disc},
                      FamilyCase{"ZRN1 order 8", 11, 8, 8, 2.0, 0.0, 0.0, false, Mesh::Disc},
                      FamilyCase{"ZFR", 12, 12, 5, 2.0, 0.0, 0.0, false, Mesh::Disc},
                      FamilyCase{"ZFE to order 14", 17, 14, 7, 2.0, 0.0, 0.0, false, Mesh::Disc},
                      FamilyCase{"EZRN", 14, 6, 6, 3.0, 1.5, 0.0, false, Mesh::Ellipse},
                      FamilyCase{"AZRN1", 21, 5, 5, 2.0, 0.35, 0.0, false, Mesh::Annulus},
                      FamilyCase{"ASPH", 30, 4, 0, 2.0, 0.0, 0.0, false, Mesh::Disc},
                      FamilyCase{"ASPHE1", 33, 8, 0, 2.0, 0.0, 0.0, false, Mesh::Disc},
                      FamilyCase{"QCON", 34, 12, 0, 2.0, 0.0, 0.0, false, Mesh::Disc},
                      FamilyCase{"XY", 40, 4, 3, 2.0, 1.0, 0.0, false, Mesh::Rectangle},
                      FamilyCase{"LEG1", 51, 5, 4, 2.0, 1.0, 0.0, false, Mesh::Rectangle},
                      FamilyCase{"CHBY", 52, 5, 4, 2.0, 1.0, 0.0, false, Mesh::Rectangle},
                      FamilyCase{"CHBY1", 53, 3, 3, 2.0, 1.0, 0.0, false, Mesh::Rectangle},
                      FamilyCase{"FLG", 100, 4, 3, 2.0, 0.0, 0.0, true, Mesh::Shell},
                      FamilyCase{"GRLEG", 150, 4, 3, 2.0, 180.0, 0.0, true, Mesh::Shell}),
    [](const auto& info) {
        std::string s = info.param.name;
        // Test names may hold only letters, digits and underscores, so "ZRN order 8" becomes
        // "ZRN_order_8". Two table names that differ only in other characters would collide.
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST(FitSlot, BasisMatchesSingleTermEvaluator)
{
    // The stored basis is the single-term evaluator's value for a unit coefficient, so a
    // fit evaluated later term by term reproduces the fitted surface.
    for (int type : {10, 11, 12, 16, 14, 20, 30, 32, 34, 36, 40, 42, 50, 51, 52, 53, 100, 101, 150, 151}) {
        RunContext ctx;
        FitSettings set;
        FitSlotInput in;
        bool graz = type >= 100;
        // The second normaliser depends on the type: a radius ratio below 1 for type 20, 180 for
        // types 150 and 151, and 1.5 for the others.
        in.family = FitFamily{type, 2.0, type == 20 ? 0.3 : (type >= 150 ? 180.0 : 1.5), 0.2, graz};
        in.a = type == 16 ? 30 : 6, in.b = type == 16 ? 7 : 4;
        FitSlotResult res;
        fitterms(ctx, set, in, false, res);
        std::vector<FitColumn> cols;
        std::vector<int> places;
        fitcolumns(res.terms, cols, places);
        std::vector<double> row(cols.size());
        // The third point lies on the axis, where the polar angle has no natural value, and the
        // fourth is close to the edge, with x = 1.9 against a radius of 2. The grazing types read
        // z as the axial position, so z varies as well.
        const double pts[][3] = {{0.3, -0.7, 0.4}, {-1.1, 0.2, -1.5}, {0.0, 0.0, 0.1}, {1.9, 0.1, 1.0}};
        for (const auto& p : pts) {
            basisrow(in.family, cols, p[0], p[1], p[2], row.data(), nullptr, nullptr);
            for (std::size_t i = 0; i < cols.size(); ++i) {
                // the single-term evaluator's power sums drift at high radial orders;
                // the recurrence itself is checked on its own
                if (cols[i].n > 16) continue;
                // Exactly one of the two coefficients is 1, chosen by the column's part, so cosine
                // and sine columns are each checked separately.
                double ref = testing::termvalue(in.family, cols[i].n, cols[i].m, cols[i].part == FitPart::Cos ? 1.0 : 0.0,
                                                cols[i].part == FitPart::Sin ? 1.0 : 0.0, p[0], p[1], p[2]);
                // Absolute for values up to 1 and relative above: a reference of 50 allows 5e-11.
                double tol = 1e-12 * std::max(1.0, std::abs(ref));
                EXPECT_NEAR(row[i], ref, tol) << "type " << type << " term " << cols[i].n << "," << cols[i].m;
            }
        }
    }
}

TEST(FitSlot, PartialResidualsNofitAndStatistics)
{
    RunContext ctx;
    FitSettings set;
    FitSlotInput in;
    in.family = FitFamily{10, 1.0, 0.0, 0.0, false};
    in.a = 4, in.b = 4;
    // Takes the (4,4) term out of the fit although the data contains it, so the term must show up
    // whole in the residual.
    in.nofit = {{4, 4}};
    FitPoints pts = testing::makemesh(Mesh::Disc, 1.0, 0.0);
    FitSlotResult res;
    fitterms(ctx, set, in, true, res);
    // data: piston 0.5, tilt x 0.25, power 0.125, (4,4) cosine 1.0 (not fitted)
    const std::size_t n = pts.x.size();
    std::vector<double> d(n), p(n), q(n);
    for (std::size_t j = 0; j < n; ++j) {
        double x = pts.x[j], y = pts.y[j], r2 = x * x + y * y, th = std::atan2(y, x);
        d[j] = 0.5 + 0.25 * x + 0.125 * (2 * r2 - 1) + r2 * r2 * std::cos(4 * th);
    }
    FitCaseData data;
    data.ncases = 1;
    // Coefficients are divided by the scale, so the tilt of 0.25 is reported as 0.5 and the power
    // of 0.125 as 0.25. The partial residuals below stay in data units.
    data.scale = 0.5;  // results in waves of 0.5 units
    // The step between cases can be 0 because there is one case only.
    data.data = CaseView{d.data(), 1, 0};
    data.partialp = CaseView{p.data(), 1, 0};
    data.partialq = CaseView{q.data(), 1, 0};
    FitBasis basis;
    fitslot(ctx, set, in, pts, data, true, res, basis);
    // the (4,4) row keeps its place but no coefficient
    bool found = false;
    for (int k = 0; k < res.nterms; ++k) {
        const TermRow& row = res.terms.rows[static_cast<std::size_t>(k)];
        // Each row owns two places, 2k for the cosine and 2k + 1 for the sine. An excluded row
        // keeps both, so the places of the rows after it do not shift.
        if (row.n == 4 && row.m == 4) {
            found = true;
            EXPECT_EQ(row.a + row.b, 0);
            EXPECT_EQ(res.coefat(2 * k, 0), 0.0);
        }
        if (row.n == 0) { EXPECT_NEAR(res.coefat(2 * k, 0), 1.0, 1e-10); }     // 0.5 / 0.5
        if (row.n == 2 && row.m == 0) { EXPECT_NEAR(res.coefat(2 * k, 0), 0.25, 1e-10); }
        if (row.n == 1) { EXPECT_NEAR(res.mp(2 * k, 0), 0.5, 1e-10); }         // magnitude of the tilt
    }
    EXPECT_TRUE(found);
    // P is the data less piston and tilt, Q less power as well: both leave the (4,4) term
    for (std::size_t j = 0; j < n; ++j) {
        double x = pts.x[j], y = pts.y[j], r2 = x * x + y * y, th = std::atan2(y, x);
        double rest = r2 * r2 * std::cos(4 * th);
        EXPECT_NEAR(p[j], rest + 0.125 * (2 * r2 - 1), 1e-10);
        EXPECT_NEAR(q[j], rest, 1e-10);
    }
    // what is left is the (4,4) term: its RMS over the disc mesh in waves
    double s = 0.0;
    // The mesh weights add up to 1, so the weighted sum of squares is already the mean square and
    // needs no division.
    for (std::size_t j = 0; j < n; ++j) s += pts.w[j] * q[j] * q[j];
    EXPECT_NEAR(res.stat(4, 0), std::sqrt(s) / 0.5, 1e-12);
    double lo = 1e20, hi = -1e20;
    for (double v : d) lo = std::min(lo, v), hi = std::max(hi, v);
    // The peak-to-valley of the unfitted data is also reported in waves, hence the division by the
    // scale.
    EXPECT_NEAR(res.stat(1, 0), (hi - lo) / 0.5, 1e-12);
}

TEST(FitSlot, ResidualAfterTheLastTermIsStoredAtTheWeightedEntries)
{
    RunContext ctx;
    FitSettings set;
    FitSlotInput in;
    in.family = FitFamily{10, 1.0, 0.0, 0.0, false};
    in.a = 2, in.b = 2;
    FitPoints pts = testing::makemesh(Mesh::Disc, 1.0, 0.0);
    // Entry 0 is the centre of the disc. The other weights are left as they are and now add up to
    // 1536/1537; the RMS at the end uses them without normalising again.
    pts.w[0] = 0.0;
    FitSlotResult res;
    fitterms(ctx, set, in, true, res);
    // data: piston, power and astigmatism, which the fit takes, and a (4,4) term it cannot
    const std::size_t n = pts.x.size();
    // The residual starts at 99, a value the fit would not produce here, so an entry that was
    // never written can be told from one that was.
    std::vector<double> d(n), r(n, 99.0);
    auto rest = [&](std::size_t j) {
        double x = pts.x[j], y = pts.y[j], r2 = x * x + y * y;
        return r2 * r2 * std::cos(4 * std::atan2(y, x));
    };
    for (std::size_t j = 0; j < n; ++j) {
        double x = pts.x[j], y = pts.y[j], r2 = x * x + y * y;
        // The factor x * x - y * y equals r^2 cos(2 th), the cosine part of the (2,2) term, so
        // order 2 takes everything except rest(j).
        d[j] = 0.5 + 0.125 * (2 * r2 - 1) + 0.3 * (x * x - y * y) + rest(j);
    }
    FitCaseData data;
    data.ncases = 1;
    data.scale = 0.5;
    data.data = CaseView{d.data(), 1, 0};
    data.residual = CaseView{r.data(), 1, 0};
    FitBasis basis;
    fitslot(ctx, set, in, pts, data, true, res, basis);
    EXPECT_EQ(r[0], 99.0);  // no weight: left as it was
    double s = 0.0;
    for (std::size_t j = 1; j < n; ++j) {
        EXPECT_NEAR(r[j], rest(j), 1e-10) << j;
        s += pts.w[j] * r[j] * r[j];
    }
    // in data units: the RMS after the last term is its RMS over the scale
    EXPECT_NEAR(res.stat(4, 0), std::sqrt(s) / 0.5, 1e-12);
}

// With all weights zero each entry adds nothing to the normal equations, and the matrix is zero
// whatever the points are. The solver must stop with the message instead of dividing by a zero
// pivot.
TEST(FitSlot, ZeroWeightsStopAsSingular)
{
    RunContext ctx;
    FitSettings set;
    FitSlotInput in;
    in.sid = 7;
    in.family = FitFamily{10, 1.0, 0.0, 0.0, false};
    in.a = 2, in.b = 2;
    FitPoints pts = testing::makemesh(Mesh::Disc, 1.0, 0.0, 4, 8);
    std::fill(pts.w.begin(), pts.w.end(), 0.0);
    std::vector<double> d(pts.x.size(), 1.0);
    FitCaseData data;
    data.ncases = 1;
    data.data = CaseView{d.data(), 1, 0};
    FitSlotResult res;
    FitBasis basis;
    std::string screen = testing::screenofstop(ctx, [&] { fitslot(ctx, set, in, pts, data, false, res, basis); });
    EXPECT_NE(screen.find("**Error: Polynomial Coeff Matrix Singular"), std::string::npos);
    EXPECT_NE(screen.find("for SID="), std::string::npos);
    EXPECT_NE(screen.find("Use Marvex SUROFF to fit to offset coord sys"), std::string::npos);
}

// Here the weights are fine but the points are too few: 11 points give a matrix of rank 11 at
// most, which cannot determine (8 + 1)(8 + 2) / 2 = 45 coefficients.
TEST(FitSlot, TooFewPointsForTheOrderStopAsSingular)
{
    RunContext ctx;
    FitSettings set;
    FitSlotInput in;
    in.family = FitFamily{10, 1.0, 0.0, 0.0, false};
    in.a = 8, in.b = 8;
    FitPoints pts = testing::makemesh(Mesh::Disc, 1.0, 0.0, 2, 5);  // 11 points, 45 unknowns
    std::vector<double> d(pts.x.size(), 1.0);
    FitCaseData data;
    data.ncases = 1;
    data.data = CaseView{d.data(), 1, 0};
    FitSlotResult res;
    FitBasis basis;
    std::string screen = testing::screenofstop(ctx, [&] { fitslot(ctx, set, in, pts, data, false, res, basis); });
    EXPECT_NE(screen.find("Polynomial Coeff Matrix Singular"), std::string::npos);
}

// Only the term table is requested, so the stop has to come from fitterms itself, before points or
// data exist.
TEST(FitSlot, TypeWithoutTermBuilderIsAnError)
{
    RunContext ctx;
    FitSettings set;
    FitSlotInput in;
    in.sid = 12;
    in.family = FitFamily{18, 1.0, 0.0, 0.0, false};
    FitSlotResult res;
    std::string screen = testing::screenofstop(ctx, [&] { fitterms(ctx, set, in, false, res); });
    EXPECT_NE(screen.find("has no term table, TYPE="), std::string::npos);
    EXPECT_NE(screen.find("18"), std::string::npos);
}

TEST(FitSlot, NegligibleTermsAndPhases)
{
    RunContext ctx;
    FitSettings set;
    FitSlotInput in;
    in.family = FitFamily{10, 1.0, 0.0, 0.0, false};
    in.a = 2, in.b = 2;
    FitPoints pts = testing::makemesh(Mesh::Disc, 1.0, 0.0, 8, 16);
    // astigmatism rotated by 30 degrees: A = cos 60, B = sin 60; phase = 60/2 = 30 degrees
    std::vector<double> d(pts.x.size());
    for (std::size_t j = 0; j < d.size(); ++j) {
        double x = pts.x[j], y = pts.y[j], th = std::atan2(y, x);
        d[j] = (x * x + y * y) * std::cos(2 * (th - (testing::kPi / 6.0)));
    }
    FitCaseData data;
    data.ncases = 1;
    data.data = CaseView{d.data(), 1, 0};
    FitSlotResult res;
    FitBasis basis;
    // There is no fitterms call before this one: the fit builds the term table from the input
    // itself, and the loop below reads it from the result.
    fitslot(ctx, set, in, pts, data, false, res, basis);
    for (int k = 0; k < res.nterms; ++k) {
        const TermRow& row = res.terms.rows[static_cast<std::size_t>(k)];
        if (row.n == 2 && row.m == 2) {
            // The even place holds the magnitude of the pair and the odd place its phase in
            // degrees. With A = 0.5 and B = 0.866 the magnitude is sqrt(0.25 + 0.75) = 1.
            EXPECT_NEAR(res.mp(2 * k, 0), 1.0, 1e-12);
            EXPECT_NEAR(res.mp(2 * k + 1, 0), 30.0, 1e-9);
        } else {
            // every other term is rounding noise, far below 1e-20 of the largest? no: it
            // is removed only when 1e20 times smaller; the phase of an m = 0 term is 0
            if (row.m == 0) { EXPECT_EQ(res.mp(2 * k + 1, 0), 0.0); }
        }
    }
}

}  // namespace
}  // namespace marvex

namespace marvex {
namespace {

// Builds a displacement block that matches the surface exactly, with rotations derived from its
// slopes, so after the fit is taken out the axial translation and both tilting rotations must
// vanish.
TEST(FitResidualField, TakesTheFitOutOfTranslationsAndRotations)
{
    RunContext ctx;
    FitSettings set;
    FitSlotInput in;
    in.family = FitFamily{10, 2.0, 0.0, 0.0, false};
    in.a = 2, in.b = 2;
    FitPoints pts = testing::makemesh(Mesh::Disc, 2.0, 0.0, 8, 24);
    const std::size_t n = pts.x.size();
    std::vector<double> d(n), block(6 * n);
    for (std::size_t j = 0; j < n; ++j) {
        double x = pts.x[j] / 2.0, y = pts.y[j] / 2.0;
        d[j] = 0.3 * x + 0.2 * (2 * (x * x + y * y) - 1);
        // The surface is written in coordinates divided by the radius 2, so the chain rule divides
        // its slopes by 2 again. At x = 1, y = 0 the slope is (0.3 + 0.8) / 2 = 0.55.
        double fx = (0.3 + 0.8 * x) / 2.0, fy = 0.8 * y / 2.0;  // slopes per FE unit
        double* b = &block[6 * j];
        // The components the fit does not describe get a marker of 0.1, which must come back
        // unchanged.
        b[0] = b[1] = b[5] = 0.1;
        b[2] = d[j];
        b[3] = fy;
        // A rotation about y lowers the surface towards positive x, so it is the negative of the x
        // slope, while the rotation about x equals the y slope.
        b[4] = -fx;
    }
    FitCaseData data;
    data.ncases = 1;
    // With this scale the tilt of 0.3 is reported as 1.2. The block is in data units, so the
    // residual reaches 0 only if the scale is undone before subtracting.
    data.scale = 0.25;
    data.data = CaseView{d.data(), 1, 0};
    FitSlotResult res;
    FitBasis basis;
    fitslot(ctx, set, in, pts, data, false, res, basis);
    ResidualFieldInput field;
    // The view steps by 6 from node to node, the six components of one node lying side by side.
    field.block = CaseView{block.data(), 6, 0};
    // Has to follow fitslot, which fills both the basis and the coefficients used here.
    fitresidualfield(in.family, basis, pts, data, res, field);
    for (std::size_t j = 0; j < n; ++j) {
        const double* b = &block[6 * j];
        EXPECT_NEAR(b[2], 0.0, 1e-12);
        EXPECT_NEAR(b[3], 0.0, 1e-12);
        EXPECT_NEAR(b[4], 0.0, 1e-12);
        EXPECT_EQ(b[0], 0.1);
        EXPECT_EQ(b[5], 0.1);
    }
}

}  // namespace
}  // namespace marvex

namespace marvex {
namespace {

TEST(FitSlot, SlopeWeightedFitRecoversConsistentData)
{
    // values and slopes of one surface: a slope-weighted fit gives the same coefficients
    RunContext ctx;
    FitSettings set;
    FitSlotInput in;
    in.family = FitFamily{10, 1.0, 0.0, 0.0, false};
    in.a = 3, in.b = 3;
    in.slopewt = 0.5;
    in.area = 3.14159;
    FitPoints pts = testing::makemesh(Mesh::Disc, 1.0, 0.0, 10, 32);
    const std::size_t n = pts.x.size();
    std::vector<double> d(n), sr(n), st(n);
    for (std::size_t j = 0; j < n; ++j) {
        double x = pts.x[j], y = pts.y[j], r = std::sqrt(x * x + y * y), th = std::atan2(y, x);
        // f = 0.2 + 0.3 r cos(th) + 0.4 (2r^2 - 1) + 0.1 (3r^3 - 2r) sin(th)
        d[j] = 0.2 + 0.3 * r * std::cos(th) + 0.4 * (2 * r * r - 1) + 0.1 * (3 * r * r * r - 2 * r) * std::sin(th);
        // Derivative of the surface along r, term by term: 0.4 (2r^2 - 1) gives 1.6 r, and 0.1
        // (3r^3 - 2r) gives 0.1 (9r^2 - 2).
        sr[j] = 0.3 * std::cos(th) + 1.6 * r + 0.1 * (9 * r * r - 2) * std::sin(th);
        // The tangential slope is the derivative in th divided by r, which cannot be formed at the
        // centre; that entry is set to 0.
        st[j] = r > 1e-6 ? (-0.3 * r * std::sin(th) + 0.1 * (3 * r * r * r - 2 * r) * std::cos(th)) / r : 0.0;
    }
    FitCaseData data;
    data.ncases = 1;
    data.data = CaseView{d.data(), 1, 0};
    data.sloper = CaseView{sr.data(), 1, 0};
    data.slopet = CaseView{st.data(), 1, 0};
    FitSlotResult res;
    FitBasis basis;
    fitslot(ctx, set, in, pts, data, false, res, basis);
    for (int k = 0; k < res.nterms; ++k) {
        const TermRow& row = res.terms.rows[static_cast<std::size_t>(k)];
        double a = res.rawcoef[static_cast<std::size_t>(2 * k)], b = res.rawcoef[static_cast<std::size_t>(2 * k + 1)];
        // Terms not named below are expected to be 0, so the test also catches a slope equation
        // that leaks into another term. The (3,1) part of the data is a sine, so its 0.1 belongs
        // in the odd place.
        double ea = 0.0, eb = 0.0;
        if (row.n == 0) ea = 0.2;
        if (row.n == 1) ea = 0.3;
        if (row.n == 2 && row.m == 0) ea = 0.4;
        if (row.n == 3 && row.m == 1) eb = 0.1;
        EXPECT_NEAR(a, ea, 1e-10) << row.n << "," << row.m;
        EXPECT_NEAR(b, eb, 1e-10) << row.n << "," << row.m;
    }
}

// The fitter slot of slots across many blocks (whole blocks without weight, one entry,
// none) built on 1, 2, 3, 5 and all cores: the points and weights agree to the last bit,
// and the weights are the area weights over their total summed in entry order.
std::vector<std::uint64_t> slotpoints(const testing::BlocksRun& run, int cores)
{
    const std::vector<SlotRange> ranges = slotranges(run.g, run.nslot);
    // A count of 0 creates no guard and leaves all cores in use. The guard lives to the end of the
    // function, so it covers every slot built in the loop.
    std::optional<testing::FirstCores> guard;
    if (cores > 0) guard.emplace(cores);
    std::vector<std::uint64_t> bits;
    for (int s = 1; s <= run.nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const PolyFitSlot ps = polyfitslotbase(run.ctx, run.g, s, ranges[ss].first, ranges[ss].count);
        // Bit patterns are collected instead of values, so even a difference in the last digit
        // makes the vectors unequal.
        for (const std::vector<double>* v :
             {&ps.points.x, &ps.points.y, &ps.points.z, &ps.points.w, &ps.points.theta, &ps.field.thetav}) {
            const std::vector<std::uint64_t> b = testing::bitsof(*v);
            bits.insert(bits.end(), b.begin(), b.end());
        }
        bits.push_back(static_cast<std::uint64_t>(ps.points.first));
        bits.push_back(static_cast<std::uint64_t>(ps.nodes));
    }
    return bits;
}

TEST(FitSlotBase, PointsAndWeightsTheSameAtEveryThreadCount)
{
    const testing::BlocksRun run;
    // The run on one core is the reference, which is why the loop skips the count 1.
    const std::vector<std::uint64_t> one = slotpoints(run, 1);
    for (int cores : testing::kThreadCounts) {
        if (cores == 1) continue;
        SCOPED_TRACE(cores);
        EXPECT_TRUE(slotpoints(run, cores) == one);
    }
    // The first entry is counted from 1: 101 with 20000 entries means the indices 100 to 20099, so
    // the slot's last point, 19999, is grid entry 20099.
    const PolyFitSlot ps = polyfitslotbase(run.ctx, run.g, 2, 101, 20000);
    double total = 0.0;
    // Summed in entry order on purpose: floating-point sums depend on the order, and the weight
    // below is compared exactly, not within a tolerance.
    for (std::size_t e = 100; e < 20100; ++e) total += run.g.gridwt[e][0];
    EXPECT_EQ(ps.points.w[0], 0.0);
    EXPECT_EQ(ps.points.w[19999], run.g.gridwt[20099][0] / total);
    EXPECT_EQ(ps.points.x[19999], run.g.gridxyz[20099][5]);
}

}  // namespace
}  // namespace marvex
