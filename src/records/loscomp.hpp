// The line-of-sight components (`loscomp`): the image motions LI-TX, LI-TY, their vector
// LI-TV, the image rotations LI-RX, LI-RY, their vector LI-RV, and the object rotations
// LO-RX, LO-RY, their vector LO-RV, in the order of the nine-value line-of-sight vector.
// The MTF component (`SysOpt::mtfcomp`) and the OUTLOSR component (`OutOpts::losrcomp`)
// hold one of them; None (a pass without surface contributions) holds none.
#pragma once

#include <cstddef>

namespace marvex {

enum class LosComp : int { None = 0, LiTx = 1, LiTy = 2, LiTv = 3, LiRx = 4, LiRy = 5, LiRv = 6, LoRx = 7, LoRy = 8, LoRv = 9 };

constexpr int codeof(LosComp c) { return static_cast<int>(c); }

// One of the nine components (not None, nor a number outside them).
constexpr bool losnamed(LosComp c) { return c >= LosComp::LiTx && c <= LosComp::LoRv; }
// The component itself when it is one of the nine, else the image motion LI-TV.
constexpr LosComp losorimage(LosComp c) { return losnamed(c) ? c : LosComp::LiTv; }
// Its place (0-based) in the line-of-sight vector.
constexpr std::size_t losindex(LosComp c) { return static_cast<std::size_t>(codeof(c) - 1); }
// A vector component (TV, RV), made of the two components before it.
constexpr bool losvector(LosComp c) { return codeof(c) % 3 == 0; }
// A rotation (of the image or of the object) rather than an image motion.
constexpr bool losrotation(LosComp c) { return c >= LosComp::LiRx; }

// The OUTLOSS selection (`OutOpts::loscomp`): one of the nine components (the same codes),
// the three image motions (LITALL), the three image rotations (LIRALL), the three object
// rotations (LORALL) or all nine (ALL); None before the defaults are set.
enum class LossComp : int {
    None = 0, LiTx = 1, LiTy = 2, LiTv = 3, LiRx = 4, LiRy = 5, LiRv = 6, LoRx = 7, LoRy = 8, LoRv = 9,
    LiTall = 10, LiRall = 11, LoRall = 12, All = 13
};

constexpr int codeof(LossComp c) { return static_cast<int>(c); }

}  // namespace marvex
