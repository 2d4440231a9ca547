// Tabulated material and load data: the points (abscissa, ordinate) that share a table id,
// gathered from the deck's TABLE cards or from the table file of TABFILE% (channel 25),
// and their evaluation between the points. `readtable` gathers one table; `tabinterp`
// evaluates a gathered table in the constant, linear or log-log form; `tabinterpu` evaluates
// an evenly spaced table by direct indexing, for integrators that evaluate a table at every
// step of every path.
#pragma once

#include <span>
#include <vector>

#include "records/rec_dynamics.hpp"
#include "records/rec_optics.hpp"

namespace marvex {

struct RunContext;

// Source codes of a card that uses a table (`TableSource`), and the numbers of the forms of
// the points between (`TableForm`) for the fields that hold them as numbers (the MTF table).
inline constexpr int kTableSourceData = codeof(TableSource::Data);        // the deck's TABLE entries
inline constexpr int kTableSourceTabfile = codeof(TableSource::Tabfile);  // the table file of TABFILE%
inline constexpr int kTableConst = codeof(TableForm::Const);
inline constexpr int kTableLinlin = codeof(TableForm::Linlin);
inline constexpr int kTableLoglog = codeof(TableForm::Loglog);

// What a table read does: count the points, or count them and copy them out.
enum class TableRead { Count = 1, Fill = 2 };

// Counts the points of table `tableid` in the source (0 DATA, 1 TABFILE, any other value:
// none) and, with Fill, copies the first min(npts, capacity) of them, in source order, to
// xout and yout (capacity = the shorter span). Returns the count; a missing table gives 0.
// The table file is read from its beginning: a data line whose first item is not an
// integer, or a line of the wanted table without a readable abscissa and ordinate, stops
// the run with the format-error message on the screen; a TABFILE table wanted without a
// TABFILE% card stops the run naming the table id.
int readtable(RunContext& ctx, TableRead mode, int source, int tableid, std::span<double> xout, std::span<double> yout);

// Gathers a whole table into x and y (at least one element each, 0 when the table is empty).
// Returns the count.
int gathertable(RunContext& ctx, int source, int tableid, std::vector<double>& x, std::vector<double>& y);

// Evaluates the gathered table (x, y; n = x.size() points, ascending abscissae) at xq in
// form CONST, LINLIN (clamped at the ends) or LOGLOG. fail is 1 when the form gives no
// valid value at xq: LOGLOG outside the table, with fewer than two points (yq 0), or with
// an end of its interval not above 0 (yq the linear value). Any other form gives 0.
double tabinterp(std::span<const double> x, std::span<const double> y, TableForm form, double xq, int& fail);

// Evaluates an evenly spaced table (ascending abscissae x, ordinates y, n points) at xq by
// direct indexing; outside the table the end segment is extended linearly and nbelow or
// nabove is incremented. slope is the slope of the segment used (0 for a table whose
// abscissae span less than 1e-6).
double tabinterpu(std::span<const double> x, std::span<const double> y, double xq, double& slope, int& nbelow,
                  int& nabove);

}  // namespace marvex
