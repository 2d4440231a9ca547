// The applied-load vector of one force table of a dynamics run (`readoload`): the grid loads
// of the deck's VECTOR cards (grid form and named-component form), of the vector file
// (VECFILE%) or of the $OLOAD blocks of a NASTRAN punch file (OLDFILE%). A component form
// gives one load per node of the component, found through an index of the component-node
// table built once per run.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records/rec_dynamics.hpp"

namespace marvex {

struct RunContext;
struct CompTab;

// One grid load: F1 F2 F3 M1 M2 M3 at a grid of an assembly instance (0 without one).
struct GridLoad {
    int grid = 0;
    int inst = 0;
    std::array<double, 6> v{};
};

// The rows (1-based, in table order) of the component-node table per (instance, component).
struct CompNodeIndex {
    const CompTab* tab = nullptr;
    std::unordered_map<std::uint64_t, std::vector<int>> rows;
    const std::vector<int>* find(int inst, int comp) const;
};
CompNodeIndex compnodeindex(const CompTab& tab);

// The position of the last component name equal to `name` (64 characters, trailing blanks
// ignored), 0 when none is.
int compnameindex(const CompTab& tab, std::string_view name);

// Appends the loads of load id `loadid` from `source` to `out` and returns how many it
// appended; a source without a name gives none. Grid-form VECTOR cards come before component-form
// ones; the files are read from their start. Unreadable fields stop the run with the line,
// its file and line number; an OLOAD data line without its "-" continuation stops with
// "  **ERROR: OLOAD vector out of order".
int readoload(RunContext& ctx, VecSource source, int loadid, const CompNodeIndex& comps, std::vector<GridLoad>& out);

}  // namespace marvex
