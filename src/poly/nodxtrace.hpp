// The column data of the polynomial fit that the extra nodal result files show: for one
// slot and case, at every weighted grid entry of the slot, the data as input and after
// each further term is removed. One unformatted record per (slot, case) block on a
// scratch channel private to the fit and the extra nodal output: four 4-byte integers
// (slot, case, columns, points), the points' grid entries (8 bytes each), then the
// values column by column (column 0 the input).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace marvex {

class ChannelTable;

struct NodxBlock {
    int slot = 0;
    int lc = 0;
    int ncol = 0;   // columns 0..ncol-1
    int npts = 0;
    std::vector<std::int64_t> entry;
    std::vector<double> value;  // value[col * npts + j]

    double at(int col, int j) const
    {
        return value[static_cast<std::size_t>(col) * static_cast<std::size_t>(npts) + static_cast<std::size_t>(j)];
    }
};

void writenodxblock(ChannelTable& io, int unit, const NodxBlock& b);
// Decodes a record; false for a record of another layout.
bool readnodxblock(std::span<const unsigned char> rec, NodxBlock& b);
// The header alone (slot, case, columns, points); false for a record of another layout.
bool readnodxhead(std::span<const unsigned char> rec, int& slot, int& lc, int& ncol, int& npts);

}  // namespace marvex
