// Storage positions in the run's two large working tables.
//
// numrow gives the row of one value in the results array (per grid and load case the
// displacement-type values of every disturbance and actuator case); it sits in the
// innermost loops of every analysis, so its common path is inline and only the capacity
// stop is out of line. nrowxo gives the row of the extra-output table of the path-
// integration runs that holds one (grid entry, layer, case); its key table carries a hash
// index kept in step with the rows, so a lookup costs a probe instead of a block scan.
// Both guard their table's capacity: a row beyond it stops the run naming the sizes.
// Rows, sizes and counts are 64-bit: no product of grids and cases can wrap.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/invariant.hpp"

namespace marvex {

struct RunContext;

[[noreturn]] void numrowoverflow(RunContext& ctx, std::int64_t row, std::int64_t ndt, std::int64_t nat,
                                 std::int64_t ngt, std::int64_t mxx);

// The group of values of the results array a row lies in: a disturbance case's first
// group of six, its second group (the values 7..18), or an actuator case's six.
enum class RowGroup : int { DistFirst = 1, DistSecond = 2, Act = 3 };
constexpr int codeof(RowGroup g) { return static_cast<int>(g); }

// Row (1-based) of component comp of grid position `grid` in case lc of the given group.
// Component 0 gives the row just before the group. A row above mxx stops the run (screen
// only, exit status 1). Another group number is a fault of the caller: an invariant check
// in the checked builds, row 0 in the release one.
inline std::int64_t numrow(RunContext& ctx, RowGroup kind, std::int64_t lc, std::int64_t grid, std::int64_t comp,
                           std::int64_t ndt, std::int64_t nat, std::int64_t ngt, std::int64_t mxx)
{
    MARVEX_INVARIANT(codeof(kind) >= codeof(RowGroup::DistFirst) && codeof(kind) <= codeof(RowGroup::Act),
                     "results row of kind 1, 2 or 3");
    std::int64_t row;
    switch (kind) {
    case RowGroup::DistFirst: row = comp + 18 * (grid - 1) + 18 * ngt * (lc - 1); break;
    case RowGroup::DistSecond: row = comp + 18 * (grid - 1) + 6 + 18 * ngt * (lc - 1); break;
    case RowGroup::Act: row = 18 * ndt * ngt + 6 * ngt * (lc - 1) + 6 * (grid - 1) + comp; break;
    default: return 0;
    }
    if (row > mxx) [[unlikely]]
        numrowoverflow(ctx, row, ndt, nat, ngt, mxx);
    return row;
}

// One key row of the extra-output table: the block (lens or surface order), the grid
// entry, the extra-output layer (loop) and the case (load).
struct XoKey {
    int block = 0;
    int grid = 0;
    int loop = 0;
    int load = 0;
};

// The key table of the extra-output rows with its index. Rows enter only through
// xoappend (and leave through xoclear), which keeps the index in step; the number of rows
// is the table's capacity as far as nrowxo is concerned.
struct XoRowTable {
    std::vector<XoKey> keys;          // row r (1-based) is keys[r - 1]
    std::vector<std::int64_t> slots;  // open-addressing index of rows by (grid, loop, load); 0 empty
};

void xoclear(XoRowTable& table);
void xoreserve(XoRowTable& table, std::size_t rows);
// Appends a row and returns its 1-based row number.
std::int64_t xoappend(XoRowTable& table, const XoKey& key);

// Row of the table that holds (grid, loop, load) in the block of surface order k, or 0
// when the block holds no such row. The block of k follows those of orders 1..k-1, each
// holding ngrid(j)·nloop(j)·nload rows; within it the first matching row wins. ngrid and
// nloop are indexed by surface order (element 0 unused). When the block reaches past the
// end of the table and no row in the table matches, the run stops (screen only, exit 1).
std::int64_t nrowxo(RunContext& ctx, int k, int grid, int loop, int load, int nload, std::span<const int> ngrid,
                    std::span<const int> nloop, const XoRowTable& table);

}  // namespace marvex
