// Number and label forms of the Monte Carlo tables: the 13-column reals of the CSV files,
// the 11-column reals of the report tables, integers that widen instead of overflowing a
// CSV field, the term column labels and the statistic labels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace marvex {

struct TermRow;

// 1PE13.5; a three-digit exponent keeps its letter (1.23457E-120) so a CSV reader sees a number.
std::string mccsvreal(double v);
// 1PE11.3 (report tables).
std::string mcreportreal(double v);
// Iw, widened to all its digits when the number does not fit (CSV fields).
std::string mccsvint(std::int64_t v, int w);
// "N02_M02 " for a term with a cosine or a sine part, eight blanks for a term with neither.
std::string mctermlabel(int n, int m, bool hascos, bool hassin);
// Text padded with blanks (or cut) to eight characters.
std::string mclabel8(const std::string& s);
// The statistic rows' labels (7 characters): Mean, StDev, Max, the two percentiles when
// p > 0, Min.
std::vector<std::string> mcstatlabels(double p);

}  // namespace marvex
