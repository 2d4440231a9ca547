// Ray and surface intersection: single surfaces against closed forms (reflection, Snell's
// law, the grating equation, points on spheres and conics), the stops, the non-converged
// intersection, the aperture codes and the fitted deformation added to the sag.
#include "los/raysurf.hpp"

#include <cmath>

#include "los/psurf.hpp"
#include "los/rayrec.hpp"
#include "lostest.hpp"
#include "shapes/polyidx.hpp"

namespace marvex {
namespace {

using lostest::cross;
using lostest::dot;
using lostest::LosRun;
using lostest::unit;

// Sag of a conic of radius R and conic constant k.
double raysurftest_conicsag(double R, double k, double x, double y)
{
    // R must not be zero, and the root is real only while (1 + k) r2 / R^2 stays at or below 1.
    // For R = 50, k = 0 at (3, 4), r2 is 25 and the sag is 0.5 / (1 + sqrt(0.99)) = 0.2506. A
    // negative R gives a negative sag.
    const double c = 1.0 / R, r2 = x * x + y * y;
    return c * r2 / (1.0 + std::sqrt(1.0 - (1.0 + k) * c * c * r2));
}
// Unit normal of that conic, pointing to +z.
Vec3 raysurftest_conicnormal(double R, double k, double x, double y)
{
    // The slopes of the sag are c x / D and c y / D, so the vector before scaling is (-dz/dx,
    // -dz/dy, 1). D must stay above zero, which excludes the rim where the conic turns vertical.
    const double c = 1.0 / R, r2 = x * x + y * y, D = std::sqrt(1.0 - (1.0 + k) * c * c * r2);
    return unit({-c * x / D, -c * y / D, 1.0});
}

// What one raysurf call hands back: its status, the intersection point and the direction of the
// ray after the surface.
struct RaySurfHit {
    int imiss = -1;
    Vec3 x{}, q{};
};

// Each call builds its own RayTrace, so no counts carry over from one ray to the next, and they
// are gone on return. Tests that look at the trace state afterwards, or attach fitted tables to
// it, call raysurf directly. The direction is taken by value, so the caller's case table stays
// intact whatever raysurf does with its argument. The load case passed is 0.
RaySurfHit raysurfhit(LosRun& run, int k, double nb, const Vec3& x, Vec3 q, double na, int R, int idef = kTraceNominal)
{
    RayTrace rt = makeraytrace(run.ctx);
    RaySurfHit h;
    h.imiss = raysurf(run.ctx, rt, k, 0, nb, x, q, na, idef, R, h.x, h.q);
    return h;
}

TEST(RaySurf, FlatSurfacesObeyReflectionAndSnell)
{
    // Sine and cosine of 30 degrees, so that (s30, 0, c30) is a unit vector without rounding
    // through an angle.
    const double s30 = 0.5, c30 = std::sqrt(3.0) / 2.0;
    const Vec3 oblique = unit({0.3, -0.2, 0.9});
    struct Case {
        const char* what;
        Vec3 q;
        double nb, na;
        int R;
        Vec3 expected;
    };
    // Refraction scales the part of q along the surface by nb / na, and the z part follows from
    // unit length. From 1 to 1.5 at 30 degrees this gives 0.5 / 1.5 = 0.3333 and sqrt(1 - 0.1111)
    // = 0.9428; the way back gives 0.75 and 0.6614.
    const Case cases[] = {
        {"mirror", oblique, 1.0, 1.0, kReflect, {oblique[0], oblique[1], -oblique[2]}},
        {"mirror, ray along -z", unit({0.1, 0.0, -1.0}), 1.3, 1.3, kReflect, unit({0.1, 0.0, 1.0})},
        {"1 to 1.5 at 30 degrees", {s30, 0.0, c30}, 1.0, 1.5, kRefract, {s30 / 1.5, 0.0, std::sqrt(1.0 - s30 * s30 / 2.25)}},
        {"1.5 to 1 at 30 degrees", {0.0, s30, c30}, 1.5, 1.0, kRefract, {0.0, 1.5 * s30, std::sqrt(1.0 - 2.25 * s30 * s30)}},
        {"same index", oblique, 1.5, 1.5, kRefract, oblique},
        {"intersection only", oblique, 1.0, 1.0, kIntersectOnly, oblique},
    };
    for (const Case& c : cases) {
        // A new context for each case makes the surface land in slot 1 again, with no settings
        // left from the case before.
        LosRun run;
        int k = run.addsurf(10, 0, polytype::FLAT, 0.0, 0.0, 0, c.na);
        const Vec3 start = {1.0, 2.0, -4.0};
        RaySurfHit h = raysurfhit(run, k, c.nb, start, c.q, c.na, c.R);
        EXPECT_EQ(h.imiss, kHit) << c.what;
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(h.q[i], c.expected[i], 1e-14) << c.what << " " << i;
        // The vertex-plane point of the ray, exactly.
        const double t = -start[2] / c.q[2];
        // t may be negative. The ray along -z starts at z = -4 and meets the plane behind its
        // start, at x = 1 - 4 * 0.1 = 0.6, so an intersection must not be refused for lying
        // backwards along the ray.
        EXPECT_NEAR(h.x[0], start[0] + t * c.q[0], 1e-14) << c.what;
        EXPECT_NEAR(h.x[1], start[1] + t * c.q[1], 1e-14) << c.what;
        EXPECT_EQ(h.x[2], 0.0) << c.what;
    }
}

TEST(RaySurf, CurvedSurfacesAreMetOnTheSurface)
{
    struct Case {
        const char* what;
        int type;
        double R, k;
        Vec3 start, q;
        bool axial;
    };
    // The radii take both signs and the conic constants cover sphere, ellipsoid, paraboloid and
    // hyperboloid. Two rays run along -z, which checks that the result does not depend on travel
    // in the +z direction.
    const Case cases[] = {
        {"sphere, axial ray", polytype::CONIC, 50.0, 0.0, {0.0, 0.0, -10.0}, {0.0, 0.0, 1.0}, true},
        {"paraboloid, axial ray", polytype::CONIC, -80.0, -1.0, {0.0, 0.0, 5.0}, {0.0, 0.0, -1.0}, true},
        {"sphere, off-axis ray", polytype::CONIC, 50.0, 0.0, {3.0, 2.0, -10.0}, unit({0.05, -0.02, 1.0}), false},
        {"concave ellipsoid, off-axis ray", polytype::CONIC, -40.0, -0.5, {-4.0, 1.0, -3.0}, unit({0.1, 0.08, 1.0}), false},
        {"hyperboloid, ray along -z", polytype::CONIC, 60.0, -2.0, {2.0, -5.0, 8.0}, unit({-0.03, 0.02, -1.0}), false},
    };
    for (const Case& c : cases) {
        LosRun run;
        int k = run.addsurf(20, 0, c.type, c.R, c.k, 1, 1.5);
        RaySurfHit h = raysurfhit(run, k, 1.0, c.start, c.q, 1.5, kRefract);
        EXPECT_EQ(h.imiss, kHit) << c.what;
        if (c.axial) {
            // At the vertex in the first pass, and straight on through it.
            EXPECT_EQ(h.x[0], 0.0) << c.what;
            EXPECT_EQ(h.x[1], 0.0) << c.what;
            EXPECT_EQ(h.x[2], 0.0) << c.what;
            for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(h.q[i], c.q[i], 1e-15) << c.what;
            continue;
        }
        // On the surface to the tolerance, and on the ray.
        EXPECT_NEAR(h.x[2], raysurftest_conicsag(c.R, c.k, h.x[0], h.x[1]), 1e-8) << c.what;
        // c.q has unit length, so the length of the cross product is the distance of the hit from
        // the line of the ray. This bound is tighter than the one on the sag, because the point
        // has to stay on the ray even where the iteration stops a little off the surface.
        const Vec3 along = {h.x[0] - c.start[0], h.x[1] - c.start[1], h.x[2] - c.start[2]};
        const Vec3 off = cross(along, c.q);
        EXPECT_NEAR(std::sqrt(dot(off, off)), 0.0, 1e-10) << c.what;
        // Snell's law in vector form: n1 (q x n) = n2 (q' x n), and q' in the plane of q and n.
        const Vec3 n = raysurftest_conicnormal(c.R, c.k, h.x[0], h.x[1]);
        // The normal points to +z whichever way the ray runs. Turning it round would change the
        // sign of both a and b, so the comparison also holds for the ray along -z.
        const Vec3 a = cross(c.q, n), b = cross(h.q, n);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(a[i], 1.5 * b[i], 1e-9) << c.what << " " << i;
        // The cross products say nothing about the component of q' along n; unit length fixes its
        // size.
        EXPECT_NEAR(dot(h.q, h.q), 1.0, 1e-15) << c.what;
    }
}

TEST(RaySurf, LinearGratingsFollowTheGratingEquation)
{
    const double lambda = 5e-4, spacing = 0.01;
    struct Case {
        const char* what;
        Vec3 rulingnormal;
        int order, R;
        double na;
        Vec3 q;
        Vec3 expected;
    };
    // An order adds order * lambda / spacing to the index times the direction component across the
    // rulings. With lambda / spacing = 0.05, order 2 into glass gives 0.1 / 1.5 = 0.0667, order 1
    // in reflection 0.05, and order 1 at 0.1 rad gives 0.0998 + 0.05 = 0.1498.
    const double t2 = 2 * lambda / spacing / 1.5;  // transmitted order 2 into n = 1.5
    const double r1 = lambda / spacing;            // reflected order 1
    const double s10 = std::sin(0.1);
    const double t1 = s10 + lambda / spacing;      // order 1 at 0.1 rad incidence, same index
    // The ruling normal (3, 0, 0) must act like a unit vector, since only its direction counts.
    // With (0, -1, 0) and order -1 the two signs cancel and the ray turns towards +y. A normal
    // along z has no part in the surface, so the order then has no effect and the ray goes
    // straight on.
    const Case cases[] = {
        {"transmission, normal incidence", {1, 0, 0}, 2, kRefract, 1.5, {0, 0, 1}, {t2, 0, std::sqrt(1 - t2 * t2)}},
        {"reflection, normal incidence", {3, 0, 0}, 1, kReflect, 1.0, {0, 0, 1}, {r1, 0, -std::sqrt(1 - r1 * r1)}},
        {"rulings across y", {0, -1, 0}, -1, kRefract, 1.0, {0, 0, 1}, {0, r1, std::sqrt(1 - r1 * r1)}},
        {"oblique incidence", {1, 0, 0}, 1, kRefract, 1.0, {s10, 0, std::cos(0.1)}, {t1, 0, std::sqrt(1 - t1 * t1)}},
        {"ruling planes parallel to the surface", {0, 0, 1}, 1, kRefract, 1.5, {0, 0, 1}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        LosRun run;
        run.ctx.solreals.wavelength = lambda;
        // Material -1 makes addsurf store the mirror's index of -1. The grating columns are not
        // among its arguments and are filled in for slot 1 below.
        int k = run.addsurf(30, 0, polytype::FLAT, 0.0, 0.0, c.R == kReflect ? -1 : 1, c.na);
        SurfTab& st = run.ctx.surftab;
        st.diforder[1] = c.order;
        st.grspacing[1] = spacing;
        st.grnormal[1] = {c.rulingnormal[0], c.rulingnormal[1], c.rulingnormal[2]};
        RaySurfHit h = raysurfhit(run, k, 1.0, {0, 0, -1}, c.q, c.na, c.R);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(h.q[i], c.expected[i], 1e-14) << c.what << " " << i;
    }
}

TEST(RaySurf, PhaseSurfaceDiffractsByThePhaseGradient)
{
    // Phase polynomial 3 x (XY family, normalisation 1) in waves: a grating of period
    // lambda / 3 per unit of phase gradient.
    LosRun run;
    const double lambda = 1e-3;
    run.ctx.solreals.wavelength = lambda;
    // The start point (0.5, 0.5) does not affect the result, because the gradient of a phase
    // linear in x is the same over the whole surface.
    int k = run.addsurf(40, 0, polytype::FLAT, 0.0, 0.0, 0, 1.0);
    SurfTab& st = run.ctx.surftab;
    st.diforder[1] = 1;
    st.phasetype[1] = polytype::XY;
    st.phasenorm[1] = 1.0;
    // Replaces the factor 1.0 that addsurf sets.
    st.gratfactor[1] = 1.0 / lambda;  // phase given in waves
    st.difwave[1] = lambda;
    run.ctx.cardcounts.sphapol = 1;
    // The row is tied to the surface by its id 40, not by its slot 1. The powers 1 and 0 select
    // the x term.
    run.ctx.phasepoly.sid[1] = 40, run.ctx.phasepoly.n[1] = 1, run.ctx.phasepoly.m[1] = 0, run.ctx.phasepoly.coef[1] = 3.0;
    RaySurfHit h = raysurfhit(run, k, 1.0, {0.5, 0.5, -1}, {0, 0, 1}, 1.0, kRefract);
    // The result is 0.003 in x, with z = sqrt(1 - 9e-6) from unit length.
    const double sx = 3.0 * lambda;  // m lambda / d with d = lambda / (3 lambda)
    EXPECT_NEAR(h.q[0], sx, 1e-15);
    EXPECT_NEAR(h.q[1], 0.0, 1e-15);
    EXPECT_NEAR(h.q[2], std::sqrt(1 - sx * sx), 1e-15);
}

TEST(RaySurf, ImpossibleRaysStopTheRun)
{
    struct Case {
        const char* what;
        int order;
        double nb, na;
        Vec3 q;
        const char* message;
    };
    // The first two rows ask for a sine above 1: 1.5 sin(1.0) = 1.262 for the refraction, and 3 *
    // 0.4 / 1.0 = 1.2 for the grating. The third ray has no z component and so never reaches the
    // plane z = 0. Order 0 takes the grating out of play, although its spacing and normal are set
    // for each row.
    const Case cases[] = {
        {"total internal reflection", 0, 1.5, 1.0, {std::sin(1.0), 0, std::cos(1.0)}, "***Marvex raytrace detects internal reflection"},
        {"grating order that cannot exist", 3, 1.0, 1.0, {0, 0, 1}, "***Marvex raytrace detects internal reflection"},
        {"ray parallel to the vertex plane", 0, 1.0, 1.5, {1, 0, 0}, "***Geometry error in Ray Trace operation"},
    };
    for (const Case& c : cases) {
        LosRun run;
        run.ctx.solreals.wavelength = 0.4;
        int k = run.addsurf(51, 0, polytype::FLAT, 0.0, 0.0, 1, c.na);
        run.ctx.surftab.diforder[1] = c.order;
        run.ctx.surftab.grspacing[1] = 1.0;
        run.ctx.surftab.grnormal[1] = {1, 0, 0};
        // stopcode gives -1 when the call returns normally, so a ray that is wrongly let through
        // fails here.
        EXPECT_EQ(run.stopcode([&] { raysurfhit(run, k, c.nb, {0, 0, -1}, c.q, c.na, kRefract); }), 1) << c.what;
        EXPECT_NE(run.screen.find(c.message), std::string::npos) << c.what;
        EXPECT_NE(run.report().find(c.message), std::string::npos) << c.what;
    }
    // One more internal reflection, 1.5 * 0.9 = 1.35, to check that the message names the surface
    // by its id and the load case, which is 0 in raysurfhit. The z part sqrt(0.19) makes the
    // direction a unit vector.
    LosRun run;
    run.addsurf(52, 0, polytype::FLAT, 0.0, 0.0, 0, 1.0);
    EXPECT_EQ(run.stopcode([&] { raysurfhit(run, 1, 1.5, {0, 0, -1}, {0.9, 0, std::sqrt(0.19)}, 1.0, kRefract); }), 1);
    EXPECT_NE(run.report().find("     for SID=      52\n     for LID=       0\n     Can NOT continue"),
              std::string::npos)
        << run.report();
}

TEST(RaySurf, PointOutsideTheSurfaceDomainStops)
{
    LosRun run;
    int k = run.addsurf(60, 0, polytype::CONIC, 10.0, 0.0, 0, 1.0);
    // Element 1 of the list belongs to slot 1; it comes back as Rmax in the message.
    RayTrace rt = makeraytrace(run.ctx, {0.0, 12.5});
    Vec3 q = {0, 0, 1}, xo{}, qo{};
    // At x = 20 the sphere of radius 10 has no sag: the term under the root would be 1 - 400 / 100
    // = -3.
    EXPECT_EQ(run.stopcode([&] { raysurf(run.ctx, rt, k, 0, 1.0, {20.0, 0.0, -1.0}, q, 1.0, kTraceNominal, kRefract, xo, qo); }), 1);
    const std::string rep = run.report();
    EXPECT_NE(rep.find("  ***Geometry error in Ray Trace operation\n  For surface # =    1  SID=      60  Rmax=  1.25000E+01\n"
                       "  Ray hits at x =  2.00000E+01 y =  0.00000E+00\n  This point is probably outside the surface"),
              std::string::npos)
        << rep;
}

// The surface z = x^3 + 2 met by the ray through the vertex along (1, 0, 2): the Newton
// passes cycle between x = 0 and x = 1 and never settle.
void raysurftest_cycling(LosRun& run, int slot)
{
    // On the ray z = 2x, so the passes look for a zero of f = x^3 - 2x + 2. At x = 0, f = 2 with
    // slope -2 leads to x = 1; there f = 1 with slope 1 leads back to 0. Changing either
    // coefficient or the ray breaks this cycle.
    SurfTab& st = run.ctx.surftab;
    auto s = static_cast<std::size_t>(slot);
    st.geomtype[s] = polytype::XY;
    st.geomprm[s][5] = 1.0;
    st.polycoef[s][static_cast<std::size_t>(polypos(polytype::XY, 3, 0))] = 1.0;
    st.polycoef[s][static_cast<std::size_t>(polypos(polytype::XY, 0, 0))] = 2.0;
    // The count is the position of the x^3 term, so that a sum over the terms reaches it.
    st.npolycoef[s] = polypos(polytype::XY, 3, 0);
}

TEST(RaySurf, IntersectionWithoutConvergenceReturnsTheVertexPlanePoint)
{
    LosRun run;
    int k = run.addsurf(70, 0, polytype::XY, 0.0, 0.0, 1, 1.5);
    raysurftest_cycling(run, k);
    // The trace state is kept here, since its count of non-converged rays is checked after the
    // call.
    RayTrace rt = makeraytrace(run.ctx);
    // Deliberately not a unit vector: the direction that comes back has to be normalised.
    Vec3 q = {1.0, 0.0, 2.0}, xo{}, qo{};
    const int imiss = raysurf(run.ctx, rt, k, 0, 1.0, {0.0, 0.0, 0.0}, q, 1.5, kTraceNominal, kRefract, xo, qo);
    EXPECT_EQ(imiss, kNotConverged);
    EXPECT_EQ(rt.nonconverged[1], 1);
    // The start already lies on the vertex plane at the origin, so the point returned is the start
    // itself.
    EXPECT_EQ(xo, (Vec3{0.0, 0.0, 0.0}));
    // The direction is the incoming one, not bent, although the call asks for refraction into
    // index 1.5.
    const Vec3 qn = unit({1.0, 0.0, 2.0});
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(qo[i], qn[i], 1e-15);
}

TEST(RaySurf, OutsideTheApertureTheRayIsStillBent)
{
    struct Case {
        double x;
        int kind;  // 1 aperture, 2 obstruction
        int expected;
    };
    // The same two points swap their outcome between the kinds: x = 0.5 passes an aperture and is
    // blocked by an obstruction, x = 2 the other way round.
    const Case cases[] = {{0.5, 1, kHit}, {2.0, 1, kOutsideAllApertures}, {0.5, 2, kInsideObstruction}, {2.0, 2, kHit}};
    for (const Case& c : cases) {
        LosRun run;
        int k = run.addsurf(80, 0, polytype::CONIC, 30.0, 0.0, 1, 1.5);
        // Both tables have the same type, so one set of assignments serves both kinds. A shape
        // needs the total count, the count of its surface and the slot in its row to agree.
        ShapeTab& t = c.kind == 1 ? run.ctx.apertab : run.ctx.obsttab;
        (c.kind == 1 ? run.ctx.cardcounts.naper : run.ctx.cardcounts.nobst) = 1;
        (c.kind == 1 ? run.ctx.surftab.naper[1] : run.ctx.surftab.nobst[1]) = 1;
        t.slot[1] = 1, t.shape[1] = kAperElli, t.d1[1] = 1.0, t.d2[1] = 1.0;
        RaySurfHit h = raysurfhit(run, k, 1.0, {c.x, 0.0, -1.0}, {0, 0, 1}, 1.5, kRefract);
        EXPECT_EQ(h.imiss, c.expected) << c.x << " " << c.kind;
        // At x = 0.5 the incidence angle is about 0.5 / 30 = 0.0167, and a third of it, 0.0056, is
        // the turn towards the axis. The aperture status must not skip this bending.
        EXPECT_LT(h.q[0], -1e-3) << "bent towards the axis";
    }
}

TEST(RaySurf, DeformedSurfaceModesAddTheFittedPolynomial)
{
    // A flat conic slot whose fitted deformation is a tilt: z = a x (in waves times the
    // wavelength). A mirror then reflects about the tilted normal.
    LosRun run;
    run.ctx.solreals.wavelength = 0.5;
    // Radius 0 stands for a flat base, so the sag comes from the fit alone.
    int k = run.addsurf(90, 0, polytype::CONIC, 0.0, 0.0, -1, 1.0);
    FittedPolyTables fits;
    // The list is indexed by surface slot, so slot 1 needs two elements and element 0 stays
    // unused.
    fits.slots.resize(2);
    FittedSurfPoly& p = fits.slots[1];
    p.ptype = polytype::XY;
    p.terms = {TermRow{1, 1, 0, 1, 1, 0}, TermRow{2, 0, 1, 1, 1, 0}};
    p.ncases = 2;
    p.norm1 = 1.0;
    const double a = 0.02;
    // The values run by load case, then by term, then cosine before sine, so case 2 starts at the
    // fifth. Its x coefficient 0.04 times the wavelength 0.5 gives the slope 0.02. A sine value
    // read by mistake would bring in a 7 and show at once.
    p.coef = {0.0, 0.0, 0.0, 0.0, a / 0.5, 7.0, 0.0, 7.0};  // case 2: a/W on x; the sine values are switched off
    RayTrace rt = makeraytrace(run.ctx);
    rt.fitted = &fits;
    Vec3 q = {0, 0, 1}, xo{}, qo{};
    const int imiss = raysurf(run.ctx, rt, k, 2, 1.0, {1.0, 0.0, -1.0}, q, 1.0, kTraceDeformed, kReflect, xo, qo);
    EXPECT_EQ(imiss, kHit);
    EXPECT_NEAR(xo[2], a * 1.0, 1e-9);
    const Vec3 n = unit({-a, 0.0, 1.0});
    // This is q - 2 (q . n) n for q = (0, 0, 1), where q . n is n[2]. The slope 0.02 sends the ray
    // to about (0.04, 0, -0.9992), turned by twice the tilt.
    const Vec3 expected = {-2 * n[2] * n[0], 0.0, 1 - 2 * n[2] * n[2]};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(qo[i], expected[i], 1e-12) << i;

    // The nominal mode does not see the deformation.
    q = {0, 0, 1};
    raysurf(run.ctx, rt, k, 2, 1.0, {1.0, 0.0, -1.0}, q, 1.0, kTraceNominal, kReflect, xo, qo);
    EXPECT_EQ(qo, (Vec3{0.0, 0.0, -1.0}));

    // A load case the fit does not hold stops the run.
    q = {0, 0, 1};
    // The fit holds two cases and the call asks for the third.
    EXPECT_EQ(run.stopcode([&] { raysurf(run.ctx, rt, k, 3, 1.0, {1.0, 0.0, -1.0}, q, 1.0, kTraceDeformed, kReflect, xo, qo); }), 1);
    EXPECT_NE(run.screen.find("no fitted coefficients"), std::string::npos);
}

TEST(PSurf, SumsTheTermsTimesTheWavelength)
{
    LosRun run;
    run.ctx.solreals.wavelength = 0.0;  // blank: 1.0
    run.addsurf(91, 0, polytype::FLAT, 0.0, 0.0, 0, 1.0);
    run.addsurf(92, 0, polytype::FLAT, 0.0, 0.0, 0, 1.0);
    FittedPolyTables fits;
    fits.slots.resize(2);  // slot 2 lies past the end: no polynomial
    FittedSurfPoly& p = fits.slots[1];
    p.ptype = polytype::XY;
    p.terms = {TermRow{1, 2, 0, 1, 1, 0}, TermRow{2, 1, 1, 1, 0, 0}};  // x^2, and x y switched off
    p.ncases = 1;
    p.norm1 = 2.0;
    // The 9 belongs to the x y term, whose cosine switch is 0. Were it used, zy would be 9 * 3 / 4
    // = 6.75 instead of zero.
    p.coef = {4.0, 0.0, 9.0, 0.0};
    ShapeDerivs d;
    // The load case comes before the slot in the argument list. At x = 3 with normalisation 2, z
    // is 4 * 1.5^2 = 9 and zx is 4 * 2 * 1.5 / 2 = 6, the last division coming from the derivative
    // of x / 2.
    EXPECT_EQ(psurf(run.ctx, fits, 1, 1, 3.0, 1.0, d), 0);
    EXPECT_NEAR(d.z, 4.0 * 9.0 / 4.0, 1e-14);  // 4 (x/2)^2
    EXPECT_NEAR(d.zx, 4.0 * 2.0 * 3.0 / 4.0, 1e-14);
    EXPECT_NEAR(d.zy, 0.0, 1e-14);
    run.ctx.solreals.wavelength = 0.25;
    psurf(run.ctx, fits, 1, 1, 3.0, 1.0, d);
    EXPECT_NEAR(d.z, 0.25 * 9.0, 1e-14);
    // d still holds 2.25 from the call before, so a slot without a polynomial has to clear the
    // result and not just return.
    psurf(run.ctx, fits, 1, 2, 3.0, 1.0, d);
    EXPECT_EQ(d.z, 0.0);
    // Load case 0 is not in the fit, whose cases count from 1.
    EXPECT_EQ(run.stopcode([&] { psurf(run.ctx, fits, 0, 1, 3.0, 1.0, d); }), 1);
}

}  // namespace
}  // namespace marvex
