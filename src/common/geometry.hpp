// Small geometric helpers shared by the transforms, the frame builders and the surface
// code: a 3-vector and a column-major 3x3 matrix as plain arrays, an angle function that
// is defined at the origin, vector normalisation and the three-point frame of the
// coordinate-system cards, and the 3x3 product.
#pragma once

#include <array>
#include <span>

namespace marvex {

using Vec3 = std::array<double, 3>;
// Column-major 3x3: element (row r, column c) is m[3*c + r]; column c is a unit axis in
// the frames built here.
using Mat3 = std::array<double, 9>;

// atan2(y, x) in radians, and exactly 0 when x and y are both exactly 0.
double atan2z(double y, double x);

// Divides v by its length; a zero vector is left as it is.
void unitvec(std::span<double, 3> v);

// Orthonormal frame from three points: a is the origin, b lies on the z axis and c in the
// x-z plane. Columns 1..3 of the result are x, y, z. Coincident or collinear points give
// zero columns rather than a division by zero.
Mat3 frame3pt(const Vec3& a, const Vec3& b, const Vec3& c);

// C = A·B for column-major 3x3 matrices; each element summed over k = 0, 1, 2 in turn, so
// every frame built from products rounds alike.
Mat3 matmul(const Mat3& a, const Mat3& b);

}  // namespace marvex
