// The objective routine `calcobj` of the actuator correction and its diagnostic check: the
// weighted mean square of a surface's corrected error, Σ w_i·r_i² / scale², with r_i the
// disturbance's third displacement value plus the selected actuators' third values times
// their strokes, and its gradient. At ACTDIAG 4 the correction run prints it for case 1 of
// each surface beside the right side, the strokes and the input and corrected RMS, as a check
// of the assembled problem against the results array.
#pragma once

#include <cstdint>
#include <vector>

namespace marvex {

struct RunContext;
struct ResultsArray;
struct GridArrays;
struct SlotRange;

struct CalcObjSurface {
    const ResultsArray& ra;
    const GridArrays& grids;
    int slot = 0;
    std::int64_t first = 0, count = 0;  // the slot's entries
    const std::vector<int>& sel;        // selection flags (index k-1)
};

// objective and gradient (nat values, 0 for unselected actuators) for the strokes x of
// disturbance case dcase; both divided by scale2 (taken as 1 when it is 0).
void calcobj(RunContext& ctx, const CalcObjSurface& s, std::int64_t dcase, const double* x, double scale2,
             double& objective, std::vector<double>& gradient);

// The check block on the report: strokes c1 and right side f1 of case 1, reference RMS of case 1.
void calcobjcheck(RunContext& ctx, const CalcObjSurface& s, const double* c1, const double* f1, double refrms);

}  // namespace marvex
