// Prescription polynomials re-expressed in the fit's family and radius, checked by
// evaluation: the prescription sag and the converted coefficients, each evaluated with
// the engine's term evaluator, agree over the aperture. Also the refusals with their
// messages, the Chebyshev radius check and the kept result of a slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "optics/surpolyconv.hpp"
#include "opticsfixture.hpp"

namespace marvex {
namespace {

using testing::PolyTerm;

// One conversion to check, with the same surface described twice: family p at radius rs, and
// family f at radius rf with orders n and m. The text in what only labels failures. Each entry of
// presc gives a term's two indices, then its coefficient and, for some angular terms, a second
// one.
struct SurpolyConvCase {
    const char* what;
    int p;                        // prescription family
    double rs;                    // its radius
    std::vector<PolyTerm> presc;
    int f, n, m;                  // fit family and orders
    double rf;                    // fit radius
};

// The converted prescription (starting from zero coefficients) against the prescription.
void surpoly_expectsame(const SurpolyConvCase& c)
{
    // A fresh run for each case, because the conversion keeps results by slot and every case uses
    // slot 1.
    testing::OpticsRun t;
    const double lambda = 0.5, rmax = 40.0;
    t.ctx.solreals.wavelength = lambda;
    t.prescription(1, c.p, c.rs, 0.0, c.presc);
    const TermTab tab = t.fit(1, c.f, c.n, c.m, c.rf);
    // Two places per row of the term table: row j has its cosine value at 2j and its sine value at
    // 2j + 1.
    std::vector<double> coef(static_cast<std::size_t>(2 * tab.nzc), 0.0);
    // Starting from a value that is neither Converted nor a refusal proves that the call itself
    // sets the status.
    SurpolyStatus status = static_cast<SurpolyStatus>(-1);
    surpolyconv(t.ctx, t.cache, {1, &tab, rmax, t.ctx.units.macro}, coef, status);
    EXPECT_EQ(status, SurpolyStatus::Converted) << c.what;
    // The conversion delivers coefficients divided by the wavelength, so lambda is needed again
    // here to turn them back into lengths before the two sags can be compared.
    const std::vector<PolyTerm> conv = testing::fittedterms(tab, coef, lambda);
    // The tolerance is relative to the largest prescription sag over the disc. A fixed one would
    // be meaningless across cases whose coefficients range from 1e-5 to 2e-3, and a scale of 0
    // would mean there is no surface to compare.
    double scale = 0.0;
    for (const auto& xy : testing::discpoints(rmax)) scale = std::max(scale, std::fabs(testing::polyvalue(c.p, c.rs, 0.0, c.presc, xy[0], xy[1])));
    ASSERT_GT(scale, 0.0);
    int npts = 0;
    for (const auto& xy : testing::discpoints(rmax)) {
        const double want = testing::polyvalue(c.p, c.rs, 0.0, c.presc, xy[0], xy[1]);
        const double got = testing::polyvalue(c.f, c.rf, 0.0, conv, xy[0], xy[1]);
        EXPECT_NEAR(got, want, 1e-10 * scale) << c.what << " at " << xy[0] << "," << xy[1];
        ++npts;
    }
    // Guards against an empty or very sparse point set, with which the loop above would pass
    // without checking much.
    EXPECT_GT(npts, 200);
    EXPECT_TRUE(t.warnings().empty()) << c.what;
}

TEST(SurpolyConv, ConvertedCoefficientsReproduceThePrescription)
{
    const std::vector<PolyTerm> even = {{2, 0, 1.0e-3}, {4, 0, -2.0e-4}, {6, 0, 5.0e-5}};
    // The two radii differ in every case, so copying coefficients across would fail. Example for
    // the first M = 0 Zernike case: with u = r/45, r/30 = 1.5u, so 2(r/30)² - 1 = 4.5u² - 1 =
    // 2.25(2u² - 1) + 1.25. One term of order 2 thus feeds both order 2 and the constant, before
    // any normalisation of the fit family. Each prescription stays within the fit's orders, as a
    // term above them would change the expected status.
    const SurpolyConvCase cases[] = {
        {"ASPH into ASPH of twice the radius", 30, 20.0, {{2, 0, 1.0e-3}, {3, 0, 4.0e-5}, {4, 0, -2.0e-4}}, 30, 6, 0, 40.0},
        {"ASPHE into ASPHE of another radius", 32, 25.0, even, 32, 8, 0, 40.0},
        {"ASPHE 2, 4, 6 into ZRN", 32, 30.0, even, 10, 6, 0, 40.0},
        {"ASPHE 2, 4, 6 into ZRN1", 32, 30.0, even, 11, 6, 2, 40.0},
        {"ASPHE 2, 4, 6 into ZFR", 32, 30.0, even, 12, 8, 4, 40.0},
        {"ZFR into ZRN, M = 0", 12, 30.0, {{0, 0, 2e-3}, {2, 0, 1e-3}, {4, 0, -4e-4}}, 10, 4, 0, 45.0},
        {"ZFR into ZRN, M = 1", 12, 30.0, {{2, 0, 1e-3}, {1, 1, 3e-4, -2e-4}, {3, 1, 1e-4, 2e-4}}, 10, 4, 1, 45.0},
        {"ZFR into ZRN, M = 2", 12, 30.0, {{2, 0, 1e-3}, {2, 2, 3e-4, -2e-4}, {4, 2, -1e-4, 5e-5}, {3, 1, 1e-4, 0}}, 10, 4, 2, 45.0},
        {"ZRN1 into ZFR, M = 3", 11, 35.0, {{3, 3, 2e-4, 1e-4}, {2, 0, -1e-3}, {1, 1, 0, 5e-4}}, 12, 6, 3, 40.0},
        {"XY into XY of another radius", 40, 20.0, {{1, 0, 1e-3}, {1, 1, 2e-4}, {0, 2, -3e-4}, {3, 0, 1e-5}}, 40, 4, 4, 40.0},
    };
    for (const SurpolyConvCase& c : cases) surpoly_expectsame(c);
}

TEST(SurpolyConv, AsphereTermsMatchedDirectlyScaleByTheRadiusRatio)
{
    testing::OpticsRun t;
    t.prescription(1, 30, 20.0, 0.0, {{2, 0, 1.0e-3}, {5, 0, 3.0e-5}});
    const TermTab tab = t.fit(1, 30, 6, 0, 40.0);
    // Filling with 0.25 instead of 0 shows that the conversion adds to the fit's coefficients and
    // does not overwrite them.
    std::vector<double> coef(static_cast<std::size_t>(2 * tab.nzc), 0.25);
    SurpolyStatus status = static_cast<SurpolyStatus>(-1);
    surpolyconv(t.ctx, t.cache, {1, &tab, 40.0, 0}, coef, status);
    EXPECT_EQ(status, SurpolyStatus::Converted);
    // Going from radius 20 to 40, c(r/20)^n = c·2^n·(r/40)^n. Row j of this table is power j, so
    // power 2 sits at place 4 and power 5 at place 10. Power 3, at place 6, is in the fit but not
    // in the prescription and must stay as it was.
    EXPECT_DOUBLE_EQ(coef[4], 0.25 + 4.0 * 1.0e-3);    // power 2: 2^2
    EXPECT_DOUBLE_EQ(coef[10], 0.25 + 32.0 * 3.0e-5);  // power 5: 2^5
    EXPECT_DOUBLE_EQ(coef[6], 0.25);
    EXPECT_DOUBLE_EQ(coef[5], 0.25);                   // sine places untouched
}

TEST(SurpolyConv, TermsAboveTheFitOrdersGiveMessageAOncePerTerm)
{
    testing::OpticsRun t;
    // Powers 8 and 10 exceed the order 6 of the fit and each must be reported. Power 12 exceeds it
    // too, but its coefficient is 0, so it must cause no message: the counts of 2 below would
    // become 3 if it did. Equal radii leave power 2 unscaled.
    t.prescription(1, 30, 20.0, 0.0, {{2, 0, 1.0e-3}, {8, 0, 2e-5}, {10, 0, 1e-6}, {12, 0, 0.0}});
    const TermTab tab = t.fit(1, 30, 6, 0, 20.0);
    std::vector<double> coef(static_cast<std::size_t>(2 * tab.nzc), 0.0);
    SurpolyStatus status = SurpolyStatus::Converted;
    surpolyconv(t.ctx, t.cache, {1, &tab, 20.0, t.ctx.units.macro}, coef, status);
    EXPECT_EQ(status, SurpolyStatus::NotCarried);
    EXPECT_DOUBLE_EQ(coef[4], 1.0e-3);  // the term within the orders is still added
    const std::string a8 = "  **Error: Surface poly n,m=    8    0 are higher order than Fit poly n,m=    6    0";
    const std::string a10 = "  **Error: Surface poly n,m=   10    0 are higher order than Fit poly n,m=    6    0";
    const std::string sidline = "    Can NOT write to optics file for surface SID=     101 optic id=       5";
    for (const auto& lines : {t.macro(), t.report()}) {
        EXPECT_EQ(testing::countlines(lines, a8), 1);
        EXPECT_EQ(testing::countlines(lines, a10), 1);
        EXPECT_EQ(testing::countlines(lines, sidline), 2);
        EXPECT_EQ(testing::countlines(lines, "    Increase order of fitted poly"), 2);
    }
    // The warnings file keeps 80 characters of a line.
    EXPECT_EQ(testing::countlines(t.warnings(), a8.substr(0, 80)), 1);
}

TEST(SurpolyConv, OddPowerAsphereUnderAZernikeFitIsRefusedSilently)
{
    testing::OpticsRun t;
    // The radial terms of a Zernike family with m = 0 hold even powers only, so r³ has no
    // counterpart. Unlike a term of too high an order, this refuses the whole prescription: the r²
    // term, which could be carried, is not added either, and the 0.5 stays everywhere.
    t.prescription(1, 30, 20.0, 0.0, {{2, 0, 1.0e-3}, {3, 0, 2e-5}});
    const TermTab tab = t.fit(1, 10, 6, 0, 20.0);
    std::vector<double> coef(static_cast<std::size_t>(2 * tab.nzc), 0.5);
    SurpolyStatus status = SurpolyStatus::Converted;
    surpolyconv(t.ctx, t.cache, {1, &tab, 20.0, t.ctx.units.macro}, coef, status);
    EXPECT_EQ(status, SurpolyStatus::NotCarried);
    for (double c : coef) EXPECT_EQ(c, 0.5);
    EXPECT_TRUE(t.macro().empty());
    EXPECT_TRUE(t.warnings().empty());
}

TEST(SurpolyConv, ChebyshevTermsCarryOverWithTheirNormalisation)
{
    struct Cheb {
        int p, f;
        double factor;
    };
    const double rf = 30.0, rfy = 20.0;
    // The same surface needs coefficients in family 53 that are rf·rfy = 600 times smaller than in
    // family 52. With the wavelength of 2, the 1e-3 term becomes 5e-4 from 52 to 52, and 5e-4 /
    // 600 from 52 to 53.
    for (const Cheb& c : {Cheb{52, 52, 1.0}, Cheb{52, 53, 1.0 / (rf * rfy)}, Cheb{53, 52, rf * rfy}}) {
        testing::OpticsRun t;
        t.ctx.solreals.wavelength = 2.0;
        t.prescription(1, c.p, rf, rfy, {{2, 0, 1e-3}, {1, 1, -4e-4}, {0, 2, 2e-4}});
        const TermTab tab = t.fit(1, c.f, 3, 3, rf, rfy);
        std::vector<double> coef(static_cast<std::size_t>(2 * tab.nzc), 0.0);
        SurpolyStatus status = static_cast<SurpolyStatus>(-1);
        surpolyconv(t.ctx, t.cache, {1, &tab, rf, 0}, coef, status);
        EXPECT_EQ(status, SurpolyStatus::Converted);
        for (int j = 0; j < tab.nzc; ++j) {
            const TermRow& r = tab.rows[static_cast<std::size_t>(j)];
            // Rows that the prescription does not name must come out as 0, so a term landing in
            // the wrong row is caught twice.
            const double want = r.n == 2 && r.m == 0 ? 1e-3 : r.n == 1 && r.m == 1 ? -4e-4 : r.n == 0 && r.m == 2 ? 2e-4 : 0.0;
            EXPECT_DOUBLE_EQ(coef[static_cast<std::size_t>(2 * j)], c.factor * want / 2.0) << c.p << c.f << r.n << r.m;
        }
    }
}

TEST(SurpolyConv, ChebyshevRadiiThatDifferGiveMessageBAndStatus1)
{
    testing::OpticsRun t;
    t.prescription(1, 52, 30.0, 20.0, {{2, 0, 1e-3}});
    // Only the first radius differs, by 2 parts in a million (30.00006 against 30), which is
    // already enough for a refusal. Chebyshev terms are not rescaled to another radius as the
    // other families are.
    const TermTab tab = t.fit(1, 52, 3, 3, 30.0 * (1.0 + 2e-6), 20.0);
    std::vector<double> coef(static_cast<std::size_t>(2 * tab.nzc), 0.0);
    SurpolyStatus status = SurpolyStatus::Converted;
    surpolyconv(t.ctx, t.cache, {1, &tab, 30.0, t.ctx.units.macro}, coef, status);
    EXPECT_EQ(status, SurpolyStatus::NotCarried);
    for (double c : coef) EXPECT_EQ(c, 0.0);
    const std::vector<std::string> warn = t.warnings();
    EXPECT_EQ(testing::countlines(warn, " **can NOT add CHBY surf poly to fit poly"), 1);
    EXPECT_EQ(testing::countlines(warn, " **Both poly must have same normalizing radius"), 1);
    EXPECT_NE(t.screen.find(" **can NOT add CHBY surf poly to fit poly"), std::string::npos);
    // A macro unit was passed, yet this message goes to the warnings file and the screen only,
    // unlike the message for terms above the fit's orders.
    EXPECT_TRUE(t.macro().empty());
}

TEST(SurpolyConv, AFitWithoutAnAsphereOrderGivesMessageD)
{
    testing::OpticsRun t;
    t.prescription(1, 32, 20.0, 0.0, {{2, 0, 1.0e-3}, {6, 0, 2e-5}});
    const TermTab tab = t.fit(1, 10, 4, 0, 20.0);
    std::vector<double> coef(static_cast<std::size_t>(2 * tab.nzc), 0.0);
    SurpolyStatus status = SurpolyStatus::Converted;
    surpolyconv(t.ctx, t.cache, {1, &tab, 20.0, 0}, coef, status);
    EXPECT_EQ(status, SurpolyStatus::NotCarried);  // the order check: power 6 above N = 4
    const std::vector<std::string> rep = t.report();
    EXPECT_TRUE(testing::contains(rep, "  ##Surpoly asph higer order than Zrn fit"));
    bool dline = false;
    // Only the start of the line is compared; the value printed after p= is left open.
    for (const auto& l : rep) dline = dline || l.rfind("    S#=    1  N=    6  p=", 0) == 0;
    EXPECT_TRUE(dline);
    // The row is looked up by its n and m, so the test does not depend on how the Zernike table
    // orders its terms.
    for (int j = 0; j < tab.nzc; ++j) {  // order 2 is still added
        if (tab.rows[static_cast<std::size_t>(j)].n == 2 && tab.rows[static_cast<std::size_t>(j)].m == 0) {
            EXPECT_NE(coef[static_cast<std::size_t>(2 * j)], 0.0);
        }
    }
}

TEST(SurpolyConv, ASingularConversionGivesMessageCAndAddsNothing)
{
    testing::OpticsRun t;
    t.prescription(1, 12, 30.0, 0.0, {{2, 0, 1e-3}});
    const TermTab tab = t.fit(1, 10, 4, 0, 30.0);
    std::vector<double> coef(static_cast<std::size_t>(2 * tab.nzc), 0.0);
    SurpolyStatus status = SurpolyStatus::Converted;
    // The aperture radius of 0 is what makes the conversion singular. The families, orders and
    // normalising radii would convert with a positive one.
    surpolyconv(t.ctx, t.cache, {1, &tab, 0.0, t.ctx.units.macro}, coef, status);
    EXPECT_EQ(status, SurpolyStatus::Singular);
    for (double c : coef) EXPECT_EQ(c, 0.0);
    const std::string c1 = "  **Error: Conversion of Surface poly to Fit poly for SID=     101 Optic Id=       5";
    EXPECT_EQ(testing::countlines(t.macro(), c1), 1);
    EXPECT_EQ(testing::countlines(t.report(), c1), 1);
    EXPECT_EQ(testing::countlines(t.macro(), "    No Poly written to optics file"), 1);
}

TEST(SurpolyConv, SubOnlyLeavesEverythingUntouched)
{
    testing::OpticsRun t;
    t.ctx.paramcopy.omacwrt = Omacwrt::SubOnly;
    // Power 8 lies above the fit's order 6 and would normally give a message and a refusal, so the
    // empty warnings show that nothing was even examined.
    t.prescription(1, 30, 20.0, 0.0, {{2, 0, 1.0e-3}, {8, 0, 1e-3}});
    const TermTab tab = t.fit(1, 30, 6, 0, 20.0);
    std::vector<double> coef(static_cast<std::size_t>(2 * tab.nzc), 0.5);
    // The value 7 matches no outcome checked in these tests. Finding it unchanged shows that the
    // status is not written at all in this mode, so a caller must set it beforehand.
    SurpolyStatus status = static_cast<SurpolyStatus>(7);
    surpolyconv(t.ctx, t.cache, {1, &tab, 20.0, t.ctx.units.macro}, coef, status);
    EXPECT_EQ(status, static_cast<SurpolyStatus>(7));
    for (double c : coef) EXPECT_EQ(c, 0.5);
    EXPECT_TRUE(t.warnings().empty());
}

// The result of a slot is kept: a second call adds the same values and repeats the
// messages; another analysis wavelength converts again.
TEST(SurpolyConv, ASlotIsConvertedOnceAndItsMessagesRepeat)
{
    testing::OpticsRun t;
    // Power 6 is above the fit's order 4 on purpose: a slot without a refused term would have no
    // message to repeat.
    t.prescription(1, 12, 30.0, 0.0, {{2, 0, 1e-3}, {6, 0, 1e-4}});
    const TermTab tab = t.fit(1, 10, 4, 0, 40.0);
    std::vector<double> first(static_cast<std::size_t>(2 * tab.nzc), 0.0), second = first, third = first;
    SurpolyStatus status = SurpolyStatus::Converted;
    surpolyconv(t.ctx, t.cache, {1, &tab, 40.0, t.ctx.units.macro}, first, status);
    surpolyconv(t.ctx, t.cache, {1, &tab, 40.0, t.ctx.units.macro}, second, status);
    EXPECT_EQ(first, second);
    EXPECT_EQ(status, SurpolyStatus::NotCarried);
    const std::string a = "  **Error: Surface poly n,m=    6    0 are higher order than Fit poly n,m=    4    0";
    EXPECT_EQ(testing::countlines(t.macro(), a), 2);
    // The prescription is a length and the coefficients are in wavelengths, so doubling the
    // wavelength from 1 must halve them. If the kept result were used again here, third would
    // equal first and the comparison would fail.
    t.ctx.solreals.wavelength = 2.0;
    surpolyconv(t.ctx, t.cache, {1, &tab, 40.0, 0}, third, status);
    for (std::size_t k = 0; k < first.size(); ++k) EXPECT_NEAR(third[k], first[k] / 2.0, 1e-15);
}

}  // namespace
}  // namespace marvex
