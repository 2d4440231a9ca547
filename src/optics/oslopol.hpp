// OSLO polynomial writer (`oslopol`): the fitted polynomial of one surface for one case as
// an OSLO surface polynomial in the command file open on the macro channel: Fringe
// Zernike fits as "ZSX", asphere fits as "ARA" and XY fits as "ASX", each with GTO, ASP and
// one AS_ line per coefficient, in the optics length unit.
//
// Before anything is written it decides whether OSLO can carry the pair of prescription
// shape and fitted family; where it cannot, a warning block goes to the command file (and,
// in case 1, to the warnings file) and nothing else is written for the surface. A surface
// whose prescription is a polynomial the fit can carry gets the prescription added
// (surpolyconv), so that the command file describes the complete deformed surface.
#pragma once

#include <string>
#include <vector>

#include "shapes/termtab.hpp"

namespace marvex {

struct RunContext;
struct SurpolyCache;

struct OsloPolCall {
    int lc = 1;           // case: one-time warnings go to the warnings file in case 1
    int slot = 1;         // surface slot
    int writeswitch = 1;  // 0 writes nothing
    const TermTab* terms = nullptr;  // the slot's fitted term rows (nullptr: not fitted)
    std::vector<double> coef;        // two per term row (cosine, sine), waves
    double rmax = 0.0;               // aperture radius of the slot (prescription conversion)
};

// What OSLO can carry: the refusing row (1 to 16) of a shape, fit, off-axis flag, asphere
// prescription order and Fringe prescription flag, or 0.
int oslocapability(int shape, int fit, bool offaxis, int aspmaxn, int fringeok);

// The warning block of a refusing row, after its blank line: `number` is the text put in
// place of the number line ("   NO polynomials written for SID=" and the SID, or
// "...for optic#=" and the optic number); `commandfile` picks row 5's command-file text.
std::vector<std::string> oslorefusal(int row, const std::string& number, bool commandfile);

void oslopol(RunContext& ctx, SurpolyCache& cache, const OsloPolCall& call);

}  // namespace marvex
