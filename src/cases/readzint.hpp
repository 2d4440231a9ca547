// Zernike-file cases (`readzint`): each DZINP (AZINP) entry names a case id, a surface and
// a file of Zernike coefficients in the CODE V interferogram layout (title line, header
// line, coefficients). The series is evaluated at every node-surface entry of the surface
// and written as case scratch records; entries with one case id add their surfaces to one
// case.
#pragma once

#include <string_view>

#include "common/codes.hpp"

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

// What a header line says when the entry asks for it: the type and term count of its ZRN
// or ZFR keyword, the wavelength (micrometres) of WVL, the scale size of SSZ and whether
// the data are surface deformations (SUR) or wavefront values (WFR, the default).
struct ZintHeader {
    int type = 0;      // 10 ZRN, 12 ZFR, 0 no keyword
    int nterm = 0;
    bool haswvl = false;
    double wvl = 0.0;
    double ssz = 1.0;
    bool surface = false;
    bool ok = true;    // false when a token after a keyword is not a number
};
ZintHeader parsezintheader(std::string_view line);

// The scale of the coefficients in FE length units per coefficient unit.
double zintscale(const ZintHeader& h, LenUnit lenunit);

void readzint(RunContext& ctx, CaseTab& tab, const GridArrays& g, int mode);

}  // namespace marvex
