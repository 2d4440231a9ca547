// The element-interpolation gradient-index database (`writeudgdb`): <job>_udg.sdb with the
// lens mesh (grid entries, elements and their search cells), the nodal temperatures of
// every case, the lens, medium and material data and the TABLE points, which the optics
// programs' user-defined gradient-index routines read; one loader macro per case
// (udgloaders.hpp); and under PARAM 99 = 99 a readable dump <job>_check.txt.
//
// Records, in order (sequential, 4-byte length markers; integers 4 bytes, reals 8):
//   1  mxg, mxe, 24, nlens, ndt, ncell(3), 1001
//   2  nmat, nsellm, ntab, nmatmed, linint, jscram
//   3  per grid entry: its 5 integers
//   4  per element: its search cell (3), its record (24)
//   5  sfx1, sfx2, sfx3, sfx4, sfseq, sf2mm
//   6  per grid entry: weight row (3), coordinates (10)
//   7  per lens, 3 records: ksurf, optid, smid | reftemp, stol | xlmax(1), xlmin(1), ..(3)
//   8  per case and grid entry (case outer): the temperature
//   9  tempmax, tempmin (lens grid entries, every case)
//  10  medtyp, medtid, itodn | medn, mednto, meddndt
//  11  per material, 4 records: matid, indxtyp, totyp, matntyp, matnto | totabty, totabid,
//      todntyp | matn (9, first index fastest) | matdndt (9)
//  12  per SELLM set: sellmid, 6 coefficients
//  13  per TABLE point: id, x, y
//
// Scrambling (PARAM 97 nonzero): the ten coordinates of record 6 are written in the order
// kUdgScramOrder (0-based positions of x, y, z, r, theta in the vertex frame, then in the
// fit frame), the first five written times sfx1 and the last five times sfx2; every
// temperature of record 8 times sfx4; sfx3 scales nothing. The factors are 1 + r with r
// uniform in [0, 1), drawn from a generator seeded by the caller (the driver seeds it from
// the clock and reports the seed).
//
// Failed table checks leave no database: the empty file is removed and the run ends with
// exit status 1 at End-of-Job.
#pragma once

#include <array>
#include <cstdint>

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;
struct RunBanner;
class ElemTable;

// Written position i holds natural coordinate kUdgScramOrder[i].
inline constexpr std::array<int, 10> kUdgScramOrder = {7, 2, 9, 0, 5, 3, 8, 1, 6, 4};

// The four scale factors 1 + r_i of a seed (mt19937_64, r = the top 53 bits / 2^53).
std::array<double, 4> udgscalefactors(std::uint64_t seed);

struct UdgDbInput {
    const GridArrays* grids = nullptr;
    const ElemTable* elems = nullptr;
    const ResultsArray* results = nullptr;
    const RunBanner* banner = nullptr;
    std::uint64_t seed = 0;
};

// Returns true when the database was written.
bool writeudgdb(RunContext& ctx, const UdgDbInput& in);

}  // namespace marvex
