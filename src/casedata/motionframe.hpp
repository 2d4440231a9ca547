// The turn of a nodal motion from the system the results give it in into a slot's VCID,
// for the readers that turn millions of motions between the same two systems.
//
// `transvec` works out, for every point, the local directions of both systems (transpt
// twice, an arc tangent each), although a rectangular source system has the same
// directions everywhere. A reader keeps one `MotionFrame`: while the pair of systems stays
// the same and the source is rectangular, the source's directions (its axes times the
// identity, as transvec forms them) and the target's axes are kept, and a motion costs two
// 3x3 products, carried out in the same order as transvec does them, so the values are
// the same to the bit. Any other pair (a cylindrical or spherical source, a system that is
// not in the table) goes to transvec itself, with its messages and stops. A frame is kept
// for one read, while the coordinate-system table does not change.
#pragma once

#include <climits>

#include "common/geometry.hpp"
#include "run/transforms.hpp"

namespace marvex {

struct RunContext;

struct MotionFrame {
    int src = INT_MIN, dst = INT_MIN;  // the pair of systems held (INT_MIN: none yet)
    bool fixed = false;                // the source's directions do not depend on the point
    Mat3 a{};                          // the source's local directions (columns, basic)
    Mat3 b{};                          // the target's axes (columns, basic)
};

// The motion v, given in the local directions of system cd at the point xyz (coordinates
// in system vcid), in the rectangular axes of system vcid: `out` of
// transvec(ctx, vcid, vcid, xyz, cd, v, out, outloc).
void motioninvcid(RunContext& ctx, MotionFrame& f, int vcid, const Vec3& xyz, int cd, const Vec6& v, Vec6& out);

// Holds the pair (cd, vcid) in the frame and says whether a motion between them is the
// frame's arithmetic alone: both systems in the table and the source rectangular. Such a
// motion writes no message and never stops, so readers may turn it on any thread, each
// with a frame of its own.
bool motionfixed(const RunContext& ctx, MotionFrame& f, int vcid, int cd);

}  // namespace marvex
