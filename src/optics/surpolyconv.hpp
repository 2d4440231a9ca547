// Prescription polynomial conversion (`surpolyconv`), shared by the Zemax, CODE V and
// OSLO polynomial writers.
//
// A surface whose nominal shape is itself a polynomial (SURGEOM family with SURPOLY
// coefficients) is written to an optics program as one polynomial: the fitted
// deformation plus the prescription. surpolyconv re-expresses the prescription in the
// fit's family, normalisation and radius and adds it to the fitted coefficients (in waves):
// term by term with a radius scale where the families match (asphere, XY, Chebyshev), by
// collocation on radii for an asphere prescription under a Zernike fit, and by a least-
// squares fit on a polar mesh between Zernike families. Other pairs add nothing.
//
// What it adds depends only on the slot's prescription and fit and on the analysis
// wavelength, so it is computed once and kept in a cache the caller owns (one per run);
// every later call for the slot (each case, each optics writer, each Monte Carlo trial)
// adds the kept values and repeats the messages the conversion wrote.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shapes/termtab.hpp"

namespace marvex {

struct RunContext;

// How a conversion ended.
enum class SurpolyStatus : int {
    Converted = 0,   // converted, or nothing to convert
    NotCarried = 1,  // the fit cannot carry the prescription
    Singular = 2,    // the conversion's least-squares system is singular
};

// What one slot's conversion adds, with the key it was computed for and its messages.
struct SurpolyEntry {
    bool computed = false;
    double wavelength = 0.0;
    int geomtype = 0, fittype = 0, npoly = 0, nterms = 0;
    double rs = 0.0, rf = 0.0;
    SurpolyStatus status = SurpolyStatus::Converted;
    std::vector<double> add;  // two places per term row, in waves
    std::vector<std::string> report, optics, warn, screen;  // message lines per destination
};

struct SurpolyCache {
    std::vector<SurpolyEntry> slots;  // index: slot
};

struct SurpolyCall {
    int slot = 0;
    const TermTab* terms = nullptr;  // the slot's fitted term rows
    double rmax = 0.0;               // aperture radius of the slot (FE length units)
    int opticsunit = 0;              // channel of the optics file being written (0: none)
    std::string_view opticsprefix = "";  // put before each message line there ("!" where only
                                         // comments and commands may stand, as in CODE V files)
};

// Adds the converted prescription of call.slot to coef (two places per term row: cosine,
// sine) and sets status: Converted (or nothing to convert); NotCarried when the fit cannot
// carry the prescription (a term above the fit orders, an asphere prescription of odd
// powers under a Zernike fit, Chebyshev radii that differ); Singular when the conversion's
// least-squares system is singular. With PARAM OMACWRT SUBONLY nothing is touched, status
// included.
void surpolyconv(RunContext& ctx, SurpolyCache& cache, const SurpolyCall& call, std::span<double> coef,
                 SurpolyStatus& status);

}  // namespace marvex
