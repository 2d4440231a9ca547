// The symmetry rule table of the rigid-body fits.
#include "rigidbody/rbflags.hpp"

namespace marvex {

std::array<int, 6> rbflags(int nseg, int symmtype, int axisym)
{
    constexpr std::array<int, 6> all{1, 1, 1, 1, 1, 1};
    constexpr std::array<int, 6> tzonly{0, 0, 1, 0, 0, 0};
    if (nseg == 0) return all;
    if (axisym == 1) return tzonly;
    if (nseg == 2) return symmtype <= 1 ? std::array<int, 6>{1, 0, 1, 0, 1, 0} : std::array<int, 6>{0, 1, 0, 1, 0, 1};
    if (nseg == 4) {
        switch (symmtype) {
        case 0: return tzonly;
        case 1: return {1, 0, 0, 0, 1, 0};
        case 2: return {0, 0, 0, 0, 0, 1};
        case 3: return {0, 1, 0, 1, 0, 0};
        default: return all;
        }
    }
    if (nseg > 4) return tzonly;
    return all;
}

}  // namespace marvex
