// The modal factors of a dynamics run with MODFAC READ: read from the FE program's own
// modal solution (a NASTRAN punch file or an ANSYS text file named by FACFILE%), checked
// against the run's modes, and written to the modal-factor scratch channel in the layout
// the response routines read.
#pragma once

#include <array>
#include <span>

namespace marvex {

struct RunContext;

// Opens the FACFILE% file on channel 26 (ctx.units.ace: a dynamics run reads no ACEFILE%),
// or rewinds it when that channel already holds it; a missing file (or no FACFILE% card)
// stops the run with " **Error: FACFILE Modal Factor file NOT found:" and the name (exit 1).
void openfacfile(RunContext& ctx);

// casemode: per eigenvector case (case order) the subcase id and the mode number;
// modefreq: per case the natural frequency in Hz. Reads the factor file of the run's FE
// program (FEAPROG NASTRAN: punch form, subcase of MODFAC field 2; ANSYS: text form),
// opening it first when the channel is not open, reports the counts and mode lists, checks
// the file's modes against the run's under PARAM SKIPFAC and SKIPMOD, and writes channel
// 201 (ctx.units.modalscr) afresh: one line per step and run mode, steps outer, modes
// inner in case order, three E17.10 fields (step value, real and imaginary part; 0 and 0
// for a run mode the file lacks). DIAGPRT above 2 adds the multiplier table to the report.
// Returns the number of steps. Inconsistent modes, an FE program without a factor-file
// form and bad file content stop the run (exit 1).
int readfacfile(RunContext& ctx, std::span<const std::array<int, 2>> casemode, std::span<const double> modefreq);

}  // namespace marvex
