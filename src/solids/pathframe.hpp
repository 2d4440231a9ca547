// The lens path frame: the skeleton every path integrator runs. For every lens and every
// weighted node of its entrance surface a straight path runs from the node to the exit
// surface, cut at the intermediate layers (LENXO) into segments and each segment into
// equal steps; at every step point the solid element is located (locsolid), the nodal
// field of every disturbance case is interpolated there and the integrator's integrand
// turns it into an index change, whose path sums give the mean index change and the
// optical path difference. Segment 0 goes into the results array (values 7, 8, 9 and 18
// of the node's record, times the wavelength), the layer segments to the extra-output
// channel; the report tables, the ray-path plot and the layer records follow the same
// order as the paths.
//
// Work order. Step points are located on one thread, path after path, since the start
// element follows the path. The per-case work at the located points (interpolation,
// integrand, sums) runs over the cores in fixed blocks of cases, each case's sums its own,
// so the results do not depend on the thread count. The report rows, records and plot
// lines of a batch of paths are then written in path order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;
class ElemTable;

// What an integrator puts into the frame.
struct PathIntegrand {
    const char* progress = "";          // screen progress line, followed by the lens number
    const char* title = "";             // title line of the lens block
    std::vector<std::string> legend;    // legend of the per-point rows (DIAGPRT above 2)
    // Per lens: the material's mean index (printed as avg-n) and the coefficient the
    // integrand uses.
    double (*lensmaterial)(const RunContext& ctx, int matpos, double& coef) = nullptr;
    // At one step point and case: dn from the six interpolated field values, and t, whose
    // trapezoidal path mean is the first path value. False when the field has no finite
    // index change (the run stops naming the lens, the path and the case).
    bool (*integrand)(const double field[6], double navg, double coef, double& dn, double& t) = nullptr;
    const char* badfield = "";          // the stop text of a field without an index change
};

struct PathFrameData {
    const GridArrays* grids = nullptr;
    const ElemTable* elems = nullptr;
    std::span<const std::int32_t> use;  // element use flags
    ResultsArray* results = nullptr;
    int threads = 0;                    // threads of the per-case work (0: all the cores)
};

// Runs the frame over every lens of the run.
void lenspathframe(RunContext& ctx, const PathFrameData& data, const PathIntegrand& ig);

}  // namespace marvex
