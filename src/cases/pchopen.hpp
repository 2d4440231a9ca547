// Opening the disturbance result files of the deck (DFFILE% and the further files of its
// DFFILE1% or DFFILE2% list) for the punch readers.
//
// Punch text is opened as it stands on the results channel. OP2 and OP4 files are first
// converted to punch text on the scratch channel (opendffile), which the readers then read
// list-directed in its place.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "cases/pchfile.hpp"
#include "records/rec_cases.hpp"

namespace marvex {

struct RunContext;

// Number of disturbance result files: DFFILE% and its further list files.
int distfilecount(const RunContext& ctx);
// Name (trimmed) and subcase-id offset of file number n (1-based).
std::string distfilename(const RunContext& ctx, int n);
int distfileoffset(const RunContext& ctx, int n);

struct ResultSource {
    int offset = 0;      // subcase-id offset of the file
    ResultForm format = ResultForm::Punch;  // punch text, or converted from OP2 or OP4
    bool basic = false;  // the converted values are in the basic system
    // The file's two case description lines (empty unless DIAGPRT is set); the reader
    // appends them, with case tag 0, to the run's case description lines.
    std::array<std::string, 2> caselines;
};

// Opens disturbance result file n for the punch readers and points the cursor at the
// channel holding its punch text (the file itself or its conversion). `kind` is the
// result kind (1 displacements, 3 temperatures, 4 stresses, 5 strains) and `ids` the grid
// or element ids the converters keep. A file that cannot be opened stops the run.
ResultSource opendistresults(RunContext& ctx, int n, int kind, std::span<const std::int32_t> ids, PchCursor& cur);

}  // namespace marvex
