// Lens nodal volumes (`lensnodvol`): the volume of every lens solid element, split into
// tetrahedra and shared equally among the element's nodes, summed per node entry. The
// 3-D fit of lens data weights its nodes by these volumes and the volume heat loads are
// divided by them.
#pragma once

#include <vector>

#include "records/modelrecords.hpp"

namespace marvex {

struct GridArrays;

// Sets nodvol (one value per node entry, sized to g.gridxyz) to the volume shares of the
// lens solid elements of elems (owner negative; node references are entry positions
// 1..ngt by now). Surface elements, unknown solid kinds and references outside the node
// table contribute nothing. One call computes the whole table.
void lensnodvol(const ElemTable& elems, const GridArrays& g, std::vector<double>& nodvol);

// The volume of one solid of n nodes with corners p (corner j at p[j-1]); 0 for a node
// count that is no tetrahedron, pyramid, wedge or hexahedron.
double solidvolume(int n, const double (*p)[3]);

}  // namespace marvex
