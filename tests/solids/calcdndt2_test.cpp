// The two-surface thermo-optic integrator on a flat plate of thickness 2 between z = 0
// (entrance, slot 1) and z = 2 (exit, slot 2, its own vertex system), x and y from -1 to
// 1 in 8-node hexahedra, both surfaces carrying a 5 x 5 grid and the entrance its
// quadrilateral faces: uniform temperatures give straight rays and half the on-axis path
// difference on each surface; a transverse gradient tilts the two maps by the index
// gradient; the polynomial and the element temperatures agree, also with a turned fit
// frame; the steps, the stops and the rays that leave the solid.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/cordentry.hpp"
#include "../support/onecore.hpp"
#include "../support/stopcapture.hpp"
#include "cases/resultsarray.hpp"
#include "records/elemtable.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/transforms.hpp"
#include "solids/calcdndt1.hpp"
#include "solids/calcdndt2.hpp"
#include "solids/pathframe.hpp"
#include "surface/cellindex.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {
namespace {

constexpr double kDndt2W = 0.0005;
constexpr double kDndt2Slope = 2e-6;
constexpr double kDndt2T = 2.0;

using Dndt2Temp = std::function<double(const std::array<double, 3>&, int)>;

struct Dndt2Plate {
    RunContext ctx;
    GridArrays g;
    ElemTable elems;
    ResultsArray ra;
    std::vector<std::array<double, 3>> lenspts;
    std::vector<double> opdwvl;
    int nent = 0, next = 0;
    const int nx, nz = 3;

    // extraexit: one more exit grid at (3, 0), outside the carried mesh; n: the cells along
    // x and y ((n + 1)^2 entrance grids).
    Dndt2Plate(int ncase, const Dndt2Temp& temp, bool extraexit = false, int n = 4) : nx(n)
    {
        ctx.runcontrol.soltype = SolType::Dndt;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.solreals.wavelength = kDndt2W;
        ctx.cellgrid = {10, 10, 1};
        ctx.cardcounts.nslot = 2;
        ctx.cardcounts.lens = 1;
        ctx.cardcounts.nmat = 1;
        ctx.matprop.matid[1] = 5;
        ctx.matprop.matn[1] = {{{1.5, 0, 0}, {0, 1.5, 0}, {0, 0, 1.5}}};
        ctx.matprop.matdndt[1][0][0] = kDndt2Slope;
        ctx.matprop.matntyp[1] = IndexRef::Rel;
        ctx.matprop.matnto[1] = 20.0;
        ctx.cardcounts.evlwvl = 1;
        ctx.evlwvl.wl[1] = 500.0;
        ctx.opdopt.tempfit = TempSource::Elem;
        ctx.opdopt.dndtmeth = DndtMethod::Surf2;
        ctx.opdopt.nstep = 10;
        ctx.rparam[8] = static_cast<double>(0.01f);
        ctx.paramcopy.omitpth = 1;
        auto& st = ctx.surftab;
        st.id[1] = 11, st.id[2] = 12;
        st.matid[1] = 5;
        st.vcid[2] = st.fcid[2] = 100;
        st.normrad[1] = st.normrad[2] = 1.4;
        testing::addcord(ctx.cordtab, 100, CordKind::Rect, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.0, 0.0, kDndt2T});
        auto& lt = ctx.lenstab;
        lt.id[1] = 7;
        lt.sid1[1] = 1, lt.sid2[1] = 2;
        lt.nstep[1] = 10;
        lt.tref[1] = 20.0;
        lt.stol[1] = static_cast<double>(0.01f);

