// OSLO interface driver (`oslowrite`): one OSLO command file (CCL, "<job>_osl_cNNN.scp",
// "_wNN" before the type in a DNDT run with several evaluation wavelengths) per case. After
// a commented header every surface slot but the datum gets a separator, its rigid-body
// commands and its fitted polynomial (SAG data) or interferogram file (NORM data); in the
// path-difference runs every lens gets a separator and the interferogram file of its path
// difference. Every case gets its file, whatever its number.
#pragma once

#include <string>

#include "optics/opticsheader.hpp"
#include "optics/zmxwrite.hpp"

namespace marvex {

struct RunContext;

// The interface drivers of all optics programs take the same tables of the run.
using OsloRun = ZmxRun;

// The command file of case lc for wavelength index wvl.
std::string osloscpname(const RunContext& ctx, int lc, int wvl);

// Closes the macro channel, opens the command file of case lc on it and writes its header.
void osloopen(RunContext& ctx, const OpticsFrame& frame, int lc, int wvl, const OpticsTitles& titles);

// Writes every command file of the run (and the interferogram files beside them) for
// wavelength index wvl (0 outside a wavelength loop). The macro channel is closed on return.
void oslowrite(RunContext& ctx, const OsloRun& run, int wvl);

}  // namespace marvex
