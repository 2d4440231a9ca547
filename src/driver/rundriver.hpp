// The analysis driver: one long sequence of phases from the report header to End-of-Job.
// The solution type and the deck's options select the phases; every configuration comes
// from the run-wide records filled by the defaults, the deck reader and the option checks.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;
struct Dr3Host;

// Runs every phase and End-of-Job. `response` is set to 0 at the start; the external-
// response and line-of-sight reports write it.
// `host` is the call of a host program (runsub.hpp): with its restart flag above 0 the run
// is restored from the run database and takes its cases from the host's values; `response`
// then returns the run's design-response value.
void rundriver(RunContext& ctx, double& response, const Dr3Host* host = nullptr);

// The phases before End-of-Job, in their order; returns where the run goes to End-of-Job.
void runphases(RunContext& ctx, DriverState& ds);

// The phases that come before the model read: scratch channel, banner, term table, report
// header, input echo, FE-interface set-up and the input and output files. False when the
// deck has an input error (the run then goes to End-of-Job).
bool openingphases(RunContext& ctx, DriverState& ds);

}  // namespace marvex
