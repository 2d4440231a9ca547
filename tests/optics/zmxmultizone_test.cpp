// Zemax multi-zone asphere surface: three even-asphere zones of one mirror combined into
// one user surface, thirteen values per zone with each coefficient at the place of its
// power, the aperture of each zone's own entry, the prescription merge with and without
// renormalisation, both dialects, and the stop for a zone that is not an even asphere.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "optics/zmxlines.hpp"
#include "optics/zmxmultizone.hpp"
#include "optics/zmxpol.hpp"
#include "zmxrunfixture.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;

// The cosine coefficient the test fits for the term of power p of zone z (1-based) in case c.
double mz_coef(int z, int p, int c)
{
    return p == 0 ? 0.1 * z + 0.01 * c : 0.001 * z + 1e-5 * p + 1e-6 * c;
}

// Slots 1-3 form group 1 (master slot 1); zone 3 is fitted to r^18.
struct MzRun : testing::ZmxDriverRun {
    ZmxRun tables;

    MzRun()
    {
        const int top[] = {0, 16, 16, 18};
        const double fn[] = {0, 20.0, 30.0, 40.0};
        SurfTab& st = ctx.surftab;
        for (int z = 1; z <= 3; ++z) {
            const auto zs = static_cast<std::size_t>(z);
            st.mzgroup[zs] = z == 1 ? 1 : -1;
            st.geomtype[zs] = 1;
            st.roc[zs] = -1000.0 - z, st.conic[zs] = -1.0 + 0.1 * z;
            fitslot(z, 32, top[z], 0, fn[z], [z](int p, int c) { return p % 2 == 0 ? mz_coef(z, p, c + 1) : 0.0; });
        }
        // Aperture entries in another order than the slots; a second entry of slot 1 is
        // not the zone's.
        const int slot[] = {0, 3, 1, 2, 1};
        const double d1[] = {0, 33.0, 11.0, 22.0, 99.0};
        for (int e = 1; e <= 4; ++e) ctx.apertab.slot[static_cast<std::size_t>(e)] = slot[e], ctx.apertab.d1[static_cast<std::size_t>(e)] = d1[e];
        ctx.cardcounts.naper = 4;
        ctx.io.open(ctx.units.macro, dir.file("macro.zpl"), FileStatus::Unknown);
    }
    Lines write(int lc = 1, int slot = 1)
    {
        tables = run();
        const FitSlotResult* f = zmxfit(tables, slot);
        ZmxPolCall c;
        c.kind = OptFileKind::Surface, c.lc = lc, c.slot = slot, c.fititem = slot, c.mode = ZmxPolMode::Surface;
        c.terms = &f->terms, c.coef = zmxcoef(tables, slot, lc), c.rmax = 20.0, c.run = &tables;
        zmxpol(ctx, cache, c);
        return macro();
    }
};

// The 39 values of the group for case lc, with `extra(z, p)` added to power p of zone z.
template <class Extra>
std::vector<double> mz_values(int lc, double s, Extra extra)
{
    const double fn[] = {0, 20.0, 30.0, 40.0}, ap[] = {0, 11.0, 22.0, 33.0};
    std::vector<double> w;
    for (int z = 1; z <= 3; ++z) {
        w.push_back(-1000.0 - z);
        w.push_back(-1.0 + 0.1 * z);
        w.push_back(fn[z]);
        w.push_back(z == 1 ? 0.0 : (mz_coef(z, 0, lc) - mz_coef(1, 0, lc)) * s);
        for (int p = 2; p <= 16; p += 2) w.push_back((mz_coef(z, p, lc) + extra(z, p)) * s);
        w.push_back(ap[z]);
    }
    return w;
}

std::vector<double> mz_written(const Lines& l, const std::string& nnn)
{
    std::vector<double> w;
    for (const std::string& x : l) {
        if (x.rfind(nnn + ",EDVA, ", 0) != 0 && x.rfind(nnn + ",EDVA,-", 0) != 0) continue;
        const std::size_t at = nnn.size() + 6;
        if (x.size() != at + 28) continue;  // the zone-count line
        const std::string value = x.substr(at, 22), index = x.substr(at + 23);
        EXPECT_EQ(std::stoi(index), static_cast<int>(w.size()) + 2) << x;
        w.push_back(std::stod(value));
    }
    return w;
}

void mz_expectvalues(const std::vector<double>& got, const std::vector<double>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-14 * (1.0 + std::fabs(want[i]))) << "value " << i + 1;
}

