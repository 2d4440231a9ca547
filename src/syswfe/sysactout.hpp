// The pieces of the system active control around its solve: the system columns as the LOM
// scratch records carry them, the influence matrices of each model on channel 71, the
// model-number stop, and the corrected system wavefront of one model or of the combination
// handed to the report tables, the coefficient rows, the plots, the evaluation mesh and the
// summary rows.
#pragma once

#include <Eigen/Core>
#include <array>
#include <span>
#include <vector>

#include "poly/fitreportinfo.hpp"
#include "syswfe/lommodel.hpp"
#include "syswfe/wfemesh.hpp"

namespace marvex {

struct RunContext;
struct RunBanner;
struct LomRecord;

// The term list, column codes and zwt of the system polynomial from one model's records.
SysColumns sysactcolumns(const LomRecord& r);

// The report lines "  ###klom=", "  ###jlom=", "  ###Error in reading LOM", then the stop.
[[noreturn]] void syslomstop(RunContext& ctx, int got, int want);

// Channel 71: one record with the model number k, then one record per row of ZACT.
void syszactwrite(RunContext& ctx, int k, const Eigen::MatrixXd& zact);
// Reads model k's group; a model number other than k stops the run.
Eigen::MatrixXd syszactread(RunContext& ctx, int k, int n, int nat);

// One set of corrected outputs.
struct SysCorrOutput {
    WfeStage stage = WfeStage::CombinedCorr;  // the combination (or the only model); Corrected: one model of several
    int lomno = 1;                         // 1..nlom, 0 the combination
    int fld = 0, wvl = 0;                  // the model's field and wavelength numbers
    std::array<double, 5> attr{};          // the model's field X, Y, weight, wavelength nm, weight
    std::span<const double> inrms;         // input RMS per case, waves
    std::span<const double> errest;        // estimate of the error in the residual RMS, percent
    std::span<const FitCaseInfo> cases;
    int lincomb = 0;
    const RunBanner* banner = nullptr;
};

// Writes the corrected coefficients coef (ncol × ndt) of one set: the report table (kind
// 4) on the first fit scratch channel, `<job>_cof_wfe.csv` rows (OUTSYS or PARAM CHECK),
// the plots (SYSWFE field 3), the evaluation mesh (field 4) and the summary rows (OUTSUM1
// or OUTSUM2). Returns the corrected RMS per case.
std::vector<double> syscorroutputs(RunContext& ctx, const SysColumns& cols, const Eigen::MatrixXd& coef,
                                   const SysCorrOutput& o);

}  // namespace marvex
