// The plot step of the array runs: the PNG contour plot of one array (the value plot with
// the data kind as its code, or the Zemax slope X, slope Y and twist plots with codes 101
// to 103) through `plotsurfpng`, which reads the array's rows from the plot scratch file.
// The step writes the rows to that file in its six-values-a-line form and removes the
// file once the plot is drawn.
#pragma once

#include <cstdint>
#include <span>

namespace marvex {

struct RunContext;
struct ArrDef;

// Plots the values of the array a (row by row, nx x ny) of slot s, case lc and wavelength
// number `wave` (0 in the array interpolation run) under `code`; mask is 1 at points
// without data; fmt is the array's file format (it names the plot's units).
void arrplotstep(RunContext& ctx, int code, int s, int lc, int wave, const ArrDef& a,
                 std::span<const std::uint8_t> mask, int fmt, std::span<const double> values);

}  // namespace marvex
