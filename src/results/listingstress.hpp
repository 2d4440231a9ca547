// Stress listing reader: the disturbance cases of the stress-optic and birefringence
// solutions (DNDS, BIRE) of ANSYS, ABAQUS and SolidWorks Simulation models from the result
// listing (channel 13). Stresses act only inside lens solids. A "NODAL STRE" section gives
// one line per node and case; a "CORNER STR" section gives, per element, one line per
// element node, and the values the elements of a lens give a node are averaged. Every
// stress is turned from basic into the reference system of its lens (the VCID of the
// lens's first surface), scaled by the case's factor and corrected on the symmetry planes
// of a sector model, then written as one case scratch record (six components) on
// channel 51. Corner sections require every corner node of a lens element to have a value
// in every case.
//
// The correction on the second symmetry plane is `rotstressz` (casedata/rotstressz.hpp),
// shared with the other stress readers.
#pragma once

#include <vector>

#include "records/modelrecords.hpp"

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

// `elemtab` holds the kept elements with their grids as 1-based node-entry positions.
void readstress(RunContext& ctx, CaseTab& tab, const GridArrays& g, const ElemTable& elemtab);

}  // namespace marvex
