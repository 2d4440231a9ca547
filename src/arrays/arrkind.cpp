// Names of the data kinds and the no-data value of the array formats (see arrkind.hpp).
#include "arrays/arrkind.hpp"

namespace marvex {

// The views point at string literals, so they stay valid for the whole run. Shorter titles are
// filled with blanks to the common width, which a new title must keep.
std::string_view arrtitle(int kind)
{
    switch (kind) {
    case datakind::kInput: return "  Array Interpolation on INPUT w NO MODS";
    case datakind::kModified: return "  Array Interpolation on MODIFIED &SUBTR";
    case datakind::kFitResidual: return "  Array Interpolation on FIT RESIDUAL   ";
    case datakind::kCorrected: return "  Array Interpolation on CORRECTED      ";
    case datakind::kCorrResidual: return "  Array Interpolation on CORR RESIDUAL  ";
    case datakind::kOpd: return "  Array Interpolation on OPD            ";
    case datakind::kBire: return "  Array Interpolation on BIRE           ";
    case datakind::kCao: return "  Array Interpolation on CAO            ";
    case datakind::kDiffractive: return "  Array Interpolation on DIFFRACTIVE OPD";
    case datakind::kPolynomials: return "  Array Interpolation on FIT POLYNOMIALS";
    default: return "";
    }
}

std::string_view arrstem(int kind)
{
    // These codes are tested as a range and share one stem, so two such kinds on one surface need
    // the part from arrkindpart to get different names.
    if (kind >= datakind::kInput && kind <= datakind::kCorrResidual) return "_sur_grd_s";
    switch (kind) {
    case datakind::kOpd: return "_opd_grd_s";
    case datakind::kBire: return "_bir_grd_s";
    case datakind::kCao: return "_cao_grd_s";
    case datakind::kDiffractive: return "_dif_grd_s";
    case datakind::kPolynomials: return "_pol_grd_s";
    default: return "";
    }
}

// In the formats that get 0.0 the number can equal a real value, so it does not mark a missing
// point by itself; the array writer keeps a separate mask.
double nodataval(int fmt) { return fmt == arrfmt::kGrdint || fmt == arrfmt::kOasis ? 990000000.0 : 0.0; }

}  // namespace marvex
