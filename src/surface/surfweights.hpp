// Surface weights: every node entry of a surface, segment or datum slot gets an area
// weight (how much of the optical surface it stands for: the surface fits and statistics)
// and a rigid-body weight (how much it counts in the rigid-body fit), each normalised to
// sum 1 over the slot. Sources by the slot's options: element areas projected onto the
// vertex frame (CALC), equal weights, the raw weights of the weight files, or for the
// rigid-body weights a chosen set of elements or nodes. Elements that reach outside the
// slot's clear area, or that have a node without a file weight, are dropped from the slot;
// nodes outside the clear area lose their weight (with their twin on a segment or parent).
// A slot without elements falls back to equal weights with a warning.
#pragma once

#include <vector>

#include "records/modelrecords.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

struct RunContext;

// Fills columns 1 and 2 of `gridwt`, overwrites `filewt` of every surface-slot entry with
// the un-normalised weights, sets the per-slot totals `slotwt` and `slotarea`, drops
// elements (owner 0, the slot's element count lowered) and changes the options of the
// fall-backs. `elemtab` holds entry positions; `segxref` must be built.
void surfweights(RunContext& ctx, ElemTable& elemtab, GridArrays& g);

}  // namespace marvex
