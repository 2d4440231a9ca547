// Pieces shared by the NASTRAN bulk-data readers: the 80-column card image, the choice of
// small, large or free field from a card's first columns, fixed-column integer and real
// fields, the free-field line split, and the format-error stop that every model reader
// uses for a line it cannot read.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace marvex {

struct RunContext;
struct CardLine;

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

// The keyword of a card line, upper case: its first field (up to the first blank or comma
// within columns 1-8) without the large-field asterisk. Keywords are compared exactly and
// without regard to case, so CQUADX8 is not CQUADX and cquad4 is CQUAD4. Empty when the
// first field holds more than a keyword can.
std::string_view cardkeyword(std::string_view card, std::array<char, 8>& buf);

// True when a line begins a card of its own: a letter in column 1. Such a line is never
// taken as a continuation line.
bool startsacard(std::string_view card);

// The field form of a continuation line from its own first columns: free field when it
// holds a comma, large field when it begins with an asterisk, small field otherwise.
FieldForm contform(std::string_view card);

// An integer as text without padding, for message lines that name a line number.
std::string numtext(long long v);

// The stop of a model reader that meets a line it cannot read: " **Format Error while
// reading " and the 15-character item word, " **The following line cannot be read" and the
// line itself, on the screen and in the report; exit status 1.
[[noreturn]] void formaterror(RunContext& ctx, std::string_view item, std::string_view line);

// The same for a line of the model: the line as written, its tabs made visible, and the
// line "   in file <name>, line <n>" (an include file by its own name).
[[noreturn]] void formaterror(RunContext& ctx, std::string_view item, const CardLine& line);

// The stop at a line of the model the readers do not read (replication lines,
// superelement sections): the message, the line and where it stands; exit status 1.
[[noreturn]] void unsupportedline(RunContext& ctx, std::string_view what, const CardLine& line);

}  // namespace marvex
