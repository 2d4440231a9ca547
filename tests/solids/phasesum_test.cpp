// The lens temperature polynomial: phasesum against a direct sum of the family's terms
// times zeta^L, its gradient against central differences, a QBFS family with its shape
// factor; the polynomial records read back from the scratch channel; eval3dp with a
// uniform temperature and at the ends of the index change table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/stopcapture.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "shapes/polybasis.hpp"
#include "solids/eval3dp.hpp"
#include "solids/opticmat.hpp"
#include "solids/phasesum.hpp"

namespace marvex {
namespace {

// A polynomial of family fam: in-plane terms (n, m) with cosine and sine parts at axial
// powers 0..2, coefficients of two cases.
Lens3dPoly phasesumtest_poly(int fam, double g)
{
    Lens3dPoly p;
    p.family = fam;
    p.R = 1.7;
    p.R2 = 0.0;
    p.Lz = 2.5;
    p.g = g;
    p.ncases = 2;
    const bool xy = fam >= 40;
    const std::vector<std::array<int, 2>> nm =
        xy ? std::vector<std::array<int, 2>>{{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}, {2, 1}}
           : std::vector<std::array<int, 2>>{{0, 0}, {1, 1}, {2, 0}, {2, 2}, {3, 1}, {4, 0}, {6, 2}, {12, 0}, {3, 2}};
    int k = 0;
    for (int L = 0; L <= 2; ++L)
        for (const auto& t : nm) {
            ++k;
            p.terms.push_back({k, t[0], t[1], L, 1, 0});
            if (!xy && t[1] > 0) p.terms.push_back({k, t[0], t[1], L, 0, 1});
        }
    p.terms.push_back({99, 1, 1, 1, 0, 0});  // neither part: adds nothing
    p.nnz = static_cast<int>(p.terms.size());
    for (int j = 1; j <= p.nnz; ++j)
        for (int c = 1; c <= 2; ++c) p.coefs.push_back(std::sin(1.3 * j + 0.7 * c) * (c == 1 ? 1.0 : 20.0));
    preparelens3dpoly(p);
    return p;
}

double phasesumtest_direct(const Lens3dPoly& p, int lcase, const Vec3& x)
{
    double t = 0.0;
    for (int j = 1; j <= p.nnz; ++j) {
        const auto& tm = p.terms[static_cast<std::size_t>(j - 1)];
        const double c = p.coef(j, lcase);
        double r = 0.0, L = p.R;
        ShapeDerivs d;
        polybasis(p.family, tm[1], tm[2], tm[4] == 1 ? c : 0.0, tm[5] == 1 ? c : 0.0, x[0], x[1], r, L, p.R2, p.g, d);
        t += d.z * std::pow(x[2] / p.Lz, tm[3]);
    }
    return t;
}

TEST(PhaseSum, DirectSumAndGradient)
{
    for (int fam : {polytype::ZRN, polytype::ZRN1, polytype::ZFR, polytype::ZFR1, polytype::XY, polytype::QBFS1}) {
        const Lens3dPoly p = phasesumtest_poly(fam, fam == polytype::QBFS1 ? 0.3 : 0.0);
        PhaseSumWork w;
        for (const Vec3& x : {Vec3{0.3, -0.4, 0.2}, Vec3{-1.1, 0.6, 1.9}, Vec3{0.0, 0.0, 0.0}, Vec3{0.9, 0.9, -0.5}, Vec3{0.0, 1e-12, 0.7}})
            for (int c = 1; c <= 2; ++c) {
                double T = 0.0;
                Vec3 g{};
                phasesum(p, c, x, T, g, w);
                const double want = phasesumtest_direct(p, c, x);
                EXPECT_NEAR(T, want, 1e-12 * (1.0 + std::abs(want))) << fam << " " << c;
                const double h = 1e-6;
                for (std::size_t a = 0; a < 3; ++a) {
                    Vec3 up = x, dn = x;
                    up[a] += h;
                    dn[a] -= h;
                    const double fd = (phasesumtest_direct(p, c, up) - phasesumtest_direct(p, c, dn)) / (2.0 * h);
                    EXPECT_NEAR(g[a], fd, 1e-6 * (1.0 + std::abs(fd))) << fam << " axis " << a;
                }
            }
    }
    // The QBFS terms carry the shape factor: the field with g differs from the one without.
    const Lens3dPoly with = phasesumtest_poly(polytype::QBFS1, 0.3), without = phasesumtest_poly(polytype::QBFS1, 0.0);
    PhaseSumWork w;
    double t1 = 0.0, t0 = 0.0;
    Vec3 g{};
    phasesum(with, 1, {0.8, 0.5, 0.3}, t1, g, w);
    phasesum(without, 1, {0.8, 0.5, 0.3}, t0, g, w);
    EXPECT_GT(std::abs(t1 - t0), 1e-6);
}

// Two lens records by hand, the second over several lines; a slot without a record stops.
TEST(PhaseSum, RecordsOfTheScratchChannel)
{
    RunContext ctx;
    ctx.surftab.id[3] = 33;
    ctx.surftab.id[5] = 55;
    ctx.surftab.id[7] = 77;
    ctx.fitopts.fittype[5] = polytype::XY;
    ctx.fitopts.normrad[5] = 2.0;
    ctx.fitopts.fit3dzlen[5] = 4.0;
    ctx.poly3d.nlenfit = 2;
    ctx.poly3d.mxz3d = 8;
    const int u = ctx.units.poly3dscr;
    ASSERT_TRUE(ctx.io.open(u, "", FileStatus::Scratch));
    for (const char* l : {" 3 1", " 1 0 0 0 1 0", " 5.0 6.0", " 5, 2", " 1 0 0 0 1 0", " 2 1 0 1", " 1 0", " 10.0", " 11.0 3.0",
                          " 4.0"})
        ctx.io.write(u, l);
    Lens3dPoly p;
    readlens3dpoly(ctx, 5, 2, p);
    EXPECT_EQ(p.nnz, 2);
    ASSERT_EQ(p.terms.size(), 2u);
    EXPECT_EQ(p.terms[1], (std::array<int, 6>{2, 1, 0, 1, 1, 0}));
    EXPECT_EQ(p.coefs, (std::vector<double>{10.0, 11.0, 3.0, 4.0}));
    EXPECT_EQ(p.family, polytype::XY);
    EXPECT_EQ(p.R, 2.0);
    EXPECT_EQ(p.Lz, 4.0);
    // T = 10 + 3 (x / 2)(z / 4) in case 1.
    PhaseSumWork w;
    double T = 0.0;
    Vec3 g{};
    phasesum(p, 1, {1.0, 0.0, 2.0}, T, g, w);
    EXPECT_NEAR(T, 10.0 + 3.0 * 0.5 * 0.5, 1e-14);
    EXPECT_NEAR(g[2], 3.0 * 0.5 / 4.0, 1e-14);

    const std::string screen = testing::screenofstop(ctx, [&] { readlens3dpoly(ctx, 7, 2, p); });
    EXPECT_NE(screen.find("  **Error: did not find 3D polyfit for SID=      77"), std::string::npos) << screen;
}

TEST(PhaseSum, UnreadableAndOversizedRecordsStop)
{
    struct Case {
        std::vector<const char*> lines;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{" 5 1", " 1 0 x 0 1 0", " 1.0"}, "unreadable 3D polyfit record on the polynomial scratch file, line       2"},
        {{" 5 2", " 1 0 0 0 1 0"}, "unreadable 3D polyfit record"},
        {{" 5 9"}, "3D polyfit record with       9 terms for a table of       8 rows"},
    };
    for (const Case& c : cases) {
        RunContext ctx;
        ctx.surftab.id[5] = 55;
        ctx.poly3d.nlenfit = 1;
        ctx.poly3d.mxz3d = 8;
        ASSERT_TRUE(ctx.io.open(ctx.units.poly3dscr, "", FileStatus::Scratch));
        for (const char* l : c.lines) ctx.io.write(ctx.units.poly3dscr, l);
        Lens3dPoly p;
        const std::string screen = testing::screenofstop(ctx, [&] { readlens3dpoly(ctx, 5, 1, p); });
        EXPECT_NE(screen.find(c.text), std::string::npos) << screen;
    }
}

// A table of m rows from 10 to 10 + (m - 1) degrees with the change d(T) = 1e-4 (T - 10)^2.
LensMaterialTables phasesumtest_table(int m)
{
    LensMaterialTables t;
    t.ntemp = m;
    t.nlens = 1;
    t.nwl = 1;
    t.dntab.resize(static_cast<std::size_t>(m) * 2);
    for (int k = 1; k <= m; ++k) {
        t.tab(1, k, 0) = 10.0 + (k - 1);
        t.tab(1, k, 1) = 1e-4 * (k - 1) * (k - 1);
    }
    return t;
}

TEST(Eval3dp, UniformTemperatureAndTheTableEnds)
{
    RunContext ctx;
    ctx.solreals.wavelength = 5e-4;
    ctx.lenstab.nstep[1] = 7;
    const LensMaterialTables tabs = phasesumtest_table(11);
    Lens3dPoly p;
    p.family = polytype::XY;
    p.R = 1.0;
    p.Lz = 2.0;
    p.ncases = 1;
    p.nnz = 1;
    p.terms = {{1, 0, 0, 0, 1, 0}};
    struct Case {
        double T;
        double dn;
    };
    // Inside, on the first and last rows, and beyond both ends (linear from the end rows).
    for (const Case& c : {Case{13.5, 1e-4 * (9.0 + 0.5 * 7.0)}, Case{10.0, 0.0}, Case{20.0, 1e-2}, Case{8.0, -2e-4},
                          Case{21.0, 1e-2 + 1.9e-3}}) {
        p.coefs = {c.T};
        preparelens3dpoly(p);
        LensTempField f;
        f.source = TempSource::Poly3d;
        f.lens = 1;
        f.poly = &p;
        double opd = 0.25;
        long unplaced = 0;
        const Vec3 h{0.1, -0.2, 0.3};
        eval3dp(ctx, f, 1, h, opd, tabs, unplaced);
        EXPECT_NEAR(opd, 0.25 + 7.0 * c.dn * std::sqrt(0.14) / 5e-4, 1e-12) << c.T;
        EXPECT_EQ(unplaced, 0);
    }
    // A source that is neither gives the change at 0 degrees (extrapolated), and no steps
    // or a zero step vector add nothing.
    LensTempField none;
    none.lens = 1;
    double opd = 0.0;
    long unplaced = 0;
    eval3dp(ctx, none, 1, {0.0, 0.0, 1.0}, opd, tabs, unplaced);
    EXPECT_NEAR(opd, 7.0 * (-1e-3) / 5e-4, 1e-12);
    opd = 1.0;
    eval3dp(ctx, none, 1, {0.0, 0.0, 0.0}, opd, tabs, unplaced);
    EXPECT_EQ(opd, 1.0);
    ctx.lenstab.nstep[1] = 0;
    eval3dp(ctx, none, 1, {0.0, 0.0, 1.0}, opd, tabs, unplaced);
    EXPECT_EQ(opd, 1.0);
}

// One sample at h / 2 with one step: a field linear in z is read at the midpoint.
TEST(Eval3dp, OneStepSamplesTheMidpoint)
{
    RunContext ctx;
    ctx.solreals.wavelength = 1.0;
    ctx.lenstab.nstep[1] = 1;
    const LensMaterialTables tabs = phasesumtest_table(11);
    Lens3dPoly p;
    p.family = polytype::XY;
    p.R = 1.0;
    p.Lz = 2.0;
    p.ncases = 1;
    p.nnz = 2;
    p.terms = {{1, 0, 0, 0, 1, 0}, {1, 0, 0, 1, 1, 0}};
    p.coefs = {12.0, 4.0};  // T = 12 + 4 z / 2: 13 at z = 0.5
    preparelens3dpoly(p);
    LensTempField f;
    f.source = TempSource::Poly3d;
    f.lens = 1;
    f.poly = &p;
    double opd = 0.0;
    long unplaced = 0;
    eval3dp(ctx, f, 1, {0.0, 0.0, 1.0}, opd, tabs, unplaced);
    EXPECT_NEAR(opd, 1e-4 * (4.0 + 0.0 * 5.0 + (13.0 - 12.0) * (9.0 - 4.0)), 1e-15);
}

}  // namespace
}  // namespace marvex
