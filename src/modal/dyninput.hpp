// The modal set-up of a dynamics run: from the deck's dynamics cards, the force vectors,
// the eigenvector result files and the damping inputs it builds the modal forces, the
// damping of every mode, the analysis steps and the modal solution, and writes the modal
// factors to the modal-factor scratch channel (channel 201, steps outer, modes inner in
// case order).
#pragma once

#include <array>
#include <span>

namespace marvex {

struct RunContext;

// casemode: per eigenvector case (case order) the subcase id and the mode number;
// modefreq: per case the natural frequency in Hz. The named components come from the
// model records of the run. Returns the number of analysis steps (frequencies in a
// harmonic or random run, times in a transient run; 0 in a state-space run).
int dyninput(RunContext& ctx, std::span<const std::array<int, 2>> casemode, std::span<const double> modefreq);

}  // namespace marvex
