// The data kinds of the run's results (`datakind`): what an array, a data table (OUTDATA,
// `OutOpts::datasel`) or a vector table (OUTVEC, `OutOpts::vecsel1`, `vecsel2`) carries.
#pragma once

namespace marvex::datakind {

inline constexpr int kNone = 0;
inline constexpr int kInput = 1, kModified = 2, kFitResidual = 3, kCorrected = 4, kCorrResidual = 5, kOpd = 6,
                     kBire = 7, kCao = 8, kDiffractive = 9, kPolynomials = 20;

}  // namespace marvex::datakind
