// The interpolation matrix of one FE face for the ISO scheme: the inverse of the matrix of
// polynomial terms (1, x, y, xy, x^2, y^2, x^2 y, x y^2) at the face's nodes, so that the
// coefficients of the polynomial through any nodal field are a matrix-vector product.
#pragma once

#include "surface/interptrace.hpp"

namespace marvex {

// Number of polynomial terms used for a face of nn nodes: 6 for 3 (three virtual mid-side
// nodes), 8 for 4 (four virtual mid-side nodes), nn for 6 and 8; 0 for any other count.
int shapeterms(int nn);

// xy: node coordinates relative to node 1, x of nodes 1..8 in xy[0..7], y in xy[8..15]
// (for 3 and 4 nodes only the corners are read; the mid-side nodes are added at the edge
// midpoints). M (8 x 8, column-major, leading dimension 8) receives the inverse in its
// leading m x m part: coefficient i = sum_k M(i, k) v_k. Returns 1 when the matrix is
// singular or its inverse fails the accuracy check (1e-8), else 0. With a trace at print
// level DEBUG the rows of the term matrix ("BB  row="), the check ("Epsilon="), the rows of
// the product of the matrix and its inverse ("BCH row=") and of the inverse ("Bin row=").
int shapefun(int nn, const double* xy, double* M, const InterpTrace* trace = nullptr);

}  // namespace marvex
