// Density cases of the aero-optic solution from the density records that the model reader
// wrote while converting a CFD solution: `readdens` for CGNS models (channel 78, one record
// per solution and node), `readflowdens` for OVERFLOW models (channel 77, after the
// element and node lines of the converted grid). The solution number of a record is its
// case's SID; each density, times the selecting factor, becomes the third of six values
// in one case scratch record per lens entry of its node, and the entry's first grid
// weight takes a marker (1 for CGNS, the node's blank value for OVERFLOW) by which the
// driver drops the lens elements around blanked nodes (`clearblankelems`).
#pragma once

#include <vector>

#include "records/modelrecords.hpp"

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;
struct CfdCounts;

void readdens(RunContext& ctx, CaseTab& tab, GridArrays& g, const CfdCounts& cfd);
// Sets the CFD case count to 1.
void readflowdens(RunContext& ctx, CaseTab& tab, GridArrays& g, CfdCounts& cfd);

// Clears the active flag of every kept lens element that has a node entry whose first
// grid weight (the density marker) is below 0.01 in magnitude.
void clearblankelems(const ElemTable& elemtab, GridArrays& g);

}  // namespace marvex
