// The real fields of the coefficient files (1PEw.d). Spreadsheets and deck readers take
// these files in, so a value whose exponent needs three digits keeps its exponent letter
// ("1.00000000E-120", one digit less) where the plain form would drop it ("1.000000000-120").
#pragma once

#include <string>

#include "common/fortran_format.hpp"

namespace marvex {

inline std::string cofreal(double v, int w, int d)
{
    std::string s = fmt_e(v, w, d, 0, 1);
    if (s.find('E') == std::string::npos && s.find_first_of("0123456789") != std::string::npos) s = fmt_e(v, w, d - 1, 3, 1);
    return s;
}

}  // namespace marvex
