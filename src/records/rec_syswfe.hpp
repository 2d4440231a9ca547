// What the system wavefront analysis keeps between its calls in one run: the sensitivities
// of every linear optics model (LOM) fetched from the optics program, the per-slot column
// counts of the current model, the model weights and attributes, the number of system
// polynomial terms and the position index of the LOM input file. Nothing else survives a
// call of the analysis.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace marvex {

struct SysWfeState {
    // All-model sensitivities, column-major (nsurf, ncol, 7 * nlom) and
    // (nsurf, ncol, mxz * nlom); empty until the optics program delivered them.
    int allnsurf = 0, allncol = 0, allmxz = 0, allnlom = 0;
    std::vector<double> sensrb, senszn;
    // Per slot (index 1..nsurf, 0 unused): rigid-body and polynomial sensitivity columns
    // of the current model, 0 when the slot is not part of it.
    std::vector<int> lomnrb, lomnpol;
    std::vector<double> lomweight;               // per model (index 0 = model 1)
    std::vector<std::array<double, 5>> lomattr;  // field X, field Y, field weight, wavelength nm, wavelength weight
    int nzpsys = 0;                              // system polynomial terms of the last analysis
    // LOM input file index: the byte offset and line number of the first "$LOMNUM=" line
    // of each (field, wavelength) pair, built once per run.
    bool lomindexed = false;
    std::map<std::pair<int, int>, std::array<std::int64_t, 2>> lomindex;
};

}  // namespace marvex
