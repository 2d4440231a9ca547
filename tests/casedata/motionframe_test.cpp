// The kept frame of the motion readers gives exactly transvec's values: rotated
// rectangular systems (and the basic one) as source and target, motions with signed zeros,
// a change of the pair in mid-read, and cylindrical and spherical sources, which go to
// transvec itself.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "casedata/motionframe.hpp"
#include "records/cordtab.hpp"
#include "run/runcontext.hpp"
#include "run/transforms.hpp"
#include "../support/cordentry.hpp"
#include "../support/stopcapture.hpp"

namespace marvex {

namespace {

// Compares motioninvcid, which works through a MotionFrame kept by the caller, with transvec on
// the same input. The fixture fills the context's coordinate table before each test; the sweep
// then takes one frame through 36 pairs of systems, three times over, and compares the results bit
// by bit. The last test checks the stop for an id the table does not hold.
constexpr double kMotionframeDeg = 0.017453292519943295;

// The nine values run column by column, so the first three are the x axis: rot(90, 0) gives x =
// (0, 1, 0) up to rounding.
Mat3 rot(double az, double el)
{
    const double ca = std::cos(az * kMotionframeDeg), sa = std::sin(az * kMotionframeDeg), ce = std::cos(el * kMotionframeDeg), se = std::sin(el * kMotionframeDeg);
    // Rz(az) times Rx(el), columns in basic coordinates.
    return {ca, sa, 0, -sa * ce, ca * ce, se, sa * se, -ca * se, ce};
}

class MotionFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        add(10, CordKind::Rect, rot(30, 40), {1, 2, 3});
        add(11, CordKind::Rect, rot(-115, 7), {0, -4, 2});
        add(12, CordKind::Rect, Mat3{-0.0, 1, 0, -1, 0.0, -0.0, 0, 0, 1}, {0, 0, 0});  // signed zeros in the axes
        add(20, CordKind::Cyl, rot(15, -50), {-2, 0.5, 4});
        add(30, CordKind::Sph, rot(70, 20), {0.3, -1, 2});
    }
    void add(int id, CordKind type, const Mat3& m, const Vec3& o) { marvex::testing::addcord(ctx.cordtab, id, type, m, o); }
    RunContext ctx;
};

// EXPECT_EQ on doubles would take 0.0 and -0.0 as equal; their bit patterns tell them apart.
void expectsamebits(const Vec6& a, const Vec6& b)
{
    for (std::size_t c = 0; c < 6; ++c)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a[c]), std::bit_cast<std::uint64_t>(b[c]))
            << "component " << c << ": " << a[c] << " against " << b[c];
}

TEST_F(MotionFrameTest, EveryPairGivesTransvecsBits)
{
    std::mt19937_64 rng(34);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const int systems[] = {0, 10, 11, 12, 20, 30};
    // Declared outside the loops so that it serves 20 motions of one pair and then meets another
    // pair while still holding the old one.
    MotionFrame frame;
    for (int round = 0; round < 3; ++round)
        for (int cd : systems)
            for (int vcid : systems)
                for (int k = 0; k < 20; ++k) {
                    const Vec3 xyz{10 * u(rng), 10 * u(rng), 10 * u(rng)};
                    Vec6 v{};
                    for (double& x : v) x = u(rng) * std::pow(10.0, 6 * u(rng));
                    if (k % 5 == 0) v = {0.0, -0.0, 1e-300, -0.0, 0.0, -1.5};
                    // At k = 0 both special motions apply and this later one wins, so the mixed
                    // zeros above are seen at k = 5, 10 and 15.
                    if (k % 7 == 0) v = {-0.0, -0.0, -0.0, -0.0, -0.0, -0.0};
                    Vec6 want{}, loc{}, got{};
                    transvec(ctx, vcid, vcid, xyz, cd, v, want, loc);
                    motioninvcid(ctx, frame, vcid, xyz, cd, v, got);
                    SCOPED_TRACE(::testing::Message() << "cd " << cd << " vcid " << vcid << " k " << k);
                    expectsamebits(got, want);
                }
}

TEST_F(MotionFrameTest, MissingSystemStopsAsTransvecDoes)
{
    // System 10 is in the table and 99 is not, so the stop has to come from the source system.
    MotionFrame frame;
    Vec6 out{};
    const std::string screen = marvex::testing::screenofstop(
        ctx, [&] { motioninvcid(ctx, frame, 10, Vec3{1, 2, 3}, 99, Vec6{1, 0, 0, 0, 0, 0}, out); });
    EXPECT_NE(screen.find("COORDINATE SYSTEM NOT FOUND, CID="), std::string::npos) << screen;
    EXPECT_NE(screen.find("99"), std::string::npos) << screen;
}

}  // namespace

}  // namespace marvex
