// The set-up of a dynamics run before its modal factors: the announcement, the response
// files that the OUTDYN card asks for (created with the deck's title lines, open to
// End-of-Job), and the modal rigid-body table `modalrb`, each slot's motion in every mode
// expressed in the frame the slot reports in.
#pragma once

#include <array>
#include <vector>

namespace marvex {

struct RunContext;
struct RbSet;

// The progress line on the screen and the section heading in the report (print level
// above 0 only).
void dynannounce(RunContext& ctx);

// Opens the response files of the OUTDYN fields 1, 2, 3 and 5 by run type, each with the
// deck's title lines. In harmonic and transient runs field 2 shares the file of field 1
// (opened once, title lines once). A state-space run creates no file for fields 1 and 2.
void opendynfiles(RunContext& ctx);

// modalrb: (slot-1)*ndt + (mode-1), Tx..Rz. A slot whose result-frame switch is 1 gets
// its motion moved from its VCID into its FCID about the origin.
std::vector<std::array<double, 6>> buildmodalrb(RunContext& ctx, const RbSet& rb, int nslot, int ndt);

}  // namespace marvex