        const int n1 = nx + 1;
        auto gid = [&](int i, int j, int k) { return i + n1 * (j + n1 * k); };
        for (int k = 0; k <= nz; ++k)
            for (int j = 0; j <= nx; ++j)
                for (int i = 0; i <= nx; ++i) lenspts.push_back({-1.0 + 2.0 * i / nx, -1.0 + 2.0 * j / nx, kDndt2T * k / nz});
        nent = n1 * n1;
        next = nent + (extraexit ? 1 : 0);
        const std::int64_t ngt = nent + next + static_cast<std::int64_t>(lenspts.size());
        const int nfaces = nx * nx, nhex = nx * nx * nz;
        creategridarrays(g, ngt, nfaces + nhex);
        g.ngt = ngt;
        const CellAxis cx = cellaxis(-1.0, 1.0, 10), cy = cellaxis(-1.0, 1.0, 10);
        auto surfrec = [&](std::size_t r, int slot, int id, double x, double y) {
            const double rr = std::hypot(x, y), th = std::atan2(y, x) * 57.29577951308232;
            g.gridtab[r] = {slot, id, 0, 0, 0};
            g.gridxyz[r] = {x, y, 0.0, rr, th, x, y, 0.0, rr, th};
            g.gridwt[r] = {1.0 / nent, 1.0, 0.0};
            g.gridcell[r] = {cellof(cx, x, 0), cellof(cy, y, 0), 1};
        };
        for (int e = 0; e < nent; ++e) {
            const auto& p = lenspts[static_cast<std::size_t>(e)];
            surfrec(static_cast<std::size_t>(e), 1, 1000 + e + 1, p[0], p[1]);
            surfrec(static_cast<std::size_t>(nent + e), 2, 2000 + e + 1, p[0], p[1]);
        }
        if (extraexit) surfrec(static_cast<std::size_t>(2 * nent), 2, 2999, 3.0, 0.0);
        for (std::size_t k = 0; k < lenspts.size(); ++k) {
            const auto r = static_cast<std::size_t>(nent + next) + k;
            const auto& p = lenspts[k];
            g.gridtab[r] = {-1, static_cast<std::int32_t>(5000 + k), 0, 0, 0};
            g.gridxyz[r] = {p[0], p[1], p[2], 0, 0, p[0], p[1], p[2], 0, 0};
        }
        for (int s = 1; s <= 2; ++s) {
            g.aperrmax[static_cast<std::size_t>(s)] = 1.0;
            g.surfboxmin[static_cast<std::size_t>(s)] = {-1.0, -1.0, 0.0};
            g.surfboxmax[static_cast<std::size_t>(s)] = {1.0, 1.0, 0.0};
        }
        g.lensboxmin[1] = {-1.0, -1.0, 0.0};
        g.lensboxmax[1] = {1.0, 1.0, kDndt2T};
        // The entrance faces, then the hexahedra.
        for (int j = 0; j < nx; ++j)
            for (int i = 0; i < nx; ++i) {
                ElemRec r;
                r.at(1) = 1;
                r.at(2) = 4;
                r.at(3) = 900 + static_cast<int>(elems.size()) + 1;
                const int c[4] = {gid(i, j, 0), gid(i + 1, j, 0), gid(i + 1, j + 1, 0), gid(i, j + 1, 0)};
                for (int q = 0; q < 4; ++q) r.grid(q + 1) = c[q] + 1;
                elems.push_back(r);
            }
        const auto lensentry = [&](int p) { return nent + next + p + 1; };
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < nx; ++j)
                for (int i = 0; i < nx; ++i) {
                    const int c[8] = {gid(i, j, k + 1), gid(i + 1, j, k + 1), gid(i + 1, j + 1, k + 1), gid(i, j + 1, k + 1),
                                      gid(i, j, k),     gid(i + 1, j, k),     gid(i + 1, j + 1, k),     gid(i, j + 1, k)};
                    ElemRec r;
                    r.at(1) = -1;
                    r.at(2) = 8;
                    r.at(3) = static_cast<int>(elems.size()) + 1;
                    for (int q = 0; q < 8; ++q) r.grid(q + 1) = lensentry(c[q]);
                    elems.push_back(r);
                }
        for (std::size_t k = 0; k < elems.size(); ++k) {
            const ElemView v = elems[k];
            std::array<double, 3> c{};
            for (int j = 1; j <= v.nn(); ++j)
                for (std::size_t a = 0; a < 3; ++a) c[a] += g.gridxyz[static_cast<std::size_t>(v.grid(j) - 1)][a] / v.nn();
            g.elemact[k] = 1;
            if (v.owner() > 0) {
                g.elemcell[k] = {cellof(cx, c[0], 0), cellof(cy, c[1], 0), 1};
            } else {
                const std::array<int, 3> n{10, 10, 1};
                for (std::size_t a = 0; a < 3; ++a)
                    g.elemcell[k][a] = cellof(cellaxis(g.lensboxmin[1][a], g.lensboxmax[1][a], n[a]), c[a], 0);
            }
        }
        createresults(ctx, ra, ngt, ncase, 0, resultplanes(ctx), 0);
        for (int c = 1; c <= ncase; ++c)
            for (std::size_t k = 0; k < lenspts.size(); ++k)
                ra.at(ra.row(ctx, RowGroup::DistFirst, c, nent + next + static_cast<std::int64_t>(k) + 1, 3)) = temp(lenspts[k], c);
    }

    PathFrameData data()
    {
        PathFrameData d;
        d.grids = &g;
        d.elems = &elems;
        d.use = std::span<const std::int32_t>(g.elemact.data(), g.elemact.size());
        d.results = &ra;
        d.weights = &g;
        return d;
    }
    void run(int threads = 0)
    {
        testing::ThreadCount guard(static_cast<std::size_t>(threads));
        calcdndt2(ctx, data(), opdwvl);
    }
    // Stored value v (7..18) of entry e (1-based), case c.
    double stored(int e, int c, int v) { return ra.get(ra.row(ctx, RowGroup::DistSecond, c, e, 0) + (v - 6)); }
    double y(int e) const { return g.gridxyz[static_cast<std::size_t>(e - 1)][1]; }

    // The lens temperatures as a polynomial of the XY family in the fit frame of slot 1:
    // terms 1, x, y with the coefficients of each case.
    void polynomial(const std::vector<std::array<double, 3>>& coefs)
    {
        ctx.opdopt.tempfit = TempSource::Poly3d;
        ctx.fitopts.fittype[1] = polytype::XY;
        ctx.fitopts.normrad[1] = 1.0;
        ctx.fitopts.fit3dzlen[1] = kDndt2T;
        ctx.poly3d.nlenfit = 1;
        ctx.poly3d.mxz3d = 10;
        const int u = ctx.units.poly3dscr;
        ctx.io.open(u, "", FileStatus::Scratch);
        ctx.io.writelist(u, {1, 3});
        ctx.io.write(u, " 1 0 0 0 1 0 2 1 0 0 1 0 3 0 1 0 1 0");
        std::ostringstream c;
        c.precision(17);
        for (std::size_t j = 0; j < 3; ++j)
            for (const auto& k : coefs) c << " " << k[j];
        ctx.io.write(u, c.str());
    }
    std::vector<std::string> report()
    {
        std::vector<std::string> l;
        ctx.io.rewind(ctx.units.report);
        for (std::string s; ctx.io.read(ctx.units.report, s);) l.push_back(s);
        return l;
    }
};

