// Checks of the normalisation lengths of a prescribed surface.
#include "records/surfshape.hpp"

#include "records/polytype.hpp"

namespace marvex {

// Runs the checks in a fixed order and returns the first complaint as a view of a string literal,
// which needs no owner; an empty view means none was found.
std::string_view shapelengthproblem(const SurfShape& s)
{
    using namespace polytype;
    const int t = s.geomtype;
    const double L = normlength(s), L6 = s.geomprm[6];
    bool needL = t == ANAMOR || t == XTOROID || t == YTOROID || islegcheb(t) || isflg(t) ||
                 isgrleg(t);
    bool needL6 = t == EZRN || t == EZRN1 || islegcheb(t) || isgrleg(t);
    // normlength falls back to normrad, so L is 0 only when both the fifth shape parameter and
    // normrad are 0.
    if (needL && L == 0.0) return "normalisation length is 0";
    if (needL6 && L6 == 0.0) return "second normalisation length is 0";
    // Written as a negated range so that a NaN ratio is reported as well; 0 passes and 1 does not.
    if ((t == AZRN || t == AZRN1) && !(L6 >= 0.0 && L6 < 1.0))
        return "obscuration ratio is not between 0 and 1";
    return {};
}

}  // namespace marvex
