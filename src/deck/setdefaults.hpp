// The run-wide defaults: what every record holds before the deck is read.
#pragma once

namespace marvex {

struct RunContext;

// Writes every default into the run-wide records (records/records.hpp) and the channel
// table; a card that is absent, or a field a card leaves unchanged, keeps this value.
// Calling it again resets the whole configuration.
void setdefaults(RunContext& ctx);

// A single-precision constant as the engine stores it in a double.
constexpr double sp(float v) { return static_cast<double>(v); }

}  // namespace marvex
