// The linear map from the nodal displacements of a surface to its polynomial coefficients,
// for the callers that need the map rather than coefficients of given data: equation
// generation (FE equations that give each coefficient from the node displacements) and
// the Monte Carlo analysis (which applies the map to each trial without fitting again).
// The map is built with the fit's own term table, basis, normal matrix, compression,
// inverse and inverse check; it carries no slope part (a slope-weighted slot maps its
// values only).
#pragma once

#include <cstdint>
#include <vector>

#include "fitviews/fittypes.hpp"

namespace marvex {

class ChannelTable;
struct RunContext;

struct FitSensitivity {
    int slot = 0;              // walked slot
    int sid = 0;               // its surface id
    int nzc = 0;               // coefficient places (rows)
    int ncol = 0;              // displacement columns: 3 per node entry of the slot
    int nfit = 0;              // active places
    std::int64_t first = 0;    // node-table position (0-based) of the slot's first entry
    std::int64_t npts = 0;     // node entries of the slot
    std::vector<double> coefsens;  // nzc x ncol, column-major: change of place p per unit displacement
    std::vector<double> basismat;  // nzc x npts: the unweighted basis of each entry
    std::vector<double> weighted;  // nzc x npts: w_j b_j(p), the weighted basis of every place
    std::vector<double> hinv;      // nzc x nzc: the inverse at the active places, 0 elsewhere
};

// The per-entry inputs the map needs besides the fit's points.
struct SensitivityInput {
    bool radialsag = false;        // grazing-incidence surface (SURGEOM 99-199) with SAG data
    std::vector<double> thetav;    // radialsag: each entry's angle in its VCID, degrees
};

// Builds the map of one slot whose term table is in res (fitterms), with columns 3q+1..3q+3
// the x, y, z displacements of the slot's q-th entry (0-based): flat and NORM data use the
// z column, a grazing surface with SAG data the radial x and y columns. Entries of weight
// <= 0 keep zero columns. Stops the run on a singular system as the fit does.
void fitsensitivity(RunContext& ctx, const FitSettings& set, const FitSlotInput& in, const FitPoints& pts,
                    const SensitivityInput& si, FitSlotResult& res, FitSensitivity& out);

// The sensitivity rows of a slot as list-directed records on a channel, one per place.
void writesensrows(ChannelTable& io, int unit, const FitSensitivity& s);

}  // namespace marvex
