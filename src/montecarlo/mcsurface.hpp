// Surface trial results of the Monte Carlo analysis. Per surface slot the influences of
// the variables are projected once: onto each weighted node's measured direction (an
// n x nvar matrix) and, through the fitter's displacement-to-coefficient map, onto the
// slot's coefficient parts (nzc x nvar). Each trial is then a dense product in blocks of
// trials, followed by the RMS, peak-to-valley and term-amplitude reductions. Blocks are
// fixed, so results do not depend on the number of threads.
#pragma once

#include <cstdint>
#include <vector>

#include "shapes/termtab.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;
struct RbRes;
struct LosCoefTab;
struct McVarList;
struct McSettings;
struct McCaseMatch;
struct McTrials;
struct FitSensitivity;

// The run's data the surface evaluation reads.
struct McRunData {
    const GridArrays* grids = nullptr;
    const ResultsArray* results = nullptr;
    const RbRes* rbres = nullptr;
    const LosCoefTab* lostab = nullptr;
};

// What the fitter's map gives of one slot: the term table and the coefficient parts of
// the variables' influences (nzc x nvar, column-major) and of the nominal state, in waves.
struct McSlotFit {
    bool fitted = false;
    TermTab terms;
    int nzc = 0;
    std::vector<double> fg;   // nzc x nvar
    std::vector<double> fu0;  // nzc
};

// The linear model of one slot, kept after its block for the per-trial optics files.
struct McSlotLinear {
    int slot = 0, sid = 0;
    McSlotFit fit;
    std::vector<double> rbinf;  // 6 x nvar, column-major
    std::vector<double> rb0;    // 6
};

// The measured direction of the slot's nodes: SAG along the vertex axis, NORM along the
// node normal, a surface of revolution (shape 99 to 198) in a SAG run radially inward.
// Projects the variables' influences at the slot's nodes of positive fit weight: out
// `m` is nw x nvar (column-major), `m0` the nominal state, `w` the weights and `entry` the
// node-table positions (0-based) of those nodes. The size is checked before the matrix is
// made (and, with statesize and DIAGPRT above 1, stated in the report).
struct McMeasured {
    std::int64_t nw = 0;
    std::vector<double> m, m0, w;
    std::vector<std::int64_t> entry;
};
McMeasured mcmeasured(RunContext& ctx, const McRunData& d, const McVarList& v, const McCaseMatch& match,
                      const std::vector<double>& unit, int slot, std::int64_t first, std::int64_t count,
                      bool statesize = false);

// The listing of the nominal vector and the variables' influence vectors of a slot, one
// line group per vector component (DIAGPRT above 3).
void mclistinfluences(RunContext& ctx, const McRunData& d, const McVarList& v, const McCaseMatch& match,
                      const std::vector<double>& unit, std::int64_t first, std::int64_t count);

// The slot's coefficient parts from the fitter's map (divided by the wavelength).
McSlotFit mcslotfit(RunContext& ctx, const McRunData& d, const McVarList& v, const McCaseMatch& match,
                    const std::vector<double>& unit, const McSettings& set, const FitSensitivity& sens, const TermTab& terms);

// The rigid-body influences and the nominal rigid-body motion of a slot.
void mcslotrigidbody(const McRunData& d, const McVarList& v, const McCaseMatch& match, const std::vector<double>& unit,
                     int slot, McSlotLinear& lin);

// Column values of every trial of a slot (8 + T columns per trial, row-major) and, for a
// slot that carries the line of sight, adds its share to losq (N x 8, row-major) and to
// nominal losq0 (8). `nominal` receives the nominal line.
struct McSlotColumns {
    int ncol = 0;
    std::vector<double> values;
    std::vector<double> nominal;
};
McSlotColumns mcslottrials(const McSettings& set, const McTrials& t, const McVarList& v, const McSlotLinear& lin,
                           const McMeasured& meas, const double* loscoef, std::vector<double>* losq, double* losq0);

// The trial's coefficient array of a slot (two per term row, cosine then sine; waves) and
// its rigid-body motion.
void mctrialcoefficients(const McSettings& set, const McTrials& t, std::int64_t trial, const McVarList& v,
                         const McSlotLinear& lin, std::vector<double>& coef, double rb[6]);

// Trials per block of the dense products.
inline constexpr std::int64_t kMcTrialBlock = 32;

}  // namespace marvex
