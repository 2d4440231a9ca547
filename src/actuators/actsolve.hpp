// The actuator correction run (`actsolve`): for every optical surface and every
// disturbance case, the actuator values that leave the smallest weighted surface error
// (the weighted least-squares solution over the surface's grids), the corrected
// displacements written into the results array, where every later output reads them,
// the curvature change of the corrected surfaces formed from the strokes, and the
// correctability report and result files.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "report/reportfields.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;
struct CaseTab;
struct RbRes;
struct CurvRes;
struct SurfSummary;
struct Acecon;
struct ActDerived;

struct ActSolveData {
    const GridArrays& grids;
    ResultsArray& ra;
    const CaseTab& cases;
    const RbRes& rbres;
    const std::vector<std::array<double, 3>>& fitaxes;
    const std::vector<int>& sel;  // selection flag of each actuator case (index k-1): 1 used
    Acecon& acecon;
    const ActDerived& derived;
    RunStamp stamp;
    // The curvature change of the disturbance cases (slot, case), to which the strokes add
    // those of the actuators (slot, actuator case): the first two values of each.
    CurvRes& curv;
    const CurvRes& actcurv;
    SurfSummary& summary;  // values 3 and 4 of each surface and case: the input less its rigid body
};

void actsolve(RunContext& ctx, ActSolveData& data);

}  // namespace marvex
