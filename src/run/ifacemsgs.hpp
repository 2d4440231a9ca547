// Reports the messages of an interface-library call and, for a fatal status, stops the run.
// Every caller of the interface libraries hands the call's status here: the FE-interface
// set-up of the driver, the array and nodal outputs and the linear-optics-model request.
#pragma once

#include <string_view>

namespace marvex {

struct RunContext;

// status: kIfaceWarnings (warnings waiting), kIfaceFatal, anything else (kIfaceNothing)
// nothing to report (platform/ifacelibs.hpp). libchan "FEA" selects the messages of the
// FE-interface library, any other text (callers pass "OPT") those of the optical-interface
// library. kIfaceWarnings writes every message as a warning to the screen and the warnings
// file; kIfaceFatal writes "*** EXECUTION CANCELLED ***", the warnings and errors, and stops
// the run with exit status 1.
void ifacemsgs(RunContext& ctx, int status, int warnunit, int repunit, std::string_view libchan);

}  // namespace marvex
