// The analysis driver: one long sequence of phases from the report header to End-of-Job.
// The solution type and the deck's options select the phases; every configuration comes
// from the run-wide records filled by the defaults, the deck reader and the option checks.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

// Runs every phase and End-of-Job. `response` is set to 0 at the start; the external-
// response and line-of-sight reports write it.
void rundriver(RunContext& ctx, double& response);

// The phases before End-of-Job, in their order; returns where the run goes to End-of-Job.
void runphases(RunContext& ctx, DriverState& ds);

// The phases that come before the model read: scratch channel, banner, term table, report
// header, input echo, FE-interface set-up and the input and output files. False when the
// deck has an input error (the run then goes to End-of-Job).
bool openingphases(RunContext& ctx, DriverState& ds);

}  // namespace marvex
