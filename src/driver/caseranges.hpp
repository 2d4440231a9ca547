// The OUTPLOT ranges of case numbers that none of the run's cases lies in: a typing slip
// there (43 for 4 beside the range 1 2) would leave a plot unmade without any other sign.
// Each such range gets a warning naming its card, its deck line and the range. The case
// pass (caserefs.hpp) judges the case numbers of an OUTPLOT card that notes its ranges as
// a reference field; this check serves the OUTPLOT cards that do not.
#pragma once

#include <cstdint>

namespace marvex {

struct RunContext;

// OUTPLOT ranges of case numbers that hold none of the run's `ncases` cases.
void plotranges(RunContext& ctx, std::int64_t ncases);

}  // namespace marvex
