// The optical material model: the index models against a catalogue glass and hand
// formulas, the net index change of each dn/dT model against its closed form, the medium
// and its references, the lens set-up of calcnabs (material id -1, the temperature grid),
// the report blocks and the stops of bad material data.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "../support/runbinary.hpp"
#include "cases/resultsarray.hpp"
#include "run/runcontext.hpp"
#include "solids/opticmat.hpp"
#include "solids/tables.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {
namespace {

// One material (row 1, id 7) with a constant index 1.5 relative to the medium and a
// constant dn/dT, at To = 20, no medium.
struct OpticmatRun {
    RunContext ctx;
    OpticmatRun()
    {
        ctx.runcontrol.soltype = SolType::Dndt;
        ctx.cardcounts.nmat = 1;
        MatProp& m = ctx.matprop;
        m.matid[1] = 7;
        m.matn[1][0][0] = 1.5;
        m.matntyp[1] = IndexRef::Rel;
        m.matnto[1] = 20.0;
        m.matdndt[1][0][0] = 2e-6;
        ctx.cardcounts.evlwvl = 1;
        ctx.evlwvl.wl[1] = 587.56;
    }
    void table(int id, std::vector<std::array<double, 2>> pts)
    {
        for (const auto& p : pts) {
            const auto e = static_cast<std::size_t>(++ctx.cardcounts.table);
            ctx.tabdata.id[e] = id;
            ctx.tabdata.x[e] = p[0];
            ctx.tabdata.y[e] = p[1];
        }
    }
    void schott(int id, std::array<double, 6> c)
    {
        const auto e = static_cast<std::size_t>(++ctx.cardcounts.sellm);
        ctx.sellmtab.id[e] = id;
        ctx.sellmtab.c[e] = c;
    }
    void medium(double n, double to, double dndt)
    {
        ctx.cardcounts.nmatmed = 1;
        ctx.matprop.medn = n;
        ctx.matprop.mednto = to;
        ctx.matprop.meddndt = dndt;
    }
    DndtTable net(double tmin, double tmax, double tref, double lambda = 587.56)
    {
        DndtTable t;
        calctabdndt(ctx, 1, 1001, tmin, tmax, tref, lambda, materialindex(ctx, 1, lambda), false, t);
        return t;
    }
};

// The value of a net change table at a grid temperature near t.
double opticmat_at(const DndtTable& t, double temp)
{
    std::size_t best = 0;
    for (std::size_t k = 0; k < t.temp.size(); ++k)
        if (std::abs(t.temp[k] - temp) < std::abs(t.temp[best] - temp)) best = k;
    return t.delta[best];
}

// N-BK7 from the Schott catalogue: Sellmeier and thermo-optic coefficients.
const std::array<double, 6> kOpticmatBk7Sellmeier = {1.03961212, 0.231792344, 1.01046945, 0.00600069867, 0.0200179144, 103.560653};
const std::array<double, 6> kOpticmatBk7Schott = {1.86e-6, 1.31e-8, -1.37e-11, 4.34e-7, 6.27e-10, 170.0};

// The integral F of the Schott formula (t from To).
double opticmat_schottF(const std::array<double, 6>& c, double n, double lambda, double t)
{
    const double l = lambda / 1000.0, ltk = c[5] / 1000.0;
    const double s = ltk < 0.0 ? -1.0 : 1.0;
    return (c[0] * t + c[1] * t * t + c[2] * t * t * t + (c[3] * t + c[4] * t * t) / (l * l - s * ltk * ltk)) * (n * n - 1.0) / (2.0 * n);
}

// Net change of every model against its closed form over the temperature grid.
TEST(OpticalMaterial, NetChangeOfEveryModelMatchesItsClosedForm)
{
    struct Case {
        const char* name;
        std::function<void(OpticmatRun&)> setup;
        std::function<double(double t, double tref)> expected;
        double reltol;
    };
    const double d1 = (1.0 + 2.0 / std::pow(0.58756, 2) + 3.0 / std::pow(0.58756, 4) + 4.0 / std::pow(0.58756, 6)) * 1e-6;
    const std::vector<Case> cases = {
        {"CONST", [](OpticmatRun&) {}, [](double t, double tref) { return 2e-6 * (t - tref); }, 1e-12},
        {"SELLM Schott",
         [](OpticmatRun& r) {
             r.ctx.matprop.totabty[1] = TableForm::Sellm;
             r.ctx.matprop.totabid[1] = 3;
             r.ctx.matprop.matn[1][0][0] = 1.5168;
             r.schott(3, kOpticmatBk7Schott);
         },
         [](double t, double tref) {
             return opticmat_schottF(kOpticmatBk7Schott, 1.5168, 587.56, t - 20.0) - opticmat_schottF(kOpticmatBk7Schott, 1.5168, 587.56, tref - 20.0);
         },
         1e-6},
        {"SELLM negative lambdaTK",
         [](OpticmatRun& r) {
             r.ctx.matprop.totabty[1] = TableForm::Sellm;
             r.ctx.matprop.totabid[1] = 3;
             auto c = kOpticmatBk7Schott;
             c[5] = -587.56;
             r.schott(3, c);
         },
         [](double t, double tref) {
             auto c = kOpticmatBk7Schott;
             c[5] = -587.56;
             return opticmat_schottF(c, 1.5, 587.56, t - 20.0) - opticmat_schottF(c, 1.5, 587.56, tref - 20.0);
         },
         1e-6},
        {"DISP dn/dT",
         [](OpticmatRun& r) {
             r.ctx.matprop.totabty[1] = TableForm::Disp;
             r.ctx.matprop.totabid[1] = 4;
             r.ctx.cardcounts.dndtdsp = 1;
             r.ctx.dndtdsp.id[1] = 4;
             r.ctx.dndtdsp.c[1] = {1.0, 2.0, 3.0, 4.0};
         },
         [d1](double t, double tref) { return d1 * (t - tref); }, 1e-9},
        {"LINLIN end values",
         [](OpticmatRun& r) {
             r.ctx.matprop.totabty[1] = TableForm::Linlin;
             r.ctx.matprop.totabid[1] = 12;
             r.table(12, {{30.0, 1e-6}, {50.0, 3e-6}});
         },
         [](double t, double tref) {
             // dn/dT is 1e-6 below 30, rises linearly to 3e-6 at 50 and stays there.
             auto prim = [](double x) {
                 if (x <= 30.0) return 1e-6 * x;
                 if (x <= 50.0) return 30e-6 + 1e-6 * (x - 30.0) + 0.5e-7 * (x - 30.0) * (x - 30.0);
                 return 30e-6 + 20e-6 + 0.5e-7 * 400.0 + 3e-6 * (x - 50.0);
             };
             return prim(t) - prim(tref);
         },
         2e-4},
        {"VRREL without medium",
         [](OpticmatRun& r) { r.ctx.matprop.todntyp[1] = DndtRef::Vrrel; }, [](double t, double tref) { return 2e-6 * (t - tref); }, 1e-9},
        {"VRREL with a MATMED medium",
         [](OpticmatRun& r) {
             r.ctx.matprop.todntyp[1] = DndtRef::Vrrel;
             r.medium(1.0003, 20.0, -1e-6);
         },
         [](double t, double tref) {
             // n_med(T) = 1.0003 - 1e-6 (T - 20), n_mat(T) = 1.5 + 2e-6 (T - 20):
             // dn/dT = 2e-6 n_med + (-1e-6) n_mat, integrated by hand.
             auto prim = [](double x) {
                 const double u = x - 20.0;
                 return 2e-6 * (1.0003 * u - 0.5e-6 * u * u) - 1e-6 * (1.5 * u + 1e-6 * u * u);
             };
             return prim(t) - prim(tref);
         },
         1e-9},
        {"DISP dn/dT relative to the medium",
         [](OpticmatRun& r) {
             r.ctx.matprop.totabty[1] = TableForm::Disp;
             r.ctx.matprop.totabid[1] = 4;
             r.ctx.matprop.todntyp[1] = DndtRef::Vrrel;
             r.ctx.cardcounts.dndtdsp = 1;
             r.ctx.dndtdsp.id[1] = 4;
             r.ctx.dndtdsp.c[1] = {1.0, 2.0, 3.0, 4.0};
             r.medium(1.0, 20.0, 0.0);
         },
         [d1](double t, double tref) { return d1 * (t - tref); }, 1e-9},
    };
    for (const Case& c : cases) {
        OpticmatRun r;
        c.setup(r);
        const DndtTable t = r.net(-10.0, 110.0, 25.0);
        ASSERT_EQ(t.temp.size(), 1001u) << c.name;
        EXPECT_DOUBLE_EQ(t.temp.front(), -10.0) << c.name;
        EXPECT_DOUBLE_EQ(t.temp.back(), 110.0) << c.name;
        for (double temp : {-10.0, 0.04, 25.0, 47.0, 110.0}) {
            const double want = c.expected(opticmat_at(DndtTable{t.temp, t.temp}, temp), 25.0);
            const double got = opticmat_at(t, temp);
            EXPECT_NEAR(got, want, c.reltol * std::max(std::abs(want), 1e-6) + 1e-15) << c.name << " T=" << temp;
        }
    }
}

// The index models: a catalogue glass's Sellmeier formula, the dispersion series in its
// card order, a wavelength table, and the dn/dT dispersion formula per wavelength.
TEST(OpticalMaterial, IndexModelsAndDispersionPerWavelength)
{
    OpticmatRun r;
    MatProp& m = r.ctx.matprop;
    m.nmodel[1] = TableForm::Sellm;
    m.nmodelid[1] = 2;
    r.ctx.cardcounts.sellmn = 1;
    r.ctx.sellmn.id[1] = 2;
    r.ctx.sellmn.c[1] = kOpticmatBk7Sellmeier;
    EXPECT_NEAR(materialindex(r.ctx, 1, 587.56), 1.51680, 1e-5);

    m.nmodel[1] = TableForm::Disp;
    r.ctx.cardcounts.ndsp = 1;
    r.ctx.ndsp.id[1] = 2;
    const std::array<double, 8> a = {2.27, 0.001, -0.01, 0.013, 0.0002, 1e-5, 2e-6, 3e-7};
    r.ctx.ndsp.a[1] = a;
    const double l2 = 0.58756 * 0.58756;
    const double n2 = a[0] + a[2] * l2 + a[1] * l2 * l2 + a[3] / l2 + a[4] / (l2 * l2) + a[5] / std::pow(l2, 3) +
                      a[6] / std::pow(l2, 4) + a[7] / std::pow(l2, 5);
    EXPECT_NEAR(materialindex(r.ctx, 1, 587.56), std::sqrt(n2), 1e-14);

    m.nmodel[1] = TableForm::Linlin;
    m.nmodelid[1] = 30;
    r.table(30, {{400.0, 1.53}, {600.0, 1.51}});
    EXPECT_NEAR(materialindex(r.ctx, 1, 500.0), 1.52, 1e-14);
    EXPECT_NEAR(materialindex(r.ctx, 1, 300.0), 1.53, 1e-14);  // end value

    // The dn/dT dispersion formula: linear in T - Tref and a different slope per wavelength.
    m.nmodel[1] = TableForm::Const;
    m.totabty[1] = TableForm::Disp;
    m.totabid[1] = 4;
    r.ctx.cardcounts.dndtdsp = 1;
    r.ctx.dndtdsp.id[1] = 4;
    r.ctx.dndtdsp.c[1] = {1.0, 0.5, 0.0, 0.0};
    for (double wl : {486.13, 656.27}) {
        const DndtTable t = r.net(0.0, 100.0, 20.0, wl);
        const double slope = (1.0 + 0.5 / std::pow(wl / 1000.0, 2)) * 1e-6;
        EXPECT_NEAR(t.delta.back(), slope * 80.0, 1e-12) << wl;
        EXPECT_NEAR(t.delta.front(), -slope * 20.0, 1e-12) << wl;
    }
}

// TODN CRR divides the absolute dn/dT by the medium index at the material's To; an
// absolute material index becomes relative through the same index.
TEST(OpticalMaterial, CrrReferenceDividesByTheMediumIndexAtTo)
{
    OpticmatRun r;
    r.ctx.matprop.matntyp[1] = IndexRef::Abs;
    r.medium(1.0003, 10.0, 1e-6);
    const DndtTable abs = r.net(0.0, 100.0, 20.0);
    r.ctx.iparam[5] = 1;
    const DndtTable crr = r.net(0.0, 100.0, 20.0);
    const double nmedto = 1.0003 + 1e-6 * 10.0;
    EXPECT_NEAR(crr.nmedto, nmedto, 1e-12);
    EXPECT_NEAR(crr.nref, 1.5 / nmedto, 1e-12);
    EXPECT_NEAR(crr.delta.back(), abs.delta.back() / nmedto, 1e-15);
    EXPECT_NEAR(abs.delta.back(), 2e-6 * 80.0, 1e-15);
}

// The walk through the table finds the intervals the search from the first one finds.
TEST(OpticalMaterial, WalkingIntegralEqualsTheSearchingOne)
{
    std::vector<double> x, y;
    for (int k = 0; k < 101; ++k) {
        x.push_back(-5.0 + 0.3 * k);
        y.push_back(std::sin(0.1 * k) * 1e-6);
    }
    x[51] = x[50];  // a zero-length interval
    for (double t : {24.0, -4.0, 30.0, -9.0}) {
        int f1 = 0, f2 = 0;
        EXPECT_EQ(intdndt(x, y, TableForm::Linlin, 2.0, t, 1000, f1, true), intdndt(x, y, TableForm::Linlin, 2.0, t, 1000, f2, false)) << t;
        EXPECT_EQ(f1, 0);
    }
    std::vector<double> ly(y.size());
    for (std::size_t k = 0; k < y.size(); ++k) ly[k] = 1e-6 * (2.0 + std::sin(0.1 * k));
    std::vector<double> lx(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) lx[k] = 1.0 + 0.3 * k;
    int f1 = 0, f2 = 0;
    EXPECT_EQ(intdndt(lx, ly, TableForm::Loglog, 2.0, 25.0, 1000, f1, true), intdndt(lx, ly, TableForm::Loglog, 2.0, 25.0, 1000, f2, false));
    EXPECT_EQ(f1, 0);
    // Beyond the table the log-log form fails and the integral is 0.
    EXPECT_EQ(intdndt(lx, ly, TableForm::Loglog, 2.0, 40.0, 1000, f1, true), 0.0);
    EXPECT_EQ(f1, 1);
}

// The integrals of a LINLIN table taken all at once are the trapezoid sums of intdndt to
// rounding: rising tables even and uneven, t0 and the targets inside, outside and at the
// table's points, both directions; tables with a zero-length interval or falling abscissae
// go through intdndt itself.
TEST(OpticalMaterial, AllAtOnceIntegralsEqualTheTrapezoidSums)
{
    struct Case {
        const char* what;
        std::vector<double> x;
        double t0;
    };
    std::vector<double> even, uneven, zerolen, falling;
    for (int k = 0; k < 201; ++k) {
        even.push_back(-40.0 + 0.8 * k);
        uneven.push_back(-10.0 + 0.05 * k + 0.002 * k * k);
    }
    zerolen = even;
    zerolen[100] = zerolen[99];
    falling.assign(even.rbegin(), even.rend());
    const Case cases[] = {
        {"even, t0 inside", even, 20.0},   {"even, t0 at a point", even, even[60]}, {"uneven", uneven, 3.3},
        {"t0 below the table", even, -55.0}, {"t0 above the table", uneven, 200.0},  {"zero-length interval", zerolen, 20.0},
        {"falling abscissae", falling, 20.0}, {"two points", {0.0, 50.0}, 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> y(c.x.size());
        for (std::size_t k = 0; k < y.size(); ++k) y[k] = 1e-6 * (2.0 + std::sin(0.37 * static_cast<double>(k)) + 1e-3 * c.x[k]);
        std::vector<double> ts = c.x;
        for (double t : {-70.0, -40.0, 0.0, 19.9999995, 20.0, 47.13, 120.0, 250.0}) ts.push_back(t);
        std::vector<double> all(ts.size());
        intdndtlinlin(c.x, y, c.t0, ts, 1000, all);
        for (std::size_t i = 0; i < ts.size(); ++i) {
            int f = 0;
            const double one = intdndt(c.x, y, TableForm::Linlin, c.t0, ts[i], 1000, f);
            EXPECT_EQ(f, 0);
            EXPECT_NEAR(all[i], one, 1e-12 * 3e-6 * (std::abs(ts[i] - c.t0) + 1.0)) << "t=" << ts[i];
        }
    }
}

// A small lens of four nodes in one case, for calcnabs.
struct OpticmatLens {
    OpticmatRun r;
    GridArrays g;
    ResultsArray ra;
    OpticmatLens(std::vector<double> temps, double tref, int nlens = 1)
    {
        RunContext& ctx = r.ctx;
        ctx.cardcounts.lens = nlens;
        ctx.cardcounts.nslot = 2 * nlens;
        for (int l = 1; l <= nlens; ++l) {
            const auto sl = static_cast<std::size_t>(l);
            ctx.lenstab.id[sl] = 100 + l;
            ctx.lenstab.sid1[sl] = 2 * l - 1;
            ctx.lenstab.sid2[sl] = 2 * l;
            ctx.lenstab.tref[sl] = tref;
            ctx.surftab.id[static_cast<std::size_t>(2 * l - 1)] = 10 * l + 1;
            ctx.surftab.matid[static_cast<std::size_t>(2 * l - 1)] = 7;
        }
        const auto n = static_cast<std::int64_t>(temps.size()) * nlens;
        creategridarrays(g, n, 1);
        g.ngt = n;
        createresults(ctx, ra, n, 1, 0, resultplanes(ctx), 0);
        for (std::int64_t e = 1; e <= n; ++e) {
            const auto per = static_cast<std::int64_t>(temps.size());
            g.gridtab[static_cast<std::size_t>(e - 1)] = {-static_cast<std::int32_t>((e - 1) / per + 1), static_cast<std::int32_t>(e), 0, 0, 0};
            ra.at(ra.row(ctx, RowGroup::DistFirst, 1, e, 3)) = temps[static_cast<std::size_t>((e - 1) % per)];
        }
    }
};

// The temperature grid spans the nodal range and Tref; all nodes at Tref give 0; the
// second wavelength has its own column.
TEST(OpticalMaterial, CalcnabsGridSpansNodesAndTref)
{
    struct Case {
        std::vector<double> temps;
        double tref, lo, hi;
    };
    for (const Case& c : std::vector<Case>{{{30.0, 35.0, 40.0}, 20.0, 20.0, 40.0},
                                           {{30.0, 35.0, 40.0}, 50.0, 30.0, 50.0},
                                           {{30.0, 31.0, 40.0}, 35.0, 30.0, 40.0},
                                           {{20.0, 20.0, 20.0}, 20.0, 20.0, 20.0}}) {
        OpticmatLens lens(c.temps, c.tref);
        lens.r.ctx.cardcounts.evlwvl = 2;
        lens.r.ctx.evlwvl.wl[2] = 1000.0;
        LensMaterialTables t;
        calcnabs(lens.r.ctx, 1001, lens.g, lens.ra, t);
        EXPECT_DOUBLE_EQ(t.tab(1, 1, 0), c.lo);
        EXPECT_DOUBLE_EQ(t.tab(1, 1001, 0), c.hi);
        EXPECT_NEAR(t.tab(1, 1001, 1), 2e-6 * (c.hi - c.tref), 1e-15);
        EXPECT_NEAR(t.tab(1, 1001, 2), 2e-6 * (c.hi - c.tref), 1e-15);
        EXPECT_DOUBLE_EQ(t.nabs[t.at(1, 2)], 1.5);
        if (c.lo == c.hi) {
            for (int k = 1; k <= 1001; ++k) EXPECT_EQ(t.tab(1, k, 1), 0.0);
        }
    }
}

// A lens of material id -1 takes the material of the slot below and says so; a lens whose
// material has no entry stops naming its surface and material.
TEST(OpticalMaterial, MaterialIdMinusOneAndUnknownMaterial)
{
    testing::TempDir dir;
    OpticmatLens lens({20.0, 30.0}, 20.0, 2);
    RunContext& ctx = lens.r.ctx;
    ctx.surftab.matid[3] = -1;
    ASSERT_TRUE(ctx.io.open(ctx.units.report, dir.file("job.fit"), FileStatus::Unknown));
    LensMaterialTables t;
    calcnabs(ctx, 1001, lens.g, lens.ra, t);
    EXPECT_EQ(ctx.surftab.matid[3], 7);
    EXPECT_EQ(t.matrow[2], 1);
    ctx.io.closeall();
    EXPECT_NE(testing::readfile(dir.path / "job.fit").find("  **Warning: SID=      21  Material ID reset to=       7"), std::string::npos);

    OpticmatLens bad({20.0, 30.0}, 20.0, 1);
    bad.r.ctx.surftab.matid[1] = 8;
    const std::string screen = testing::screenofstop(bad.r.ctx, [&] { calcnabs(bad.r.ctx, 1001, bad.g, bad.ra, t); });
    EXPECT_NE(screen.find("First surface SID=      11   MID=       8"), std::string::npos) << screen;
}

// Bad material data stops at every print level, with its lines on the screen. (A formula
// or set that the deck does not give stops the run at the deck: the material cards' tests.)
TEST(OpticalMaterial, BadMaterialDataStops)
{
    struct Case {
        const char* name;
        std::function<void(OpticmatRun&)> setup;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"LOGLOG outside its table",
         [](OpticmatRun& r) {
             r.ctx.matprop.totabty[1] = TableForm::Loglog;
             r.ctx.matprop.totabid[1] = 12;
             r.table(12, {{10.0, 1e-6}, {30.0, 2e-6}});
         },
         "**Fatal Error: failed interpolation on   MATTO1       7"},
        {"LINLIN table without points",
         [](OpticmatRun& r) {
             r.ctx.matprop.totabty[1] = TableForm::Linlin;
             r.ctx.matprop.totabid[1] = 12;
         },
         "**Table data NOT Found Table=          12"},
        {"medium table without points",
         [](OpticmatRun& r) {
             r.medium(1.0, 20.0, 0.0);
             r.ctx.matprop.medtyp = TableForm::Linlin;
             r.ctx.matprop.medtid = 44;
         },
         "**Table data NOT Found Table=          44"},
        {"Schott lambdaTK at the wavelength",
         [](OpticmatRun& r) {
             r.ctx.matprop.totabty[1] = TableForm::Sellm;
             r.ctx.matprop.totabid[1] = 3;
             auto c = kOpticmatBk7Schott;
             c[5] = 587.56;
             r.schott(3, c);
         },
         "evaluation wavelength equals LambdaTK"},
        {"Sellmeier index at a pole",
         [](OpticmatRun& r) {
             r.ctx.matprop.nmodel[1] = TableForm::Sellm;
             r.ctx.matprop.nmodelid[1] = 2;
             r.ctx.cardcounts.sellmn = 1;
             r.ctx.sellmn.id[1] = 2;
             r.ctx.sellmn.c[1] = {1.0, 0.0, 0.0, 0.58756 * 0.58756, 0.0, 0.0};
         },
         "Material ID=       7  Set ID=       2  Wavelength (nm)=   587.560"},
        {"dispersion index without a real value",
         [](OpticmatRun& r) {
             r.ctx.matprop.nmodel[1] = TableForm::Disp;
             r.ctx.matprop.nmodelid[1] = 2;
             r.ctx.cardcounts.ndsp = 1;
             r.ctx.ndsp.id[1] = 2;
             r.ctx.ndsp.a[1] = {-1.0, 0, 0, 0, 0, 0, 0, 0};
         },
         "DISPER formula gives no real index"},
        {"medium Sellmeier dn/dT",
         [](OpticmatRun& r) {
             r.medium(1.0, 20.0, 0.0);
             r.ctx.matprop.medtyp = TableForm::Sellm;
         },
         "MATMED dn/dT model SELLM"},
    };
    for (int diag : {0, 1})
        for (const Case& c : cases) {
            OpticmatRun r;
            r.ctx.outopts.diagprt = diag;
            c.setup(r);
            const std::string screen = testing::screenofstop(r.ctx, [&] { r.net(0.0, 100.0, 20.0); });
            EXPECT_NE(screen.find(c.text), std::string::npos) << c.name << " DIAGPRT " << diag << "\n" << screen;
        }
}

// The Schott and dispersion dn/dT models read no table: they run without any TABLE.
TEST(OpticalMaterial, FormulaModelsNeedNoTable)
{
    OpticmatRun r;
    r.ctx.matprop.totabty[1] = TableForm::Sellm;
    r.ctx.matprop.totabid[1] = 3;
    r.schott(3, kOpticmatBk7Schott);
    EXPECT_GT(r.net(0.0, 100.0, 20.0).delta.back(), 0.0);
    r.ctx.matprop.totabty[1] = TableForm::Disp;
    r.ctx.cardcounts.dndtdsp = 1;
    r.ctx.dndtdsp.id[1] = 3;
    r.ctx.dndtdsp.c[1] = {1.0, 0.0, 0.0, 0.0};
    EXPECT_NEAR(r.net(0.0, 100.0, 20.0).delta.back(), 80e-6, 1e-15);
}

// The report blocks at print level 1 and the trace of PARAM 99.
TEST(OpticalMaterial, ReportBlocksAndTrace)
{
    testing::TempDir dir;
    OpticmatRun r;
    r.ctx.outopts.diagprt = 1;
    r.medium(1.0003, 20.0, -1e-6);
    ASSERT_TRUE(r.ctx.io.open(r.ctx.units.report, dir.file("job.fit"), FileStatus::Unknown));
    DndtTable t;
    calctabdndt(r.ctx, 1, 1001, 0.0, 100.0, 20.0, 587.56, 1.5, true, t);
    r.ctx.io.closeall();
    const std::string rep = testing::readfile(dir.path / "job.fit");
    for (const char* want : {"**inside calctabdndt", "  Begin DNDT material property calculation\n    Material ID  =       7\n"
                                                     "    Eval Wavelen (nm) = 587.5600",
                             "  Medium properties   \n    Ref Index n  = 1.0003000\n    Index To     =  20.00000",
                             "  Medium n vs wvl TID=        0\n    J         Temp        Value\n    1 -1.00000E+20  1.00030E+00",
                             "  Medium dn/dT    TID=        0", "  Medium @ Material To\n    Index @Mat To=  1.00030E+00",
                             "  Material prop   MID=        7", "  Material dn/dT  TID=        0",
                             "       Temperature          n-Medium",
                             "  Min      0.00000", "  Net-Delta-n is relative to absolute index"})
        EXPECT_NE(rep.find(want), std::string::npos) << want << "\n" << rep;
}

}  // namespace
}  // namespace marvex
