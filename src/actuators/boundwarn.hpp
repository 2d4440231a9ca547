// The warnings of a bounded actuator search that did not end as it should: an optimiser
// search that failed, ran out of iterations or left a constraint row violated, and a clamp
// whose reduced system was singular. The run goes on with the point the method returned.
// `where` names the surface ("SID=      12") or the system-level solution ("SYSTEM").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/optkits.hpp"
#include "records/rec_cases.hpp"

namespace marvex {

struct RunContext;

// "SID=" and the surface id in I8.
std::string boundwhere(int sid);

// method: the optimiser kit of the search (ADSOPT, DOTOPT). Nothing is written for
// a search that converged.
void boundedwarning(RunContext& ctx, std::string_view where, std::int64_t dcase, OptMeth method, OptKitEnd end,
                    int itmax);

void clampwarning(RunContext& ctx, std::string_view where, std::int64_t dcase);

}  // namespace marvex
