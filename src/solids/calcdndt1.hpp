// The thermo-optic integrator of the one-surface method (`calcdndt1`, SOL DNDT with
// OPDPRM1 SURF1): for every lens and every weighted node of its entrance surface a
// straight path through the solid to the matching point of the exit surface (the node's
// fit-frame x and y scaled by the two surfaces' extents), the nodal temperature of every
// case interpolated at every step, the net index change of the lens material at each
// step's mean temperature summed along the path. Stored per entrance node and case:
// value 7 the path's start temperature, 8 the mean temperature change from the lens's
// reference temperature, 9 the optical path difference at the first evaluation wavelength
// and 18 the path length (both times the analysis wavelength); and, per evaluation
// wavelength, the path difference in FE length units in the per-wavelength table that the
// driver's output passes copy into value 9.
//
// It runs on the lens path frame: the frame lays out the paths and locates their points;
// this file adds the material tables (opticmat), the temperature integrand, the Schott
// formula evaluated directly where the material has one, and its texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace marvex {

struct RunContext;
struct PathFrameData;
struct LensMaterialTables;

// The per-wavelength table: entry e (1-based), case c, wavelength w at
// ((w - 1) * ndt + (c - 1)) * ngt + (e - 1).
std::size_t opdwvlindex(std::int64_t ngt, std::int64_t ndt, std::int64_t e, std::int64_t c, int w);

// The report tables of the material step (print level 2 and above): the evaluation
// wavelengths, the lens indices and the net index change tables.
void dndtmaterialreport(RunContext& ctx, const LensMaterialTables& t);

// Runs the integrator over every lens. opdwvl must hold ngt x ndt x (evaluation
// wavelengths) values; it is zeroed and filled.
void calcdndt1(RunContext& ctx, const PathFrameData& data, std::vector<double>& opdwvl);

}  // namespace marvex
