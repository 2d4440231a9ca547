// `tranresp`: the transient response of a dynamics run. It reads the times and the modal
// coordinates of every mode at every step from the modal-factor scratch channel and, for
// every surface slot (the datum excepted), superposes the modes step by step into the
// history of the eleven surface quantities (rigid-body motion, in-plane lengths, curvature
// changes, surface RMS); with the line-of-sight switch on, also the history of the line of
// sight of the parent surfaces and of each segment. Every history is written as it is
// formed, with its largest and smallest values and their times (see tranreport.hpp).
//
// A step's surface RMS is √(qᵀGq)/λ with the slot's modal Gram matrix G (or the node
// field for a slot with fewer grids than modes) and a block's line of sight is its block
// matrix times q (losblockmat.hpp): grids are visited once per slot, and memory does not
// grow with segments times steps.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "dynamics/tranreport.hpp"

namespace marvex {

struct RunContext;
struct ResultsArray;
struct LosCoefTab;

// The driver's tables that the response reads; per-slot tables are indexed
// (slot-1)*ndt + (mode-1).
struct TranRespIn {
    const ResultsArray* results = nullptr;          // normal displacement of every mode and grid entry
    std::span<const std::int32_t> slotofgrid;       // per grid entry: its surface slot
    std::span<const double> areawt;                 // per grid entry: its area weight
    int nslot = 0;
    int ndt = 0;                                    // modes
    std::span<const std::array<double, 6>> modalrb; // in each slot's result frame
    std::span<const std::array<double, 2>> curv;    // dRoC, dCoC
    std::span<const std::array<double, 6>> rbres;   // vertex frame; a segment relative to its parent
    const LosCoefTab* loscoef = nullptr;            // line-of-sight coefficients (line of sight on)
};

// The times and modal coordinates of the modal-factor scratch channel: every record's
// first number is its step's time, its second the mode's coordinate.
struct TranSteps {
    int nstep = 0;
    std::vector<double> time;  // nstep
    std::vector<double> q;     // nstep x ndt, q[step*ndt + mode]
};

// Reads the channel from its start: its steps are its records divided by the modes. A
// record count that is not a whole number of steps, or an unreadable record, stops the
// run naming the scratch file and the counts or the line.
TranSteps readtransteps(RunContext& ctx, int ndt);

// What the response found (also kept for tests).
struct TranRespResult {
    TranSteps steps;
    std::vector<TranSurfPeaks> slots;  // per processed slot 1..last
    std::vector<TranLosPeaks> blocks;  // per line-of-sight block 0..nseg
};

TranRespResult tranresp(RunContext& ctx, const TranRespIn& in);

// The input of a transient run from the tables the harmonic response takes, the rigid-body
// motion of the modes in the vertex frames and the line-of-sight coefficients.
struct FreqRespIn;
struct RbSet;
TranRespIn traninput(const FreqRespIn& in, const RbSet& rbres, const LosCoefTab& loscoef);

// The history of one slot: for every step the eleven quantities (row-major, step by
// step). The surface RMS uses the slot's modal field over its grids.
struct SlotModalField;
void transurfhistory(const TranSteps& st, int ndt, std::span<const std::array<double, 6>> rb,
                     std::span<const std::array<double, 2>> curv, const SlotModalField& field, double lambda,
                     std::vector<double>& out);

}  // namespace marvex
