// The warning for a deck real written without a decimal point. The deck's real fields are
// read with implied decimals (three in a small or large field, seven in the whole-line
// reads of TABLE* and EVLWVL*): "1000" is 1.0 and "1" is 0.001, while "1." is 1.0 as
// written. The reading stays as the deck rules give it; the warning tells a user who meant
// the number as written what the run took. Every reader of a deck real (the card handlers,
// and the readers that read the ACEQN, ACEGEN1, LOSCOF, LOSREAD and MCCON cards again from
// the deck's lines) calls it for each real it reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marvex {

struct RunContext;

// True when `text`, a real read with `implied` decimals, reads otherwise than as written:
// implied decimals in force, the text not blank and without a decimal point, and `value`
// not 0 (a 0 reads 0 either way).
bool readwithimpliedpoint(std::string_view text, double value, int implied);

// `text` with the decimal point where it was left out: after the digits of its mantissa
// ("1000" as "1000.", "1E3" as "1.E3", "15-3" as "15.-3"), blanks dropped.
std::string withpoint(std::string_view text);

// Warns, once per deck line (`line`, 1-based; a line read again later is not warned
// twice), when readwithimpliedpoint holds: names the line, the card, the field as `place`
// gives it ("field 4, columns 25-32"), the text and the value read, and what to write for
// the value as written:
//  " **Warning: line 12, SURGEOM field 4, columns 25-32: no decimal point"
//  "   "1000" read as 1.0 (3 implied decimals); write "1000." for 1000.0"
// (the second line in two where it would pass 80 columns).
void nopointwarn(RunContext& ctx, std::int64_t line, std::string_view card, std::string_view place,
                 std::string_view text, double value, int implied);

}  // namespace marvex
