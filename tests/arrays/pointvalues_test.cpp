// Point values of the array interpolation run: the written component, the surface sign,
// units by format, the diffractive path difference with its nominal grating phase, and
// the Zemax slopes.
#include <gtest/gtest.h>

#include <cmath>

#include "arrays/arrkind.hpp"
#include "arrays/pointvalues.hpp"
#include "deck/setdefaults.hpp"
#include "run/runcontext.hpp"
#include "records/polytype.hpp"

namespace marvex {
namespace {

constexpr double kPvTwoPi = 6.283185307179586;

// One surface in slot 1 with ID 4; the tables are filled from index 1. A test changes only the
// entries it is about. Wavelength 0.5 and unit factor 25.4 differ, so a result shows which of the
// two was applied.
struct PvSurface {
    RunContext ctx;
    PvSurface()
    {
        setdefaults(ctx);
        ctx.cardcounts.nslot = 1;
        ctx.surftab.id[1] = 4;
        ctx.surftab.sign[1] = 1;
        ctx.solreals.wavelength = 0.5;
        ctx.optunitfactor = 25.4;
    }
};

// Three displacements, then three rotational terms. All six differ in magnitude or sign, so a
// component taken from the wrong place shows up.
const ArrVec kPvRaw{0.3, -0.2, 0.1, 0.01, -0.02, 0.03};

TEST(PointValues, UnitsAndSignByFormat)
{
    struct Row {
        int fmt, sign;
        double v3, v6;
    };
    // Wave formats divide the third value by the wavelength, 0.1 / 0.5 = 0.2, and leave the sixth
    // alone. The Zemax formats multiply the third by 25.4, giving 2.54, and divide the sixth by
    // 25.4. A surface sign of -1 flips both values for kGrdint, while the kOasis, kCsv and kZdat
    // rows keep theirs.
    const Row rows[] = {
        {arrfmt::kGrdint, 1, 0.1 / 0.5, 0.03},   {arrfmt::kGrdint, -1, -0.1 / 0.5, -0.03},
        {arrfmt::kOasis, -1, 0.1 / 0.5, 0.03},   {arrfmt::kCsv, -1, 0.1 / 0.5, 0.03},
        {arrfmt::kZdat, -1, 0.1 * 25.4, 0.03 / 25.4}, {arrfmt::kZgarr, 1, 0.1 * 25.4, 0.03 / 25.4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fmt * 10 + r.sign);
        PvSurface s;
        s.ctx.surftab.sign[1] = r.sign;
        // The direction is found first and handed to pointvalues, which projects the raw
        // displacement on it; both calls get the same slot and point.
        const PointDirection sag = pointdirection(s.ctx, 1, DispComp::Sag, 1.0, 2.0);
        const ArrVec v = pointvalues(s.ctx, datakind::kInput, r.fmt, 1, 1.0, 2.0, sag, kPvRaw);
        EXPECT_DOUBLE_EQ(v[2], r.v3);
        EXPECT_DOUBLE_EQ(v[5], r.v6);
    }
}

TEST(PointValues, NormalOnAFlatSurfaceIsTheSag)
{
    PvSurface s;
    const PointDirection sag = pointdirection(s.ctx, 1, DispComp::Sag, 3.0, -1.0);
    const PointDirection norm = pointdirection(s.ctx, 1, DispComp::Norm, 3.0, -1.0);
    EXPECT_EQ(norm.miss, 0);
    // One format in waves and one in model units, so the equality holds on both scaling paths.
    for (int fmt : {arrfmt::kGrdint, arrfmt::kZdat})
        EXPECT_DOUBLE_EQ(pointvalues(s.ctx, datakind::kModified, fmt, 1, 3.0, -1.0, norm, kPvRaw)[2],
                         pointvalues(s.ctx, datakind::kModified, fmt, 1, 3.0, -1.0, sag, kPvRaw)[2]);
}

TEST(PointValues, NormalOnASphereAndAPointItMisses)
{
    PvSurface s;
    s.ctx.surftab.geomtype[1] = polytype::CONIC;
    // At x = 6 the height over the centre is sqrt(100 - 36) = 8, so the unit normal is (-6, 0, 8)
    // / 10. The point x = 20 lies outside the radius: miss is set and the z component is 1, the
    // value an ordinary sag has.
    s.ctx.surftab.geomprm[1][1] = 10.0;  // radius 10
    // At (6, 0) the sphere's slope is 6/8: the normal leans back along x.
    const PointDirection d = pointdirection(s.ctx, 1, DispComp::Norm, 6.0, 0.0);
    EXPECT_EQ(d.miss, 0);
    EXPECT_NEAR(d.e[0], -0.6, 1e-12);
    EXPECT_NEAR(d.e[2], 0.8, 1e-12);
    const PointDirection out = pointdirection(s.ctx, 1, DispComp::Norm, 20.0, 0.0);
    EXPECT_EQ(out.miss, 1);
    EXPECT_EQ(out.e[2], 1.0);
}

TEST(PointValues, GrazingSurfaceWritesTheRadialComponent)
{
    PvSurface s;
    s.ctx.surftab.geomtype[1] = polytype::GRCONIC;
    // The second coordinate acts as an angle in degrees. At 90 the radial direction lies along y,
    // so only the 2.0 enters, with its sign reversed: -2.0 / 0.5 = -4. The 7.0 along z must leave
    // no trace.
    const PointDirection d = pointdirection(s.ctx, 1, DispComp::Sag, 5.0, 90.0);
    const ArrVec v = pointvalues(s.ctx, datakind::kInput, arrfmt::kOasis, 1, 5.0, 90.0, d, {0.0, 2.0, 7.0, 0, 0, 0});
    EXPECT_NEAR(v[2], -2.0 / 0.5, 1e-12);
}

TEST(PointValues, DiffractivePathDifferenceInGrdintCarriesMinusTheOrder)
{
    for (int m : {2, -1, 0}) {
        SCOPED_TRACE(m);
        PvSurface s;
        s.ctx.surftab.diforder[1] = m;
        // Differs from the solution wavelength of 0.5, so the result shows that diffractive data
        // divide by the grating's own: 0.1 / 0.25 = 0.4.
        s.ctx.surftab.difwave[1] = 0.25;
        s.ctx.surftab.sign[1] = -1;  // the sign does not enter the diffractive data
        const PointDirection d = pointdirection(s.ctx, 1, DispComp::Sag, 0.0, 0.0);
        const ArrVec g = pointvalues(s.ctx, datakind::kDiffractive, arrfmt::kGrdint, 1, 0.0, 0.0, d, kPvRaw);
        // Orders 2, -1 and 0 give -0.8, 0.4 and 0. The kOasis value below stays at 0.4 for every
        // order, so the order is applied in the kGrdint path only, of these two.
        EXPECT_DOUBLE_EQ(g[2], -m * 0.1 / 0.25);
        const ArrVec o = pointvalues(s.ctx, datakind::kDiffractive, arrfmt::kOasis, 1, 0.0, 0.0, d, kPvRaw);
        EXPECT_DOUBLE_EQ(o[2], 0.1 / 0.25);
    }
}

// A linear grating of order m with lines across x: spacing given in the model's units.
void pvlineargrating(RunContext& ctx, int m, double spacing, double unitfactor)
{
    ctx.surftab.diforder[1] = m;
    // Type 0 selects the linear grating, whose phase grows along the normal set below, here x; y
    // then has no effect.
    ctx.surftab.phasetype[1] = 0;
    ctx.surftab.grnormal[1] = {1.0, 0.0, 0.0};
    ctx.surftab.grspacing[1] = spacing;
    ctx.surftab.gratfactor[1] = unitfactor;
}

TEST(PointValues, LinearGratingPhaseIsTheSameInInchesAndMillimetres)
{
    // One grating: spacing 0.001 in and a point 0.5 in across the lines; the same model in
    // millimetres. The grating unit factor turns each model's lengths into the grating's.
    PvSurface in, mm;
    // The phase counts waves: order * distance / spacing, so 3 * 0.5 / 0.001 = 1500. In
    // millimetres 12.7 / 0.0254 gives the same 500 periods, so lengths, spacing and wavelength
    // must all be converted together.
    pvlineargrating(in.ctx, 3, 0.001, 1.0);
    pvlineargrating(mm.ctx, 3, 0.0254, 1.0);
    in.ctx.surftab.difwave[1] = 2.0e-5;
    mm.ctx.surftab.difwave[1] = 2.0e-5 * 25.4;
    const double a = gratingphase(in.ctx, 1, 0.5, 0.3);
    const double b = gratingphase(mm.ctx, 1, 0.5 * 25.4, 0.3 * 25.4);
    EXPECT_NEAR(a, 3.0 * 500.0, 1e-9);
    EXPECT_NEAR(b, a, 1e-9 * a);
}

TEST(PointValues, LinearGratingAddsTwoPiTimesTheOrderPerPeriod)
{
    PvSurface s;
    pvlineargrating(s.ctx, 2, 0.01, 1.0);
    s.ctx.surftab.difwave[1] = 0.5;
    const PointDirection d = pointdirection(s.ctx, 1, DispComp::Sag, 0.0, 0.0);
    // With no displacement the path difference is zero, so the values below hold the nominal
    // grating phase alone.
    const ArrVec zero{};
    const double p0 = pointvalues(s.ctx, datakind::kDiffractive, arrfmt::kZdat, 1, 0.3, 0.7, d, zero)[2];
    const double p1 = pointvalues(s.ctx, datakind::kDiffractive, arrfmt::kZdat, 1, 0.31, 0.7, d, zero)[2];
    // From 0.3 to 0.31 is one period of 0.01. Order 2 adds two waves, and pointvalues returns
    // radians here, so the step is 4 pi, about 12.566.
    EXPECT_NEAR(p1 - p0, kPvTwoPi * 2.0, 1e-9);
    // Along the lines nothing changes; a zero spacing gives no phase.
    EXPECT_NEAR(pointvalues(s.ctx, datakind::kDiffractive, arrfmt::kZdat, 1, 0.3, 9.0, d, zero)[2], p0, 1e-9);
    s.ctx.surftab.grspacing[1] = 0.0;
    EXPECT_EQ(gratingphase(s.ctx, 1, 0.3, 0.7), 0.0);
    // The spacing is made valid again on the next line, so the zero now comes from the phase type
    // -1 and not from the zero-spacing rule.
    s.ctx.surftab.phasetype[1] = -1;
    s.ctx.surftab.grspacing[1] = 0.01;
    EXPECT_EQ(gratingphase(s.ctx, 1, 0.3, 0.7), 0.0);
}

TEST(PointValues, PhasePolynomialPhase)
{
    PvSurface s;
    s.ctx.surftab.diforder[1] = 1;
    s.ctx.surftab.phasetype[1] = polytype::XY;
    s.ctx.surftab.gratfactor[1] = 1.0;
    s.ctx.surftab.difwave[1] = 0.5;
    // Normalisation lengths of 1 keep the coordinates as they are, so the expected value needs no
    // scaling.
    s.ctx.surftab.phasenorm[1] = 1.0;
    s.ctx.surftab.phasenorm2[1] = 1.0;
    // Both entries are within the count, so the second is left out because its ID 5 differs from
    // the surface's ID 4. Counted, it would add 1 / 0.5 * 9 * 2 = 36 to the expected 12.
    s.ctx.cardcounts.sphapol = 2;
    // x^1 y^0 with coefficient 3 and an entry of another surface.
    s.ctx.phasepoly.sid[1] = 4, s.ctx.phasepoly.n[1] = 1, s.ctx.phasepoly.m[1] = 0, s.ctx.phasepoly.coef[1] = 3.0;
    s.ctx.phasepoly.sid[2] = 5, s.ctx.phasepoly.n[2] = 1, s.ctx.phasepoly.m[2] = 0, s.ctx.phasepoly.coef[2] = 9.0;
    EXPECT_NEAR(gratingphase(s.ctx, 1, 2.0, 0.0), 1.0 / 0.5 * 3.0 * 2.0, 1e-12);
}

TEST(PointValues, ZemaxSlopesAndTheirThresholds)
{
    PvSurface s;
    const ArrVec v{0, 0, 0, 0.1, 0.2, 1e-19};
    // The same vector is used twice and only this switch changes: at 1 the slopes are forced to
    // zero, at 0 they are computed.
    s.ctx.iparam[14] = 1;  // ZEROSLP YES
    auto z = zmxslopes(s.ctx, v);
    EXPECT_EQ(z[0], 0.0);
    EXPECT_EQ(z[1], 0.0);
    s.ctx.iparam[14] = 0;
    z = zmxslopes(s.ctx, v);
    // The slopes cross over: the first comes from the fifth value with a minus sign, the second
    // from the fourth with a plus. They are tangents, about -0.2027 and 0.1003, not the angles.
    // The third, 1e-19, is too small and becomes exactly 0.
    EXPECT_DOUBLE_EQ(z[0], -std::tan(0.2));
    EXPECT_DOUBLE_EQ(z[1], std::tan(0.1));
    EXPECT_EQ(z[2], 0.0);  // below ROTZERO
}

}  // namespace
}  // namespace marvex
