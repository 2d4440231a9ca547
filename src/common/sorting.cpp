// Stable ascending sort of reals.
#include "common/sorting.hpp"

#include <algorithm>
#include <cmath>

namespace marvex {

void sortdbl(std::span<double> x)
{
    std::stable_sort(x.begin(), x.end(), [](double a, double b) {
        if (std::isnan(b)) return !std::isnan(a);
        return a < b;
    });
}

}  // namespace marvex
