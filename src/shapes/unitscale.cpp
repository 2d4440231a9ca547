// Length-unit factors of the unit numbers.
#include "shapes/unitscale.hpp"

#include "common/codes.hpp"

namespace marvex {

double unitscale(int from, int to)
{
    return unitscale(static_cast<LenUnit>(from), static_cast<LenUnit>(to));
}

}  // namespace marvex
