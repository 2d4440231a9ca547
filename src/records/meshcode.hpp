// The mesh shape codes of SURMESH, LENMESH and WFEMESH, held by `SurfTab::meshshape` and
// `LensTab::meshshape` and read by the aperture mesher.
#pragma once

namespace marvex::meshcode {

inline constexpr int kNone = 0, kElli = 1, kHex = 2, kRectq = 3, kRectt = 4;
inline constexpr int kPolarqr = 11, kPolartr = 12, kPolarqs = 13, kPolarts = 14, kPolarqa = 15, kPolarta = 16,
                     kPolarqc = 17, kPolartc = 18;
inline constexpr int kGrcqz = 101, kGrctz = 102;

}  // namespace marvex::meshcode
