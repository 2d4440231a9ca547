// The design equations of the system wavefront (`writewfeeqn`) for the FE program's
// optimiser: per linear optics model, one SPOINT per kept system polynomial column, tied
// by an MPC to the surfaces' rigid-body points and polynomial SPOINTs through the model's
// sensitivities so that it carries the column's RMS contribution in waves, a DRESP1 per
// column and a DRESP2 that takes their root sum of squares, the model's total system
// wavefront RMS. The ids of the rigid-body points and polynomial SPOINTs come from the
// equation id scratch (channel 63) that the rigid-body and polynomial equation writers
// fill. NASTRAN bulk data only; other FE programs get a warning and no cards.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

#include "shapes/termtab.hpp"
#include "syswfe/lommodel.hpp"

namespace marvex {

struct RunContext;
struct RunBanner;
struct GridArrays;

// What the writer needs besides the model: the surface term tables (index slot-1; a slot
// past the end or with no listed term has no fitted columns) and the model's grids, whose
// ids the generated points must not repeat.
struct WfeEqnSetup {
    std::vector<TermTab> slotterms;
    const GridArrays* grids = nullptr;
    // The point ids (GRID, SPOINT) and response ids (DRESP1/2/3) already on the equation
    // file, and how far it has been read: each call reads only what was added since.
    std::int64_t scanned = 0;
    std::unordered_set<std::int64_t> filepoints, fileresponses;
};

struct WfeEqnModel {
    int lomno = 0;                  // model number L
    int fld = 0, wvl = 0;           // its field-point and wavelength numbers
    std::array<double, 5> attr{};   // field X, field Y, field weight, wavelength nm, wavelength weight
    const LomModel* lom = nullptr;  // the model's sensitivities
    std::span<const int> lomnrb, lomnpol;  // per slot (index s)
};

// The equation ids of the rigid-body points and polynomial SPOINTs from channel 63.
struct WfeEqnIds {
    std::vector<std::int64_t> rbptid;                // index s
    std::vector<std::vector<std::int64_t>> polyspid;  // [s][n - 1]
};
WfeEqnIds readeqnids(RunContext& ctx, int nsurf);

// Writes the model's block to the equation file (channel 35).
void writewfeeqn(RunContext& ctx, const SysColumns& cols, const WfeEqnModel& model, WfeEqnSetup& setup,
                 const RunBanner& banner);

}  // namespace marvex