double dndt2test_dn(double t) { return kDndt2Slope * (t - 20.0); }

// Uniform temperatures: straight rays, each surface half of dn/dT dT t, the start
// temperature and the mean change in degrees, the path length times W.
TEST(CalcDndt2, UniformTemperatureSplitsTheOnAxisDifference)
{
    for (int steps : {10, 1}) {
        Dndt2Plate p(2, [](const std::array<double, 3>&, int c) { return 20.0 + 10.0 * c; });
        p.ctx.lenstab.nstep[1] = steps;
        p.run();
        for (int c = 1; c <= 2; ++c) {
            const double half = dndt2test_dn(20.0 + 10.0 * c) * kDndt2T / 2.0;
            for (int e = 1; e <= p.nent; ++e) {
                EXPECT_NEAR(p.stored(e, c, 7), 20.0 + 10.0 * c, 1e-9) << steps << " " << e;
                EXPECT_NEAR(p.stored(e, c, 8), 10.0 * c, 1e-9) << steps << " " << e;
                EXPECT_NEAR(p.stored(e, c, 9), half, 1e-15) << steps << " " << e;
                EXPECT_NEAR(p.stored(e, c, 18), kDndt2T * kDndt2W, 1e-15) << steps << " " << e;
                const int x = p.nent + e;
                EXPECT_NEAR(p.stored(x, c, 9), half, 1e-15) << steps << " " << x;
                EXPECT_EQ(p.stored(x, c, 7), 0.0);
                EXPECT_EQ(p.stored(x, c, 8), 0.0);
                EXPECT_NEAR(p.stored(e, c, 9) + p.stored(x, c, 9), dndt2test_dn(20.0 + 10.0 * c) * kDndt2T, 1e-15);
            }
        }
    }
}

