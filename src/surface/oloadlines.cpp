// The columns of the $OLOAD block lines (see oloadlines.hpp).
#include "surface/oloadlines.hpp"

#include "common/fortran_read.hpp"

namespace marvex {

// Each value from its whole 18-column field: NASTRAN fills its last 13 columns, and a
// value another program writes wider is read whole, never cut to those 13.
bool oloadcomponents(std::string_view line, std::array<double, 3>& v)
{
    return readreal(column(line, 19, 18), 6, v[0]) && readreal(column(line, 37, 18), 6, v[1]) &&
           readreal(column(line, 55, 18), 6, v[2]);
}

bool oloadgrid(std::string_view line, int& grid)
{
    return readint(column(line, 1, 10), grid);
}

}  // namespace marvex
