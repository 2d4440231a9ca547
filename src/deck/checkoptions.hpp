// Cross-option checks after the deck is read: combinations of options, derived settings
// and the input-error flag that sends the driver straight to End-of-Job.
#pragma once

namespace marvex {

struct RunContext;

void checkoptions(RunContext& ctx);

}  // namespace marvex
