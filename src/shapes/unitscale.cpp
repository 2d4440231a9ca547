// Length-unit factors.
#include "shapes/unitscale.hpp"

namespace marvex {

double metresperunit(int code)
{
    switch (code) {
    case 0: return 0.0254;
    case 1: return 0.001;
    case 2: return 0.01;
    default: return 1.0;
    }
}

double unitscale(int from, int to)
{
    return metresperunit(from) / metresperunit(to);
}

}  // namespace marvex
