// The inner loop of the corrected surface data (`syscorrectdata`): one block of node
// entries, cut into runs of consecutive entries of one slot. A run's actuator values
// (each actuator's record of a run is one contiguous stretch of the results array) are
// multiplied by the strokes in one dense product (sysstrokeproduct.hpp) and added to
// every case's record together with the rigid-body motion the slot's SUBT rule restores.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace marvex {

struct ResultsArray;
struct SysCorrectInput;

// What every block shares, set up once per correction.
struct SysCorrectPlan {
    int p9 = -1, p13 = -1, p14 = -1;            // places of values 9, 13 and 14 in a record
    std::int64_t nd = 0;                        // cases
    std::vector<std::int64_t> used;             // taking-part actuators (1-based)
    std::vector<double> cp;                     // their strokes, one row of nd cases per actuator
    std::vector<int> subt;                      // SUBT rule per slot (index s)
    std::vector<std::array<double, 6>> tsum;    // restored motion per slot and case: s·nd + d
};

// Scratch of one thread, sized once and kept across blocks.
struct SysCorrectWork {
    std::vector<const double*> src;  // each actuator's values of the run
    std::vector<double> gather, corr;  // copied runs (portable product), product (6·rows × nd)
};

// Corrects the entries [b, e) (0-based node-table rows).
void syscorrectblock(ResultsArray& ra, const SysCorrectInput& in, const SysCorrectPlan& plan, std::int64_t b, std::int64_t e,
                     SysCorrectWork& work);

}  // namespace marvex
