// Fields appended to a line being built: the same text as fmt_i and fmt_e (see
// fortran_format.hpp), without a string per field, for writers of very many fields.
#pragma once

#include <cstdint>
#include <string>

namespace marvex {

void appendfmt_i(std::string& line, std::int64_t v, int w, int m = -1);                 // Iw or Iw.m
void appendfmt_e(std::string& line, double v, int w, int d, int e = 0, int scale = 0);  // Ew.d(Ee), with kP

}  // namespace marvex
