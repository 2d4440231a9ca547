// NASTRAN element cards: CTRIA3, CTRIAR, CTRIA6, CQUAD4, CQUADR, CQUAD8, CTETRA, CPENTA,
// CHEXA, CTRIAX, CTRIAX6 and CQUADX of the model file and its include files, in small,
// large and free field with their continuation lines. Every decoded element goes to the
// keep rules (keepelem.hpp); every other card is passed over.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/parallelblocks.hpp"

namespace marvex {

struct RunContext;
struct ModelWalk;
struct CardLine;
struct CardFields;

enum class NasElem { CTRIA3, CTRIAR, CTRIA6, CQUAD4, CQUADR, CQUAD8, CTETRA, CPENTA, CHEXA, CTRIAX, CTRIAX6, CQUADX, None };

// The element type of a card line: its keyword exactly, in any case (CQUADX8 is not a
// CQUADX), or None.
NasElem nastranelem(std::string_view line);
// The element type of an upper-case keyword (as cardkeyword gives it), or None.
NasElem elemkeyword(std::string_view key);

// One decoded element card: EID, PID (the material id of a CTRIAX6) and G1..G20 as given.
struct NasElemCard {
    NasElem type = NasElem::None;
    int eid = 0, pid = 0;
    std::array<int, 20> g{};
};

enum class CardEnd {
    Done,       // complete; the next line of the model is read next
    Lookahead,  // complete; `lookahead` holds the next line, which is not a continuation
    Dropped,    // the file ended before a required continuation line
};

// Reads the element card whose first line is `line`, with its continuation lines from the
// same file (comment lines passed over; a line that begins a card of its own ends the
// card). Stops the run with the format error on a field that is not an integer.
CardEnd readelemcard(RunContext& ctx, ModelWalk& walk, const CardLine& line, NasElem type, CardFields& cf,
                     NasElemCard& card, CardLine& lookahead);

// Reads and keeps every element of the model. The cards are decoded on the cores in
// windows and blocks of `sizes` (nastran_blocks.hpp); a window of 0 and a model read
// through its channel walk them line by line.
void readelemnas(RunContext& ctx, TextBlocks sizes = {});

}  // namespace marvex
