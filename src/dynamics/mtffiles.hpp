// The comma-separated files of the jitter MTF: <job>_rand_mtf.csv (the four curves of a
// random run) and <job>_harm_mtf.csv (the net curve of every forcing frequency of a harmonic
// run side by side, one row per spatial frequency, one column per forcing frequency). Both
// go to the MTF channel of the unit table, replacing a file of the same name.
#pragma once

#include <cstddef>

namespace marvex {

struct RunContext;
struct LosMtf;

// Random file: opens it and writes the title and comment lines; s is the jitter in MTF units.
void randmtffileopen(RunContext& ctx, const LosMtf& m, double s);
// Random file: the row of point i (0-based) of the curves.
void randmtffilerow(RunContext& ctx, const LosMtf& m, std::size_t i);
void mtffileclose(RunContext& ctx);

// Harmonic file: opens it and writes the title and comment lines.
void harmmtffileopen(RunContext& ctx, const LosMtf& m);
// Harmonic file: the table from the records held in m (forcing frequencies and net
// curves), one line per row, then the file is closed.
void harmmtffilewrite(RunContext& ctx, const LosMtf& m);

}  // namespace marvex
