// Pieces shared by the report writers and exports: the run stamp that heads their files,
// and the fields of the comma-separated tables, which spreadsheets and scripts read.
// A comma-separated real always keeps its exponent letter (a three-digit exponent costs
// one mantissa digit instead), and an integer too wide for its column gets all its digits
// rather than asterisks, so no line of these tables is ever unreadable.
#pragma once

#include <cstdint>
#include <string>

namespace marvex {

// The texts of the run's banner that head the output files.
struct RunStamp {
    std::string maker;    // 15 characters
    std::string product;  // 8 characters
    std::string version;  // 20 characters
    std::string date;     // 11 characters
    std::string time;     // 8 characters
};

// "$ ", maker, 6 blanks, product, 1 blank, version, from column 60 the date, 2 blanks and
// the time.
std::string stampline(const RunStamp& s);

// The text after "$REAL OUTPUT from " of a punch header: product, version, date and time,
// each after one blank but the first.
std::string realoutputtext(const RunStamp& s);

// 1PEw.d with the exponent letter kept: a value whose exponent needs three digits is
// written 1PEw.(d-1)E3, in the same width.
std::string csvreal(double v, int w, int d);

// Iw, or all the digits when the value does not fit w columns.
std::string csvint(std::int64_t v, int w);

// The case number of a file name: three digits with leading zeros, all its digits above
// 999 (so that no two cases share a name).
std::string casedigits(std::int64_t c);

}  // namespace marvex
