// Polynomial-defined cases on a spherical cap of 81 nodes: term rows (AB and MAG forms),
// radius changes with piston and rigid-body rows against the analytic sag changes, the
// polynomial file with its short lines, and the selection of deck and file rows.
#include <gtest/gtest.h>

#include <cmath>

#include "capfixture.hpp"
#include "cases/readpolycase.hpp"

namespace marvex::testing {
namespace {

// A cap run whose slot 1 of the polynomial parameters is filled, so a test adds only its term
// rows. The tests build their expected values from the 2.0 wavelength and the 25.0 normalising
// radius set here.
struct PolyRun : CapRun {
    PolyRun()
    {
        ctx.distsel.pol = DataSource::Data;
        PolyPrm& p = ctx.distinp.polyprm;
        p.type[1] = 10;  // ZRN
        p.comp[1] = DispComp::Sag;
        p.form[1] = CoefForm::Ab;
        p.rnorm[1] = 25.0;
        p.wavelength[1] = 2.0;
        p.cid[1] = -kCapSid;
    }
    // Appends one term to the deck rows. The slots are parallel arrays counted from 1, so the
    // count is raised before it serves as index; the first call fills slot 1 and leaves slot 0
    // unused.
    void row(int lid, int n, int m, double a, double b)
    {
        PolyInp& p = ctx.distinp.polyinp;
        auto k = static_cast<std::size_t>(++ctx.cardcounts.dpinp);
        p.lid[k] = lid, p.sid[k] = kCapSid, p.n[k] = n, p.m[k] = m, p.a[k] = a, p.b[k] = b;
    }
    // Stores the three translations and three rotations in the next slot of their own table, then
    // adds a term row with n = -3 that points to it. In such a row m is the slot number, not an
    // angular order, and a and b play no part.
    void rb(int lid, std::array<double, 6> v)
    {
        PolyRb& r = ctx.distinp.polyrb;
        auto m = static_cast<std::size_t>(++ctx.cardcounts.dprb);
        r.t1[m] = v[0], r.t2[m] = v[1], r.t3[m] = v[2], r.r1[m] = v[3], r.r2[m] = v[4], r.r3[m] = v[5];
        row(lid, -3, static_cast<int>(m), 0.0, 0.0);
    }
};

TEST(ReadPolyCase, TermRowsGiveTheZernikeSagAndSlopesTimesTheWavelength)
{
    PolyRun r;
    r.row(1, 2, 0, 0.5, 0.0);  // defocus
    r.row(1, 1, 1, 0.3, 0.4);  // tilt, cosine and sine parts
    readpolycase(r.ctx, r.tab, r.ds.grids, 1);
    // Both rows carry ID 1, so their terms add up in a single case.
    ASSERT_EQ(r.ctx.casecnt.ndt, 1);
    EXPECT_EQ(r.ctx.casecnt.dpol, 1);
    const CaseRow& c = r.tab.row(1);
    EXPECT_EQ(c.subcase, 1);
    EXPECT_EQ(c.srctype, srctype::kPol);
    EXPECT_EQ(rtrim(c.title), "Polynomial Input Case");
    EXPECT_EQ(rtrim(c.subtitle), "Surface deformations determined from polynomials");
    EXPECT_DOUBLE_EQ(c.scaleinp, 2.0);

    auto rec = r.records();
    ASSERT_EQ(rec.size(), 81U);
    const double w = 2.0, R = 25.0;
    for (std::int64_t e = 1; e <= 81; ++e) {
        const double x = r.xyz(e)[0], y = r.xyz(e)[1];
        const double rho2 = (x * x + y * y) / (R * R);
        // Defocus is 2 rho^2 - 1 and the tilts are x / R and y / R. At x = 25, y = 0 this gives 2
        // * (0.5 * 1 + 0.3) = 1.6.
        const double sag = w * (0.5 * (2 * rho2 - 1) + (0.3 * x + 0.4 * y) / R);
        const double dvdx = w * (0.5 * 4 * x / (R * R) + 0.3 / R), dvdy = w * (0.5 * 4 * y / (R * R) + 0.4 / R);
        const auto v = at(rec, 1, e);
        EXPECT_NEAR(v[2], sag, 1e-12) << e;
        EXPECT_NEAR(v[0], 0.0, 1e-15);
        // The slopes are kept as small rotations: the one about x is the slope in y, the one about
        // y is minus the slope in x.
        EXPECT_NEAR(v[3], dvdy, 1e-12);
        EXPECT_NEAR(v[4], -dvdx, 1e-12);
    }
}

TEST(ReadPolyCase, MagnitudeFormTurnsTheTermByItsPhase)
{
    PolyRun r;
    r.ctx.distinp.polyprm.form[1] = CoefForm::Mag;
    r.row(3, 1, 1, 1.0, 90.0);           // A cos(theta - 90): the sine tilt
    r.row(3, 2, 0, 0.2, 45.0);           // M = 0: the phase is ignored
    readpolycase(r.ctx, r.tab, r.ds.grids, 1);
    auto rec = r.records();
    for (std::int64_t e = 1; e <= 81; ++e) {
        const double x = r.xyz(e)[0], y = r.xyz(e)[1];
        const double rho2 = (x * x + y * y) / 625.0;
        // In this form b is a phase in degrees. The factor 2.0 is the wavelength and 625 the
        // square of the normalising radius.
        EXPECT_NEAR(at(rec, 1, e)[2], 2.0 * (y / 25.0 + 0.2 * (2 * rho2 - 1)), 1e-12);
    }
}

TEST(ReadPolyCase, RadiusChangeAndRigidBodyRowsFollowTheAnalyticMotion)
{
    PolyRun r;
    // With n = -1 the row holds a radius change in a and a piston in b. Such rows of one case do
    // not add up: changes of 10, 5 and 10 leave the radius at 110, not 125.
    r.row(7, -1, 0, 10.0, 0.01);  // radius 100 -> 110, piston 0.01
    r.row(7, -1, 0, 5.0, 0.0);    // replaced by the next one
    r.row(7, -1, 0, 10.0, 0.01);
    r.rb(8, {1e-3, 2e-3, 3e-3, 1e-4, 2e-4, 3e-4});
    readpolycase(r.ctx, r.tab, r.ds.grids, 1);
    ASSERT_EQ(r.ctx.casecnt.ndt, 2);
    EXPECT_EQ(r.tab.row(2).subcase, 8);
    auto rec = r.records();
    for (std::int64_t e = 1; e <= 81; ++e) {
        const auto& p = r.xyz(e);
        const double rr = std::hypot(p[0], p[1]);
        const auto v = at(rec, 1, e);
        // The -10 holds the centre of curvature in place while the radius grows. Neither this case
        // nor the rigid-body case is multiplied by the wavelength, as their values are lengths
        // already.
        EXPECT_NEAR(v[2], capsag(rr, 110.0) - capsag(rr, 100.0) - 10.0 + 0.01, 1e-12) << e;
        // The slope in y of a sphere of radius R is y / sqrt(R^2 - r^2). Piston and the constant
        // -10 drop out of it.
        const double sy1 = p[1] / std::sqrt(110.0 * 110.0 - rr * rr), sy0 = p[1] / std::sqrt(1e4 - rr * rr);
        EXPECT_NEAR(v[3], sy1 - sy0, 1e-12);
        const auto b = at(rec, 2, e);
        // Translation plus the cross product of rotation and position, for small angles. At x =
        // 10, y = 0 the third component is 3e-3 - 2e-4 * 10 = 1e-3.
        EXPECT_NEAR(b[0], 1e-3 + 2e-4 * p[2] - 3e-4 * p[1], 1e-15);
        EXPECT_NEAR(b[1], 2e-3 + 3e-4 * p[0] - 1e-4 * p[2], 1e-15);
        EXPECT_NEAR(b[2], 3e-3 + 1e-4 * p[1] - 2e-4 * p[0], 1e-15);
        EXPECT_DOUBLE_EQ(b[5], 3e-4);
    }
    // At the vertex the radius row gives piston minus the radius change.
    EXPECT_NEAR(at(rec, 1, 1)[2], 0.01 - 10.0, 1e-12);
    EXPECT_NEAR(at(rec, 1, 1)[3], 0.0, 1e-15);
}

TEST(ReadPolyCase, FileRowsReplaceOrFollowTheDeckRows)
{
    for (DataSource sel : {DataSource::File, DataSource::Both}) {
        PolyRun r;
        r.ctx.distsel.pol = sel;
        r.row(1, 2, 0, 0.5, 0.0);
        // Comment and blank lines are passed over, and values may be parted by commas or blanks.
        // Both data lines stop after the fifth value, so the last coefficient is left out, and
        // both belong to case 5.
        r.input("poly.txt", {"! a comment", "$ another", "", "5, 10, 2, 0, 0.1", "5 10 0 0 1.5"});
        r.ctx.io.open(r.ctx.units.distpoly, r.dir.file("poly.txt"), FileStatus::Old);
        readpolycase(r.ctx, r.tab, r.ds.grids, 1);
        ASSERT_EQ(r.ctx.casecnt.ndt, sel == DataSource::File ? 1 : 2);
        // With both sources the deck row makes case 1 and the file rows follow as case 2; with the
        // file alone the deck row is ignored.
        const int lc = sel == DataSource::File ? 1 : 2;
        EXPECT_EQ(r.tab.row(lc).subcase, 5);
        auto rec = r.records();
        const double x = r.xyz(20)[0], y = r.xyz(20)[1];
        // The deck's wavelength scales the file terms too: at the vertex 2 * (-0.1 + 1.5) = 2.8.
        EXPECT_NEAR(at(rec, lc, 20)[2], 2.0 * (0.1 * (2 * (x * x + y * y) / 625.0 - 1) + 1.5), 1e-12);
    }
}

TEST(ReadPolyCase, EntriesWithoutWeightGetNoRecordAndOtherSurfacesGetZeros)
{
    PolyRun r;
    // The weights count from 0 and the entries from 1, so index 4 takes away the record of entry
    // 5.
    r.ds.grids.gridwt[4] = {0.0, 0.0, 0.0};
    PolyInp& p = r.ctx.distinp.polyinp;
    auto k = static_cast<std::size_t>(++r.ctx.cardcounts.dpinp);
    // Filled by hand because row() writes the cap's surface ID. The case is still made, with zeros
    // for the 80 weighted entries.
    p.lid[k] = 9, p.sid[k] = 99, p.n[k] = 2, p.a[k] = 1.0;  // a surface the run does not have
    readpolycase(r.ctx, r.tab, r.ds.grids, 1);
    ASSERT_EQ(r.ctx.casecnt.ndt, 1);
    auto rec = r.records();
    EXPECT_EQ(rec.size(), 80U);
    EXPECT_EQ(rec.count({1, 5}), 0U);
    for (const auto& [key, v] : rec)
        for (double x : v) EXPECT_EQ(x, 0.0);
}

TEST(ReadPolyCase, BadFileLineStopsNamingTheLine)
{
    PolyRun r;
    r.ctx.distsel.pol = DataSource::File;
    r.ctx.io.open(r.ctx.units.distpoly, r.dir.file("bad.txt"), FileStatus::Unknown);
    r.ctx.io.write(r.ctx.units.distpoly, "1 10 x 0 1.0");
    r.expectstop([&] { readpolycase(r.ctx, r.tab, r.ds.grids, 1); });
    EXPECT_NE(r.screen.find("**Format Error while reading polynomials"), std::string::npos);
    EXPECT_NE(r.screen.find("1 10 x 0 1.0"), std::string::npos);
}

TEST(ReadPolyCase, ActuatorModeMakesActuatorCases)
{
    PolyRun r;
    r.ctx.actctl.pol = DataSource::Data;
    r.tab.mxact = 100;  // an ACT run's capacity
    // Actuator cases take their parameters and rows from actinp, so the parameters set up for the
    // disturbance are copied over.
    r.ctx.actinp.polyprm = r.ctx.distinp.polyprm;
    PolyInp& p = r.ctx.actinp.polyinp;
    r.ctx.cardcounts.apinp = 2;
    p.lid[1] = 4, p.sid[1] = kCapSid, p.n[1] = 0, p.a[1] = 1.0;
    p.lid[2] = 6, p.sid[2] = kCapSid, p.n[2] = 0, p.a[2] = 2.0;
    readpolycase(r.ctx, r.tab, r.ds.grids, 2);
    EXPECT_EQ(r.ctx.casecnt.nactrun, 2);
    EXPECT_EQ(r.ctx.casecnt.apol, 2);
    // Actuator cases have their own count and rows; the disturbance count must stay at zero.
    EXPECT_EQ(r.ctx.casecnt.ndt, 0);
    EXPECT_EQ(r.tab.actrow(2).actsub, 6);
    EXPECT_EQ(r.tab.actrow(2).actsrc, srctype::kPol);
    auto rec = r.records(2);
    EXPECT_NEAR(at(rec, 2, 30)[2], 4.0, 1e-12);  // piston 2 waves of 2
}

}  // namespace
}  // namespace marvex
