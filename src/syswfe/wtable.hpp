// The weighted combination of the linear optics models (LOMs) of an actuator-correction
// run: the field-point and wavelength weights normalised so that the products of all
// pairs sum to 1, each model's weight (`lomweight`) as the product of its field-point and
// wavelength weights, the weighted sums of the per-model results that the analysis left on
// the per-model scratch records, and the combined tables, plots, mesh RMS and summary rows.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "syswfe/lommodel.hpp"
#include "syswfe/syspoly.hpp"

namespace marvex {

struct RunContext;
struct WfeTableInfo;

// Per field point (rows 0..nfld-1) and wavelength (rows nfld..): input weight, weight over
// its list's sum, final weight.
struct LomWeights {
    int nfld = 0, nwvl = 0;
    std::vector<std::array<double, 3>> wtable;
    std::vector<double> lomweight;  // per model, field-major
};

// Normalises the weights of the run's models (ctx.syswfe.lomattr, written back normalised),
// sets ctx.syswfe.lomweight and writes the weight tables to the report. A list whose
// weights sum to 0 takes equal weights (warning); a negative weight stops the run.
LomWeights lomweights(RunContext& ctx, int nlom);

// Appends one model's results to the per-model scratch records (channel 71): the term
// rows, then the columns of syscoef, sysmagphi and sysresrms.
void syscombrecords(RunContext& ctx, const SysColumns& cols, const SysResults& res);

// The combination after the model loop: weights, the weighted sums read back from channel
// 71, and the combined outputs (model 0, stage Combined). errest and info as for the per-model
// tables. Returns the combined results.
SysResults syscombine(RunContext& ctx, const SysColumns& cols, int nlom, int ncase, const std::vector<double>& errest,
                const WfeTableInfo& info);

// The RMS of each case of a coefficient array (ncol, ncase): sqrt(sum (zwt x coef)^2).
std::vector<double> syscoefrms(const SysColumns& cols, std::span<const double> coef, int ncase);

}  // namespace marvex
