// The rigid-body node of every surface tied to its grids by the FE program's own averaging
// element (form NOCORR): NASTRAN RBE3 elements (`writerbe3`), ANSYS RBE3 commands or, for a
// one-grid slot, CERIG (`writerbe3ans`). Written to the equation file; nothing is written
// when its channel is not open.
#pragma once

namespace marvex {

struct RunContext;
struct RunBanner;
struct GridArrays;
struct EqnNumbering;
class ElemTable;

void writerbe3(RunContext& ctx, const EqnNumbering& num, const GridArrays& g, const ElemTable& elems,
               const RunBanner& banner);
void writerbe3ans(RunContext& ctx, const EqnNumbering& num, const GridArrays& g, const ElemTable& elems,
                  const RunBanner& banner);

}  // namespace marvex
