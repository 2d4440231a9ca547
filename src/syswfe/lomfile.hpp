// The linear optics model (LOM) file: the writer of `<job>_wfe_lom.csv` (channel 401) and
// `readlom`, the reader of the LOM input file named by WFEFILE% (channel 27). A file
// written by one run is the input of a later run of the same model, so the writer's layout
// and the reader's parsing agree line for line:
//   header (before the first LOM of each analysis pass): "$MARVEX=", "$DATE  =", the
//     polynomial note, the ZWT table;
//   per LOM: "$LOMNUM=" (number, field, wavelength), "$LOMDAT=" (five attributes),
//     "$WFDATA=" (system polynomial type, N, M, wavelength), then per slot its
//     "$RBHEAD=" group of seven rigid-body columns and its "$SPHEAD=" group of mxz
//     polynomial columns, one row per system column.
// The reader finds each LOM's block through an index of the file built once per run, so
// a run of many LOMs reads the file once, not once per LOM.
#pragma once

#include <array>
#include <vector>

#include "syswfe/lommodel.hpp"

namespace marvex {

struct RunContext;
struct RunBanner;

// One LOM as the writer and reader name it.
struct LomId {
    int l = 0, fld = 0, wvl = 0;
};

// Appends LOM id's block (and, for l = 1, the file header) to channel 401.
void writelom(RunContext& ctx, const RunBanner& banner, const SysColumns& cols, const LomId& id,
              const std::array<double, 5>& attr, const LomModel& lom);

// Loads LOM id from channel 27's file into lom (cleared first), sets the LOM's attributes
// and the per-slot counts of ctx.syswfe, applies the bias and tilt step, or stops the run.
void readlom(RunContext& ctx, const SysColumns& cols, const LomId& id, LomModel& lom);

}  // namespace marvex
