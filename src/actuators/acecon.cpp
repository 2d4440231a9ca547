// The constraint arrays and the actuator case lists of an actuator run (see acecon.hpp).
#include "actuators/acecon.hpp"

#include <algorithm>

#include "casedata/casetab.hpp"

namespace marvex {

// Sizes the arrays of an actuator run and turns the case table into the per-case lists.
// createacecon discards what the Acecon held and raises rows, columns and actuator count to at
// least 1, so the 1-based helpers have an element to reach; ndist may be 0, which leaves values
// empty.
void createacecon(Acecon& a, int rows, int cols, std::int64_t nact, std::int64_t ndist)
{
    a = Acecon{};
    a.rows = std::max(rows, 1);
    a.cols = std::max(cols, 1);
    a.nact = std::max<std::int64_t>(nact, 1);
    a.ndist = std::max<std::int64_t>(ndist, 0);
    const auto r = static_cast<std::size_t>(a.rows);
    a.matrix.assign(r * static_cast<std::size_t>(a.cols), 0.0);
    a.values.assign(r * static_cast<std::size_t>(a.ndist), 0.0);
    a.bounds.assign(2 * static_cast<std::size_t>(a.nact), 0.0);
    for (std::int64_t k = 1; k <= a.nact; ++k) {
        a.lower(k) = -kOpenBound;
        a.upper(k) = kOpenBound;
    }
    a.ids.assign(r, 0);
    a.rel.assign(r, ConRel::Lt);
}

ActCaseIds actcaseids(const CaseTab& cases, int nat)
{
    ActCaseIds out;
    out.ids.assign(static_cast<std::size_t>(nat), 0);
    out.src.assign(static_cast<std::size_t>(nat), 0);
    // Stops at the shorter of nat and the table.
    for (int k = 0; k < nat && static_cast<std::size_t>(k) < cases.act.size(); ++k) {
        out.ids[static_cast<std::size_t>(k)] = cases.act[static_cast<std::size_t>(k)].actsub;
        out.src[static_cast<std::size_t>(k)] = cases.act[static_cast<std::size_t>(k)].actsrc;
    }
    // Only the tail is trimmed: five cases with augmentation at 2, 4 and 5 give nread = 3.
    out.nread = nat;
    while (out.nread > 0 && out.src[static_cast<std::size_t>(out.nread - 1)] == srctype::kAugAct) --out.nread;
    return out;
}

std::vector<int> usedactuators(const std::vector<int>& sel, int nat)
{
    std::vector<int> used;
    // sel needs at least nat entries; the numbers returned are 1-based.
    for (int k = 1; k <= nat; ++k)
        if (sel[static_cast<std::size_t>(k - 1)] == 1) used.push_back(k);
    return used;
}

}  // namespace marvex
