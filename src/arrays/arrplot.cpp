// Array plot step (see arrplot.hpp).
#include "arrays/arrplot.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "arrays/arrdef.hpp"
#include "common/fortran_format.hpp"
#include "run/plotsurfpng.hpp"
#include "run/runcontext.hpp"

namespace marvex {

void arrplotstep(RunContext& ctx, int code, int s, int lc, int wave, const ArrDef& a,
                 std::span<const std::uint8_t> mask, int fmt, std::span<const double> values)
{
    const int unit = kPlotScratchUnit;
    const std::size_t nx = static_cast<std::size_t>(a.nx), ny = static_cast<std::size_t>(a.ny);
    // Whatever is still open on the scratch unit is closed first, so the rows start in a new file.
    ctx.io.close(unit);
    ctx.io.open(unit, "", FileStatus::Scratch);
    writeplotrows(ctx, unit, values, nx, ny);
    // The byte mask is widened to int for the request; the vector must last until the plot is
    // drawn.
    std::vector<int> status(mask.begin(), mask.end());
    const PlotRunInfo run = plotruninfo(ctx);
    SurfPlotRequest req;
    req.kind = code;
    req.id = s;
    req.icase = lc;
    req.iwave = wave;
    req.nx = a.nx;
    req.ny = a.ny;
    req.x0 = a.x0;
    req.y0 = a.y0;
    req.dx = a.dx;
    req.dy = a.dy;
    req.mask = status;
    req.unitcode = fmt;
    // The request carries no values, so the rows have to be on the scratch unit before this call
    // and the unit may be closed only after it.
    plotsurfpng(ctx, run, req);
    ctx.io.close(unit);
}

}  // namespace marvex
