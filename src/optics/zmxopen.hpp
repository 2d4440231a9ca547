// The Zemax macro frame (`zmxopen`): opens the macro of one file kind and case on the
// optics macro channel and writes its comment header, and, under PARAM ZEMAX1 YES, the
// prompt loop that asks the Zemax user for the surface number of every surface slot.
//
// Kinds: 1 surface macro "_zmx_sur", 2 with grid imports "_zmx_sur_grd", 3 Monte Carlo
// trial "<job>_montedir/<job>_zmx_mc<trial>", 4 rigid-body only "_zmx_rbo", 11 path
// difference "_zmx_opd", 12 "_zmx_opd_grd", 21 diffractive "_zmx_dif", 22 "_zmx_dif_grd".
#pragma once

#include <array>
#include <string>

#include "optics/opticsheader.hpp"
#include "optics/opticsnames.hpp"

namespace marvex {

struct RunContext;

// The header's identification of the run and the case-description lines.
using ZmxFrame = OpticsFrame;

// The file name of a kind, case (trial for a trial file) and wavelength index.
std::string zmxmacroname(const RunContext& ctx, OptFileKind kind, int lc, int wvl);

// Closes the macro channel, opens the kind's file for the case (the case field widened
// above 999) and writes the header. A file that cannot be opened stops the run naming it.
void zmxopen(RunContext& ctx, const ZmxFrame& frame, OptFileKind kind, int lc, int wvl,
             const std::array<std::string, 3>& titles);

}  // namespace marvex
