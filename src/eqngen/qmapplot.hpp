// The plot of a heat-load map (`plotqmap`): the map's rows on the plot scratch channel in
// the plot writer's layout and its PNG, for the 2-D heat loads of QMAP2D and the entrance,
// middle and exit maps of QMAP3D.
#pragma once

#include <string>

namespace marvex {

struct RunContext;
struct HitMap;

// Where a map is plotted: the plot kind (`plotkind::`), the surface slot or lens, the
// card entry, and the centre of the first point and the spacing along x and y.
struct QmapPlot {
    int kind = 0;
    int id = 0;
    int entry = 0;
    double x0 = 0.0, y0 = 0.0, dx = 0.0, dy = 0.0;
};

// Plots map m as `where` says. A map with more points than a plot can count is not
// plotted: the warnings file gets a blank line and `toolarge` instead.
void plotqmap(RunContext& ctx, const HitMap& m, const QmapPlot& where, const std::string& toolarge);

}  // namespace marvex
