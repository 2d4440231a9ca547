// Opening the disturbance result files of the deck (DFFILE% and the further files of its
// DFFILE1% or DFFILE2% list) for the punch readers.
//
// Punch text is opened as it stands on the results channel. OP2 and OP4 files must first
// be converted to punch text; that goes through `openconvertedresults`, the one place
// where the converters are to be called. Until they are wired in, a binary result file
// stops the run with a "not available" message.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "cases/pchfile.hpp"

namespace marvex {

struct RunContext;

// Number of disturbance result files: DFFILE% and its further list files.
int distfilecount(const RunContext& ctx);
// Name (trimmed) and subcase-id offset of file number n (1-based).
std::string distfilename(const RunContext& ctx, int n);
int distfileoffset(const RunContext& ctx, int n);

// True for the file names whose extension asks for a conversion (".op2", ".op4", ".op4x"
// in either case).
bool needsconversion(const std::string& name);

struct ResultSource {
    int offset = 0;      // subcase-id offset of the file
    int format = 0;      // 0 punch text, above 0 converted from OP2 or OP4
    bool basic = false;  // the converted values are in the basic system
};

// Opens disturbance result file n on the cursor's channel as punch text. `kind` is the
// result kind (1 displacements, 3 temperatures, 4 stresses, 5 strains) and `ids` the grid
// or element ids the converters keep. A file that cannot be opened stops the run.
ResultSource opendistresults(RunContext& ctx, int n, int kind, std::span<const std::int32_t> ids, PchCursor& cur);

// Converts an OP2 or OP4 result file to punch text on the cursor's channel. This is where
// the FE result converters are to be called; this build has none and stops the run.
ResultSource openconvertedresults(RunContext& ctx, int n, int kind, std::span<const std::int32_t> ids,
                                  PchCursor& cur);

}  // namespace marvex