// Two evaluation wavelengths whose dn/dT differ (a dispersion formula, dn/dT = 2e-6 /
// lambda^2 with lambda in micrometres: 8e-6 at 500 nm, 2e-6 at 1000 nm): each wavelength's
// column of the table holds its own path differences, in the ratio of the two dn/dT, and
// the results array holds those of the first.
TEST(CalcDndt2, EachWavelengthTakesItsOwnIndexChange)
{
    for (bool gradient : {false, true}) {
        Dndt2Plate p(2, [gradient](const std::array<double, 3>& x, int c) { return 20.0 + 10.0 * c + (gradient ? 2.0 * x[1] : 0.0); });
        p.ctx.matprop.totabty[1] = TableForm::Disp;
        p.ctx.matprop.totabid[1] = 4;
        p.ctx.cardcounts.dndtdsp = 1;
        p.ctx.dndtdsp.id[1] = 4;
        p.ctx.dndtdsp.c[1] = {0.0, 2.0, 0.0, 0.0};
        p.ctx.cardcounts.evlwvl = 2;
        p.ctx.evlwvl.wl[1] = 500.0;
        p.ctx.evlwvl.wl[2] = 1000.0;
        p.run();
        const auto ngt = p.ra.ngt, ndt = p.ra.ndt;
        ASSERT_EQ(p.opdwvl.size(), static_cast<std::size_t>(ngt * ndt * 2));
        for (int c = 1; c <= 2; ++c)
            for (int e = 1; e <= 2 * p.nent; ++e) {
                const double w1 = p.opdwvl[opdwvlindex(ngt, ndt, e, c, 1)], w2 = p.opdwvl[opdwvlindex(ngt, ndt, e, c, 2)];
                EXPECT_EQ(w1, p.stored(e, c, 9)) << gradient << " " << e;
                ASSERT_NE(w2, 0.0) << gradient << " " << e;
                // Straight rays give the ratio exactly; bent ones up to the bending, which
                // the smaller index change makes smaller.
                EXPECT_NEAR(w1 / w2, 4.0, gradient ? 1e-3 : 1e-9) << gradient << " " << e;
            }
    }
}

// T = 30 + 10 y: each map tilts by about n0 (dn/dT g / n) t / 2 per unit y, their sum by
// dn/dT g t, the one-surface tilt.
TEST(CalcDndt2, TransverseGradientTiltsBothMaps)
{
    const double g = 10.0;
    Dndt2Plate p(1, [g](const std::array<double, 3>& x, int) { return 30.0 + g * x[1]; });
    ASSERT_TRUE(p.ctx.io.open(p.ctx.units.report, "", FileStatus::Scratch));
    p.ctx.iparam[93] = 2;
    p.run();
    const double each = kDndt2Slope * g * kDndt2T / 2.0;
    // Grids at x = 0, y = -1 and y = 1 (entries 3 and 23).
    const int lo = 3, hi = 23;
    ASSERT_EQ(p.y(lo), -1.0);
    ASSERT_EQ(p.y(hi), 1.0);
    const double s1 = (p.stored(hi, 1, 9) - p.stored(lo, 1, 9)) / 2.0;
    const double s2 = (p.stored(p.nent + hi, 1, 9) - p.stored(p.nent + lo, 1, 9)) / 2.0;
    EXPECT_NEAR(s1, each, 1e-3 * each);
    EXPECT_NEAR(s2, each, 1e-3 * each);
    EXPECT_NEAR(s1 + s2, kDndt2Slope * g * kDndt2T, 1e-3 * each);
    for (int e = 1; e <= p.nent; ++e) {
        EXPECT_NEAR(p.stored(e, 1, 7), 30.0 + g * p.y(e), 1e-9) << e;
        EXPECT_NEAR(p.stored(e, 1, 8), 10.0 + g * p.y(e), 1e-3) << e;
        // The on-axis half on the axis of each map.
        if (p.y(e) == 0.0) {
            EXPECT_NEAR(p.stored(e, 1, 9), dndt2test_dn(30.0) * kDndt2T / 2.0, 1e-3 * each);
        }
    }
    // The trace lines of PARAM 93: the angles and exit point of every ray, the phase table
    // and the exit-surface values. alpha and beta of the ray at y = 1 are about
    // (dn/dT g / n) t / 2 along y.
    const std::vector<std::string> rep = p.report();
    auto line = [&](const std::string& head) {
        for (const std::string& l : rep)
            if (l.rfind(head, 0) == 0) return l;
        return std::string();
    };
    for (const char* head : {"  alpha    1023", "  beta     1023"}) {
        const std::string l = line(head);
        ASSERT_FALSE(l.empty()) << head;
        EXPECT_NEAR(std::stod(l.substr(28, 13)), kDndt2Slope * g * kDndt2T / 2.0 / 1.5, 1e-3 * each) << l;
        EXPECT_EQ(l.size(), 15u + 4u * 13u) << l;
    }
    EXPECT_FALSE(line("  exit     1023").empty());
    EXPECT_FALSE(line("  phase data").empty());
    EXPECT_EQ(line("       gid       alf1"), "       gid       alf1       alf2       opd1       bet1       bet2       opd2");
    EXPECT_FALSE(line("  Surf2 OPD    2023").empty());
}

