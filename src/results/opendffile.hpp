// The results file opener of the disturbance cases: opens file n of the deck's DFFILE%
// list for a punch reader and hides what kind of file it is. A NASTRAN punch file is opened
// as it is; an OP2 or OP4 file is first converted into punch text on the scratch channel
// of converted text, which the reader then reads in its place. The reader is told the
// subcase offset of the file, the format code and the channel to read.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "records/rec_cases.hpp"

namespace marvex {

struct RunContext;

struct DfFileOpen {
    int offset = 0;    // subcase offset of the file, added to every subcase read from it
    ResultForm dfformat = ResultForm::Punch;
    int unit = 13;     // the channel to read (also left in ctx.units.dist)
    int pchbasic = 0;  // 1 when the OP2 conversion wrote results in the basic system
    // The two case description lines of the file (80 characters each); empty when DIAGPRT
    // is 0. The caller appends them, with case tag 0, to the run's case description lines.
    std::array<std::string, 2> caselines;
};

// Opens file n (1: the DFFILE% name, n > 1: entry n - 1 of its list) for the reader of
// `mode` (1 displacements and eigenvectors, 3 temperatures, 4 element stresses, 5 element
// strains), converting binary files for the grid or element ids listed. A file that cannot
// be found stops the run with its name (exit status 1).
DfFileOpen opendffile(RunContext& ctx, int n, int mode, std::span<const int> ids);

// The form a results file name selects by its last extension: ".op2"/".OP2" OP2,
// ".op4"/".OP4" OP4, ".op4x"/".OP4X" text OP4, anything else (".pch" among them) punch text.
ResultForm dfformatof(std::string_view name);

// The companion OP2 file of a text OP4 file: its last ".op4x" (".OP4X") made ".op2x"
// (".OP2X").
std::string op4companion(std::string_view name);

}  // namespace marvex
