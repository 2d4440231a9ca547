// Flux-map sampling over FE faces: power balance on plates of quadrilaterals and of
// triangles, samples off the mesh, the CURV area on a spherical cap and on shapes without
// rotational symmetry, reversed spacing, zero absorptivity, loads added over two maps, and
// the row and column a sample takes.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "eqngen/qmapgridload.hpp"
#include "records/polytype.hpp"
#include "shapes/gsurf.hpp"
#include "qmapplate.hpp"
#include "../driver/driverfixture.hpp"

namespace marvex {
namespace {

using testing::QmapPlate;
using testing::qmapplate;

// A map of nx x ny samples with value 1 + i + 0.1 j at row i, column j.
struct QmapTestMap {
    QmapSamples s;
    std::vector<double> v;
};

// Values run row by row with x changing fastest, so row i, column j sits at index (i - 1) * nx + j
// - 1: with nx = 20, row 2, column 3 is index 22 and holds 3.3. Each value is positive, so a
// sample that is lost or taken twice changes the sums.
QmapTestMap qmaptest_map(std::int64_t nx, std::int64_t ny, double x0, double y0, double dx, double dy)
{
    QmapTestMap m;
    for (std::int64_t i = 1; i <= ny; ++i)
        for (std::int64_t j = 1; j <= nx; ++j) m.v.push_back(1.0 + static_cast<double>(i) + 0.1 * static_cast<double>(j));
    m.s = {nx, ny, x0, y0, dx, dy, {}};
    // The values are handed over only after the loops have filled v, since the list above left
    // them empty.
    m.s.v = m.v;
    return m;
}

// One plate with its face index, the surface record the sampler takes and the load vector it
// fills. surf holds the address of this object's own ix, so the object has to stay where it was
// built: a copy's surf would still refer to the ix of the original.
struct QmapTestRun {
    QmapPlate plate;
    FaceIndex ix;
    QmapSurface surf;
    std::vector<double> load;

