// Force vectors, mode shapes and modal forces of a dynamics run: the grid loads of every
// force table (`forcelist`), the mode shapes read again from the eigenvector result files,
// the modal force of every mode for every table (the scalar product of the mode shape with
// the loads), and the mode-shape rows at the state-space forced and output nodes, which go
// with the modal damping to the state-space scratch file `ssscr` (channel 90).
//
// Each data line of a result file finds the loads and state-space nodes of its grid through
// one index of (grid id, instance) built before the reading, so a file of a million grids
// costs one pass whatever the number of loads.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "common/parallelblocks.hpp"
#include "records/rec_cases.hpp"
#include "records/rec_dynamics.hpp"

namespace marvex {

struct RunContext;
struct CompNodeIndex;

// One grid load of force table `table` (0-based).
struct ForceEntry {
    int grid = 0;
    int table = 0;
    int inst = 0;
    std::array<double, 6> v{};
};

// The mode-shape rows at the state-space nodes: node j of a list owns rows 6j..6j+5 (T1 T2
// T3 R1 R2 R3) of every mode's column; column-major, (6 x node count) x n.
struct SsRows {
    int nforce = 0, nout = 0;              // nodes with rows (0 when the list has none)
    std::vector<double> forcerows, outrows;
    std::vector<char> forcefound, outfound;
};

// The force tables' loads in table order, each table's loads in the order `readoload`
// gives them; with DIAGPRT above 0 the count goes to the screen and the report, above 1
// the listing of the loads to the report.
std::vector<ForceEntry> gatherforces(RunContext& ctx, std::span<const VecSource> source, std::span<const int> loadid,
                                     const CompNodeIndex& comps);

// The state-space rows the run needs (SSGEN YES, a node selection and nodes), zeroed.
SsRows makessrows(const RunContext& ctx, int nmode);

// The grids whose mode shapes are wanted: the loaded grids, then the SSXFOR and SSXNOD nodes.
std::vector<int> shapenodes(const RunContext& ctx, std::span<const ForceEntry> forces);

// Reads the eigenvector blocks of every result file and accumulates modeforce (n x nload,
// column-major, at least one column) and the state-space rows. casemode holds per case the
// subcase id and the mode number. Stops with a message naming the program when the FE
// program's results cannot be read here, and with the format error on an unreadable line.
// NASTRAN punch text is read a window at a time with the fields of its lines read on the
// cores (cases/pchfilelines.hpp) and the grids taken in file order, so the sums and every
// message are those of reading line by line, whatever the number of threads; `sizes` sets
// the window and block sizes (a window of 0 reads the file line by line through its
// channel).
// Returns the force entries (indices into `forces`, ascending) whose grid no eigenvector
// block of the run's modes gave: their force enters no modal force.
std::vector<std::size_t> readmodeshapes(RunContext& ctx, std::span<const std::array<int, 2>> casemode,
                                        std::span<const double> modefreq, std::span<const ForceEntry> forces,
                                        int nload, std::span<double> modeforce, SsRows& ss, TextBlocks sizes = {});

// The same for one result file already prepared on channel `unit` as punch text: the
// fixed punch columns (punch text) or one free-format line per grid (text converted from
// OP2 or OP4) for
// NASTRAN, the listing for ANSYS and ABAQUS. Returns false after an ANSYS or ABAQUS END line.
bool readmodeshapetext(RunContext& ctx, std::span<const std::array<int, 2>> casemode, std::span<const double> modefreq,
                       std::span<const ForceEntry> forces, std::span<double> modeforce, SsRows& ss, int unit,
                       ResultForm layout, TextBlocks sizes = {});

// The modal-force report (not for STATE): per mode its number, frequency and the force of
// each table with the table's id.
void reportmodeforces(RunContext& ctx, std::span<const std::array<int, 2>> casemode, std::span<const double> modefreq,
                      std::span<const int> tableid, std::span<const double> modeforce);

// Writes `ssscr` (channel 90, opened anew): the forced rows, the output rows and damptotal,
// one record of n 8-byte reals each; then warns about every state-space node without a mode
// shape and sets the third count of the run's `sscount`.
void writessscr(RunContext& ctx, const SsRows& ss, std::span<const double> damptotal);

}  // namespace marvex
