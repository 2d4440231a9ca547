// The fitness of an actuator layout (`boundsearch`): how well the used actuators correct every
// load case of every optical surface, judged as the correction run would, by the weighted
// least-squares fit over the surface's grids (displacement along the correction direction and,
// with a slope fraction, the tilts), the bounded search of the load cases that leave a stroke
// bound or meet constraint rows, and the corrected RMS. The fitness is the largest corrected
// RMS in waves over the load cases of all surfaces.
//
// The grid sums do not depend on the layout, so each surface's weighted rows are reduced once
// per search to two small triangular factors (QR of the columns of all actuator cases followed
// by all load cases, one for the displacement rows and one for the tilt rows). An evaluation
// then works on the used columns of the factors alone: the normal equations are their products
// and the corrected RMS is the norm of R·[x; 1], which keeps the accuracy of the grid sums
// even for a case corrected to a tiny fraction of its input.
#pragma once

#include <Eigen/Dense>

#include <array>
#include <cstdint>
#include <vector>

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;
struct CaseTab;
struct Acecon;
struct ActDerived;

// One surface reduced to its factors.
struct FitnessSlot {
    int slot = 0;
    double spacing = 0.0;     // h: sqrt(area / grids), 0 without grids
    std::int64_t grids = 0;   // grids of the surface
    Eigen::MatrixXd rd, rt;   // (nat + ndt) square, upper triangular: displacement and tilt rows
    std::vector<double> adsc0;  // per load case: the input's weighted squared RMS (the ADS constant)
};

struct FitnessFactors {
    int nat = 0;
    std::int64_t ndt = 0, nact0 = 0;
    double slopefrac = 0.0, wavelength = 1.0;
    std::vector<int> actids;            // per actuator case
    std::vector<double> lower, upper;   // stroke bounds per actuator case
    std::vector<double> bounds;         // the same as one nat × 2 table
    std::vector<FitnessSlot> slots;     // the surfaces 1..nsurf
};

struct FitnessInput {
    const GridArrays& grids;
    const ResultsArray& ra;
    const CaseTab& cases;
    const std::vector<std::array<double, 3>>& fitaxes;
    const Acecon& acecon;
};

// The factors of every surface (the surface slots 1..nsurf of the run).
FitnessFactors fitnessfactors(RunContext& ctx, const FitnessInput& in);

// The six results of one evaluation.
struct FitnessResult {
    double fitness = 0.0;    // largest corrected RMS, waves
    double disprms = 0.0;    // its displacement RMS, waves
    double sloperms = 0.0;   // its slope RMS, radians (0 when h is 0)
    double spacing = 0.0;    // h of the last surface
    double slopefrac = 0.0;
    double wavelength = 0.0;
};

// Evaluates the layout given by the selection flags (exactly 1 = used). generation is only
// printed. A surface on which the used actuators leave the normal matrix singular stops the
// run. The ADS driver fills the constraint-value table of acecon.
void boundsearch(RunContext& ctx, const FitnessFactors& f, const std::vector<int>& sel, int generation, Acecon& acecon,
                 const ActDerived& derived, FitnessResult& out);

}  // namespace marvex
