// The text form of the modal-factor file: the modal coordinates of an ANSYS harmonic or
// transient solution. The file names its modes only by their natural frequencies, so
// every file mode is matched to the run mode (an eigenvector of the results file) whose
// natural frequency agrees within 1e-6 of it.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "dynamics/factable.hpp"

namespace marvex {

struct RunContext;

// The run's natural frequencies in ascending order, built once, so a file frequency finds
// its run mode without searching the run's list: a file frequency f matches run mode k
// when |f - F(k)| <= 1e-6 F(k); of several matches the first in case order wins.
struct ModeFreqIndex {
    std::vector<double> freq;             // ascending (negative and NaN frequencies left out)
    std::vector<std::vector<int>> least;  // least case position over 2^l sorted entries from i
};
ModeFreqIndex buildmodefreqindex(std::span<const double> modefreq);
// The 0-based case position of the run mode that f matches, or -1.
int matchmodefreq(const ModeFreqIndex& index, double f);

// One pass over the text file open on channel `unit` (rewound first). Pass 1 counts the
// modes ("Number of Modes:") and the steps (lines after the "Coordinates" header whose
// columns 4-8 are not blank). Pass 2 reads the mode and frequency lists, numbers every file
// mode by the run mode its frequency matches (0 when none), and reads the steps. A file
// whose first line says neither "Tran" nor "Harm" (columns 26-29), or that ends before its
// count line or data header, stops the run (exit 1), as does a number that cannot be read;
// a file that ends before the counted steps keeps the steps read, with a warning.
void readfactxt(RunContext& ctx, FacPass pass, FacTable& t, int unit, std::span<const std::array<int, 2>> casemode,
                std::span<const double> modefreq);

}  // namespace marvex
