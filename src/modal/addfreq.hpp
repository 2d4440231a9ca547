// Two operations on an ascending list of analysis steps (frequencies in Hz), used while the
// frequency list of a dynamics run is built: `addfreq` inserts a value between two
// neighbours when it keeps a tolerance from both, and `dropclose` thins the list so that no
// value lies closer than a tolerance to the value before it in the input.
#pragma once

#include <vector>

namespace marvex {

// Inserts value into x[0..n) (ascending) when n >= 2, x[0] <= value <= x[n-1] and there is
// a first i with x[i] + tol < value < x[i+1] - tol (strict). The list grows as needed, so
// a call never writes past its end. Returns true (and n is raised by 1) when inserted.
bool addfreq(int& n, std::vector<double>& x, double value, double tol);

// Thins x[0..n) in place: x[i+1] is dropped when |x[i] - x[i+1]| < tol, always comparing
// with the value before it in the input list, dropped or not. The kept values move, in
// order, to the front; returns their count (0 when n < 1). Entries past the count keep
// their old contents.
int dropclose(int n, std::vector<double>& x, double tol);

}  // namespace marvex
