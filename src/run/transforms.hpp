// Coordinate-system transforms over the run's coordinate-system table: points, six-
// component vectors, rigid-body motions and symmetric tensors, between any two systems of
// the table (rectangular, cylindrical or spherical). Every subsystem that places FE data
// in an optical frame goes through here. Systems are found through the table's id map; a
// missing system stops the run (screen only, exit status 1), naming the model card that
// gives it where the model reader noted one (RunContext::cordnotes).
//
// A system with matrix M (columns: its unit axes in basic coordinates) and origin O maps
// local rectangular x to basic P = M·x + O. Cylindrical coordinates are (R, theta, Z) and
// spherical ones (R, theta, phi), angles in degrees, theta of a sphere measured from z.
#pragma once

#include <array>

#include "common/geometry.hpp"
#include "records/tensorkind.hpp"

namespace marvex {

struct RunContext;

using Vec6 = std::array<double, 6>;

// Moves a point given in system cid (in that system's own form) into system kid: xout are
// its rectangular coordinates there, xnat its curvilinear ones, (rho, theta, z) for a
// rectangular or cylindrical kid, (R, theta, phi) for a spherical one. cid 0 means basic
// rectangular coordinates.
void transpt(RunContext& ctx, int kid, int cid, const Vec3& xin, Vec3& xout, Vec3& xnat);

// Moves a vector of three translations and three rotations, given in the local directions
// of system s at the point xq (coordinates in system q), into system p: out in p's
// rectangular axes, outloc in p's local directions at the same point.
void transvec(RunContext& ctx, int p, int q, const Vec3& xq, int s, const Vec6& v, Vec6& out, Vec6& outloc);

// Moves a rigid-body motion a (T1..T3, small rotations R1..R3) about the origin of system
// r, in r's directions, to the motion of the point xq (coordinates in system p), in p's
// rectangular axes.
void rbtransform(RunContext& ctx, int p, const Vec3& xq, int r, const Vec6& a, Vec6& out);

// The rigid-body motion m of slot s, about its VCID origin in VCID directions, in the frame
// the slot reports it in: about the FCID origin in FCID axes when `offframe` is FCID, m
// itself otherwise.
Vec6 rbinoffframe(RunContext& ctx, int s, const Vec6& m);

// Refers a small rigid motion v (T1..T3, R1..R3) of a node to the point at distance d along
// the node's normal n: T := T + R x (d n/|n|), R unchanged. d exactly 0 changes nothing; a
// zero normal (no surface direction known) gives no motion at all.
void offsetalongnormal(double d, const Vec3& n, Vec6& v);

// Rotates a symmetric tensor (xx, yy, zz, xy, yz, zx) from the local directions of system
// s at the point xq (coordinates in system q) into those of system target.
void transnodvec(RunContext& ctx, TensorKind kind, int target, int q, const Vec3& xq, int s, const Vec6& t, Vec6& out);

}  // namespace marvex
