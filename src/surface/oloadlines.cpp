// The columns of the $OLOAD block lines (see oloadlines.hpp).
#include "surface/oloadlines.hpp"

#include "common/fortran_read.hpp"

namespace marvex {

bool oloadcomponents(std::string_view line, std::array<double, 3>& v)
{
    return readreal(column(line, 24, 13), 6, v[0]) && readreal(column(line, 42, 13), 6, v[1]) &&
           readreal(column(line, 60, 13), 6, v[2]);
}

bool oloadgrid(std::string_view line, int& grid)
{
    return readint(column(line, 1, 10), grid);
}

}  // namespace marvex
