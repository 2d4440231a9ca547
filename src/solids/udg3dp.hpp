// The 3D polynomial gradient-index database <job>_udg_3dp.sdb and its loaders, written
// inside the lens temperature fit when the driver asks for the database: the header before
// the lens loop, six records per fitted lens after its fit, and after the loop the table
// file, the material tables (calcnabs with 1001 temperature points), the wavelength record,
// per lens (fitted or not) its index record and 1001 table records, the report tables and
// the loader macros of every case.
//
// Records (sequential, 4-byte length markers; integers 4 bytes, reals 8):
//   1       nlenfit, ndt, mxz3d, nsize (1001), nevlwvl (ints); sfseq, sf2mm (reals)
//   L1..L6  per fitted lens: optid, smid | reftemp, tempmax, tempmin | ptyp, ptyp3d, nnz |
//           fnorm1, fnorm2, znorm1 | K, N, M, L, C, S per term | c(J, 1..ndt) per term
//   W       the evaluation wavelengths (nm)
//   N_l     per lens: its index at every evaluation wavelength
//   T_l,p   per lens and point p = 1..1001: the temperature, then the net index change at
//           every evaluation wavelength
// A table file that overflows the TABLE list ends the steps after the lens loop: the
// database, whose header promises records that would be missing, is removed, and the run
// ends with exit status 1 at End-of-Job.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/codes.hpp"

namespace marvex {

struct RunContext;
struct Fit3dCall;
struct Fit3dLens;

inline constexpr int kUdgTablePoints = 1001;

// FE length unit to millimetres: IN 25.4, MM 1, CM 10, M 1000, a number that is no unit 0.
double udgsf2mm(LenUnit lenunit);

struct Udg3dpDb {
    bool open = false;
    std::string name;      // <job>_udg_3dp.sdb
    std::string fullpath;  // the working directory and the name
};

// Opening and header (stops when the full path exceeds 496 characters).
void udg3dpopen(RunContext& ctx, int nlenfit, std::int64_t ndt, int mxz3d, Udg3dpDb& db);

// The six records of a fitted lens.
void udg3dplens(RunContext& ctx, const Fit3dLens& f, std::int64_t ndt);

// The steps after the lens loop; false when the table file overflowed (database removed).
bool udg3dpclose(RunContext& ctx, const Fit3dCall& call, Udg3dpDb& db, const std::vector<Fit3dLens>& lenses);

}  // namespace marvex
