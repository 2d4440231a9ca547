// The lines that close one interpolation pass of an array (the array interpolation run and
// the hit-map run): on the screen the surface, the case, the pass's extra-output loop (hit
// maps only) and the point counts; in the report the same with the case's source and id,
// then a rule.
#pragma once

#include <cstdint>
#include <optional>

namespace marvex {

struct RunContext;
struct CaseTab;

struct InterpSummary {
    int lc = 0;                 // the case
    int slot = 0;               // the surface slot
    std::optional<int> layer;   // the extra-output loop of a hit-map pass
    std::int64_t npts = 0;      // array points of the pass
    std::int64_t nodata = 0;    // of them without data
    const CaseTab* cases = nullptr;
};

void interpsummary(RunContext& ctx, const InterpSummary& s);

}  // namespace marvex
