// Instance lines of assembly models. In the listings of ABAQUS, SolidWorks Simulation and
// ANSYS models (the engine's exchange layout) a line with "$INS:" in columns 2-6 names the
// part occurrence whose node, element or component data follow, by its path of assembly
// names from the top of the tree ("Assem1/Part1-1"). The deck names the occurrences it
// selects the same way on its '%' lines; each distinct path is an entry of the instance
// list (`asmnames.asmset`), and the entry number is the instance that qualifies the ids
// read after the line. Instance 0 ties the data to no entry.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace marvex {

struct RunContext;
struct AsmNames;

inline constexpr std::size_t kListingWidth = 500;  // record length of listing files

// True for an instance line ("$INS:" in columns 2-6).
bool isinstline(std::string_view line);

// The entry of the instance list whose path is `found` (assembly-name indices, top level
// first), or 0 when none is.
int findinst(const AsmNames& names, std::span<const int> found);

// Index of the assembly name equal to `piece` blank-padded to 64 characters, or 0.
int asmindex(const AsmNames& names, std::string_view piece);

// The instance named by the instance line `line` (columns 7-500 hold the path). Every
// piece of the path between '/' and '.' separators must be an assembly name of the deck,
// one per level; otherwise the report gets "****Error in reading INST data" with the
// counts and the run stops. 0 when the deck has no assembly names or no entry has the path.
int lineinst(RunContext& ctx, std::string_view line);

// Called on an instance line just read from `unit`: reads on while the lines are instance
// lines (the last one counts, and is left in `line`), sets `instance` to the entry its path
// names (or 0), and leaves the first line after them in `next`. Returns false when the
// file ended before such a line, so that the caller ends its block there and never looks
// at a line it did not read.
bool readinst(RunContext& ctx, int unit, std::string& line, int& instance, std::string& next);

}  // namespace marvex
