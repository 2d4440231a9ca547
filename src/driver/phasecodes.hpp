// The solution-type and FE-program codes the driver branches on.
#pragma once

namespace marvex::code {

// soltype
inline constexpr int kFit = 0, kAct = 1, kHarm = 2, kRand = 3, kTran = 4, kDndt = 5, kDnds = 6, kBire = 7,
                     kDnde = 8, kAero = 9, kRack = 10, kState = 11, kEqngen = -1, kMesh = -4, kSlump = -5,
                     kSload2d = -10, kSload3d = -13, kComp3d = -14;
// feaprog
inline constexpr int kNastran = 1, kAnsys = 2, kAbaqus = 5, kCgns = 9, kSwsimul = 11;

}  // namespace marvex::code
