// Decimal text read by exact arithmetic: the fast path of the readers of result files,
// whose values are nearly all plainly printed decimals of a few digits.
#pragma once

namespace marvex {

// The value of digits[.digits][E[sign]digits] (the whole of [p, end), no sign) when it is
// exact arithmetic: a mantissa of at most 15 significant digits is an exact double and so
// is 10^k for |k| <= 22, so one multiplication or division rounds once, correctly, to the
// same double from_chars gives. False for any other text or size; the caller's general
// conversion then reads it.
bool exactdecimal(const char* p, const char* end, double& out);

}  // namespace marvex
