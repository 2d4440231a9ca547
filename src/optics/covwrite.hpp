// CODE V interface driver (`covwrite`): the CODE V sequence files of one analysis, one
// file per case and file kind. Every surface slot but the datum (in path-difference runs
// every lens surface that carries the lens's path difference) gets a dash line and then,
// as its data and the file kind ask, its rigid-body block, its polynomial block (SAG) or
// interferogram file (NORM and path differences), and the attachment of its grid
// interferograms.
//
// Kinds of a surface run: 1 "_cov_sur" (polynomials and motion), 2 "_cov_sur_grd" (grid
// interferograms in place of polynomials where a surface has one), 4 "_cov_rbo" (motion
// taken out by the subtractions alone); of a path-difference run: 11 "_cov_opd" and 12
// "_cov_opd_grd".
#pragma once

#include "optics/zmxwrite.hpp"

namespace marvex {

struct RunContext;

// Both interface drivers take the same tables of the run: motion, radius change, fits,
// apertures, prescriptions, header frame and case titles.
using CovRun = ZmxRun;

// Writes every sequence file of the run for wavelength index wvl (0 outside a wavelength
// loop). The macro channel is closed on return.
void covwrite(RunContext& ctx, const CovRun& run, int wvl);

}  // namespace marvex
