// The closing lines of an interpolation pass (see interpsummary.hpp).
#include "arrays/interpsummary.hpp"

#include <string>

#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"

namespace marvex {

// Closes a pass by sending its counts first to the screen, line by line, and then, if a report is
// open, as one formatted block to the report. The case's source and id are looked up for the
// report alone, since the screen lines do not show them.
void interpsummary(RunContext& ctx, const InterpSummary& s)
{
    const int sid = ctx.surftab.id[static_cast<std::size_t>(s.slot)];
    const int scr = ctx.units.screen;
    ctx.io.writelist(scr, {"  "});
    ctx.io.writelist(scr, {"  Interpolation complete SID     =", sid});
    ctx.io.writelist(scr, {"  Loadcase                       =", s.lc});
    if (s.layer) ctx.io.writelist(scr, {"  Loop Extra Output              =", *s.layer});
    ctx.io.writelist(scr, {"  Number of Array Points (Total) =", s.npts});
    ctx.io.writelist(scr, {"  Number of Points as NODATA     =", s.nodata});
    if (!ctx.reportopen()) return;
    int src = 0, id = 0;
    // Both values stay 0 when no case table is given or the case number lies past its end, so the
    // row is not read there.
    if (s.cases != nullptr && s.lc <= static_cast<int>(s.cases->dist.size()))
        src = s.cases->row(s.lc).srctype, id = s.cases->row(s.lc).subcase;
    const int rep = ctx.units.report;
    ctx.io.write(rep, "(/,T5,'Interpolation Complete')", {});
    // The format is left without its closing parenthesis, so the branches below can either add the
    // loop field or just close it; each argument list must follow the descriptors in order.
    const std::string counts =
        "(T5,'Loadcase =',I4,T24,A11,' = ',I8,T52,'Total Array points =',I8,/,T5,'Surface# =',I4,T24,"
        "'Surface SID = ',I8,T52,'Number NODATA pts  =',I8";
    if (s.layer)
        ctx.io.write(rep, counts + ",/,T5,'Loopxo#  =',I4)", {s.lc, srclongname(src), id, s.npts, s.slot, sid, s.nodata, *s.layer});
    else
        ctx.io.write(rep, counts + ")", {s.lc, srclongname(src), id, s.npts, s.slot, sid, s.nodata});
    ctx.io.write(rep, "");
    ctx.io.write(rep, "  " + std::string(78, '-'));
}

}  // namespace marvex
