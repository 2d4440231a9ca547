// Cairo drawing of the plotting layer (plotkit.hpp): the page, the shaded triangles, the
// axis system with its colour bar, and the texts. The calls of plotkit.cpp keep the
// sequence and the settings; these routines put them on the page in page units.
#pragma once

#include <span>

#include "platform/plotkit.hpp"

namespace marvex::plotkit {

// The positions in the colour table (0..1, ascending) between which colourof() is linear.
std::span<const double> colourbreaks();

// Creates the page image in the page colour, scaled so that drawing is in page units.
void drawpage(PlotKit& kit);
// Paints triangles in the open axis system: three corners per triangle, each with its
// page coordinates (px, py) and its position t (0..1) in the colour table.
void drawtriangles(PlotKit& kit, std::span<const double> px, std::span<const double> py,
                   std::span<const double> t);
// The frame, ticks, labels and names of the x and y axes and the colour bar of z.
void drawaxes(PlotKit& kit);
// The text lines and the page header.
void drawtexts(PlotKit& kit);

}  // namespace marvex::plotkit
