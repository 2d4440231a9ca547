// The punch element stress and strain reader: the disturbance cases of the stress-optic and
// strain-optic solutions. Element stress (kind 1) or strain (kind 2) blocks of the solid
// elements of the lens solids (CTETRA, CHEXA, CPENTA and their nonlinear types, named in
// results/nassolids.hpp) are read from every results file, punch text or OP2 converted to
// text. Each kept lens element writes one corner record per corner node, its values turned
// into the lens frame (the vertex system of the lens's first surface) and scaled by the
// case's translation factor, to the corner scratch channel. After the last file the corner
// records are averaged at each lens node, the sector cut-plane conditions are imposed, and
// one case scratch record per case and lens node is written, values in the order xx, yy,
// zz, xy, yz, zx (strains with engineering shears).
//
// Memory: per element and case one bit, per entry one corner flag and one index; the sums
// of the averaging exist only for the entries that received corner values.
//
// Punch text is read a window at a time with the fields of its lines read on the cores
// (pchfilelines.hpp) and the corner values of its elements turned into the lens frames on
// the cores; the corner records are written in file order, in one call per run of
// elements, and read back in batches, so the channels, the case table and every message
// are those of reading line by line, whatever the number of threads. `sizes` sets the
// window and block sizes (a window of 0 reads the file line by line through its channel).
#pragma once

#include <vector>

#include "common/parallelblocks.hpp"

#include "records/modelrecords.hpp"
#include "records/tensorkind.hpp"

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

// Element stresses or element strains.
void readpchstress(RunContext& ctx, CaseTab& tab, const GridArrays& g, const ElemTable& elemtab,
                   TensorKind kind, TextBlocks sizes = {});

// Corner nodes of an element of `nn` nodes: 4, 6 and 8 for the quadratic tetrahedron,
// pentahedron and hexahedron (10, 15, 20 nodes), the node count otherwise, 0 for none.
int cornercount(int nn);

}  // namespace marvex
