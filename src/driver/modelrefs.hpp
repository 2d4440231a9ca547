// The deck's fields that name what the model holds: the notes of the model's kinds
// (run/deckrefs.hpp: grids, properties, elements, coordinate systems, named components),
// judged in the model read through the one pass of deck/resolverefs.hpp, each where the
// model read knows its kind:
//
//   markmodelrefs  before the model read: the ids the grid, property and element notes
//                  name become the pieces of ctx.modelmarks, which the readers mark for
//                  every grid and element they meet (nothing of the model is stored);
//   judgeframes    once the named components and the coordinate systems are read, before
//                  any system is used: the notes of systems and components;
//   judgemodel     after the model read: the notes of grids, properties and elements.
//
// Each judge warns about the notes of fields the run does not use and stops the run once,
// naming every field it uses that names nothing. A kind the run did not read (no model
// file, or a run whose surfaces and lenses select no FE grid or element) is not judged.
#pragma once

namespace marvex {

struct RunContext;

void markmodelrefs(RunContext& ctx);
void judgeframes(RunContext& ctx);
void judgemodel(RunContext& ctx);

}  // namespace marvex
