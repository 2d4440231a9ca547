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

// The evaluation mesh of the system wavefront over the unit pupil, built by the first
// evaluation of the run and kept for every later stage, model and caller, with the values
// of the system polynomial's columns at its nodes.
struct WfeMeshStore {
    int nn = 0, ne = 0;
    std::vector<std::array<double, 3>> xyz;          // node coordinates, pupil radius 1
    std::vector<std::int32_t> nodeid;                // node numbers 1..nn
    std::vector<std::array<std::int32_t, 8>> elems;  // slot, corners, element id, property id, corner nodes
    std::vector<double> weight;                      // share of the clear area (sums to 1), 0 when obstructed
    double area = 0.0, areaclear = 0.0;              // whole mesh and what the obstructions leave
    // Per node and column the value of the column's unit coefficient, (nn, ncol)
    // column-major, for the polynomial type and term orders it was made for.
    int basistype = -1;
    std::vector<int> basisorders;  // n and m of each term
    std::vector<double> basis;
};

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
    int wfemeshcalls = 0;                        // evaluations on the mesh so far in the run
    WfeMeshStore wfemesh;
    // LOM input file index: the byte offset and line number of the first "$LOMNUM=" line
    // of each (field, wavelength) pair, built once per run.
    bool lomindexed = false;
    std::map<std::pair<int, int>, std::array<std::int64_t, 2>> lomindex;
};

}  // namespace marvex
