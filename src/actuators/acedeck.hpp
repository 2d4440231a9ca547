// Field access shared by the constraint readers that read their cards again from the deck
// (ACEQN equations and ACEGEN1 region cards): fixed columns padded with blanks, integer and
// real fields that stop the run with the deck line when they cannot be converted, and the
// word test of the fixed-field forms (a word starts in the first column of its field).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marvex {

struct RunContext;

// Columns first..first+width-1 (1-based) of a deck line, blank-padded to width.
std::string acedeck_cols(std::string_view line, std::size_t first, std::size_t width);

// The deck's file name for messages.
std::string acedeck_name(RunContext& ctx);

// Integer and real fields of deck line lineidx (0-based index into the deck lines); a blank
// field is 0, a real without a decimal point takes three implied decimals. A field that is
// no number stops the run naming the deck, the line, the card and the field as the card's
// page numbers it: `fieldno` is its position on the line (1-8, or 1-4 in the large form),
// `cardline` the line among the card's lines (0 the card line).
int acedeck_int(RunContext& ctx, std::size_t lineidx, std::string_view card, int fieldno, std::string_view field,
                int cardline = 0);
double acedeck_real(RunContext& ctx, std::size_t lineidx, std::string_view card, int fieldno, std::string_view field,
                    int cardline = 0);

// True when the field holds `word` from its first column and blanks after it.
bool acedeck_word(std::string_view field, std::string_view word);

// True when the field holds blanks only.
bool acedeck_blank(std::string_view field);

}  // namespace marvex
