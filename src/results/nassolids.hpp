// The NASTRAN element type numbers of the solid elements whose stress and strain records
// the engine reads: the element type of a punch block and the third word of an OP2 stress
// table's identification record. The linear solids (CTETRA, CHEXA, CPENTA) and the types of
// their nonlinear tables; the OP2 conversion and the punch stress reader both test these.
#pragma once

namespace marvex {

inline constexpr int kNasTetra = 39, kNasHexa = 67, kNasPenta = 68;
inline constexpr int kNasTetraNl = 85, kNasPentaNl = 91, kNasHexaNl = 93;

// CTETRA, CHEXA and CPENTA.
constexpr bool naslinearsolid(int t) { return t == kNasTetra || t == kNasHexa || t == kNasPenta; }

// The linear solids and their nonlinear types.
constexpr bool nassolid(int t) { return naslinearsolid(t) || t == kNasTetraNl || t == kNasPentaNl || t == kNasHexaNl; }

}  // namespace marvex
