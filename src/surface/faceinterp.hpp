// Enclosing-face interpolation: carries the FE results of one load case onto one optical
// point of a surface slot, by the LINEAR (area coordinates on the enclosing triangle), ISO
// (polynomial through the element's nodes) or CUBIC (plate cubic through values and slopes)
// scheme, together with the extra output layers of the array outputs.
//
// The work is split in two so that the search is paid once per point: `facelocate`
// (faceindex.hpp) finds the face and local coordinates, valid for every case while the
// geometry stays the same, and `faceeval` interpolates one case there. `faceinterp` does
// both for a single call; `FacePoints` keeps the located points of a point set for the
// cases that follow.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "records/datakind.hpp"
#include "records/rec_output.hpp"
#include "surface/faceindex.hpp"
#include "surface/faceinterpdata.hpp"
#include "surface/interptrace.hpp"

namespace marvex {

// ZDAT and ZGARR: the array formats whose component 6 is the cross slope.
constexpr bool crossslopeformat(int format) { return format == arrfmt::kZdat || format == arrfmt::kZgarr; }

// The slopes dw/dy = tan Rx and dw/dx = -tan Ry of node entries, formed once per case for
// the nodes of many points' faces: entry g is at place at[g - 1] (-1: not there, the
// scheme forms it itself), its two slopes at v[2 place], v[2 place + 1].
struct NodeSlopes {
    const double* v = nullptr;
    const std::int32_t* at = nullptr;
    std::size_t n = 0;
};

struct FaceCall {
    InterpMethod method = InterpMethod::Linear;  // LINEAR, ISO or CUBIC
    int format = arrfmt::kGrdint;  // array output file format (arrfmt::k*; crossslopeformat above)
    int kind = datakind::kInput;  // datakind::k*: six components, one value (kOpd .. kDiffractive), or nothing
    NodeField field;             // the case's node values for the kind
    const LayerSource* layers = nullptr;  // extra output layers of the slot (none when null)
    // Where messages and, at print level DEBUG, the per-point trace lines go, with the
    // point's identifier (none when null).
    const InterpTrace* trace = nullptr;
    NodeSlopes slopes;  // kinds 1-5: the node slopes when formed beforehand (none: per call)
};

// The scheme that gave a point's values (`FaceResult::scheme`): none, the linear weights,
// the linear weights with the triangle's plate cubic, the corner polynomial, the corner
// polynomial with the quadrilateral's plate cubic, or the element's polynomial.
enum class FaceScheme : int { None = 0, Linear = 1, TriCubic = 2, CornerPoly = 3, QuadCubic = 4, ElemPoly = 5 };

constexpr int codeof(FaceScheme s) { return static_cast<int>(s); }

struct FaceResult {
    std::array<double, 6> val{};  // Tx, Ty, Tz, Rx, Ry, Rz (kinds 6-9: the value in val[2])
    int notfound = 1;             // 1 when no face encloses the point
    bool xorecord = false;        // the extra-layer record (point id, xo) is due for this point
    FaceScheme scheme = FaceScheme::None;
};

// Interpolates one case at a located point. xo (nlay values) receives the layer values of
// the kinds that interpolate them and is left as passed by the others.
void faceeval(const FaceIndex& ix, const FaceHit& hit, const FaceCall& call, std::span<double> xo, FaceResult& res);

// The "hit-search=" trace line of a point at print level DEBUG: the pass that found its
// face (5: none), the elements tested, the not-found flag and the search cell after it.
// faceinterp and faceinterppoints write it; a caller of faceeval writes it after each call.
void facesearchline(const InterpTrace* trace, const FaceHit& hit, const FaceSearchState& st);

// One point, one case: locate and interpolate. pt[1] comes back raised by 360 when the point
// was taken across the angle wrap of a (z, theta) slot.
FaceResult faceinterp(const FaceIndex& ix, FaceSearchState& st, std::array<double, 2>& pt, const FaceCall& call,
                      std::span<double> xo);

// The located points of a point set, reused for every case while the index is the same.
struct FacePoints {
    std::vector<std::array<double, 2>> pts;
    std::vector<int> ptids;  // point identifiers for the messages (none: 1, 2, ... in order)
    std::vector<FaceHit> hits;
    bool located = false;
    // The node entries of the located faces and, per case, their slopes (CUBIC).
    std::vector<std::int32_t> nodes, nodeat;
    std::vector<double> slopes;
};

// Locates every point (first case) and interpolates one case at all of them, in point
// order, carrying the search state as point-by-point calls would. out receives one result
// per point. Layers are not handled here (use faceeval per point for slots with layers).
// With trace lines asked for, every point is located again as a single call would. CUBIC
// forms the slopes of the faces' nodes once per case.
void faceinterppoints(const FaceIndex& ix, FacePoints& fp, FaceSearchState& st, const FaceCall& call,
                      std::vector<FaceResult>& out);

}  // namespace marvex
