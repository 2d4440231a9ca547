// Numbers of the heat-load maps' reports and file names: a field that widens when the
// number does not fit, rather than asterisks.
#pragma once

#include <cstdint>
#include <string>

#include "common/fortran_format.hpp"

namespace marvex {

// Iw, or the number in full when it does not fit w columns.
inline std::string qmapint(std::int64_t v, int w)
{
    std::string s = fmt_i(v, w);
    return s.find('*') == std::string::npos ? s : fmt_i(v, 0);
}

// Three digits with leading zeros in a file name; more digits when the number needs them.
inline std::string qmapfilenum(std::int64_t v)
{
    std::string s = fmt_i(v, 3, 3);
    return s.find('*') == std::string::npos ? s : fmt_i(v, 0);
}

}  // namespace marvex
