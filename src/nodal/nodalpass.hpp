// What every nodal result format shares: the run's tables as the driver hands them over,
// the grids a pass selects (formed once per pass, not per case), the thirteen values of a
// selected grid in one case, the node count of the headers and the file names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/codes.hpp"
#include "nodal/nodalkinds.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

struct RunContext;
struct ResultsArray;
struct CaseTab;
struct DiffTab;

// The tables the nodal outputs read, by pointer (none is changed). difftab may be null
// or empty when the run has no diffractive data.
struct NodalTables {
    const GridArrays* grids = nullptr;
    const ResultsArray* results = nullptr;
    const CaseTab* cases = nullptr;
    const DiffTab* difftab = nullptr;
    std::string date;  // run date as the banner keeps it (" d-MON-yyyy")
    std::string time;  // run time hh:mm:ss
    int wvl = 0;       // evaluation-wavelength index (thermo-optic wavelength passes)
    // Per slot (index 1..): its instance path, whose first 64 characters name the instance
    // of its grids for the FE-interface library (ABAQUS runs); may be empty.
    std::vector<std::string> slotpath;
};

// One grid entry that a pass writes.
struct NodEntry {
    std::int64_t e = 0;  // grid entry, 1-based
    int slot = 0;
    int gid = 0;
    SegRole marker = SegRole::None;
};

// The scalars of the run that the passes read.
struct NodalRun {
    SolType sol = SolType::Fit;
    FeaPost post = FeaPost::None;
    std::string job;          // job name up to its first blank
    double wavelength = 1.0;  // analysis wavelength (1 when the deck's is not above 0)
    int nslot = 0;
    int nseg = 0;
    bool wavepart = false;    // thermo-optic run with several evaluation wavelengths
    int wvl = 0;
};

// One pass of the case loop: its kind and the grids it selects.
struct NodalPass {
    NodKind kind = NodKind::Fit;
    bool diffractive = false;
    std::vector<NodEntry> all;   // every selected entry, in entry order
    std::vector<NodEntry> main;  // PATRAN, FEMAP, ANSYSMCH: the entries but the segment grids
    std::vector<NodEntry> seg;   // and the segment grids (the segment file)
    std::int64_t nodecount = 0;  // header node count of a case file
};

NodalRun nodalrun(const RunContext& ctx, int wvl);

// True when the run has a diffractive second pass: a FIT run on the linear path with
// grating or phase-surface cards and diffractive data.
bool noddiffpass(const RunContext& ctx, const NodalTables& t);

// The selection of a pass (first pass: diffractive false).
NodalPass nodalpass(const RunContext& ctx, const NodalTables& t, bool diffractive);

// Entries of a shared-grid file of slot s: weight above 0, fit flag of s positive.
std::vector<NodEntry> nodsharedentries(const RunContext& ctx, const NodalTables& t, int s);

// Slots that get shared-grid files (none when the run has no shared grids or has
// SEGMENT cards).
std::vector<int> nodsharedslots(const RunContext& ctx);

// The thirteen values of entry x in case c. The caller has checked the case's rows
// against the results array's capacity (nodcheckcase).
void nodvalues(RunContext& ctx, const NodalRun& run, const NodalTables& t, bool diffractive, const NodEntry& x,
               std::int64_t c, std::array<double, kNodCols>& v);

// Stops the run through the results array's position check when case c of the last entry
// lies beyond its capacity.
void nodcheckcase(RunContext& ctx, const NodalTables& t, std::int64_t c);

// File name: job, stem, case number, "_s" and the slot (shared-grid files, slot > 0),
// "_w" and the wavelength index (when the run has a wavelength part), extension.
std::string nodfilename(const NodalRun& run, std::string_view stem, std::int64_t c, int slot, bool wavepart,
                        std::string_view ext);

}  // namespace marvex
