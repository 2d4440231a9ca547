// Conversion of the result tables of a NASTRAN OP2 file into punch text.
//
// readop2 writes, on a scratch output channel, the displacement, eigenvector and
// temperature tables (data blocks OUGV*, OUG1*, BOUG*, TOUG*, BOPH*) or the stress or
// strain tables of the solid elements CTETRA, CPENTA and CHEXA (OES1*, OESN*, OSTR*) in
// the line convention the punch readers understand (results/pchlines.hpp), for the grids
// or elements of the caller's list only. The punch reader then reads the output channel in
// place of the results file. Values are converted as stored: 32-bit reals from a file of
// 4-byte words, 64-bit reals from a file of 8-byte words.
#pragma once

#include <cstdint>
#include <span>

#include "results/idset.hpp"
#include "results/op2records.hpp"

namespace marvex {

struct RunContext;

// Modes: 1 displacements and eigenvectors, 2 actuators (as 1), 3 temperatures, 4 element
// stresses, 5 element strains.
inline constexpr int kOp2Disp = 1, kOp2Act = 2, kOp2Temp = 3, kOp2Stress = 4, kOp2Strain = 5;

// Converts the tables of the OP2 file (open, read from its start) for the mode. The output
// channel is opened anew as a scratch file; it is left open after the last line written.
// pchbasic is set to 1 (never cleared) when a converted table is in the basic system.
void readop2(RunContext& ctx, int mode, Op2Stream& op2, int outunit, int& pchbasic, std::span<const int> ids);
void readop2(RunContext& ctx, int mode, Op2Stream& op2, int outunit, int& pchbasic, const IdSet& ids);

// One element table pair, from its identification record (announced by a key of idwords
// words) through its data logical record. Returns the negative key that ended the data
// logical record and the subcase of the pair.
struct Op2IdentEnd {
    std::int64_t endkey = 0;
    std::int64_t subcase = 0;
};
Op2IdentEnd readop2ident(RunContext& ctx, int mode, Op2Stream& op2, int outunit, const IdSet& ids,
                         std::int64_t idwords);

}  // namespace marvex
