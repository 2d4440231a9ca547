// Zemax interface driver (`zmxwrite`): the Zemax macros of a run, one file per case and
// file kind. Every surface slot but the datum (in optical-path runs every lens surface
// that carries the lens's path difference) gets a separator comment and then, as its data
// and the file kind ask, its rigid-body commands, its polynomial surface and the import
// of its grid files.
//
// Kinds of a surface run: 1 "_zmx_sur" (polynomials and motion), 2 "_zmx_sur_grd" (grid
// surfaces in place of polynomials where a grid exists), 4 "_zmx_rbo" (rigid-body motion
// alone); of an optical-path run: 11 "_zmx_opd" and 12 "_zmx_opd_grd".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "optics/zmxopen.hpp"
#include "fitviews/fittypes.hpp"
#include "rigidbody/curvres.hpp"
#include "rigidbody/rbres.hpp"

namespace marvex {

struct RunContext;
struct SurpolyCache;

// What the driver hands the Zemax writers besides the run records. Tables that a run
// does not have stay empty (no motion, no curvature change, a slot without a fit).
struct ZmxRun {
    ZmxFrame frame;                              // header stamp and case-description lines
    std::vector<std::array<std::string, 3>> titles;  // per case (index case - 1): title, subtitle, label
    std::int64_t ncase = 0;                      // disturbance cases, one file per case and kind
    const RbSet* rb = nullptr;                   // rigid-body motion of each slot and case
    const CurvRes* curv = nullptr;               // change of radius of curvature (column 1)
    const std::vector<FitSlotResult>* fits = nullptr;  // fit items (index item - 1)
    const std::vector<int>* rbgroups = nullptr;  // combination by optic, per slot
    const std::vector<double>* rmax = nullptr;   // aperture radius per slot
    SurpolyCache* prescriptions = nullptr;       // the run's prescription conversions
};

// The slots whose path differences the optics files carry in a path-integration run: the
// entrance surface of every lens and, with the two-surface method, its exit surface.
std::vector<int> lensopdslots(const RunContext& ctx);

// The rigid-body motion, dRoC, combination marker and fitted coefficients of a slot or fit
// item for a case, from the tables of `run` (zeros or empty where the run has none).
std::array<double, 6> zmxmotion(const ZmxRun& run, int slot, std::int64_t lc);
double zmxdroc(const ZmxRun& run, int slot, std::int64_t lc);
int zmxmarker(const ZmxRun& run, int slot);
const FitSlotResult* zmxfit(const ZmxRun& run, int item);
std::vector<double> zmxcoef(const ZmxRun& run, int item, std::int64_t lc);

// Writes every macro of the run for wavelength index wvl (0 outside a wavelength loop).
void zmxwrite(RunContext& ctx, const ZmxRun& run, int wvl);

}  // namespace marvex
