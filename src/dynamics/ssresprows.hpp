// The output rows of the state-space model: which responses of the structure the model's
// C and D matrices give (line of sight, system polynomial coefficients of every linear
// optics model, fitted surface polynomial coefficients, surface rigid-body motions and
// extra node displacements, in that order) and, per row, the response per unit modal
// displacement of each mode. `ssresprows` counts and fills them and writes the summary
// and the row-order table to the report; `ssreadblk` reads one linear-optics-model record
// group through the LOM scratch records' own reader.
#pragma once

#include <array>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace marvex {

struct RunContext;
struct RbSet;
struct CurvRes;
struct LosCoefTab;
struct FitSlotResult;
struct CompTab;
struct LomRecord;

// The run's modes as the state-space model reads them. Per-mode tables are indexed by the
// driver's case (mode) number 1..ndt.
struct SsModeData {
    int ndt = 0;                         // modes
    int nslot = 0;                       // surface slots
    std::span<const double> freq;        // natural frequency of each mode, Hz
    std::span<const int> modeno;         // FE mode number of each mode
    const RbSet* rb = nullptr;           // rigid-body motion of each slot in each mode (VCID)
    const CurvRes* curv = nullptr;       // curvature change of each slot in each mode (first value dRoC)
    const LosCoefTab* los = nullptr;     // line-of-sight coefficients (null: none)
    std::span<const FitSlotResult> fits; // fitted polynomial of each slot in each mode (index slot-1)
    const CompTab* comps = nullptr;      // model components (node names of listing models)
};

// The response matrix: nresp rows by ndt columns, row-major (row r of mode i at
// (r-1)*ndt + i-1), so a row of C is one contiguous run.
struct SsRespMat {
    int nresp = 0;
    int ndt = 0;
    std::vector<double> v;

    const double* row(int r) const { return v.data() + static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(ndt); }
    double* row(int r) { return v.data() + static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(ndt); }
};

// noderows: the mode-shape rows of the extra output nodes, 6 per SSXNOD entry (record
// 6(n-1)+d of the state-space scratch file), row-major with ndt values each.
SsRespMat ssresprows(RunContext& ctx, const SsModeData& md, std::span<const double> noderows);

// What `ssreadblk` does with the LOM scratch channel.
enum class SsBlkMode { Skip, Read };

// Read: reads the next record group of the LOM scratch channel into rec, whose arrays are
// sized for rcap rows and ndt columns; Skip reads nothing. A group whose row count is not
// rcap stops the run.
void ssreadblk(RunContext& ctx, SsBlkMode mode, LomRecord& rec, int rcap, int unit);

// The order-table description of an extra node (output or forced): node id, DOF flags
// and, for ANSYS, ABAQUS and SolidWorks Simulation models, the name of its component (the
// last component-node row of the id wins; "Name Not Found" when none has it).
struct SsNodeLabels {
    bool named = false;
    const CompTab* comps = nullptr;
    std::unordered_map<int, int> compofnode;
};
SsNodeLabels ssnodelabels(const RunContext& ctx, const CompTab* comps);
std::string ssnodetext(const SsNodeLabels& labels, int id, const std::array<int, 6>& dof);

// The 5-character label of a polynomial type code in the row-order tables.
std::string polylabel(int type);

}  // namespace marvex
