// Insertion into and thinning of an ascending step list.
#include "modal/addfreq.hpp"

#include <cmath>
#include <cstddef>

namespace marvex {

bool addfreq(int& n, std::vector<double>& x, double value, double tol)
{
    if (n <= 1) return false;
    const auto un = static_cast<std::size_t>(n);
    if (value < x[0] || value > x[un - 1]) return false;
    // The value un stands for no gap found, since a real insertion place is at most un - 1.
    std::size_t at = un;
    for (std::size_t i = 0; i + 1 < un; ++i) {
        if (x[i] + tol < value && value < x[i + 1] - tol) {
            at = i + 1;
            break;
        }
    }
    if (at == un) return false;
    if (x.size() < un + 1) x.resize(un + 1);
    // Shifting from the top down copies each value before it is overwritten.
    for (std::size_t k = un; k > at; --k) x[k] = x[k - 1];
    x[at] = value;
    ++n;
    return true;
}

int dropclose(int n, std::vector<double>& x, double tol)
{
    if (n < 1) return 0;
    const auto un = static_cast<std::size_t>(n);
    std::vector<char> keep(un, 1);
    // Comparing input neighbours means a close chain collapses onto its first value: 1.0, 1.4, 1.8
    // with tol 0.5 keeps just 1.0, although 1.8 lies 0.8 away from it.
    for (std::size_t i = 0; i + 1 < un; ++i)
        if (std::fabs(x[i] - x[i + 1]) < tol) keep[i + 1] = 0;
    const std::vector<double> work(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(un));
    int m = 0;
    for (std::size_t i = 0; i < un; ++i)
        if (keep[i]) x[static_cast<std::size_t>(m++)] = work[i];
    return m;
}

}  // namespace marvex
