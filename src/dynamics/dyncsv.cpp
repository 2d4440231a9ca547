// Number fields of the dynamics comma-separated files (see dyncsv.hpp).
#include "dynamics/dyncsv.hpp"

#include "common/fortran_format.hpp"

namespace marvex {

std::string dyncsvreal(double v, int w, int d)
{
    std::string f = fmt_e(v, w, d, 0, 1);
    if (f.find('E') != std::string::npos || f.find('*') != std::string::npos || v == 0.0 || v != v) return f;
    return fmt_e(v, v < 0.0 ? w + 1 : w, d, 3, 1);
}

}  // namespace marvex
