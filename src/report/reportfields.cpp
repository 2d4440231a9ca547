// Run stamp and comma-separated table fields.
#include "report/reportfields.hpp"

#include "common/fortran_format.hpp"

namespace marvex {

std::string stampline(const RunStamp& s)
{
    return fmt("(A2,A15,6X,A8,1X,A20,T60,A11,2X,A8)", {"$ ", s.maker, s.product, s.version, s.date, s.time});
}

std::string realoutputtext(const RunStamp& s)
{
    return padto(s.product, 8) + " " + padto(s.version, 20) + " " + padto(s.date, 11) + " " + padto(s.time, 8);
}

std::string csvreal(double v, int w, int d)
{
    std::string f = fmt_e(v, w, d, 0, 1);
    // A nonzero finite value without E or asterisks has a three-digit exponent whose letter was
    // dropped: 1.5e-120 as 1PE13.6 reads 1.500000-120 and is redone as 1.50000E-120.
    if (f.find('E') != std::string::npos || f.find('*') != std::string::npos || v == 0.0 || v != v) return f;
    return fmt_e(v, w, d - 1, 3, 1);
}

std::string csvint(std::int64_t v, int w)
{
    std::string f = fmt_i(v, w);
    // A value of 123456789 in 8 columns gives asterisks, so it is formatted again at width 0, as
    // nine digits.
    return f.find('*') == std::string::npos ? f : fmt_i(v, 0);
}

std::string casedigits(std::int64_t c) { return fmt_i(c, 0, 3); }

}  // namespace marvex
