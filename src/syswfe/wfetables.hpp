// The system wavefront tables: the coefficient rows of `<job>_cof_wfe.csv` (`wfepolytab`),
// the framed coefficient tables of the report (`wfepolywrite`, on the first fit scratch
// channel) and the RMS summary rows of `<job>_sum_wfe.csv` (`lomwfetab`). The callers own
// the arrays and the channels; a channel that is not open gets no rows.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "poly/fitreportinfo.hpp"
#include "syswfe/lommodel.hpp"
#include "syswfe/wfemesh.hpp"

namespace marvex {

struct RunContext;
struct RunBanner;
struct SysResults;

// stage: the input or corrected wavefront of one model, or of the combination (WfeStage).
// subcase: the subcase id of each column. lomno 0 for the combination.
void wfepolytab(RunContext& ctx, WfeStage stage, const SysColumns& cols, const SysResults& res, std::span<const int> subcase,
                int lomno, int unit);

// What the report tables print of the model and the cases.
struct WfeTableInfo {
    const RunBanner* banner = nullptr;
    std::span<const FitCaseInfo> cases;  // id, source code, scale and titles per column
    int lincomb = 0;                     // 1: the disturbance cases are linear combinations
    int lomno = 0;                       // model number, 0 for the combination
    int fld = 0, wvl = 0;                // the model's field and wavelength numbers
    std::array<double, 5> attr{};        // the model's field X, Y, weight, wavelength nm, weight
    std::span<const double> rmsa;        // first RMS of each column when it is not res.sysrms (the input of a correction)
};

// kind: 1..6 (3 "TABLE-SYSTEM-F "). errest: per column, percent. rmax: the normalising
// radius. Writes to `unit`.
void wfepolywrite(RunContext& ctx, int kind, const SysColumns& cols, const SysResults& res, double rmax,
                  const std::vector<double>& errest, const WfeTableInfo& info, int unit);

// kind: the input or corrected wavefront of one model, or of the combination (WfeStage);
// l the model number (0 for the combination); fld and wvl its numbers; rmsu, rmspow, and
// rmso (obstructed total at i, obstructed without power at ncols + i) per column.
void lomwfetab(RunContext& ctx, WfeStage kind, int l, int fld, int wvl, std::span<const double> rmsu,
               std::span<const double> rmspow, std::span<const double> rmso, int unit);

}  // namespace marvex
