// Stable ascending sort of a short list of reals (Monte Carlo trial results, modal lists):
// equal values keep their input order.
#pragma once

#include <span>

namespace marvex {

// Sorts x ascending; equal values keep their order. NaN values, which have no place in an
// ordering, are put last (in their input order) instead of upsetting the sort.
void sortdbl(std::span<double> x);

}  // namespace marvex
