// Grid import of a Zemax macro.
#include "optics/zmxgrid.hpp"

#include <filesystem>

#include "common/fortran_format.hpp"
#include "optics/gridattach.hpp"
#include "optics/opticsnames.hpp"
#include "optics/zmxlines.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

// Produces the macro text that turns one surface into a grid surface and imports its data file.
// zmxgrid drops slots without an attached grid or without a usable surface number, then writes the
// surface type first and the import last. It takes the file name from zmxgridname, passing on the
// same arguments, so name and type follow the same choice: "_sur" goes with a sag grid, "_opd" and
// "_dif" with a phase grid.
std::string zmxgridname(const RunContext& ctx, int lc, int slot, int wvl, ZmxGridKind gridkind)
{
    const auto ss = static_cast<std::size_t>(slot);
    const char* data = gridkind == ZmxGridKind::Diffractive ? "_dif" : opticalpathsol(ctx.runcontrol.soltype) ? "_opd" : "_sur";
    const std::string name = jobstem(ctx) + data + "_grd_s" + numfield(ctx.surftab.opticid[ss], 3) + "_c" +
                             numfield(lc, 3) + wavelengthpart(ctx, wvl) + ".dat";
    return std::filesystem::path(name).filename().string();
}

void zmxgrid(RunContext& ctx, int lc, int slot, int wvl, ZmxGridKind gridkind)
{
    if (!gridattached(ctx, slot)) return;
    const auto ss = static_cast<std::size_t>(slot);
    const SurfTab& st = ctx.surftab;

    int number = st.opticid[ss];
    if (gridkind == ZmxGridKind::Diffractive && st.difoptic[ss] != 0) number = st.difoptic[ss];
    // Surface 0 is Zemax's object surface: a surface numbered below 1 is not addressed.
    if (number < 1) {
        // One warning on case 1 is enough, since the surface number does not depend on the case;
        // later cases return silently.
        if (lc == 1)
            writewarn(ctx, {" ", " **Warning: Zemax - optic number below 1",
                            zmxtextint("   NO grid import written for SID=", st.id[ss])});
        return;
    }
    const bool phase = opticalpathsol(ctx.runcontrol.soltype) || gridkind == ZmxGridKind::Diffractive;
    const int unit = zmxunit(ctx);
    const std::string surp = zmxsurp(false, number);
    std::string at = fmt_i(number, 3);
    // A number too wide for three columns comes back as asterisks, so 1200 is formatted again at
    // its natural width.
    if (at.find('*') != std::string::npos) at = fmt_i(number, 0);
    ctx.io.write(unit, "! ");
    ctx.io.write(unit, phase ? "B$=\"GRID_PHA\"" : "B$=\"GRID_SAG\"");
    ctx.io.write(unit, surp + ",TYPE,B$");
    ctx.io.write(unit, surp + ",PARM,1,0");
    ctx.io.write(unit, "A$ = $MACROPATH()");
    // B$ is reused here: the TYPE line above has already taken the surface type from it, so the
    // two assignments must keep this order.
    ctx.io.write(unit, "B$ = \"" + zmxgridname(ctx, lc, slot, wvl, gridkind) + "\"");
    ctx.io.write(unit, "C$ = A$ + \"\\\\\" + B$");
    ctx.io.write(unit, "IMPORTEXTRADATA " + at + ", C$");
}

}  // namespace marvex
