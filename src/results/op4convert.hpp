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

#include "records/rec_cases.hpp"
#include "results/idset.hpp"
#include "results/op2records.hpp"

namespace marvex {

struct RunContext;

// The grid points of the OP2 grid list, in matrix row order.
struct Op4Grids {
    std::vector<std::int64_t> id;
    std::vector<char> selected;
};

// What the matrix columns are: static subcases or modes (the report prints the number).
enum class Op4Kind : int { Statics = 1, Modes = 3 };

constexpr int codeof(Op4Kind k) { return static_cast<int>(k); }

// Which columns are converted: those the deck's disturbance-case selection takes, or all.
enum class Op4Select : int { Deck = 1, All = 2 };

// The cases, one per matrix column (index 0 is column 1).
struct Op4Cases {
    Op4Kind type = Op4Kind::Statics;
    std::vector<std::int64_t> number;   // subcase number (Statics) or mode number (Modes)
    std::vector<char> selected;
    std::vector<double> freq;           // cyclic frequency in hertz (Modes)
    std::vector<std::string> title, subtitle, label;  // 60 characters each (blank for Modes)
};

// Converts the matrix with its OP2 tables. Form Op4: op2 is the binary .op4 file (tables and
// matrix); Op4Text: op2 is the companion OP2 file and the text matrix is open on textunit.
// Op4Select::Deck applies the deck's disturbance-case selection (and leaves casecnt.pchkind
// and casecnt.casekind as set for the last case); All selects every case. The output channel is
// opened anew as a scratch file and left open after the last line.
void readop4(RunContext& ctx, ResultForm form, Op4Select selmode, Op2Stream& op2, int textunit, int outunit,
             std::span<const int> ids);

// The binary matrix that starts at the current record of the stream.
void readop4bin(RunContext& ctx, Op2Stream& op4, int outunit, const Op4Grids& grids, const Op4Cases& cases);
// The text matrix on the channel, from its header line.
void readop4txt(RunContext& ctx, int textunit, int outunit, const Op4Grids& grids, const Op4Cases& cases);

}  // namespace marvex
