// The CODE V sequence file (`covopen`): opens the sequence file (".seq") of one file kind
// and case on the optics macro channel and writes its comment header; the rigid-body,
// polynomial, interferogram and diffractive blocks follow, and the caller closes the file.
//
// Kinds: 1 surface file "_cov_sur", 2 with grid interferograms "_cov_sur_grd", 3 Monte
// Carlo trial "<job>_montedir/<job>_cov_mc<trial>", 4 rigid-body only "_cov_rbo", 11 path
// difference "_cov_opd", 12 "_cov_opd_grd", 21 diffractive "_cov_dif", 22 "_cov_dif_grd".
#pragma once

#include <string>

#include "optics/opticsheader.hpp"
#include "optics/opticsnames.hpp"

namespace marvex {

struct RunContext;

// The file name of a kind, case (trial for a trial file) and wavelength index.
std::string covseqname(const RunContext& ctx, OptFileKind kind, int lc, int wvl);

// The wavelength of a path-difference header in nanometres: entry `wvl` of the
// evaluation-wavelength list when it holds more than one and the run is neither DNDS nor
// BIRE (whose paths are integrated at the analysis wavelength), else the analysis wavelength.
double covheaderwavelength(const RunContext& ctx, int wvl);

// Closes the macro channel, opens the kind's file for the case (numbers widened above
// their fields) and writes the header. A file that cannot be opened stops the run naming it.
void covopen(RunContext& ctx, const OpticsFrame& frame, OptFileKind kind, int lc, int wvl, const OpticsTitles& titles);

}  // namespace marvex
