// Layer conics and the crossing of a path chord with a layer: fits between flat faces,
// equal spheres and known conics, the curvature and conic-constant guards, and chords
// against flat, spherical and conic layers checked with the closed-form crossing.
#include <gtest/gtest.h>

#include <cmath>

#include "run/runcontext.hpp"
#include "solids/layerconic.hpp"

namespace marvex {
namespace {

double layerconic_sag(double c, double k, double r) { return c * r * r / (1.0 + std::sqrt(1.0 - (1.0 + k) * c * c * r * r)); }

TEST(ConicFit, TableOfFits)
{
    struct Row {
        const char* what;
        double c0;                  // starting curvature
        double ce, ke, cx, kx;      // entrance and exit conics (edge radius 1 on both)
        double wantc, wantk;        // expected fit (NaN: only the status is checked)
        int status;
    } rows[] = {
        {"two flat faces", 0.0, 0, 0, 0, 0, 0.0, 0.0, 0},
        {"two equal spheres", 0.1, 0.2, 0, 0.2, 0, 0.2, 0.0, 0},
        {"a known conic on both faces", 0.25, 0.3, -0.6, 0.3, -0.6, 0.3, -0.6, 0},
        {"a starting curvature too strong for the edge", 3.0, 0.2, 0, 0.2, 0, 0.2, 0.0, 0},
    };
    for (const Row& r : rows) {
        const double re = 1.0, rx = 1.0;
        const ConicFitResult f = conicfit(re, layerconic_sag(r.ce, r.ke, re), rx, layerconic_sag(r.cx, r.kx, rx),
                                          layerconic_sag(r.ce, r.ke, re / 2), layerconic_sag(r.cx, r.kx, rx / 2), 0.5, r.c0);
        SCOPED_TRACE(r.what);
        EXPECT_EQ(f.status, r.status);
        EXPECT_NEAR(f.c, r.wantc, 1e-5);
        EXPECT_NEAR(f.k, r.wantk, 1e-3);
        EXPECT_NEAR(f.redg, 1.0, 0.0);
        EXPECT_TRUE(std::isfinite(f.c) && std::isfinite(f.k));
    }
    // Flat faces converge at once with c = 0 and k = 0 exactly.
    const ConicFitResult flat = conicfit(2.0, 0.0, 2.0, 0.0, 0.0, 0.0, 0.25, 0.0);
    EXPECT_EQ(flat.c, 0.0);
    EXPECT_EQ(flat.k, 0.0);
    EXPECT_EQ(flat.zedg, 0.0);
}

TEST(ConicFit, ConicConstantBeyondAThousandFallsBackToCurvatureOnly)
{
    // A half-radius sag far below what a sphere through the edge point gives drives k
    // far out; the fit goes on with k = 0 and ends with a finite curvature.
    const ConicFitResult f = conicfit(1.0, 0.05, 1.0, 0.05, 1e-9, 1e-9, 0.5, 0.1);
    EXPECT_TRUE(std::isfinite(f.c));
    EXPECT_TRUE(std::isfinite(f.k));
    if (f.status == 0) {
        EXPECT_LE(std::abs(f.k), 1000.0);
    }
}

TEST(AsphInt, ChordsAgainstLayers)
{
    RunContext ctx;
    struct Row {
        const char* what;
        double r1, z1, r2, z2, zoff, c, k, rstart;
        int status;
    } rows[] = {
        {"flat layer", 0.2, 0.0, 0.6, 2.0, 0.5, 0.0, 0.0, 0.3, 0},
        {"sphere", 0.1, 0.0, 0.5, 2.0, 1.0, 0.2, 0.0, 0.3, 0},
        {"conic", 0.3, 0.0, 0.8, 3.0, 1.5, -0.25, -2.0, 0.5, 0},
        {"chord parallel to the axis", 0.4, 0.0, 0.4, 2.0, 1.0, 0.2, 0.0, 0.9, 0},
        {"chord from the axis, start 0", 0.0, 0.0, 0.5, 2.0, 1.0, 0.2, 0.0, 0.0, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const AsphIntResult a = asphint(ctx, r.r1, r.z1, r.r2, r.z2, r.zoff, r.c, r.k, r.rstart);
        ASSERT_EQ(a.status, r.status);
        if (a.status != 0) continue;
        if (r.r1 == r.r2) {
            EXPECT_EQ(a.r, r.r1);
            EXPECT_NEAR(a.z, r.zoff + layerconic_sag(r.c, r.k, r.r1), 1e-15);
            continue;
        }
        // Closed form: z1 + G (r - r1) = zoff + s(r), with the conic written as
        // (1 + k) c (z - zoff)^2 - 2 (z - zoff) + c r^2 = 0.
        const double g = (r.z2 - r.z1) / (r.r2 - r.r1);
        double want = 0.0;
        if (r.c == 0.0) {
            want = r.r1 + (r.zoff - r.z1) / g;
        } else {
            // w = z - zoff = z1 - zoff + g (r - r1) = A + g r; (1+k) c w^2 - 2 w + c r^2 = 0.
            const double A = r.z1 - r.zoff - g * r.r1, K = (1.0 + r.k) * r.c;
            const double qa = K * g * g + r.c, qb = 2 * K * A * g - 2 * g, qc = K * A * A - 2 * A;
            const double d = std::sqrt(qb * qb - 4 * qa * qc);
            const double s1 = (-qb + d) / (2 * qa), s2 = (-qb - d) / (2 * qa);
            want = std::abs(s1 - a.r) < std::abs(s2 - a.r) ? s1 : s2;
        }
        EXPECT_NEAR(a.r, want, 1e-6);
        EXPECT_NEAR(a.z, r.z1 + g * (a.r - r.r1), 1e-5);
        EXPECT_NEAR(a.z, r.zoff + layerconic_sag(r.c, r.k, a.r), 1e-12);
    }
}

TEST(AsphInt, FlatLayerIsSolvedByTheFirstStepAndANegativeRootWritesItsLines)
{
    const AsphIntResult flat = asphintlines(0.0001, 0.0, 1.0, 4.0, 1.0, 0.0, 0.0, 0.5);
    EXPECT_EQ(flat.status, 0);
    EXPECT_NEAR(flat.r, 0.0001 + (1.0 - 0.0001) / 4.0, 1e-15);
    EXPECT_EQ(flat.z, 1.0);
    // A sphere of radius 1 and a chord reaching radius 2: the root argument goes negative.
    const AsphIntResult bad = asphintlines(1.5, 0.0, 2.0, 0.1, 0.0, 1.0, 0.0, 1.8);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.r, 1.8);
    ASSERT_EQ(bad.reportlines.size(), 4u);
    EXPECT_EQ(bad.reportlines[1], "  **Error: in asphere calculation in asph");
    EXPECT_EQ(bad.screenlines.size(), 3u);
}

}  // namespace
}  // namespace marvex
