// Copies of the model as the engine holds it: the coordinate systems, the grids of the
// surface slots and lenses in their owners' vertex systems, and the kept surface and lens
// elements, written back as NASTRAN bulk data ("<job>_copy.bdf", PARAM OUTNAS YES) or as
// an ANSYS preprocessor command file ("<job>_copy.prp", PARAM OUTANS), so that the user can
// see in the pre-processor which grids and elements every surface and lens picked up.
#pragma once

#include <vector>

#include "records/modelrecords.hpp"

namespace marvex {

struct RunContext;

// Write flag of every node-list entry: 1 for the first entry of a grid id, 2 for its
// second, ...; every flag is 1 for a CGNS model. Only entries flagged 1 are copied.
std::vector<int> copyflags(const RunContext& ctx, const std::vector<NodeRec>& nodelist);

// `elemtab` holds node-list positions (after the element node check).
void writecopybdf(RunContext& ctx, const ElemTable& elemtab, const std::vector<NodeRec>& nodelist,
                  const std::vector<int>& flags);
void writecopyprp(RunContext& ctx, const ElemTable& elemtab, const std::vector<NodeRec>& nodelist,
                  const std::vector<int>& flags);

}  // namespace marvex
