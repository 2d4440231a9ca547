// Named components of listing models: the "COMPONENT OUTPUT" block of an ANSYS listing or
// of the exchange file of an ABAQUS or SolidWorks Simulation model names sets of nodes and
// elements. The deck may select surfaces, segments, lenses, vectors and state-space node
// sets by such a name; the components it names are loaded into `comptab` in two passes
// over the block: `countcomp` counts them and stops the run when a name the deck asks for
// is missing, `readcomp` fills the rows. `namedcomponents` is the model read phase's step
// that runs both and reports what was found.
#pragma once

namespace marvex {

struct RunContext;

// Counts the wanted components and their members into ctx.model.comptab (counts only);
// reports every name of the deck missing from the file and stops the run when there is one.
void countcomp(RunContext& ctx);

// Fills the rows of ctx.model.comptab for the counts countcomp found.
void readcomp(RunContext& ctx);

// The model read phase's named-component step: for ANSYS, ABAQUS and SolidWorks
// Simulation models (when the deck names a model file) both passes and the component
// report; otherwise an empty table.
void namedcomponents(RunContext& ctx);

}  // namespace marvex
