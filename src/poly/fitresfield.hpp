// The six-component residual field of a fitted slot: the fitted polynomial taken out of
// the translations and rotations of each node (block 1 of the results array), so that the
// residual outputs interpolate what the polynomials leave. Translations lose the fitted
// displacement along the node's fit direction; rotations lose the fitted surface slopes.
#pragma once

#include <array>
#include <vector>

#include "poly/fitbasis.hpp"
#include "fitviews/fittypes.hpp"
#include "records/rec_cases.hpp"

namespace marvex {

// Which slopes a residual field carries: none (the family and geometry have no field), those of
// a planar shape (translation along the fit direction, two rotations) or those of a grazing
// shape (radial translation and three rotations).
enum class FieldSlopes { None, Planar, Grazing };

// The slopes of polynomial family t on a surface of SURGEOM `surgeom`.
FieldSlopes fieldslopes(int surgeom, int t);

struct ResidualFieldInput {
    CaseView block;                   // Tx of each node entry and case; Ty .. Rz follow at +1 .. +5
    DispComp dispcomp = DispComp::Sag;
    int surgeom = 0;                  // SURGEOM of the slot
    std::array<double, 3> sagdir{0.0, 0.0, 1.0};  // fit direction of SAG (fit-frame z in VCID)
    std::vector<double> nx, ny, nz;   // NORM: unit normal of each of the slot's entries
    std::vector<double> thetav;       // grazing shapes: each entry's angle in its VCID, degrees
};

// Subtracts the fitted polynomial of every case from block 1 (res holds the coefficients
// after the removal of negligible terms, basis the slot's values).
void fitresidualfield(const FitFamily& fam, const FitBasis& basis, const FitPoints& pts, const FitCaseData& data,
                      const FitSlotResult& res, const ResidualFieldInput& in);

}  // namespace marvex
