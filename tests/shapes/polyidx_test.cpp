// Coefficient positions: the list orders of each family, round trips, terms without a
// place, and the length-unit factors.
#include <gtest/gtest.h>

#include "shapes/polyidx.hpp"
#include "shapes/unitscale.hpp"

namespace marvex {
namespace {

// Fixes the numbering that ties the orders (n, m) of a term to its place in the coefficient list,
// counted from 1. polypos goes from orders to place, and polyidx goes either way depending on its
// mode. A shifted number would attach a coefficient to another term, so the tests use literal
// positions as well as round trips.
int polyidx_position(int t, int n, int m) { return polypos(t, n, m); }

std::pair<int, int> polyidx_orders(int t, int pos)
{
    // No valid order is -7, so a call that leaves them unwritten cannot match an expected pair.
    int n = -7, m = -7;
    EXPECT_TRUE(polyidx(PolyIdx::Orders, t, n, m, pos)) << t << " " << pos;
    return {n, m};
}

TEST(PolyIdx, ZernikeOrder)
{
    EXPECT_EQ(polyidx_position(10, 0, 0), 1);
    EXPECT_EQ(polyidx_position(10, 1, 1), 2);
    // Rows of lower n fill 1 to 3, so (2, 0) is 4 and the pair (2, 2) takes 5 and 6.
    EXPECT_EQ(polyidx_position(10, 2, 0), 4);
    EXPECT_EQ(polyidx_position(10, 2, 2), 5);
    EXPECT_EQ(polyidx_position(21, 3, 1), 7);
    EXPECT_EQ(polyidx_position(12, 3, 3), 9);
    EXPECT_EQ(polyidx_position(17, 4, 0), 11);
    EXPECT_EQ(polyidx_orders(10, 5), (std::pair<int, int>{2, 2}));
    EXPECT_EQ(polyidx_orders(10, 6), (std::pair<int, int>{2, 2}));
}

TEST(PolyIdx, RoundTripsOverEveryFamily)
{
    for (int t : {10, 15, 20, 30, 4, 5, 3, 40, 44, 50, 53, 100, 150}) {
        int size = std::min(polyidxsize(t), 400);
        for (int pos = 1; pos <= size; ++pos) {
            auto [n, m] = polyidx_orders(t, pos);
            int first = polyidx_position(t, n, m);
            // A sine partner reports the same orders as its cosine, whose place is one lower.
            EXPECT_TRUE(first == pos || first == pos - 1) << t << " " << pos;
            if (first == pos - 1) {
                EXPECT_EQ(polyidx_orders(t, first), (std::pair<int, int>{n, m}));
            }
        }
    }
}

TEST(PolyIdx, OtherFamilies)
{
    EXPECT_EQ(polyidx_position(40, 0, 0), 1);
    EXPECT_EQ(polyidx_position(40, 1, 0), 2);
    EXPECT_EQ(polyidx_position(40, 0, 1), 3);
    EXPECT_EQ(polyidx_position(40, 2, 0), 4);
    EXPECT_EQ(polyidx_orders(41, 3), (std::pair<int, int>{0, 1}));
    // Rows of 15: 2 * 15 + 3 + 1 = 34.
    EXPECT_EQ(polyidx_position(50, 3, 2), 34);
    EXPECT_EQ(polyidx_orders(52, 34), (std::pair<int, int>{3, 2}));
    EXPECT_EQ(polyidx_position(36, 6, 0), 7);
    EXPECT_EQ(polyidx_orders(4, 3), (std::pair<int, int>{2, 0}));
    for (int p : {1, 3, 5, 7}) EXPECT_EQ(polyidx_orders(3, p).first, (p + 1) / 2 + 1);
    EXPECT_EQ(polyidx_position(3, 4, 0), 5);
    EXPECT_EQ(polyidx_position(100, 2, 0), 3);
    // Fits 15 single places for m = 0 followed by pairs: 15 + 2 * 2 + 1 = 20, with the sine at 21.
    EXPECT_EQ(polyidx_position(100, 2, 1), 20);
    EXPECT_EQ(polyidx_orders(100, 21), (std::pair<int, int>{2, 1}));
    EXPECT_EQ(polyidx_position(150, 3, 2), 34);
}

TEST(PolyIdx, TermsWithoutAPlace)
{
    // not a Zernike term, beyond the XY degrees and the Legendre grid, a shape code
    // without polynomials, an asphere term with an azimuthal order
    for (auto [t, n, m] : std::vector<std::tuple<int, int, int>>{
             {10, 2, 1}, {10, -1, 0}, {40, 6, 5}, {50, 15, 0}, {1, 2, 0}, {99, 1, 0}, {160, 0, 0}, {30, 4, 2}, {3, 6, 0}}) {
        int pos = 17;
        EXPECT_FALSE(polyidx(PolyIdx::Place, t, n, m, pos)) << t;
        EXPECT_EQ(pos, kNoPosition);
    }
    int n = 3, m = 1;
    // Degrees 0 to 10 fill 66 places, so 67 is the first one past the end; n and m must keep their
    // values.
    int pos = 67;
    EXPECT_FALSE(polyidx(PolyIdx::Orders, 40, n, m, pos));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(m, 1);
    pos = 2;
    EXPECT_FALSE(polyidx(PolyIdx::Orders, 160, n, m, pos));
    EXPECT_FALSE(polyidx(PolyIdx::Orders, 10, n, m, pos = 0));
    // Place 4 is valid for family 10, so the refusal comes from the unknown mode alone.
    EXPECT_FALSE(polyidx(static_cast<PolyIdx>(3), 10, n, m, pos = 4));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(pos, 4);
}

TEST(UnitScale, Factors)
{
    EXPECT_DOUBLE_EQ(unitscale(0, 1), 25.4);
    EXPECT_DOUBLE_EQ(unitscale(1, 3), 0.001);
    // An unknown unit code gives a factor of 1.
    EXPECT_DOUBLE_EQ(unitscale(3, 7), 1.0);
    EXPECT_DOUBLE_EQ(unitscale(2, 0), 0.01 / 0.0254);
}

}  // namespace
}  // namespace marvex
