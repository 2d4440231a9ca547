// The selection ranges that chose no case. A DFCASE, DFCASE1, DFCASEN or DVCASE range of
// the disturbances, an AFCASE, AFCASEN or AVCASE range of the actuators, or an OUTPLOT
// range of case numbers that none of the run's cases lies in selects nothing; a typing
// slip there (43 for 4 beside the range 1 2) would otherwise leave a case out of the run
// unseen. Each such range gets a warning naming its card, its deck line and the range;
// when no disturbance was found at all, the stop names the ranges it tried.
//
// The ranges are held against the cases the readers stored, not against the files again:
// a range "holds" a case when the case's subcase (or, for a mode of an eigenvalue block,
// its mode number) or its vector identity lies in it. The step ranges of DFCASE1 and
// DFCASEN are not judged here: a subcase they name that the files hold has been read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace marvex {

struct RunContext;
struct CaseTab;

// Which disturbance sources were read by their ranges: the FE results (DISTYP field 2
// RANGES and a reader for the solution type) and the vector file (DISTYP field 3 RANGES).
struct DistRangeUse {
    bool fea = false;
    bool vec = false;
};

// After the disturbance sources are read, before their load combinations: a warning for
// every range that holds no case of its source. Returns one line naming each such range
// ("DFCASE on deck line 12: 43"), which the stop adds to its own when no disturbance was
// found.
std::vector<std::string> distranges(RunContext& ctx, const CaseTab& tab, DistRangeUse use);

// The same for the actuator ranges of SOL ACT (ACTTYP RANGES of the FE results or the
// vector file).
void actranges(RunContext& ctx, const CaseTab& tab, bool fea, bool vec);

// OUTPLOT ranges of case numbers that hold none of the run's `ncases` cases.
void plotranges(RunContext& ctx, std::int64_t ncases);

}  // namespace marvex
