// The input PSD of a random dynamics run: the PSDTYP curve (a constant, or a TABLE of the
// deck or the table file read linearly or log-log) evaluated at every frequency step, its
// listing and RMS in the report, and its values appended to the modal-factor scratch file
// for the later readers. Also `psdarea`, the area under a sampled curve by Simpson's rules
// on runs of equal steps.
#pragma once

#include <span>
#include <vector>

#include "records/rec_optics.hpp"

namespace marvex {

struct RunContext;

// Area under the points (x_i, y_i), i < min(x.size(), y.size()): Simpson's rule on runs of
// equal steps (three-eighths rule for a run of three), trapezoids elsewhere. Neither sorts
// x nor checks that it increases. Fewer than two points give 0.
double psdarea(std::span<const double> x, std::span<const double> y);

// What the evaluation of a PSD table met.
enum class PsdFault {
    None,
    BadInterval,  // an interval of zero or reversed width holds a step
    ZeroData,     // log-log interval holding a step with a coordinate not above 0
};

// Sets p[j] for every step f[j] inside some table interval (the last interval that holds it
// wins; a reversed interval holds the steps between its ends); steps outside keep their
// value. CONST and LINLIN interpolate linearly, LOGLOG on log-log scales. Stops at the first fault.
PsdFault psdinterp(std::span<const double> tx, std::span<const double> ty, TableForm form, std::span<const double> f,
                   std::span<double> p);

// Trapezoid sum of p over the frequency list (0 for fewer than two steps).
double psdmeansquare(std::span<const double> f, std::span<const double> p);

// The PSD step of a random run: p (one value per step of f) from the deck's PSDTYP card,
// the listing and RMS in the report, and the lines (f_j, p_j) appended to the modal-factor
// scratch channel. Stops on a bad table, and on a decreasing frequency list or a negative
// PSD value at a step.
void psdinputstep(RunContext& ctx, std::span<const double> f, std::vector<double>& p);

}  // namespace marvex
