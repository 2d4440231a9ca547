// The displacement summary (`dispsum`): at each stage of a fitting or correction run the
// surface error and slope figures of every surface slot and disturbance case, as a report
// table and, on request, as comma-separated lines with the slot's rigid-body motion and
// change of radius (<job>_sum2.csv in slot order, <job>_sum1.csv in case order, the same
// line texts in both) and as "$ OUTSUM  " blocks of the check file. Codes 6 and 7 record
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

// `sumkind`: 1 input surface, 2 modified surface, 3 after the fitted polynomials,
// 4 actuator-corrected surface; 6 start the RMS scratch, 7 add to it. Cases 1..ra.ndt,
// slots 1..cardcounts.nslot. The report table is written when DIAGPRT is above 0, the
// comma-separated lines (codes 2-4) when OUTSUM2 / OUTSUM1 is YES and the file is open,
// the check blocks (codes 1-4) when PARAM CHECK is on and the check file open.
// PARAM OUTSMCS 0 or above gives the rigid-body columns as the motion of that system's
// origin in its axes; a missing system stops the run.
void dispsum(RunContext& ctx, int sumkind, const DispSumData& d);

}  // namespace marvex
