// Number and label forms of the Monte Carlo tables (see mcformat.hpp).
#include "montecarlo/mcformat.hpp"

#include <cmath>

#include "common/fortran_format.hpp"

namespace marvex {

// Builds the fixed-width text of table fields and labels on top of the shared Fortran-style
// formatters.
std::string mccsvreal(double v)
{
    const double a = std::fabs(v);
    // The upper limit is where rounding to five decimals already gives 1.00000E+100; zero is
    // excluded because it would pass the lower test.
    if (v != 0.0 && (a >= 9.999995e99 || a < 1.0e-99)) return fmt_e(v, 13, 5, 3, 1);
    return fmt_e(v, 13, 5, 0, 1);
}

std::string mcreportreal(double v)
{
    return fmt_e(v, 11, 3, 0, 1);
}

std::string mccsvint(std::int64_t v, int w)
{
    std::string s = fmt_i(v, w);
    // An asterisk marks a number too wide for w, so the plain digits replace it.
    if (s.find('*') != std::string::npos) s = std::to_string(v);
    return s;
}

std::string mctermlabel(int n, int m, bool hascos, bool hassin)
{
    if (!hascos && !hassin) return std::string(8, ' ');
    return "N" + fmt_i(n, 2, 2) + "_M" + fmt_i(m, 2, 2) + " ";
}

std::string mclabel8(const std::string& s)
{
    return padto(s, 8);
}

std::vector<std::string> mcstatlabels(double p)
{
    // Written as a negation so that a NaN also gives four labels, as in mcstatistics.
    if (!(p > 0.0)) return {"Mean   ", "StDev  ", "Max    ", "Min    "};
    return {"Mean   ", "StDev  ", "Max    ", "PC_" + fmt_f(p, 4, 1), "PC_" + fmt_f(100.0 - p, 4, 1), "Min    "};
}

}  // namespace marvex
