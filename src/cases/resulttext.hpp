// What the text result readers of the other FE programs share (COSMOS and MARC
// displacements, COSMOS actuators, PATRAN stress reports): opening the deck's results file
// on its channel, the format-error stop that names the file and line, the free-format data
// line, the motion of one surface entry in its slot's vertex frame, and the subcase
// selections of result files whose blocks carry no step value.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "run/transforms.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct MotionFrame;

// Makes the channel hold the named text file, rewound. A channel already open on that file
// is only rewound; otherwise the file is opened there, and a file that cannot be opened
// stops the run (exit status 1) with the report lines "" / `repmsg` / the name and the
// screen lines `scrmsg` / the name.
void opentextresults(RunContext& ctx, int unit, std::string_view name, std::string_view repmsg,
                     std::string_view scrmsg);

// The format-error stop of a case reader: " **Format Error while reading " with the
// 15-character word, " **The following line cannot be read", the line itself after one
// blank (its tabs shown as <TAB>), and where it stands (file and line number) on the
// screen and in the report.
[[noreturn]] void textformaterror(RunContext& ctx, int unit, std::string_view word15, std::string_view line);
// The same for line `lineno` of `file` (a file read a window at a time, not through its channel).
[[noreturn]] void textformaterror(RunContext& ctx, const std::string& file, std::int64_t lineno, std::string_view word15,
                                  std::string_view line);

// Reads a grid id and the first `nvalues` reals (at most 6) of a free-format line (blanks,
// tabs or one comma between items); items after them are ignored. Returns how many items
// were read (the id counts as one; items the line does not hold stay 0), or -1 when an item
// is not a number: a short line never borrows the values of another.
int readidvalues(std::string_view line, std::int32_t& gid, Vec6& v, int nvalues);

// The six motion values of a grid, given in its displacement system `cd`, for node-surface
// entry `row` (0-based): turned into the slot's VCID at the entry's position and, when the
// slot has a normal offset d, referred to the point at distance d along the entry's normal
// (t := t + r x d n/|n|; a zero normal gives all six values 0).
Vec6 vcidmotion(RunContext& ctx, const GridArrays& g, std::size_t row, int cd, const Vec6& v);
// The same through a reader's kept frame (motionframe.hpp).
Vec6 vcidmotion(RunContext& ctx, const GridArrays& g, std::size_t row, int cd, const Vec6& v, MotionFrame& frame);

// The subcase selection of a result block without step value (MARC displacement blocks,
// PATRAN stress tables) by the FEA field of DISTYP: ALL takes every block with factors 1;
// RANGES takes the first DFCASE entry that holds the subcase, else the first DFCASE1 entry
// that holds it and selects it: step rule ALL, LAST (which also marks the block for joining
// the latest case of its subcase), or DEFAULT and RANGES through a step range that holds 0.
struct StaticBlockSel {
    bool selected = false;
    bool join = false;
    double tfac = 1.0, rfac = 1.0;
};
StaticBlockSel selstaticblock(const RunContext& ctx, int subcase);

// The selection of a COSMOS load case: ALL, or under RANGES the first DFCASE entry that
// holds the number, else the first DFCASE1 entry that holds it whatever its step rule.
StaticBlockSel selloadcase(const RunContext& ctx, int loadcase);

}  // namespace marvex
