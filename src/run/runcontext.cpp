// Run context construction.
#include "run/runcontext.hpp"

namespace marvex {

RunContext::RunContext()
{
    resetcord(cordtab);
    // The converted flow models are the run's work files: read back as they are written,
    // kept for inspection at the high print levels, and left as written by a stop.
    io.setworkfile(units.cfdscr);
    io.setworkfile(units.densscr);
}

}  // namespace marvex
