// OSLO interferogram files (`osloint`): one ".int" file per surface slot and case holding
// its fitted standard Zernike (ZRN) or Fringe Zernike (ZFR) polynomial, in the
// interferogram text format OSLO reads: "!" comment lines, a title line, a header line
// with the family, the count, the data kind and the wavelength, then the values six to a
// line. Surface runs with normal-displacement data write a surface interferogram ("SUR"),
// the path-difference runs a wavefront ("WFR", or "BIR" in nm/cm for birefringence).
//
// Name: <job>_{sur,opd,bir}_{zrn,zfr}_sOOO_cNNN[_wNN].int, every number widened to all
// its digits when it does not fit its field. The file stays open on the interferogram
// channel until the next call or the end of the job closes it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "optics/opticsheader.hpp"
#include "shapes/termtab.hpp"

namespace marvex {

struct RunContext;

struct OsloIntCall {
    int lc = 1;    // case
    int slot = 1;  // surface slot
    int wvl = 0;   // evaluation-wavelength index (file name only)
    const TermTab* terms = nullptr;  // the slot's fitted term rows
    std::span<const double> coef;    // two per term row (cosine, sine), waves
    const OpticsFrame* frame = nullptr;  // stamp line
};

std::string oslointname(const RunContext& ctx, const OsloIntCall& call);

// The values in the file's order: standard order (n_out = (N+1)(N+2)/2) for ZRN, the 37
// Fringe places for ZFR; empty for another family.
std::vector<double> oslointvalues(const RunContext& ctx, const OsloIntCall& call);

void osloint(RunContext& ctx, const OsloIntCall& call);

}  // namespace marvex
