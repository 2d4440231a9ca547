// The LOM scratch records (`lomrec`, channel 89): one group of binary records per linear
// optics model, written by the system analysis and read back by the system active control
// and the dynamic and Monte Carlo analyses. lomio is the only code that knows the layout:
//   1 the LOM number; 2 n, mxz, the system polynomial type, nzpsys;
//   3 per slot and row the seven rigid-body sensitivities; 4 per slot and row the mxz
//   polynomial sensitivities; 5-7 per row the coefficients, magnitude/phase and term RMS
//   of every column; 8 per row the six term-table integers; 9 the RMS of every column;
//   10 the zwt of every row; 11 per slot its share of the RMS of every column.
// Records carry 4-byte length markers, 4-byte integers and 8-byte reals.
#pragma once

#include <vector>

namespace marvex {

struct RunContext;

// The arrays of one group, column-major with the extents of the table: sensrb
// (nsurf, s, 7), senszn (nsurf, s, mxz), coef, magphase and termrms (s, ncols), terms
// (s, 6), rms (ncols), zwt (s), surfrmsfrac (nsurf, ncols).
struct LomRecord {
    int l = 0;
    int nsurf = 0, s = 0, ncols = 0;
    int n = 0, mxz = 0, type = 0, nzpsys = 0;
    std::vector<double> sensrb, senszn, coef, magphase, termrms, rms, zwt, surfrmsfrac;
    std::vector<int> terms;

    // Sizes every array for the extents set above, all values 0.
    void create();
};

// Which way lomio moves a group.
enum class LomDir : int {
    Write = 1,
    Read = 2,
};

// Write writes the group, Read reads the next one (n and mxz as read size the rest and
// senszn is resized for them). The channel is neither rewound nor closed. A record that
// cannot be read stops the run naming the channel and record.
void lomio(RunContext& ctx, LomDir dir, LomRecord& r, int unit);

}  // namespace marvex
