// The processor floating-point mode set through the platform layer.
#include <gtest/gtest.h>

#include <limits>

#include "platform/fpmode.hpp"

namespace marvex {
namespace {

// Restores the test process's mode however the test ends.
struct KeepFpMode {
    FpMode saved = getfpmode();
    ~KeepFpMode() { setfpmode(saved); }
};

double half(double v)
{
    volatile double x = v;
    return x * 0.5;
}

TEST(FpMode, SetsAndReadsBackTheMode)
{
    if (!fpmodesupported()) {
        EXPECT_FALSE(setfpmode(FpMode{true, true}));
        GTEST_SKIP() << "this platform leaves the floating-point mode alone";
    }
    KeepFpMode keep;
    const double tiny = std::numeric_limits<double>::min();  // smallest normal number

    ASSERT_TRUE(setfpmode(FpMode{true, true}));
    FpMode on = getfpmode();
    EXPECT_TRUE(on.flushzero);
    EXPECT_TRUE(on.denormalszero);
    EXPECT_EQ(half(tiny), 0.0);  // a denormal result is flushed

    ASSERT_TRUE(setfpmode(FpMode{false, false}));
    FpMode off = getfpmode();
    EXPECT_FALSE(off.flushzero);
    EXPECT_FALSE(off.denormalszero);
    EXPECT_GT(half(tiny), 0.0);  // gradual underflow again
}

}  // namespace
}  // namespace marvex
