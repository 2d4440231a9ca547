// The lens temperature polynomials (`fit3dpoly`): the nodal temperature field of each lens
// solid, every case, replaced by a smooth three-dimensional polynomial, the in-plane family
// of the lens's first surface (its FITPOLY family and orders) times the powers 0..lmax3d of
// the normalised axial coordinate zeta = z / znorm1 (FIT3DP card).
//
// The fit runs on the lens's grids of positive volume weight. The in-plane basis is
// evaluated once per grid (the surface fit's basis evaluator) and multiplied by the axial
// powers into a design matrix of grids x kept terms; the normal equations and the residual
// statistics come from that matrix, so no term is evaluated twice. The solve is the
// surface fit's (poly/fitsolve.hpp), with its checks.
//
// What a fitted lens leaves: three list-directed records on the polynomial scratch channel
// (the first surface's slot and the number of kept terms; the term table K, N, M, L, C, S
// term by term; the coefficients of every case term by term), which the path integrators
// read; the run-wide counts ctx.poly3d.nlenfit (lenses fitted) and mxz3d (term capacity);
// the report tables; the residual files; and, when the driver asks for the gradient-index
// database, the database records and the loader macros (udg3dp.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "fitviews/fittypes.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;
struct TermTab;
struct RunBanner;

// One fitted lens.
struct Fit3dLens {
    int lens = 0;   // lens number (lenstab order)
    int slot = 0;   // slot of its first surface
    int nnz = 0;    // kept terms
    std::vector<std::array<int, 6>> terms;  // K, N, M, L, C, S of kept term J
    std::vector<double> coef;               // c(J, k) at J * ndt + k (0-based)
    double znorm = 0.0;                     // axial normalisation length
    double tempmin = 0.0, tempmax = 0.0;    // nodal temperature range over every case
    double inverr = 0.0, solerr = 0.0;      // inverse and solution checks
    std::vector<double> rms0, pv0;          // per case: statistics of the input
    std::vector<double> rms, pv;            // per case and term: at k * nnz + J after term J
    std::vector<std::int64_t> entries;      // the lens's weighted entries (0-based rows)
    std::vector<double> weight;             // their weights
    std::vector<double> residual;           // residual files only: at k * entries + i
};

// Seconds spent per stage (benchmarks).
struct Fit3dTimes {
    double basis = 0.0;     // basis, design matrix and normal equations
    double solve = 0.0;     // inverse, checks and coefficients
    double residual = 0.0;  // residual statistics
};

struct Fit3dCall {
    const GridArrays* grids = nullptr;
    const ResultsArray* results = nullptr;  // the material tables of the database
    CaseView temps;                         // temperature of entry row j and case k (0-based)
    std::int64_t ndt = 0;                   // temperature cases
    int mxz = 0;                            // term capacity of the driver
    bool database = false;                  // write the gradient-index database and loaders
    TermTab* termtab = nullptr;             // receives each fitted lens's term table
    const RunBanner* banner = nullptr;      // the loader macros' header
    Fit3dTimes* times = nullptr;
};

// The temperatures of the results array (component 3 of the first block of a record).
CaseView temperatureview(const ResultsArray& ra);

// Fits every lens whose first surface has a FIT3DP type, a fitted FITPOLY family and the
// fit flag. Returns the fitted lenses in lens order.
std::vector<Fit3dLens> fit3dpoly(RunContext& ctx, const Fit3dCall& call);

}  // namespace marvex