// The rays of the polynomial temperatures run over the cores; the results do not depend
// on the thread count.
TEST(CalcDndt2, ThreadCountDoesNotChangeTheResults)
{
    const auto field = [](const std::array<double, 3>& x, int c) { return 25.0 + 5.0 * c + 3.0 * x[0] + 10.0 * x[1]; };
    std::vector<std::vector<double>> runs;
    for (int threads : {1, 2, 3, 0}) {
        Dndt2Plate p(2, field, false, 12);  // 169 rays: several blocks
        p.polynomial({{30.0, 3.0, 10.0}, {35.0, 3.0, 10.0}});
        p.run(threads);
        std::vector<double> v;
        for (int e = 1; e <= 2 * p.nent; ++e)
            for (int c = 1; c <= 2; ++c)
                for (int k : {7, 8, 9, 18}) v.push_back(p.stored(e, c, k));
        runs.push_back(v);
    }
    for (std::size_t k = 1; k < runs.size(); ++k) EXPECT_EQ(runs[0], runs[k]) << k;
}

// The polynomial of a field it holds exactly gives the element results, in an unturned
// fit frame and in one turned about the axis.
TEST(CalcDndt2, PolynomialAgreesWithElementsInAnyFitFrame)
{
    const auto field = [](const std::array<double, 3>& x, int c) { return 25.0 + 5.0 * c + 3.0 * x[0] + 10.0 * x[1]; };
    Dndt2Plate elem(2, field);
    elem.run();
    for (bool turned : {false, true}) {
        Dndt2Plate poly(2, field);
        std::vector<std::array<double, 3>> coefs;
        if (turned) {
            const double a = 30.0 * 0.017453292519943295;
            testing::addcord(poly.ctx.cordtab, 200, CordKind::Rect, {std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1},
                             {0.0, 0.0, 0.0});
            poly.ctx.surftab.fcid[1] = 200;
        }
        // The field's coefficients in the fit frame: its value at the frame's origin and
        // along its two axes.
        for (int c = 1; c <= 2; ++c) {
            auto at = [&](const Vec3& f) {
                Vec3 v{}, nat{};
                transpt(poly.ctx, 0, poly.ctx.surftab.fcid[1], f, v, nat);
                return field({v[0], v[1], v[2]}, c);
            };
            const double t0 = at({0, 0, 0});
            coefs.push_back({t0, at({1, 0, 0}) - t0, at({0, 1, 0}) - t0});
        }
        poly.polynomial(coefs);
        poly.run();
        for (int e = 1; e <= 2 * poly.nent; ++e)
            for (int c = 1; c <= 2; ++c)
                for (int v : {7, 8, 9, 18})
                    EXPECT_NEAR(poly.stored(e, c, v), elem.stored(e, c, v), 1e-9 * (1.0 + std::abs(elem.stored(e, c, v))))
                        << turned << " " << e << " " << c << " " << v;
    }
}

