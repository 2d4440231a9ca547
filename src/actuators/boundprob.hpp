// The bounded actuator problem of one load case as the three bounded methods receive it
// (the clamp, the ADS driver and the DOT driver), and the part the two optimiser drivers
// share: packing the selected actuators into design variables, the objective
// J(x) = (c0 − 2·b·x + x·Q·x) / s², the constraint rows g(x) = B·x + const <= 0, their
// gradients, the run of the optimiser kit and the printed start, result and constraint
// tables.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/optkits.hpp"

namespace marvex {

class ChannelTable;

// The problem (matrices column-major, 1-based actuator numbers in the comments).
struct BoundedProblem {
    int n = 0;                       // actuators
    int ld = 0;                      // leading extent of bounds and q (at least n)
    const double* bounds = nullptr;  // ld × 2: column 1 lower, column 2 upper
    const double* q = nullptr;       // ld × n normal matrix
    const double* b = nullptr;       // n right side
    const double* start = nullptr;   // n start values (the unbounded solution)
    const int* sel = nullptr;        // n selection flags: exactly 1 = design variable
    double c0 = 0.0;                 // constant term
    double s = 1.0;                  // scale: J is divided by s²
};

// The constraint rows and the table of their values.
struct BoundedRows {
    int lc = 1;                   // leading extent of bmat and values
    int kc = 1;                   // column of bmat holding the constant term (n + 1)
    const double* bmat = nullptr; // lc × kc
    int m = 0;                    // rows in use
    const int* ids = nullptr;     // m identifiers
    double* values = nullptr;     // lc × cases: constraint values per case (may be null)
    std::int64_t column = 0;      // 1-based column of values to fill
};

// Where and when the driver prints.
struct BoundedPrint {
    ChannelTable* io = nullptr;
    int channel = 31;
    int level1 = 0;  // ACTDIAG
    int level2 = 0;  // DIAGPRT
};

// Everything a driver call takes but the settings.
struct BoundedCall {
    BoundedProblem prob;
    double* x = nullptr;  // result (n): the optimum on selected actuators, 0 elsewhere
    BoundedRows rows;
    BoundedPrint print;
    // The change of variables of 2·Q/s² over the selected actuators (boundedvarmap); made
    // for the call when null. One map serves every case of a surface.
    const OptVarMap* map = nullptr;
};

// The change of variables of the problem's second-derivative matrix 2·Q/s² over the
// selected actuators.
OptVarMap boundedvarmap(const BoundedProblem& p);

// Which optimiser kit a driver runs, and how it marks its constraint values.
enum class BoundedKit { Ads, Dot };

// What a driver run ends with (values at the clipped result).
struct BoundedFinal {
    OptKitEnd end = OptKitEnd::Converged;
    double obj = 0.0;
    double rms = 0.0;  // sqrt(|obj|)
    std::vector<double> g;
    int iterations = 0;
};

// Packs, prints the start table when `printstart`, runs the kit (unless no actuator is
// selected), unpacks into call.x, evaluates J, g and the RMS once more at the result,
// fills column `rows.column` of the constraint-value table and, when `printresult`, prints
// the results with the kit's marks.
BoundedFinal boundedrun(const BoundedCall& call, BoundedKit kit, const OptKitProblem& settings, bool printstart,
                        bool printresult);

// The single-precision 0.005 of the result marks.
inline constexpr double kBoundMark = static_cast<double>(0.005f);

}  // namespace marvex
