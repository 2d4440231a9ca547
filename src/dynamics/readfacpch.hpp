// The punch form of the modal-factor file: the solution-set displacements that NASTRAN
// punches in a modal frequency-response or modal transient solution, where every "point"
// is a modal coordinate and its value is that mode's factor. The blocks of the requested
// subcase are read either as step blocks ($FREQUENCY / $TIME: one step, every mode) or
// as point blocks ($POINT ID: one mode, every step), in REAL, REAL-IMAGINARY or
// MAGNITUDE-PHASE form.
#pragma once

#include "common/parallelblocks.hpp"
#include "dynamics/factable.hpp"

namespace marvex {

struct RunContext;

// One pass over the punch file open on channel `unit` (rewound first). Pass 1 counts:
// it sets t.nmode and t.nstep, the mode list (the points of the first step block, or
// the point of every point block) and the step list. Pass 2 takes those counts, zeroes
// the factor table and fills it. Every step block must list the points of the first step
// block in the same order, and every point block as many steps as the first one; a block
// that differs, a number that cannot be read, a continuation line without "-", a file
// that ends inside an entry, or no block of `subcase` at all stops the run (exit 1).
//
// A file with a name is read a window at a time with the fields of its lines read on the
// cores (cases/pchfilelines.hpp) and the entries taken in file order, so the table and
// every message are those of reading line by line, whatever the number of threads; `sizes`
// sets the window and block sizes (a window of 0 reads the file line by line through its
// channel).
void readfacpch(RunContext& ctx, FacPass pass, FacTable& t, int unit, int subcase, TextBlocks sizes = {});

}  // namespace marvex
