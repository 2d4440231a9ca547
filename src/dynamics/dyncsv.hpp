// Number fields of the comma-separated files of dynamics runs. A real whose exponent needs
// three digits keeps its exponent letter (1.23457E-120) and all its mantissa digits: the
// field loses its leading blank and a negative value grows by one character, which the
// commas keep apart. Spreadsheets read the Fortran form without the letter as text.
#pragma once

#include <string>

namespace marvex {

// 1PEw.d, or 1PE(w).dE3 (w+1 for a negative value) when the exponent has three digits.
std::string dyncsvreal(double v, int w, int d);

}  // namespace marvex
