// The modal factors read from a modal-factor file: the file's modes and steps and one
// single-precision complex factor per mode and step. The punch and text readers fill it in
// two passes (counting, then reading); readfacfile checks its modes against the run's
// modes and writes the factors to the modal-factor scratch channel.
#pragma once

#include <complex>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace marvex {

// The two passes of a factor-file reader: the counting pass sizes the table, the reading
// pass fills it.
enum class FacPass : int {
    Count = 1,
    Read = 2,
};

struct FacTable {
    int nmode = 0;                          // modes of the file
    int nstep = 0;                          // steps of the file
    std::vector<int> modes;                 // mode number of every file mode, file order
    std::vector<double> steps;              // frequency (Hz) or time of every step
    std::vector<std::complex<float>> fac;   // factor of file mode i at step j: fac[i + nmode*j], 0-based

    std::complex<float> at(int mode0, int step0) const
    {
        return fac[static_cast<std::size_t>(mode0) + static_cast<std::size_t>(nmode) * static_cast<std::size_t>(step0)];
    }
};

// A factor in single precision; false when a part lies outside the single-precision range
// (it would reach the response files as an infinity).
inline bool singlefactor(double re, double im, std::complex<float>& out)
{
    constexpr double big = std::numeric_limits<float>::max();
    if (!(std::abs(re) <= big && std::abs(im) <= big)) return false;
    out = {static_cast<float>(re), static_cast<float>(im)};
    return true;
}

}  // namespace marvex
