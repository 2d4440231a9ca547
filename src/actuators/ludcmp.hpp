// The actuator solver `ludcmp`: the square system A·X = B of an actuator correction for
// all right-hand sides at once, by the engine's scaled Crout LU with implicit pivoting
// (common/linsolve), with the actuator's own rules: the system is divided by its mean
// non-zero magnitude, an actuator whose row and column hold nothing of the tolerance's
// size is deleted (its strokes come back as exactly 0), and a pivot below the tolerance is
// singular unless its row is negligible. Messages go to a channel when asked for.
#pragma once

namespace marvex {

class ChannelTable;

struct LudcmpCall {
    ChannelTable* io = nullptr;  // where the messages go (none when null)
    int unit = 31;               // message channel
    int msgswitch = 0;           // messages only when above 0
    double tol = 1e-20;          // deletion and pivot tolerance
};

// a: n×n (column-major, leading extent np), overwritten by the factors; b: n×nrhs with
// leading extent np, overwritten by the solution. ierr 0 solved, 1 no solution. indx
// (1-based pivot rows) and vv (row scales) receive the entries of the active rows.
void ludcmp(double* a, int n, int np, double* b, int nrhs, int& ierr, int* indx, double* vv, const LudcmpCall& call);

}  // namespace marvex
