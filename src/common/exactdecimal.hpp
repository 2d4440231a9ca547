// Decimal text read by exact arithmetic: the fast path of the readers of result files,
// whose values are nearly all plainly printed decimals of a few digits.
#pragma once

#include <cstdint>

namespace marvex {

// The value of digits[.digits][E[sign]digits] (the whole of [p, end), no sign) when it is
// exact arithmetic: a mantissa of at most 15 significant digits is an exact double and so
// is 10^k for |k| <= 22, so one multiplication or division rounds once, correctly, to the
// same double from_chars gives. False for any other text or size; the caller's general
// conversion then reads it.
bool exactdecimal(const char* p, const char* end, double& out);

// mant x 10^e10 by the same one correctly rounded operation (mant below 10^15, |e10| <= 22;
// 0 for a zero mantissa whatever e10); false outside that range.
bool exactscaled(std::uint64_t mant, int e10, double& out);

}  // namespace marvex