TEST(ZmxMultiZone, ZoneListIsTheMasterAndItsLaterZones)
{
    MzRun t;
    t.ctx.surftab.mzgroup[4] = 2;  // another group
    EXPECT_EQ(zmxzoneslots(t.ctx, 1), (std::vector<int>{1, 2, 3}));
    t.ctx.surftab.mzgroup[2] = 1;  // a zone may carry the positive number too
    EXPECT_EQ(zmxzoneslots(t.ctx, 1), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(zmxzoneslots(t.ctx, 2), (std::vector<int>{2, 3}));
}

TEST(ZmxMultiZone, ThreeZonesGiveThirtyNineValuesByPower)
{
    for (bool pntr : {false, true}) {
        MzRun t;
        t.ctx.iparam[1] = pntr ? 1 : 0;
        t.ctx.paramcopy.check = 1;
        const Lines l = t.write(2);
        testing::expectzplsyntax(l, "multi-zone", true, false);
        const std::string nnn = pntr ? "SURP surf_pntr(001)" : "SURP 005";
        ASSERT_GE(l.size(), 44u);
        EXPECT_EQ(Lines(l.begin(), l.begin() + 5),
                  (Lines{"B$=\"USERSURF\"", nnn + ",SDLL,marvex_mz_asphere.dll", nnn + ",TYPE,B$", nnn + ",PARM,1,0",
                         nnn + (pntr ? ",EDVA,    1,    3" : ",EDVA,    1,  3")}));
        EXPECT_EQ(l.size(), 44u);  // each line once, in one dialect
        const std::vector<double> want = mz_values(2, 1.0, [](int, int) { return 0.0; });
        mz_expectvalues(mz_written(l, nnn), want);
        // The check-file table holds the same values.
        const Lines chk = t.check();
        ASSERT_FALSE(chk.empty());
        EXPECT_EQ(chk[0], "$ ZMXPOL         1       2");
        EXPECT_EQ(chk.size(), 1u + 7u);
    }
}

TEST(ZmxMultiZone, WarningsOfTheCombinationAndOfTermsBeyondPower16)
{
    MzRun t;
    t.write(1);
    const Lines w = t.warnings();
    EXPECT_EQ(w, (Lines{" ", " **Warning: surfaces were combined into a", "   single multi-zone asphere surface",
                        "   for ZEMAX ZPL file for master SID=         101", " ", " **Warning: even asphere polynomials beyond",
                        "   order 16 will not be written to ZPL file", "   file for SID=         103"}));
}

TEST(ZmxMultiZone, ZonesAreWrittenOnlyByTheirMaster)
{
    MzRun t;
    EXPECT_TRUE(t.write(1, 2).empty());
    EXPECT_TRUE(t.write(1, 3).empty());
}

TEST(ZmxMultiZone, PrescriptionMergeWithAndWithoutRenormalisation)
{
    // Rp 0.05 % off Fnorm stays; 0.2 % off is renormalised with rho^n on each term.
    for (double off : {1.0005, 1.002}) {
        MzRun t;
        t.ctx.solreals.wavelength = 0.5;
        t.ctx.optunitfactor = 4.0;  // s = 2
        const double presc[] = {0, 1e-3, 2e-3, 3e-3};
        for (int z = 1; z <= 3; ++z)
            t.prescription(z, 32, 20.0 * off, 0.0, {{4, 0, presc[z]}, {8, 0, -presc[z]}});
        const Lines l = t.write(1);
        const bool renorm = off > 1.001;
        const double rho = renorm ? 1.0 / off : 1.0;
        auto extra = [&](int z, int p) {
            if (p != 4 && p != 8) return 0.0;
            return (p == 4 ? 1.0 : -1.0) * presc[z] * std::pow(rho, p) / 0.5;
        };
        const double s = 2.0;
        // Radius, conic and Fnorm stay in FE units; the rest is scaled by s.
        std::vector<double> want = mz_values(1, s, extra);
        mz_expectvalues(mz_written(l, "SURP 005"), want);
        EXPECT_EQ(l[0], "! SurPoly Coeff added to Fitted Coeff for following");
        EXPECT_EQ(l[1], "! SurPoly renormalized to Fnorm and scaled to zpl units");
        EXPECT_EQ(l[2], "! Zone  1");
        ASSERT_EQ(l[3].substr(0, 18), "! n,m,A=    4    0");
        EXPECT_NEAR(std::stod(l[3].substr(18)), extra(1, 4) * s, 1e-15);
        ASSERT_EQ(l[4].substr(0, 18), "! n,m,A=    8    0");
        EXPECT_NEAR(std::stod(l[4].substr(18)), extra(1, 8) * s, 1e-15);
        EXPECT_EQ(l[5], "! Zone  2");
        const Lines w = t.warnings();
        EXPECT_TRUE(testing::contains(w, " **Warning: Fitted Poly added to Prescription"));
        EXPECT_EQ(testing::contains(w, " **Warning: prescription polynomials"), renorm) << off;
        EXPECT_EQ(testing::contains(w, "   file for SID=         101"), renorm) << off;
    }
}

TEST(ZmxMultiZone, ZoneNotFittedAsEvenAsphereStopsTheRun)
{
    MzRun t;
    t.fitslot(2, 30, 8, 0, 30.0, [](int, int) { return 1e-3; });
    t.expectstop([&] { t.write(1); });
    const Lines r = t.report();
    const Lines want{" **Error: ZEMAX multizone asphere can only", "   take even terms. Change fitting type to",
                     "   fit only even aspheres for SID=         102"};
    for (const std::string& x : want) {
        EXPECT_TRUE(testing::contains(r, x)) << x;
        EXPECT_NE(t.screen.find(x), std::string::npos) << x;
    }
}

}  // namespace
}  // namespace marvex
