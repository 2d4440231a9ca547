// Keeps azimuth angles continuous across +-180 degrees for surfaces described in axial
// position and azimuth: a set of corner angles that straddles the wrap is lifted so that
// the face it describes is one connected piece in angle.
#pragma once

namespace marvex {

// Column `col` (1-based) of the column-major table `coords` (leading dimension lda) holds n
// angles in degrees. When the first angle is >= 90 and any later one is < -90, or the first
// is <= -90 and any later one is > 90, every angle of the column below -90 gets 360 added
// and flag is 1; otherwise nothing changes and flag is 0.
void anglefix(int lda, double* coords, int n, int col, int& flag);

// The same on n contiguous angles; returns the flag.
int anglefix(double* theta, int n);

}  // namespace marvex
