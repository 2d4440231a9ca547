// Surface statistics (`surfstats`): the figures quoted for one slot in one case — RMS,
// peak-to-valley, maximum, minimum and mean of the displacement along the fit direction,
// RMS and peaks of the surface slopes, and the error that mixes both by the slope weight.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rigidbody/rbres.hpp"
#include "rigidbody/slotranges.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;

// Items: 1 DS-RMS, 2 DS-PTV, 3 DS-Max, 4 DS-Min, 5 DS-Avg, 6 Slope-RMS, 7 tilt peak,
// 8 slope-1 RMS, 9 its peak, 10 slope-2 RMS, 11 its peak, 12 Err-Tot (index 0..11).
using SurfStatsRec = std::array<double, 12>;

// SurfStatsCall::fitsel: the fit value the statistics take.
inline constexpr int kStatsDisturbance = 1;  // the disturbance's (value 9)
inline constexpr int kStatsCorrected = 2;    // the corrected surface's (value 14)
// SurfStatsCall::rbsel: what a recomputed value has removed first (0 removes nothing too).
inline constexpr int kStatsRemoveNothing = 1, kStatsRemovePistonTilt = 2, kStatsRemoveAll = 3, kStatsRemoveInPlane = 4;
// SurfStatsCall::source: where the value comes from.
inline constexpr int kStatsStoredFit = 1;    // the stored fit value
inline constexpr int kStatsFromBlock1 = 2;   // recomputed from block 1 along the fit direction

struct SurfStatsCall {
    int slot = 1;
    std::int64_t lc = 1;              // disturbance case
    int fitsel = kStatsDisturbance;
    int rbsel = 0;                    // with kStatsFromBlock1: kStatsRemove*
    int source = kStatsStoredFit;
};

// Slot weights: column 1 of gridwt (normalised per slot); the slot's raw area total
// g.slotwt[slot][0]; its slope weight ctx.fitopts.slpwt[slot]. fitaxes as for rbsubtract;
// ranges from slotranges, built once by the caller so that each call visits only the
// slot's own entries.
SurfStatsRec surfstats(const RunContext& ctx, const SurfStatsCall& call, const GridArrays& g,
                       const std::vector<SlotRange>& ranges,
                       const ResultsArray& ra, const RbRes& rb, const std::vector<std::array<double, 3>>& fitaxes);

}  // namespace marvex
