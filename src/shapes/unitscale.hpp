// Conversion factor between two codes of the length-unit table `lenunit`
// (0 inch, 1 mm, 2 cm, 3 m; any other code is taken as metres).
#pragma once

namespace marvex {

// Metres per unit of a `lenunit` code.
double metresperunit(int code);

// Factor f such that a length in unit `from` times f is the same length in unit `to`.
double unitscale(int from, int to);

}  // namespace marvex
