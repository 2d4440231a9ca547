// Turning six-vectors between coordinate-system axes and nodal angles.
#include <gtest/gtest.h>

#include <cmath>

#include "eqngen/eqncsxf.hpp"
#include "run/runcontext.hpp"
#include "../support/cordentry.hpp"
#include "../support/stopcapture.hpp"

namespace marvex {
namespace {

// The first three and the last three values are turned by the same rotation, each as a vector of
// its own. The angles turn about z, x and y in that order of storage, but the y turn acts on the
// vector first, then x, then z: for 10, 20, 30 the z value of a unit x is -sin 30 * cos 20 =
// -0.469846.
TEST(EqnCsxf, AnglesAndTableAxes)
{
    RunContext ctx;
    resetcord(ctx.cordtab);
    const double c30 = std::sqrt(3.0) / 2.0;
    // Each row of three is one axis in basic components, here x and y turned by 30 degrees about
    // z. The origin is not zero, so it would show if it entered the result; directions must not
    // depend on it.
    testing::addcord(ctx.cordtab, 5, CordKind::Rect, {c30, 0.5, 0, -0.5, c30, 0, 0, 0, 1}, {7, 8, 9});
    struct Case {
        int target, source;
        CsxfAngles use;
        Vec3 angles;
        std::array<double, 6> in, out;
    } cases[] = {
        {0, 0, CsxfAngles::Source, {0, 0, 0}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {0, 0, CsxfAngles::Source, {90, 0, 0}, {1, 0, 0, 0, 1, 0}, {0, 1, 0, -1, 0, 0}},
        {0, 0, CsxfAngles::Source, {0, 90, 0}, {0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}},
        {0, 0, CsxfAngles::Source, {0, 0, 90}, {0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 0, 0}},
        {0, 0, CsxfAngles::Source, {10, 20, 30}, {1, 0, 0, 0, 0, 0}, {0.823173, 0.318796, -0.469846, 0, 0, 0}},
        {0, 0, CsxfAngles::Source, {10, 20, 30}, {1, 0, 0, 1, 0, 0}, {0.823173, 0.318796, -0.469846, 0.823173, 0.318796, -0.469846}},
        {5, 5, CsxfAngles::None, {40, 50, 60}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {0, 5, CsxfAngles::None, {0, 0, 0}, {1, 0, 0, 0, 1, 0}, {c30, 0.5, 0, -0.5, c30, 0}},
        {5, 0, CsxfAngles::Target, {30, 0, 0}, {c30, 0.5, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}},
        // the source id is not looked up when the angles give the source axes
        {0, 77, CsxfAngles::Source, {0, 0, 0}, {1, 2, 3, 0, 0, 0}, {1, 2, 3, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::array<double, 6> out{};
        eqncsxf(ctx, c.target, c.source, c.in, out, c.angles, c.use);
        // The expected values are given to six decimals, so half a unit of the last one is the
        // tolerance.
        for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(out[i], c.out[i], 5e-7) << c.angles[0] << " " << i;
    }
}

// The angles replace the source axes here, but the target still has to come from the table, and
// CID 44 was not added to it.
TEST(EqnCsxf, AMissingTargetStops)
{
    RunContext ctx;
    resetcord(ctx.cordtab);
    std::array<double, 6> out{};
    const std::string screen = testing::screenofstop(ctx, [&] {
        eqncsxf(ctx, 44, 0, {1, 0, 0, 0, 0, 0}, out, {0, 0, 0}, CsxfAngles::Source);
    });
    EXPECT_NE(screen.find("***COORDINATE SYSTEM NOT FOUND, CID=44"), std::string::npos) << screen;
}

}  // namespace
}  // namespace marvex
