// The 8-column bulk-data form read back through the model readers' fixed-field reader:
// every form nfield writes (fixed with one to three integer digits, snapped band edges,
// short exponents of one and two digits, underflow to zero) must read back as the value
// written, to the digits the form keeps, whatever implied decimals the reading card uses.
#include <gtest/gtest.h>

#include <cmath>

#include "run/nfield.hpp"
#include "run/runcontext.hpp"
#include "model/nastran_bulkline.hpp"

namespace marvex {

namespace {

// Half a unit of the last digit a field holds: its digits after the point and its
// exponent (the sign and digits after them, NASTRAN's short form without a letter).
double halfunit(const std::string& field)
{
    std::size_t dot = field.find('.');
    std::size_t end = dot + 1;
    while (end < field.size() && field[end] >= '0' && field[end] <= '9') ++end;
    int exponent = end < field.size() ? std::stoi(field.substr(end)) : 0;
    return 0.5 * std::pow(10.0, exponent - static_cast<int>(end - dot - 1));
}

TEST(NfieldRoundTrip, EveryFormReadsBackAsTheValueWritten)
{
    const double values[] = {0.0,        1.0,         -1.0,       0.5,         -0.123457,  1.234567,    -9.999994,
                             12.34567,   -99.99994,   99.99999,   -0.9999999,  -9.9999999, 99.999996,   1.0e-5,
                             -2.5e-12,   9.99996e-4,  9.9996e+10, 123456.7,    -123456.7,  1.2346e-12,  -1.23e15,
                             -99.99996,  -9.99996e5,  0.0099994,  -0.0099994,  0.0099995,  -0.0099995,  9.99951e-10,
                             1e99,       1e-99,       3.0e-120,   -3.0e-120,   0.7071068,  -0.7071068,  57.29578};
    RunContext ctx;
    for (double v : values) {
        std::string buf;
        double x = v;
        nfield(ctx, 8, {&x, 1}, buf);
        ASSERT_EQ(buf.size(), 8u) << v;
        // The written value is the snapped one (x), to half a unit of the field's last digit.
        const double tol = 1.0001 * halfunit(buf);
        for (int decimals : {2, 3}) {
            double read = -12345.0;
            ASSERT_TRUE(realfield(buf, 1, 8, decimals, read)) << "'" << buf << "' of " << v;
            EXPECT_NEAR(read, x, tol) << "'" << buf << "' of " << v << " with " << decimals << " implied decimals";
            EXPECT_NEAR(read, v, tol + 1e-6 * std::abs(v)) << "'" << buf << "' of " << v;
            if (std::abs(v) >= 1e-99) {
                EXPECT_LE(halfunit(buf), 5e-3 * std::abs(v)) << "'" << buf << "' keeps fewer than three digits of " << v;
            }
        }
    }
}

}  // namespace

}  // namespace marvex
