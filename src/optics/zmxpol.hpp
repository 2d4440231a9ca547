// Zemax polynomial writer (`zmxpol`): the fitted polynomial of one surface, for one case
// or Monte Carlo trial, as the Zemax surface type that carries it, appended to the macro
// open on the macro channel.
//
// Before anything is written it decides whether Zemax can carry the pair of prescription
// shape and fitted family; where it cannot, a warning block goes to the macro (and, as the
// row says, to the warnings file) and nothing else is written for the surface. A surface
// whose prescription is itself a polynomial of the fitted family gets the prescription
// added (surpolyconv), so the macro describes the complete deformed surface.
#pragma once

#include <vector>

#include "optics/opticsnames.hpp"
#include "shapes/termtab.hpp"

namespace marvex {

struct RunContext;
struct SurpolyCache;
struct ZmxRun;

// What a polynomial call writes (`ZmxPolCall.mode`): the fitted surface, or the phase
// surface of a diffractive fit item.
enum class ZmxPolMode : int { Surface = 0, Phase = 1 };
constexpr int codeof(ZmxPolMode m) { return static_cast<int>(m); }

struct ZmxPolCall {
    OptFileKind kind = OptFileKind::Surface;  // file kind of the macro: the surface files may address through surf_pntr
    int lc = 1;        // case (or trial): one-time warnings go to the warnings file for 1
    int slot = 1;      // surface slot
    int fititem = 1;   // fit item: the slot in surface mode, its phase fit item in phase mode
    ZmxPolMode mode = ZmxPolMode::Surface;
    const TermTab* terms = nullptr;  // the fit item's term rows (nullptr: not fitted)
    std::vector<double> coef;        // its coefficients for the case, two per term row, waves
    double rmax = 0.0;               // aperture radius of the slot (prescription conversion)
    const ZmxRun* run = nullptr;     // the run's fits and coefficients (the zones of a multi-zone surface)
};

// The Zemax type that carries fitted family `fit` in surface or phase form ("" for none).
const char* zmxtypename(int fit, int shape, bool phaseform);

void zmxpol(RunContext& ctx, SurpolyCache& cache, const ZmxPolCall& call);

}  // namespace marvex
