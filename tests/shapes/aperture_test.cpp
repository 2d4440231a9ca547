// Aperture and obstruction tests: the shapes, the AND/OR combination and obstructions.
#include <gtest/gtest.h>

#include <vector>

#include "shapes/aperture.hpp"

namespace marvex {
namespace {

// Drives inshape directly for single shapes, then inaper, which combines the entries of one
// surface into clear, outside the aperture or inside an obstruction. The points made here carry
// two frames 100 apart in x, so an entry read in the wrong frame gives a visibly different answer.
// Expected values sit just inside and just outside each limit, so a small change of a boundary
// rule shows up.
AperPoint aperture_at(double x, double y, double z = 0.0)
{
    AperPoint p;
    p.vcid = {x, y, z};
    p.fcid = {x + 100.0, y, z};  // the fit frame is elsewhere: entries must pick their frame
    return p;
}

// Entries come out in the Vcid frame; a test that needs the other frame changes the field
// afterwards. The initialiser is positional, so it depends on the field order of ApertureEntry.
ApertureEntry aperture_entry(int slot, AperLogic logic, int shape, double d1, double d2, double x0 = 0.0, double y0 = 0.0,
                    double rot = 0.0)
{
    return ApertureEntry{slot, logic, shape, d1, d2, x0, y0, rot, AperFrame::Vcid};
}

TEST(Aperture, Shapes)
{
    EXPECT_EQ(inshape(kAperture, kAperElli, 10, 10, 0.0, 0, 10, 0), 1);  // the sum is exactly 1
    EXPECT_EQ(inshape(kAperture, kAperElli, 10, 10, 0.0, 0, 10.1, 0), 0);
    // The margin is relative and widens an aperture: the half width 10 becomes 10 * 1.01 = 10.1,
    // so 10.1 is in and 10.2 is out.
    EXPECT_EQ(inshape(kAperture, kAperRect, 10, 5, 0.01, 10.1, 0, 0), 1);
    EXPECT_EQ(inshape(kAperture, kAperRect, 10, 5, 0.01, 10.2, 0, 0), 0);
    // For an obstruction the same margin shrinks the shape: 10 * 0.99 = 9.9 leaves 9.95 out, and 5
    // * 0.99 = 4.95 leaves y = 4.96 out below.
    EXPECT_EQ(inshape(kObstruction, kAperRect, 10, 5, 0.01, 9.95, 0, 0), 0);
    EXPECT_EQ(inshape(kObstruction, kAperRect, 10, 5, 0.01, 9.85, 4.9, 0), 1);
    EXPECT_EQ(inshape(kObstruction, kAperRect, 10, 5, 0.01, 9.85, 4.96, 0), 0);
    // hexagon with a vertex on +x
    EXPECT_EQ(inshape(kAperture, kAperHex, 10, 0, 0.0, 9.99, 0, 0), 1);
    // With vertices at radius 10 the flats lie at 10 * cos(30 deg) = 8.66, between 8.6 and 8.7.
    EXPECT_EQ(inshape(kAperture, kAperHex, 10, 0, 0.0, 0, 8.6, 0), 1);
    EXPECT_EQ(inshape(kAperture, kAperHex, 10, 0, 0.0, 0, 8.7, 0), 0);
    EXPECT_EQ(inshape(kAperture, kAperHex, 10, 30, 0.0, 9.99, 0, 0), 0);  // rotated: a flat on +x
    // The sector reaches 45 degrees to either side of +x: (5, 4) is at 38.7 degrees, (4, 5) at
    // 51.3.
    EXPECT_EQ(inshape(kAperture, kAperSect, 10, 45, 0.0, 5, 4, 0), 1);
    EXPECT_EQ(inshape(kAperture, kAperSect, 10, 45, 0.0, 4, 5, 0), 0);
    // The apex has no direction of its own and counts as inside.
    EXPECT_EQ(inshape(kAperture, kAperSect, 10, 45, 0.0, 0, 0, 0), 1);
    // Only z is limited here, so x = y = 50 does not matter.
    EXPECT_EQ(inshape(kAperture, kAperAxial, 10, 0, 0.0, 50, 50, 9), 1);
    EXPECT_EQ(inshape(kAperture, kAperAxial, 10, 0, 0.0, 0, 0, 11), 0);
    EXPECT_EQ(inshape(kAperture, kAperAxialSect, 10, 45, 0.0, 5, -4, 9), 1);
    EXPECT_EQ(inshape(kAperture, kAperAxialSect, 10, 45, 0.0, 4, -5, 9), 0);
    EXPECT_EQ(inshape(kAperture, kAperNone, 0, 0, 0.0, 1e9, 1e9, 0), 1);
    // An unknown shape code contains nothing, not even the centre.
    EXPECT_EQ(inshape(kAperture, 77, 10, 10, 0.0, 0, 0, 0), 0);
    EXPECT_EQ(inshape(kAperture, kAperElli, 0, 10, 0.0, 0, 0, 0), 0);  // no area, no NaN
}

TEST(Aperture, NoEntriesMeansClearEverywhere)
{
    std::vector<ApertureEntry> none;
    EXPECT_EQ(inaper(1, aperture_at(1e6, -1e6), 0.0, none, false, none, false), kInClear);
}

TEST(Aperture, AndOrCombination)
{
    std::vector<ApertureEntry> obst;
    std::vector<ApertureEntry> andtab{aperture_entry(1, AperLogic::First, kAperElli, 10, 10), aperture_entry(1, AperLogic::And, kAperRect, 5, 50)};
    std::vector<ApertureEntry> ortab{aperture_entry(1, AperLogic::First, kAperElli, 10, 10), aperture_entry(1, AperLogic::Or, kAperRect, 5, 50)};
    EXPECT_EQ(inaper(1, aperture_at(0, 9), 0.0, andtab, true, obst, false), kInClear);
    EXPECT_EQ(inaper(1, aperture_at(0, 20), 0.0, andtab, true, obst, false), kOutsideAperture);
    // (8, 0) is inside the circle of radius 10 but beyond the half width 5, and And needs both.
    EXPECT_EQ(inaper(1, aperture_at(8, 0), 0.0, andtab, true, obst, false), kOutsideAperture);
    EXPECT_EQ(inaper(1, aperture_at(0, 20), 0.0, ortab, true, obst, false), kInClear);
    EXPECT_EQ(inaper(1, aperture_at(8, 0), 0.0, ortab, true, obst, false), kInClear);
    EXPECT_EQ(inaper(1, aperture_at(8, 20), 0.0, ortab, true, obst, false), kOutsideAperture);
    // entries of other surfaces take no part; a second card replaces the first card's group
    std::vector<ApertureEntry> mixed{aperture_entry(2, AperLogic::First, kAperElli, 1, 1), aperture_entry(1, AperLogic::First, kAperElli, 1, 1),
                                     aperture_entry(1, AperLogic::First, kAperElli, 10, 10)};
    // x = 5 misses the circle of radius 1 and fits the one of radius 10, so only the group begun
    // by the last First entry counts.
    EXPECT_EQ(inaper(1, aperture_at(5, 0), 0.0, mixed, true, obst, false), kInClear);
}

TEST(Aperture, OffsetRotationAndFrame)
{
    std::vector<ApertureEntry> obst;
    // a 10 x 2 rectangle centred at (20, 0), turned by 90 degrees
    std::vector<ApertureEntry> tab{aperture_entry(1, AperLogic::First, kAperRect, 10, 2, 20, 0, 90)};
    // Relative to the centre the point is (0, 9). The turn puts the half width 10 along y, so 9
    // fits; (9, 0) in the next check meets the half width 2.
    EXPECT_EQ(inaper(1, aperture_at(20, 9), 0.0, tab, true, obst, false), kInClear);
    EXPECT_EQ(inaper(1, aperture_at(29, 0), 0.0, tab, true, obst, false), kOutsideAperture);
    tab[0].frame = AperFrame::Fcid;  // now given in the fit frame, where the point sits at x + 100
    // x = -80 becomes 20 in the fit frame, the centre of the rectangle; read in the other frame it
    // would be 100 away.
    EXPECT_EQ(inaper(1, aperture_at(-80, 9), 0.0, tab, true, obst, false), kInClear);
}

TEST(Aperture, Obstructions)
{
    std::vector<ApertureEntry> aper{aperture_entry(1, AperLogic::First, kAperElli, 10, 10)};
    std::vector<ApertureEntry> obst{aperture_entry(1, AperLogic::First, kAperElli, 3, 3)};
    EXPECT_EQ(inaper(1, aperture_at(0, 0), 0.0, aper, true, obst, true), kInObstruction);
    EXPECT_EQ(inaper(1, aperture_at(5, 0), 0.0, aper, true, obst, true), kInClear);
    EXPECT_EQ(inaper(1, aperture_at(12, 0), 0.0, aper, true, obst, true), kOutsideAperture);
    // outside the aperture and inside an obstruction
    std::vector<ApertureEntry> far{aperture_entry(1, AperLogic::First, kAperElli, 3, 3, 50, 0)};
    // An obstruction hit is reported ahead of the aperture miss.
    EXPECT_EQ(inaper(1, aperture_at(50, 0), 0.0, aper, true, far, true), kInObstruction);
    // NONE as obstruction covers everything
    std::vector<ApertureEntry> all{aperture_entry(1, AperLogic::First, kAperNone, 0, 0)};
    EXPECT_EQ(inaper(1, aperture_at(5, 0), 0.0, aper, false, all, true), kInObstruction);
    // two obstructions combined with OR: the clear area is outside either
    std::vector<ApertureEntry> two{aperture_entry(1, AperLogic::First, kAperElli, 3, 3), aperture_entry(1, AperLogic::Or, kAperElli, 3, 3, 6, 0)};
    // The point is inside the second disc but 6 from the centre of the first, and with Or being
    // outside one of them is enough.
    EXPECT_EQ(inaper(1, aperture_at(6, 0), 0.0, aper, true, two, true), kInClear);
    two[1].logic = AperLogic::And;
    // With And a clear point must be outside both discs, so the same point is now blocked.
    EXPECT_EQ(inaper(1, aperture_at(6, 0), 0.0, aper, true, two, true), kInObstruction);
    EXPECT_EQ(inaper(1, aperture_at(0, 7), 0.0, aper, true, two, true), kInClear);
}

}  // namespace
}  // namespace marvex
