// Insertion into and thinning of an ascending step list: the strict tolerance comparisons,
// the short lists and the chain rule of the thinning.
#include <gtest/gtest.h>

#include <vector>

#include "modal/addfreq.hpp"

namespace marvex {
namespace {

TEST(Addfreq, InsertsOnlyStrictlyInsideTheToleranceGap)
{
    struct Case {
        std::vector<double> list;
        double value, tol;
        std::vector<double> want;
    };
    const Case cases[] = {
        {{10, 20}, 15, 1, {10, 15, 20}},
        {{10, 20}, 11, 1, {10, 20}},          // equal to x(i) + tol
        {{10, 20}, 19, 1, {10, 20}},          // equal to x(i+1) - tol
        {{10, 20}, 10, 0, {10, 20}},          // equal to the first value
        {{10, 20}, 20, 0, {10, 20}},          // equal to the last value
        {{10, 20}, 9, 0, {10, 20}},           // below the list
        {{10, 20}, 21, 0, {10, 20}},          // above it
        {{10}, 10, 0, {10}},                  // one value never takes an insertion
        {{}, 5, 0, {}},                       // nor does an empty list
        {{10, 12, 20, 30}, 25, 0.5, {10, 12, 20, 25, 30}},
        {{10, 12, 20, 30}, 11, 0, {10, 11, 12, 20, 30}},
    };
    for (const Case& c : cases) {
        std::vector<double> x = c.list;
        int n = static_cast<int>(x.size());
        const bool inserted = addfreq(n, x, c.value, c.tol);
        EXPECT_EQ(inserted, c.want.size() > c.list.size()) << c.value;
        ASSERT_EQ(n, static_cast<int>(c.want.size())) << c.value;
        x.resize(static_cast<std::size_t>(n));
        EXPECT_EQ(x, c.want) << c.value;
    }
}

TEST(Addfreq, ListGrowsPastItsSize)
{
    std::vector<double> x = {1.0, 3.0};
    int n = 2;
    for (double v : {2.0, 1.5, 2.5, 2.75}) EXPECT_TRUE(addfreq(n, x, v, 0.0));
    x.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(x, (std::vector<double>{1.0, 1.5, 2.0, 2.5, 2.75, 3.0}));
}

TEST(Dropclose, ThinsAgainstThePredecessorInTheInput)
{
    struct Case {
        std::vector<double> list;
        double tol;
        std::vector<double> want;
    };
    const Case cases[] = {
        {{1.0, 1.0, 2.0}, 0.0, {1.0, 1.0, 2.0}},  // tol 0 drops nothing, not even equal values
        {{1.0, 1.0, 2.0}, 1e-9, {1.0, 2.0}},      // of equal neighbours the first survives
        {{1.0, 1.4, 1.8}, 0.5, {1.0}},            // 1.8 is near the dropped 1.4
        {{1.0, 1.5, 2.0}, 0.5, {1.0, 1.5, 2.0}},  // exactly tol apart: kept (strict)
        {{7.0}, 1.0, {7.0}},
        {{10, 13, 16, 20, 20, 30}, 0.001, {10, 13, 16, 20, 30}},
    };
    for (const Case& c : cases) {
        std::vector<double> x = c.list;
        const int m = dropclose(static_cast<int>(x.size()), x, c.tol);
        ASSERT_EQ(m, static_cast<int>(c.want.size()));
        EXPECT_EQ(std::vector<double>(x.begin(), x.begin() + m), c.want);
        EXPECT_EQ(x.size(), c.list.size());  // the entries past the count stay
    }
    std::vector<double> empty;
    EXPECT_EQ(dropclose(0, empty, 1.0), 0);
}

}  // namespace
}  // namespace marvex
