// Conversion of a NASTRAN OUTPUT4 (OP4) displacement matrix into punch text.
//
// The matrix holds six rows per grid point (three translations, three rotations, grid
// points in the order of the OP2 grid list) and one column per subcase or mode. What the
// rows and columns mean comes from OP2 tables written beside it: the grid list, then the
// case control table (static subcases) or the eigenvalue table "LAMA" (modes). Two
// arrangements are read:
//   code 4: a binary ".op4" file holding the OP2 tables followed by the binary matrix;
//   code 6: a text ".op4x" matrix with the OP2 tables in a companion binary file.
// Every selected column becomes one case block of the punch convention (pchlines.hpp), with
// 1PE22.15 values, for the grids of the caller's list.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "results/idset.hpp"
#include "results/op2records.hpp"

namespace marvex {

struct RunContext;

// The grid points of the OP2 grid list, in matrix row order.
struct Op4Grids {
    std::vector<std::int64_t> id;
    std::vector<char> selected;
};

// The cases, one per matrix column (index 0 is column 1).
struct Op4Cases {
    int type = 1;                       // 1 static subcases, 3 modes
    std::vector<std::int64_t> number;   // subcase number (type 1) or mode number (type 3)
    std::vector<char> selected;
    std::vector<double> freq;           // cyclic frequency in hertz (type 3)
    std::vector<std::string> title, subtitle, label;  // 60 characters each (blank for type 3)
};

// Converts the matrix with its OP2 tables. code 4: op2 is the binary .op4 file (tables and
// matrix); code 6: op2 is the companion OP2 file and the text matrix is open on textunit.
// selmode 1 applies the deck's disturbance-case selection (and leaves casecnt.pchkind and
// casecnt.casekind as set for the last case); 2 selects every case. The output channel is
// opened anew as a scratch file and left open after the last line.
void readop4(RunContext& ctx, int code, int selmode, Op2Stream& op2, int textunit, int outunit,
             std::span<const int> ids);

// The binary matrix that starts at the current record of the stream.
void readop4bin(RunContext& ctx, Op2Stream& op4, int outunit, const Op4Grids& grids, const Op4Cases& cases);
// The text matrix on the channel, from its header line.
void readop4txt(RunContext& ctx, int textunit, int outunit, const Op4Grids& grids, const Op4Cases& cases);

}  // namespace marvex
