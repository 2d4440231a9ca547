// The data kinds of the run's results (`datakind`): what an array, a data table (OUTDATA,
// `OutOpts::datasel`) or a vector table (OUTVEC, `OutOpts::vecsel1`, `vecsel2`) carries.
#pragma once

namespace marvex::datakind {

inline constexpr int kNone = 0;
inline constexpr int kInput = 1, kModified = 2, kFitResidual = 3, kCorrected = 4, kCorrResidual = 5, kOpd = 6,
                     kBire = 7, kCao = 8, kDiffractive = 9, kPolynomials = 20;

// The kinds of six components Tx .. Rz (input to corrected residual).
constexpr bool sixcomponents(int kind) { return kind >= kInput && kind <= kCorrResidual; }
// The kinds of one value (OPD to diffractive).
constexpr bool onevalue(int kind) { return kind >= kOpd && kind <= kDiffractive; }
// The kinds a node field carries and the interpolations carry onto points: either of the two.
constexpr bool nodefieldkind(int kind) { return sixcomponents(kind) || onevalue(kind); }

}  // namespace marvex::datakind
