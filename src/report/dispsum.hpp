// The displacement summary (`dispsum`): at each stage of a fitting or correction run the
// surface error and slope figures of every surface slot and disturbance case, as a report
// table and, on request, as comma-separated lines with the slot's rigid-body motion and
// change of radius (<job>_sum2.csv in slot order, <job>_sum1.csv in case order, the same
// line texts in both) and as "$ OUTSUM  " blocks of the check file. The RMS kinds record
// only the RMS of every slot and case, on the RMS scratch that the system analysis reads.
//
// The sum1 ordering is made in memory: the figures of the call are kept per case and
// written case by case after the loops, so a call costs one pass over the entries per
// case and one line of formatting per slot and case, whatever the number of cases.
#pragma once

#include <array>
#include <vector>

#include "report/reportfields.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;
struct CaseTab;
struct RbRes;
struct CurvRes;

// What the summary reads of the driver's work data. dRoC is the curvature step's on-axis
// change of radius (curv.rocres(slot, case)[0]); a table without the slot or case gives 0,
// as a rigid-body table without them gives no motion.
struct DispSumData {
    const GridArrays& g;
    const ResultsArray& ra;
    const CaseTab& cases;
    const RbRes& rb;
    const CurvRes& curv;
    const std::vector<std::array<double, 3>>& fitaxes;  // as for surfstats
    const RunStamp& stamp;
};

// The stage a summary is made at: the input surface, the modified surface (after the radial
// correction and the subtractions), after the fitted polynomials, the actuator-corrected
// surface; RmsStart and RmsAdd record only the RMS of every slot and case, on an emptied
// RMS scratch or after what it holds.
enum class SumKind : int {
    Input = 1,
    Modified = 2,
    Fitted = 3,
    Corrected = 4,
    RmsStart = 6,
    RmsAdd = 7,
};

// Cases 1..ra.ndt, slots 1..cardcounts.nslot. The report table is written when DIAGPRT is
// above 0, the comma-separated lines (Modified, Fitted, Corrected) when OUTSUM2 / OUTSUM1
// is YES and the file is open, the check blocks (all but the RMS kinds) when PARAM CHECK is
// on and the check file open.
// PARAM OUTSMCS 0 or above gives the rigid-body columns as the motion of that system's
// origin in its axes; a missing system stops the run.
void dispsum(RunContext& ctx, SumKind kind, const DispSumData& d);

}  // namespace marvex
