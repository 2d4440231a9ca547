// Datum subtraction: a datum is a reference body of the FE model (the DATUM card's master
// datum and the DATUMS sets), given by its own node entries. For every disturbance load
// case its rigid-body motion is measured from those entries (a weighted least-squares fit
// of translations and small rotations about the datum's VCID origin, or one node's own
// motion) and removed from the results of every surface the datum associations (DATUM,
// DATSUR) refer to it, so that the later phases work on motion relative to the datum.
// The master datum's motion also goes to the datum optics files. Afterwards the datum
// slots hold no weight and no nodes, so no later phase treats them as surfaces.
#pragma once

#include <array>

#include "records/symmetry.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;

// Components of a datum motion (T1 T2 T3 R1 R2 R3) the model's sector symmetry leaves
// free: nseg sections, symmetry type, axisymmetric flag (sectordofs, AxiRow::Alone).
std::array<bool, 6> datumactive(int nseg, SymmType symmtype, bool axisym);

// Subtracts every datum of the run from the block-1 values of the disturbance load cases,
// the datums taken from the last slot down (the master datum first).
void subtdatum(RunContext& ctx, GridArrays& g, ResultsArray& ra);

}  // namespace marvex
