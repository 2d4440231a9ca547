// Vector-file cases (`readvecfile`): the file of VECFILE% (or the slump vector file of a
// SLUMP run) holds per vector id and grid six values, three translations or a scalar
// column. Each selected vector id becomes one case of the mode (1 disturbances, 2
// actuators); its values are turned into each node-surface entry's slot VCID (stress
// tensors into the lens frame) and written as case scratch records.
#pragma once

namespace marvex {

struct RunContext;
struct CaseTab;
struct GridArrays;

void readvecfile(RunContext& ctx, CaseTab& tab, const GridArrays& g, int mode);

}  // namespace marvex