    // plate is declared before ix and so is initialised first; the index is built from the member,
    // because p has already been moved from.
    explicit QmapTestRun(QmapPlate p) : plate(std::move(p)), ix(testing::qmapplateindex(plate))
    {
        surf.slot = 1;
        surf.faces = &ix;
        surf.gridtab = std::span(plate.g.gridtab.data(), static_cast<std::size_t>(plate.g.ngt));
        // One load per grid in the order of the node arrays, which lets moment() pair load[k] with
        // gridxyz[k].
        load.assign(static_cast<std::size_t>(plate.g.ngt), 0.0);
    }
    double sum() const { return std::accumulate(load.begin(), load.end(), 0.0); }
    // First moments of the loads about the origin: linear weights move each sample's flux
    // to its face's corners without moving its centre.
    std::array<double, 2> moment() const
    {
        std::array<double, 2> m{};
        for (std::size_t k = 0; k < load.size(); ++k) {
            m[0] += load[k] * plate.g.gridxyz[k][0];
            m[1] += load[k] * plate.g.gridxyz[k][1];
        }
        return m;
    }
};

// Faces are 2 x 2 and samples 1 x 1, so four sample centres fall in each quadrilateral. After the
// split, some centres, such as (0.5, 0.5), lie exactly on the diagonal shared by two triangles;
// the balance holds only if such a sample is counted once.
TEST(QmapGridLoad, PowerBalanceOnQuadsAndTriangles)
{
    for (bool tria : {false, true}) {
        SCOPED_TRACE(tria ? "triangles" : "quadrilaterals");
        testing::DriverRun run;
        QmapTestRun t(qmapplate(10, 5, 0.0, 0.0, 20.0, 10.0, tria));
        const QmapTestMap m = qmaptest_map(20, 10, 0.5, 0.5, 1.0, 1.0);
        QmapTotals tot;
        const double absorb = 0.4;
        qmapgridload(run.ctx, t.surf, m.s, kQmapFlat, absorb, t.load, tot);
        // The sample area is 1, so a sample's flux is absorptivity times value. Its centre is at x
        // = 0.5 + (j - 1) = j - 0.5, and likewise in y, which gives the wanted moments.
        double want = 0.0, mx = 0.0, my = 0.0;
        for (std::int64_t i = 1; i <= 10; ++i)
            for (std::int64_t j = 1; j <= 20; ++j) {
                const double q = absorb * m.v[static_cast<std::size_t>((i - 1) * 20 + j - 1)];
                want += q, mx += q * (j - 0.5), my += q * (i - 0.5);
            }
        EXPECT_NEAR(tot.qin, want, 1e-12 * want);
        EXPECT_NEAR(tot.qfe, want, 1e-12 * want);
        EXPECT_NEAR(t.sum(), want, 1e-12 * want);
        EXPECT_EQ(tot.nmiss, 0);
        EXPECT_NEAR(t.moment()[0], mx, 1e-10 * mx);
        EXPECT_NEAR(t.moment()[1], my, 1e-10 * my);
    }
}

TEST(QmapGridLoad, SamplesOffTheMeshAreCountedAndKeptInQinOnly)
{
    // Misses follow from the sample centres. Starting at x = -9.5, columns 1 to 10 end at -0.5 and
    // miss the plate in all 10 rows, giving 100; starting at y = -0.5, only the first row of 20
    // misses.
    struct Case {
        const char* name;
        double x0, y0;
        std::int64_t misses;
    } cases[] = {
        {"half outside in x", -9.5, 0.5, 100},
        {"wholly outside", 30.5, 0.5, 200},
        {"a row beside the plate", 0.5, -0.5, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::DriverRun run;
        QmapTestRun t(qmapplate(10, 5, 0.0, 0.0, 20.0, 10.0, false));
        const QmapTestMap m = qmaptest_map(20, 10, c.x0, c.y0, 1.0, 1.0);
        QmapTotals tot;
        tot.nmiss = 3;  // added to, never reset here
        qmapgridload(run.ctx, t.surf, m.s, kQmapFlat, 1.0, t.load, tot);
        double in = 0.0, out = 0.0;
        for (std::int64_t i = 1; i <= 10; ++i)
            for (std::int64_t j = 1; j <= 20; ++j) {
                // Centres lie on half units and the plate's edges on whole ones, so no sample sits
                // on an edge and the strict comparisons below decide every case.
                const double x = c.x0 + static_cast<double>(j - 1), y = c.y0 + static_cast<double>(i - 1);
                const double q = m.v[static_cast<std::size_t>((i - 1) * 20 + j - 1)];
                (x > 0.0 && x < 20.0 && y > 0.0 && y < 10.0 ? in : out) += q;
            }
        EXPECT_EQ(tot.nmiss, 3 + c.misses);
        EXPECT_NEAR(tot.qin, in + out, 1e-12 * (in + out));
        // The tolerance scales with the whole flux because in is zero for the map wholly outside,
        // where a tolerance relative to in would be zero too.
        EXPECT_NEAR(tot.qfe, in, 1e-12 * (in + out));
        EXPECT_NEAR(tot.qin - tot.qfe, out, 1e-10 * (in + out));
        EXPECT_NEAR(t.sum(), in, 1e-12 * (in + out));
    }
}

// The nodes are lifted onto the sphere and the same sphere is given as the surface's shape. The
// wanted area factor is that of the exact sphere at each sample centre, to 1e-12, so one taken
// from the flat facets would not pass.
TEST(QmapGridLoad, CurvedAreaOnASphericalCap)
{
    const double R = 40.0;
    testing::DriverRun run;
    QmapTestRun t(qmapplate(16, 16, -16.0, -16.0, 32.0, 32.0, false,
                            [R](double x, double y) { return R - std::sqrt(R * R - x * x - y * y); }));
    t.surf.shape.geomtype = polytype::CONIC;
    t.surf.shape.geomprm[1] = R;
    const QmapTestMap m = qmaptest_map(16, 16, -15.0, -15.0, 2.0, 2.0);
    QmapTotals flat, curv;
    qmapgridload(run.ctx, t.surf, m.s, kQmapFlat, 0.5, t.load, flat);
    const double flatsum = t.sum();
    // Loads add up over calls, so the vector is cleared to leave the CURV loads alone in the later
    // sum; flatsum was taken before this.
    std::fill(t.load.begin(), t.load.end(), 0.0);
    qmapgridload(run.ctx, t.surf, m.s, kQmapCurv, 0.5, t.load, curv);
    double wantflat = 0.0, wantcurv = 0.0;
    for (std::int64_t i = 1; i <= 16; ++i)
        for (std::int64_t j = 1; j <= 16; ++j) {
            const double x = -15.0 + 2.0 * static_cast<double>(j - 1), y = -15.0 + 2.0 * static_cast<double>(i - 1);
            // The 4.0 is the sample area, 2 x 2, and 0.5 the absorptivity.
            const double q = 4.0 * 0.5 * m.v[static_cast<std::size_t>((i - 1) * 16 + j - 1)];
            wantflat += q;
            // At the corner sample (-15, -15) the factor is 40 / sqrt(1600 - 450), about 1.18;
            // beside the centre, at (-1, -1), it is about 1.0006.
            wantcurv += q * R / std::sqrt(R * R - x * x - y * y);
        }
    EXPECT_NEAR(flat.qin, wantflat, 1e-12 * wantflat);
    EXPECT_NEAR(curv.qin, wantcurv, 1e-12 * wantcurv);
    EXPECT_NEAR(curv.qfe, wantcurv, 1e-12 * wantcurv);
    EXPECT_NEAR(t.sum(), wantcurv, 1e-12 * wantcurv);
    // Guards against CURV being treated as flat: the cap has to raise the total load by more than
    // 5 percent.
    EXPECT_GT(t.sum(), 1.05 * flatsum);
}

// The shape is left at its default, for which the area factor is exactly 1, so the two results are
// compared for equality without a tolerance.
TEST(QmapGridLoad, FlatPlateGivesTheSameLoadsForFlatAndCurv)
{
    testing::DriverRun run;
    QmapTestRun a(qmapplate(10, 5, 0.0, 0.0, 20.0, 10.0, true));
    QmapTestRun b(qmapplate(10, 5, 0.0, 0.0, 20.0, 10.0, true));
    const QmapTestMap m = qmaptest_map(20, 10, 0.5, 0.5, 1.0, 1.0);
    QmapTotals ta, tb;
    qmapgridload(run.ctx, a.surf, m.s, kQmapFlat, 0.7, a.load, ta);
    qmapgridload(run.ctx, b.surf, m.s, kQmapCurv, 0.7, b.load, tb);
    EXPECT_EQ(a.load, b.load);
    EXPECT_EQ(ta.qin, tb.qin);
}

TEST(QmapGridLoad, AreaFactorOfTheShapes)
{
    // Sag shapes take both slopes of the shape; a shape without rotational symmetry gives
    // a factor that its radial slope alone would not.
    SurfShape sphere;
    sphere.geomtype = polytype::CONIC;
    sphere.geomprm[1] = 50.0;
    SurfShape anamor;
    anamor.geomtype = polytype::ANAMOR;
    anamor.geomprm[1] = 60.0;
    anamor.geomprm[3] = 25.0;
    for (const SurfShape* s : {&sphere, &anamor}) {
        for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{10.0, 5.0}, std::pair{-12.0, 14.0}}) {
            SCOPED_TRACE(::testing::Message() << "type " << s->geomtype << " at " << x << ", " << y);
            // Central differences in x and y give both slopes independently of the shape's own
            // derivatives. With this step, truncation and rounding errors stay well below the 1e-7
            // allowed.
            const double eps = 1e-5;
            ShapeDerivs a, b, c, d;
            gsurf(*s, x + eps, y, a), gsurf(*s, x - eps, y, b), gsurf(*s, x, y + eps, c), gsurf(*s, x, y - eps, d);
            const double zx = (a.z - b.z) / (2 * eps), zy = (c.z - d.z) / (2 * eps);
            EXPECT_NEAR(qmapareafactor(*s, x, y), std::sqrt(1.0 + zx * zx + zy * zy), 1e-7);
        }
    }
    ShapeDerivs d;
    gsurf(anamor, 10.0, 10.0, d);
    // The squared slope is the radial part squared plus the tangential part squared. This point
    // has a tangential part, so the radial slope alone gives a visibly different factor.
    EXPECT_GT(std::fabs(qmapareafactor(anamor, 10.0, 10.0) - std::sqrt(1.0 + d.zr * d.zr)), 1e-3);
    EXPECT_DOUBLE_EQ(qmapareafactor(sphere, 18.0, 24.0), 50.0 / 40.0);  // R / sqrt(R^2 - r^2) at r = 30
    EXPECT_EQ(qmapareafactor(sphere, 60.0, 0.0), 1.0);  // beyond the sphere: no shape, factor 1
    SurfShape flat;
    EXPECT_EQ(qmapareafactor(flat, 3.0, 4.0), 1.0);
    // A surface of revolution given as radius against axial position takes dR/dz.
    SurfShape rev;
    rev.geomtype = polytype::GRCONIC;
    rev.geomprm[1] = 40.0;
    rev.geomprm[2] = -1.0;
    ShapeDerivs r;
    // Stops the test if the shape has no value here, since the next line reads the slope from r.
    ASSERT_EQ(gsurf(rev, 10.0, 30.0, r), ShapeMiss::Valid);
    EXPECT_DOUBLE_EQ(qmapareafactor(rev, 10.0, 30.0), std::sqrt(1.0 + r.zr * r.zr));
}

TEST(QmapGridLoad, ReversedSpacingGivesTheSameLoads)
{
    testing::DriverRun run;
    QmapTestRun a(qmapplate(10, 5, 0.0, 0.0, 20.0, 10.0, false));
    QmapTestRun b(qmapplate(10, 5, 0.0, 0.0, 20.0, 10.0, false));
    // The same samples and values taken from the other ends.
    const QmapTestMap m = qmaptest_map(20, 10, 0.5, 0.5, 1.0, 1.0);
    std::vector<double> rv(m.v.size());
    // Row i, column j moves to row 9 - i, column 19 - j. Its position is unchanged: x = 19.5 - (19
    // - j) = 0.5 + j.
    for (std::size_t i = 0; i < 10; ++i)
        for (std::size_t j = 0; j < 20; ++j) rv[(9 - i) * 20 + (19 - j)] = m.v[i * 20 + j];
    QmapSamples rs{20, 10, 19.5, 9.5, -1.0, -1.0, rv};
    QmapTotals ta, tb;
    qmapgridload(run.ctx, a.surf, m.s, kQmapFlat, 1.0, a.load, ta);
    qmapgridload(run.ctx, b.surf, rs, kQmapFlat, 1.0, b.load, tb);
    EXPECT_NEAR(ta.qin, tb.qin, 1e-12 * ta.qin);
    // Samples come in the opposite order, so sums may round differently; the tolerance is taken
    // from the total flux, not from the single load.
    for (std::size_t k = 0; k < a.load.size(); ++k) EXPECT_NEAR(a.load[k], b.load[k], 1e-12 * ta.qin) << k;
}

TEST(QmapGridLoad, ZeroAbsorptivityAndTwoMapsOnOneVector)
{
    testing::DriverRun run;
    QmapTestRun t(qmapplate(10, 5, 0.0, 0.0, 20.0, 10.0, false));
    const QmapTestMap m = qmaptest_map(20, 10, 0.5, 0.5, 1.0, 1.0);
    QmapTotals tot;
    qmapgridload(run.ctx, t.surf, m.s, kQmapFlat, 0.0, t.load, tot);
    // Zero absorptivity has to give exact zeros, which also leaves the load vector empty for the
    // sums that follow.
    EXPECT_EQ(tot.qin, 0.0);
    EXPECT_EQ(tot.qfe, 0.0);
    EXPECT_EQ(t.sum(), 0.0);

    qmapgridload(run.ctx, t.surf, m.s, kQmapFlat, 1.0, t.load, tot);
    const double first = tot.qin;
    // Four samples at 5.5 and 6.5 with values 2.1, 2.2, 3.1 and 3.2, so second is 10.6 against
    // 1510 for the first map.
    const QmapTestMap small = qmaptest_map(2, 2, 5.5, 5.5, 1.0, 1.0);
    qmapgridload(run.ctx, t.surf, small.s, kQmapFlat, 1.0, t.load, tot);
    const double second = std::accumulate(small.v.begin(), small.v.end(), 0.0);
    // tot is reused, yet qin and qfe hold the second map alone: each call starts them afresh,
    // while the loads and nmiss carry on from the call before.
    EXPECT_NEAR(tot.qin, second, 1e-12 * second);
    EXPECT_NEAR(tot.qfe, second, 1e-12 * second);
    EXPECT_NEAR(t.sum(), first + second, 1e-12 * first);
}

// A single nonzero sample makes the centroid of the loads its position. Unequal counts and
// spacings mean that swapping rows and columns would move it. Its flux is 2.0 * 2.5 * 3.0 = 15.
TEST(QmapGridLoad, SampleTakesTheValueOfItsRowAndColumn)
{
    testing::DriverRun run;
    QmapTestRun t(qmapplate(10, 5, 0.0, 0.0, 20.0, 10.0, false));
    std::vector<double> v(3 * 7, 0.0);
    v[1 * 7 + 4] = 2.0;  // row 2, column 5: the sample at x = 1.25 + 4 * 2.5, y = 2.0 + 3.0
    QmapSamples s{7, 3, 1.25, 2.0, 2.5, 3.0, v};
    QmapTotals tot;
    qmapgridload(run.ctx, t.surf, s, kQmapFlat, 1.0, t.load, tot);
    EXPECT_NEAR(tot.qfe, 15.0, 1e-12);
    EXPECT_NEAR(t.moment()[0] / t.sum(), 11.25, 1e-12);
    EXPECT_NEAR(t.moment()[1] / t.sum(), 5.0, 1e-12);
}

TEST(QmapGridLoad, TraceLinesAtHighPrintLevel)
{
    testing::DriverRun run;
    // The print level has to be raised before the call for the trace lines to appear.
    run.ctx.outopts.diagprt = 4;
    QmapTestRun t(qmapplate(2, 1, 0.0, 0.0, 4.0, 2.0, false));
    std::vector<double> v = {1.0, 1.0};
    QmapSamples s{2, 1, 1.0, 1.0, 2.0, 1.0, v};
    QmapTotals tot;
    qmapgridload(run.ctx, t.surf, s, kQmapFlat, 1.0, t.load, tot);
    const std::vector<std::string> rep = run.report();
    // An assertion rather than an expectation, because the lines below index into rep.
    ASSERT_EQ(rep.size(), 6u);
    EXPECT_EQ(rep[0].substr(0, 20), "     Tria enclosing=");
    EXPECT_EQ(rep[2].substr(0, 20), "    1001001        1");
}

}  // namespace
}  // namespace marvex
