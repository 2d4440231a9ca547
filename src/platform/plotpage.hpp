// The page of the engine's colour-map plots: the array plots, the surface plots and the
// wavefront plots all draw the same page through the plotting layer (platform/plotkit.hpp)
// and differ only in their axis names, text lines and data. The page is a 1700 x 1700
// axis system at (400, 1850) over normalised x and y from -1 to 1, smoothly shaded, with
// the colour axis labelled in exponent form with three digits, four text lines at the
// left margin (three above the axes, one below) and the page header "Marvex  " and the job
// name in the upper-right corner.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/plotkit.hpp"

namespace marvex {

// The set-up of the page, from SETFIL to LABDIG.
void openplotpage(plotkit::PlotKit& kit, const std::string& file, std::string_view xname,
                  std::string_view yname);

// The text lines, the page header, the axis system with z from zmin to zmax, and the
// triangles (corners counted from 1) over the points.
void drawplotmap(plotkit::PlotKit& kit, const std::array<std::string, 4>& lines, std::string_view job,
                 double zmin, double zmax, std::span<const double> x, std::span<const double> y,
                 std::span<const double> z, std::span<const int> i1, std::span<const int> i2,
                 std::span<const int> i3);

// ENDGRF and DISFIN; false when the file could not be written.
bool closeplotpage(plotkit::PlotKit& kit);

}  // namespace marvex
