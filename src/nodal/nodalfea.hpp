// The nodal results of an ABAQUS run handed to the FE-interface library: per pass one
// value table of every selected grid and case with the grid ids, instance names, column
// labels and descriptions, then the vertex coordinate system of every slot. The calls go
// through a layer the caller supplies (the platform layer with its message handling in a
// run, a recording stand-in in tests).
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "nodal/nodalpass.hpp"

namespace marvex {

struct NodResultsCall {
    int soltype = 0;
    int ndt = 0;
    int nnod = 0;
    int ncol = kNodCols;
    std::span<const double> values;  // (column, node, case), column fastest
    std::span<const int> subcase, step;
    int nnames = 0;
    std::span<const int> namecounts;
    int namelen = 65;
    std::span<const char> names;  // nnames texts of namelen characters
    std::span<const int> gridids;
    int labellen = 37;
    std::span<const char> labels;  // 13 texts of labellen characters
    int desclen = 37;
    std::span<const char> descs;
    int pass = 1;
};

struct CordSysCall {
    int zero = 0;
    int cid = 0;
    std::array<double, 3> origin{}, t1{}, t2{}, t3{}, t{};
};

// The library calls and the handling of their status.
struct NodalFeaLayer {
    std::function<int(const NodResultsCall&)> nodresults;
    std::function<int(const CordSysCall&)> cordsys;
    std::function<void(int)> status;
};

// The texts of the 13 columns of a kind: labels "Col  k: description" and descriptions,
// each NUL-terminated and blank-filled to 37 characters.
std::vector<char> nodfealabels(NodKind k);
std::vector<char> nodfeadescs(NodKind k);

// One pass: values of the selected grids for every case, then the calls.
void nodfeapass(RunContext& ctx, const NodalRun& run, const NodalTables& t, const NodalPass& p, int passno,
                const NodalFeaLayer& layer);

}  // namespace marvex
