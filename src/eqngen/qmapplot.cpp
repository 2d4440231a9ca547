// The plot of a heat-load map: one scratch channel of rows and one PNG per map.
#include "eqngen/qmapplot.hpp"

#include <climits>
#include <vector>

#include "eqngen/readfluence.hpp"
#include "run/plotsurfpng.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

// Hands a map's values to the plot writer through the plot scratch channel, with where it lies and
// what it belongs to in a request, and leaves the channel closed.
void plotqmap(RunContext& ctx, const HitMap& m, const QmapPlot& where, const std::string& toolarge)
{
    // Each side is tested first, so the product stays below 2^62. A 50000 x 50000 map passes both
    // side tests but its 2.5e9 points exceed 2147483647, so it is refused.
    if (m.nx > INT_MAX || m.ny > INT_MAX || m.nx * m.ny > INT_MAX) {
        writewarn(ctx, {"", toolarge});
        return;
    }
    const int unit = kPlotScratchUnit;
    ctx.io.close(unit);
    ctx.io.open(unit, "", FileStatus::Scratch);
    ctx.io.rewind(unit);
    writeplotrows(ctx, unit, m.v, static_cast<std::size_t>(m.nx), static_cast<std::size_t>(m.ny));
    const std::vector<int> mask(static_cast<std::size_t>(m.nx * m.ny), 0);
    SurfPlotRequest req;
    req.kind = where.kind;
    req.id = where.id;
    req.icase = where.entry;
    req.iwave = 0;
    req.nx = static_cast<int>(m.nx);
    req.ny = static_cast<int>(m.ny);
    req.x0 = where.x0, req.y0 = where.y0, req.dx = where.dx, req.dy = where.dy;
    req.mask = mask;
    req.unitcode = 0;
    plotsurfpng(ctx, plotruninfo(ctx), req);
    // The request holds the grid and the mask but no map values, so the channel is closed only
    // after the PNG call.
    ctx.io.close(unit);
}

}  // namespace marvex
