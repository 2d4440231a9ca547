// Grid import of a Zemax macro (`zmxgrid`): the lines that turn one surface into a grid
// sag (or grid phase) surface and load the grid file that the array outputs wrote for it
// and the case.
#pragma once

#include <string>

namespace marvex {

struct RunContext;

// Which grid of a slot: the surface's or the lens's own grid, or its diffractive grid.
enum class ZmxGridKind { Surface = 0, Diffractive = 1 };

// The grid file's name, without a directory (Zemax reads it from the macro's folder):
// job, "_sur", "_opd" or "_dif", "_grd_s" and the optic id, "_c" and the case, the
// wavelength part, ".dat". Numbers widen above their fields.
std::string zmxgridname(const RunContext& ctx, int lc, int slot, int wvl, ZmxGridKind gridkind);

// Appends the import lines of the slot's grid to the macro channel: nothing with PARAM
// OMACWRT SUBONLY or XHITOUT YES, or for a slot without a grid or diffractive-grid request.
void zmxgrid(RunContext& ctx, int lc, int slot, int wvl, ZmxGridKind gridkind);

}  // namespace marvex
