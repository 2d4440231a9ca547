// The PATRAN stress report reader: nodal stress tensors at the lens nodes from a PATRAN
// stress report (DFFILE%), for the stress-optic solutions of NASTRAN models (PARAM PATSTR
// YES) and of MARC models. Each "Result Stress" table of the report is one case, numbered
// as its subcase in the order the tables stand (the report carries no subcase numbers), and
// selected by DISTYP with DFCASE and DFCASE1 like any static block. A data line gives a
// grid id and the six components xx, yy, zz, xy, yz, zx in the basic system; each lens that
// holds the grid (and has elements) gets one record on channel 51 for its last entry of
// that grid: the tensor in the VCID of the lens's entrance surface, times the selection
// factor, with the sector conditions of the SYMM card applied at the cut planes. Nodes
// without a value keep zero: the reader makes no missing-node check.
#pragma once

#include "records/tensorkind.hpp"

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

// Stresses or strains (only the progress line differs).
void readpatstress(RunContext& ctx, CaseTab& tab, const GridArrays& g, TensorKind kind);

}  // namespace marvex
