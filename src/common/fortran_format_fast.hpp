// Fast writer for the exponent fields that bulk result output is made of (Ew.d, 1PEw.d,
// ESw.d, Dw.d on finite values), and the general writers it stands in for.
//
// Converting a result file writes tens of millions of 1PE14.6 / 1PE22.15 fields, so the
// common cases are laid out in one stack buffer from a single correctly rounded
// std::to_chars conversion. The fast writer declines every case it does not cover
// (non-finite values, minimal width, explicit exponent width, other scale factors, more
// than 17 decimals) and the general writer handles those; for the cases it takes, its
// output is byte for byte that of the general writer.
#pragma once

#include <string>

namespace marvex::fmtfast {

// Ew.d (k = 0) or 1PEw.d / ESw.d (k = 1) with the default exponent form, letter 'E' or 'D',
// a leading '+' under SP (plus). Returns false, leaving out untouched, when the case is
// outside the fast path.
bool fastexpfield(double v, int w, int d, int k, bool plus, char letter, std::string& out);
// The same field appended to out (false, out untouched, outside the fast path).
bool fastexpappend(double v, int w, int d, int k, bool plus, char letter, std::string& out);

// The general E/D writer (any w, d, Ee (e < 0: default), scale factor k) and ES writer,
// without the fast path: what the fast path must reproduce.
std::string generalexp(double v, int w, int d, int e, int k, char letter, bool plus);
std::string generalsci(double v, int w, int d, int e, char letter, bool plus);

}  // namespace marvex::fmtfast
