// CODE V surface polynomial block (`covsps`): the fitted polynomial of one surface, for
// one case or Monte Carlo trial, as a CODE V special surface ("SPS ZRN", "SPS ZFR",
// "SPS ZFE", "SPS XYP" or "SPS ODD" with its "sco" coefficient lines), appended to the
// sequence file open on the macro channel.
//
// The coefficients come from the fit in waves; the block turns them into optics length
// units (times the analysis wavelength and the FE-to-optics factor), puts them into CODE
// V's numbering of the surface kind, adds the surface's prescription polynomial where
// CODE V carries the two as one surface, and refuses, through the capability check and
// its own term limits, what CODE V cannot represent.
#pragma once

#include <span>

#include "optics/opticsnames.hpp"
#include "shapes/termtab.hpp"

namespace marvex {

struct RunContext;
struct SurpolyCache;
struct CovNameNotes;

struct CovSpsCall {
    OptFileKind kind = OptFileKind::Surface;  // file kind (not read)
    int lc = 1;        // case or trial: one-time warnings go to the warnings file for 1
    int slot = 1;      // surface slot
    int sagflag = 1;   // 0: the data are not sags and nothing is written
    int polyflag = 0;  // not read
    const TermTab* terms = nullptr;  // the slot's fitted term rows (nullptr: not fitted)
    std::span<const double> coef;    // its coefficients for the case, two per term row, waves
    double rmax = 0.0;               // aperture radius of the slot (prescription conversion)
    CovNameNotes* names = nullptr;   // the run's surface-name warnings
};

// The most terms each special surface takes: its order limit, and the coefficient numbers
// that the block writes again for the radius or the term count.
inline constexpr int kCovZrnPositions = 66;
inline constexpr int kCovXyTerms = 66;
inline constexpr int kCovAsphTerms = 31;
inline constexpr int kCovAsphEvenTerms = 16;

void covsps(RunContext& ctx, SurpolyCache& cache, const CovSpsCall& call);

}  // namespace marvex
