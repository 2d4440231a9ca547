// The fixed-field number formatter of every bulk-data and punch writer: reals into
// 8-column NASTRAN fields with as many significant digits as the field allows, switching
// to NASTRAN's short exponent form (mantissa, exponent sign and digits, no letter) for
// very small and very large magnitudes. A field never overflows into asterisks: values
// that no 8-column form can hold (NaN, infinities, exponents of three digits) stop the
// run with a message naming the value rather than corrupt a file another program reads.
#pragma once

#include <span>
#include <string>

namespace marvex {

struct RunContext;

// Writes values[i] into characters 8·i .. 8·i+w-1 of buf (0-based; fields are 8 apart
// whatever w is), growing buf with blanks as needed and leaving the other characters as
// they were. Every caller uses w = 8. With w = 8 values within a hair of -1, -10 and -100
// are snapped onto them so that a negative value never needs nine characters; the snapped
// value is stored back into the caller's array.
void nfield(RunContext& ctx, int w, std::span<double> values, std::string& buf);

}  // namespace marvex