TEST(CalcDndt2, UndefinedSourcesStopBeforeTheFirstRay)
{
    struct Case {
        int tempfit, sel;
        const char* text;
    };
    for (const Case& c : {Case{0, 0, " **Error: OPDPRM1 field 2 gives no temperature source for the two-surface method (SURF2)"},
                          Case{2, 3, " **Error: OPDPRM1 ELEM with SURF2 needs the elements of lens LenID=       7"}}) {
        Dndt2Plate p(1, [](const std::array<double, 3>&, int) { return 30.0; });
        p.ctx.opdopt.tempfit = static_cast<TempSource>(c.tempfit);
        p.ctx.lenstab.sel[1] = c.sel;
        const std::string screen = testing::screenofstop(p.ctx, [&] { p.run(); });
        EXPECT_NE(screen.find(c.text), std::string::npos) << screen;
        EXPECT_EQ(p.stored(1, 1, 18), 0.0);
    }
    // No polynomial record for the lens.
    Dndt2Plate p(1, [](const std::array<double, 3>&, int) { return 30.0; });
    p.polynomial({{30.0, 0.0, 0.0}});
    p.ctx.lenstab.sid1[1] = 2;
    p.ctx.lenstab.sid2[1] = 1;
    p.ctx.surftab.matid[2] = 5;
    const std::string screen = testing::screenofstop(p.ctx, [&] { p.run(); });
    EXPECT_NE(screen.find("**Error: did not find 3D polyfit for SID=      12"), std::string::npos) << screen;
}

// A lens without steps writes nothing; an exit grid outside the carried mesh gets 0 and
// one line per case.
TEST(CalcDndt2, NoStepsAndExitGridOutsideTheMesh)
{
    Dndt2Plate none(1, [](const std::array<double, 3>&, int) { return 30.0; });
    none.ctx.lenstab.nstep[1] = 0;
    none.run();
    for (int e = 1; e <= 2 * none.nent; ++e)
        for (int v : {7, 8, 9, 18}) EXPECT_EQ(none.stored(e, 1, v), 0.0);

    Dndt2Plate p(2, [](const std::array<double, 3>&, int) { return 30.0; }, true);
    ASSERT_TRUE(p.ctx.io.open(p.ctx.units.report, "", FileStatus::Scratch));
    p.run();
    const int out = 2 * p.nent + 1;
    for (int c = 1; c <= 2; ++c) {
        EXPECT_EQ(p.stored(out, c, 9), 0.0);
        EXPECT_NEAR(p.stored(p.nent + 1, c, 9), dndt2test_dn(30.0) * kDndt2T / 2.0, 1e-15);
    }
    int lines = 0;
    for (const std::string& l : p.report()) lines += l == "  ##surface 2 node not found, id=    2999 opd=0";
    EXPECT_EQ(lines, 2);
}

// Rays from the corner grid (-1, -1) leave the solid when its corner column of elements
// is not used: the grid gets weight 0 in case 1 and is not traced in case 2; OMITPTH YES
// renormalises the entrance weights, NO stops also at DIAGPRT 0.
TEST(CalcDndt2, RaysLeavingTheSolid)
{
    for (int omit : {1, 0}) {
        Dndt2Plate p(2, [](const std::array<double, 3>&, int) { return 30.0; });
        p.ctx.paramcopy.omitpth = omit;
        p.ctx.outopts.diagprt = 0;
        for (std::size_t k = 0; k < p.elems.size(); ++k) {
            const ElemView v = p.elems[k];
            if (v.owner() < 0 && (v.eid() - 16 - 1) % 16 == 0) p.g.elemact[k] = 0;
        }
        if (omit == 0) {
            const std::string screen = testing::screenofstop(p.ctx, [&] { p.run(); });
            EXPECT_NE(screen.find("**Error: # lenses with integ pnts NOT in FEM=  1"), std::string::npos) << screen;
            continue;
        }
        p.run();
        EXPECT_EQ(p.g.gridwt[0][0], 0.0);
        double sum = 0.0;
        for (int e = 1; e <= p.nent; ++e) sum += p.g.gridwt[static_cast<std::size_t>(e - 1)][0];
        EXPECT_NEAR(sum, 1.0, 1e-14);
        EXPECT_NEAR(p.g.gridwt[1][0], 1.0 / (p.nent - 1), 1e-15);
        // Case 1 stores the failed ray's values 7, 8 and 18 but not 9; case 2 none.
        EXPECT_EQ(p.stored(1, 1, 8), -1e20);
        EXPECT_NEAR(p.stored(1, 1, 18), kDndt2T * kDndt2W, 1e-15);
        EXPECT_EQ(p.stored(1, 1, 9), 0.0);
        for (int v : {7, 8, 9, 18}) EXPECT_EQ(p.stored(1, 2, v), 0.0) << v;
        EXPECT_NEAR(p.stored(2, 2, 9), dndt2test_dn(30.0) * kDndt2T / 2.0, 1e-15);
    }
}

}  // namespace
}  // namespace marvex
