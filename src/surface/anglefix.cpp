// Angle continuity across the +-180 degree wrap (see anglefix.hpp).
#include "surface/anglefix.hpp"

#include <cstddef>

namespace marvex {

namespace {

// Each angle is compared with the first one only. For 170, -175, 160 the second triggers the wrap
// and the result is 170, 185, 160.
int fixstrided(double* a, int n, std::ptrdiff_t step)
{
    if (n < 1) return 0;
    double first = a[0];
    bool wraps = false;
    for (int i = 1; i < n && !wraps; ++i) {
        double t = a[static_cast<std::ptrdiff_t>(i) * step];
        if ((first >= 90.0 && t < -90.0) || (first <= -90.0 && t > 90.0)) wraps = true;
    }
    if (!wraps) return 0;
    for (int i = 0; i < n; ++i) {
        double& t = a[static_cast<std::ptrdiff_t>(i) * step];
        if (t < -90.0) t += 360.0;
    }
    return 1;
}

}  // namespace

void anglefix(int lda, double* coords, int n, int col, int& flag)
{
    // col counts from 1, so column 2 with lda = 4 starts at element 4. The offset is widened
    // before the multiplication.
    flag = fixstrided(coords + static_cast<std::ptrdiff_t>(col - 1) * lda, n, 1);
}

int anglefix(double* theta, int n) { return fixstrided(theta, n, 1); }

}  // namespace marvex
