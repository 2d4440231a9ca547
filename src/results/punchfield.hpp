// The real fields of punch data lines (E13.6 and the converted text's E14.6), and the
// printed reals of the other FE programs' text results, read in one pass over the field: leading blanks, a sign, digits with a point, an E exponent,
// trailing blanks. A mantissa of at most 15 significant digits times an exact power of ten
// (|k| <= 22) is one correctly rounded operation, the same double `fixedreal` gives; every
// other field (blanks inside it, no point, a D or letterless exponent, more digits, a wider
// exponent) is read by `fixedreal` itself, so the values are those of `readreal` on every
// form.
//
// Results files are fixed-column text written by a program: a tab in a value field is no
// blank there but a character out of place (one typed in for blanks moves the rest of the
// line to the right, and an exponent pushed past the field's end would leave a wrong number
// that still reads). So the readers of results files refuse a field holding a tab, as they
// refuse any other field that is not a number; the deck and the model's bulk data keep
// their own tab rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace marvex {

// True when the text holds a tab.
bool hastab(std::string_view text);

// True when the line holds nothing but blanks (a tab is no blank here either).
bool onlyblanks(std::string_view line);

// One real field with `decimals` implied decimal places; false when it is not a number or
// holds a tab.
bool punchreal(std::string_view field, int decimals, double& out);

// The integer and real fields of a results file: `fixedint` and `fixedreal`, false for a
// field holding a tab.
bool resultint(std::string_view field, int& out);
bool resultint(std::string_view field, std::int64_t& out);
bool resultreal(std::string_view field, int decimals, double& out);

// The value fields of a punch data line and of its continuation lines: three fields of 18
// columns each, columns 19-36, 37-54 and 55-72. NASTRAN fills the last 13 columns of each
// (E13.6); a value written wider by another program is read whole, never cut to those 13.
inline constexpr std::size_t kPunchValueCol[3] = {19, 37, 55};
inline constexpr std::size_t kPunchValueWidth = 18;

// Field k (0, 1, 2) of a punch value line.
std::string_view punchvaluefield(std::string_view line, int k);

// The three values of a punch value line into v[0..2] (6 implied decimals); false when one
// of the fields is not a number.
bool punchvalues(std::string_view line, double* v);

// Whether punchreal reads the field, without converting it: the plain printed form (blanks,
// a sign, digits, a point, digits, an E exponent of one or two digits, blanks) is checked
// character by character; any other form is tried by punchreal itself. For readers that
// check every line of a file but need the values of a few of them.
bool punchreadable(std::string_view field, int decimals);

}  // namespace marvex
