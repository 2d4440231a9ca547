// Rotation of symmetric second-order tensors written as 6-vectors (xx, yy, zz, xy, yz, xz).
// `xfmatrix` turns a 3 x 3 rotation into TXS, which rotates stress-type vectors (tensor
// shears), and TXM, which rotates strain-type vectors (engineering shears, twice the tensor
// components), with the inverses of both. The stress-optic integrator carries its material
// matrices and the nodal stresses between the material, basic and ray systems with them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/geometry.hpp"

namespace marvex {

// A 6 x 6 matrix stored column after column: element (i, j), 0-based, is m[6 * j + i].
using Mat6 = std::array<double, 36>;

// The direction cosines of the last call, which a call with XfAxes::Kept uses again. The
// caller holds them, so no state outlives a run.
struct XfState {
    Vec3 l{1, 0, 0}, m{0, 1, 0}, n{0, 0, 1};
};

struct XfMatrices {
    Mat6 txm{}, txminv{}, txs{}, txsinv{};
};

// Where the direction cosines l, m, n of a call come from.
enum class XfAxes { Kept = -1, Columns = 0, Rows = 1 };

// Columns: l, m, n are the columns of a and the rotation is r = a (from the system whose axes
// are a's columns into the system a is written in); Rows: l, m, n are the rows of a and
// r = transpose(a); Kept: a is not read and the state's l, m, n are used. Fills TXS and
// TXM and, when `invert`, their inverses by elimination. Returns 1 when an inversion finds
// its matrix singular (a singular TXM leaves both inverses unwritten, a singular TXS leaves
// its inverse unwritten), 0 otherwise. With `trace` given, the trace lines of the print level
// above 3 are appended to it.
int xfmatrix(XfAxes mode, const Mat3& a, XfMatrices& out, XfState& state, bool invert = true,
             std::vector<std::string>* trace = nullptr);

// C = A B and C = A transpose(B) for 6 x 6 matrices, and y = A x for a 6-vector.
Mat6 mat6mul(const Mat6& a, const Mat6& b);
Mat6 mat6mult(const Mat6& a, const Mat6& b);
std::array<double, 6> mat6vec(const Mat6& a, const std::array<double, 6>& x);

// The rows of (5X,6E12.4), one line per row of a 6 x 6 matrix.
void mat6lines(const Mat6& a, std::vector<std::string>& out);

}  // namespace marvex
