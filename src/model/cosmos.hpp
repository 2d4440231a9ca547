// COSMOS model files. A COSMOS model comes either as a printed listing of the model (the
// list form: element lines under an "Elem" header, node lines under a header with "X-Co"
// in it) or as a command file of the pre-processor (the command form, extension ".gfm":
// "ND" and "EL" lines, with "ACTSET,CS," and "ACTSET,RC," lines that switch the active
// coordinate system and real-constant set). The element readers keep the elements the
// deck's surfaces (and, in the command form, lenses) select; the node readers assign
// every node by the rules of node assignment. No coordinate systems come from the file:
// its coordinate-system numbers are ids of the deck's CORD cards.
#pragma once

#include <string_view>
#include <vector>

#include "records/modelrecords.hpp"

namespace marvex {

struct RunContext;

// 1 (command form) when the three characters before the first blank of the model file's
// name are "gfm" or "GFM", else 0 (list form).
int cosmosform(std::string_view modfile);

void readelemcoslst(RunContext& ctx);
void readelemcoscmd(RunContext& ctx);

// `elemtab` holds the kept elements grouped by owner.
void readnodecoslst(RunContext& ctx, const ElemTable& elemtab);
void readnodecoscmd(RunContext& ctx, const ElemTable& elemtab);

}  // namespace marvex
