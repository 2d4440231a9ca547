// Apertures and obstructions: whether a point of a surface lies in its clear area.
//
// A surface's clear area is a set of simple shapes (SURAPER) minus another set
// (SUROBST), each shape with an offset and a rotation, combined by AND and OR in deck
// order. `inshape` tests one shape, `inaper` the whole clear area of a surface. The
// surface set-up, mesher, array interpolation, hit maps, ray trace, wavefront mesh and
// optics exports call `inaper` for every point they accept or reject.
#pragma once

#include <array>
#include <vector>

#include "records/rec_surface.hpp"

namespace marvex {

// Shape codes.
inline constexpr int kAperNone = 0, kAperElli = 1, kAperRect = 2, kAperHex = 3, kAperSect = 4;
inline constexpr int kAperAxial = 101, kAperAxialSect = 104;
// inshape kinds.
inline constexpr int kAperture = 1, kObstruction = 2;
// inaper results.
inline constexpr int kInClear = 1, kOutsideAperture = 0, kInObstruction = -1;

// One aperture or obstruction entry (apertab / obsttab), in deck order.
struct ApertureEntry {
    int slot = 0;   // surface slot the entry belongs to
    AperLogic logic = AperLogic::First;
    int shape = 0;  // shape code
    double d1 = 0.0, d2 = 0.0;
    double x0 = 0.0, y0 = 0.0, rot = 0.0;  // offset and rotation (degrees)
    AperFrame frame = AperFrame::Fcid;  // the frame the shape is given in
};

// The point to test, in both frames of its surface.
struct AperPoint {
    std::array<double, 3> vcid{};  // coordinates in the vertex frame
    std::array<double, 3> fcid{};  // coordinates in the fit frame
};

// 1 when (x, y, z), already in the shape's own axes, is inside the shape, else 0. Kind 1
// (aperture) widens the shape by the tolerance, kind 2 (obstruction) narrows it.
int inshape(int kind, int shape, double d1, double d2, double tol, double x, double y, double z);

// Clear-area test of surface slot s: kInClear, kOutsideAperture, or kInObstruction (also
// when the point is outside the apertures as well). hasaper and hasobst are the surface's
// flags that it has aperture and obstruction entries.
int inaper(int s, const AperPoint& p, double tol, const std::vector<ApertureEntry>& apertab,
           bool hasaper, const std::vector<ApertureEntry>& obsttab, bool hasobst);

}  // namespace marvex
