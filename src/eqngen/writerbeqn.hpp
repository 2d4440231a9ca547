// The rigid-body equations of the surfaces in their least-squares forms (CORR, CORR1,
// CORR2): per surface slot one rigid-body node at the origin of the slot's VCID (a NASTRAN
// GRID, or an ANSYS node with a MASS21 element) and six equations that make its components
// the corrected least-squares rigid-body motion of the slot's grids (MPC cards or CE
// commands). The equations go to the equation file on its channel; nothing is written when
// that channel is not open or the FE program is neither NASTRAN nor ANSYS.
#pragma once

namespace marvex {

struct RunContext;
struct RunBanner;
struct GridArrays;
struct EqnNumbering;
class ElemTable;

void writerbeqn(RunContext& ctx, const EqnNumbering& num, const GridArrays& g, const ElemTable& elems,
                const RunBanner& banner);

}  // namespace marvex
