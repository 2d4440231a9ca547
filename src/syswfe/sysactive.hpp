// The system active control (`sysactive`): in an actuator-correction run with the system
// wavefront analysis on, the strokes that make the system wavefront error of every
// disturbance case as small as possible over the linear optics models, instead of each
// surface's own error. Every actuator's influence function is fitted once per slot with
// the slot's own polynomial; each model (read back from the LOM scratch records) turns the
// fits and the actuators' rigid-body motions into its system influence matrix ZACT; the
// weighted normal equations of all models are solved by the system actuator solver. The
// corrected system wavefront of the combination and of each model goes to the same tables,
// plots, mesh and summary rows as the analysis, the report gets TABLE-ACTUATION, and the
// corrected displacements go back into the results array for the later output stages.
#pragma once

#include <Eigen/Core>
#include <array>
#include <span>
#include <vector>

#include "actuators/strokeflag.hpp"
#include "poly/fitreportinfo.hpp"

namespace marvex {

struct RunContext;
struct RunBanner;
struct GridArrays;
struct ResultsArray;
struct CaseTab;
struct RbRes;
struct CurvRes;
struct Acecon;
struct FitSlotResult;

struct SysActiveInput {
    const GridArrays& grids;
    ResultsArray& ra;                          // disturbance cases corrected in place
    const CaseTab& cases;                      // actuator ids and source kinds
    const RbRes& rbres;                        // rigid-body motion of the disturbances and actuators
    CurvRes& curv;                             // curvature change of the disturbances, values 1-2 updated
    const std::vector<FitSlotResult>& fits;    // the surface fits of the stage (index slot-1)
    const std::vector<int>& sel;               // per actuator: 1 takes part
    Acecon& acecon;                            // stroke bounds and constraint rows
    int ncon = 0;                              // constraint rows in use
    const std::vector<double>& actrms;         // influence RMS, FE units, (slot-1)*nat + (act-1)
    const std::vector<std::array<double, 2>>& actcurv;  // influence curvature change, same index; empty: none
    std::span<const FitCaseInfo> caseinfo;     // per disturbance case: id, source, scale, titles
    int lincomb = 0;                           // 1: the disturbance cases are linear combinations
    const RunBanner& banner;
    int mxz = 1;                               // polynomial planes per slot of the LOM records
};

// What the control found, for the caller's checks.
struct SysActiveResult {
    Eigen::MatrixXd strokes;             // nat × ndt
    Eigen::MatrixXd corrcoef;            // combined corrected coefficients, ncol × ndt
    std::vector<double> inrms, corrrms;  // per case, waves
    std::vector<StrokeFlag> boundstat;   // per case
};

// Runs the control once. A model number on the LOM records (channel 89) or on the influence
// matrices (channel 71) that differs from the expected one stops the run (exit 1).
SysActiveResult sysactive(RunContext& ctx, SysActiveInput& in);

}  // namespace marvex
