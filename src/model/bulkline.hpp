// Pieces shared by the NASTRAN bulk-data readers: the 80-column card image, the choice of
// small, large or free field from a card's first columns, fixed-column integer and real
// fields, the free-field line split, and the format-error stop that every model reader
// uses for a line it cannot read.
#pragma once

#include <string>
#include <string_view>

namespace marvex {

struct RunContext;

enum class FieldForm { Small, Large, Free };

// The first 80 columns of a line, blank-padded to 80: the records are read as CHARACTER*80.
std::string cardline(std::string_view raw);
void makecard(std::string& line);  // the same in place

// Large field when one of columns first..last holds '*', otherwise free field when one of
// them holds ',', otherwise small field.
FieldForm fieldform(std::string_view line, int first, int last);

// Integer or real field at 1-based column `col` and `width`; blanks inside are ignored and
// a blank field reads 0. Reals take `decimals` implied decimal places. False when the
// field does not hold a number of that kind.
bool intfield(std::string_view line, int col, int width, int& out);
bool realfield(std::string_view line, int col, int width, int decimals, double& out);

// A free-field card line prepared for a list-directed read: commas are appended after its
// last non-blank character until it holds nine, so that the read never runs past the line.
std::string freefieldline(std::string_view line);

// An integer as text without padding, for message lines that name a line number.
std::string numtext(long long v);

// The stop of a model reader that meets a line it cannot read: " **Format Error while
// reading " and the 15-character item word, " **The following line cannot be read" and the
// line itself, on the screen and in the report; exit status 1.
[[noreturn]] void formaterror(RunContext& ctx, std::string_view item, std::string_view line);

}  // namespace marvex
