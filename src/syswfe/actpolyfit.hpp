// The fit of every actuator's influence function on one surface slot with the slot's own
// polynomial (`actpolyfit`), for the system active control: the sag (SAG runs) or normal
// (NORM runs) component of each taking-part actuator's translations at the slot's node
// entries, fitted by weighted least squares in the columns, basis and normalisation of the
// surface's own fit, so that the coefficients are those the linear optics model's
// polynomial sensitivities multiply. It gives the coefficients in waves and, per actuator,
// the percentage of the influence function's RMS that the polynomial leaves unfitted.
#pragma once

#include <vector>

namespace marvex {

struct RunContext;
struct ResultsArray;
struct FitSlotResult;
struct PolyFitSlot;
struct GridArrays;

struct ActPolyFitInput {
    const PolyFitSlot& slot;     // slot number, family and node entries in the fit frame
    const FitSlotResult& fit;    // the slot's own fit: its term table, columns and places
    const ResultsArray& ra;      // the actuator cases' translations
    const GridArrays& grids;     // node normals (NORM runs)
    const std::vector<int>& sel; // selection flag per actuator case: 1 takes part
};

// coef receives (fit.nzc × nat) coefficients in waves, place p of actuator k at p + nzc·k,
// all 0 for a slot without polynomial and for actuators that take no part. fitpct (nat):
// on entry the influence function's RMS in waves, on return its fit error in percent (left
// as it is for a slot without polynomial). A system with no fitted column, or whose
// coefficients do not solve the fit equations, stops the run.
void actpolyfit(RunContext& ctx, const ActPolyFitInput& in, std::vector<double>& coef, std::vector<double>& fitpct);

}  // namespace marvex
