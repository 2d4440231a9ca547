// The step-list, force-table and modal-solution phases of the dynamics set-up, from the
// deck's records (FREQ, FREQ4, TSTEP, PARAM DFREQ, the HARMTYP or TRANTYP cards and their
// tables) and the modes prepared before them: the one call the dynamics set-up makes for a
// harmonic or random run, and the one it makes for a transient run.
#pragma once

#include <span>

#include "modal/dampform.hpp"
#include "records/paramindex.hpp"

namespace marvex {

struct RunContext;

// The modes of the run and their damping, as the earlier phases leave them.
struct ModalModes {
    int nmode = 0;
    std::span<const int> modelabel;     // n: the modes' numbers on the eigenvector file
    std::span<const double> modefreq;   // n, Hz
    std::span<const double> damptotal;  // n: total damping ratio (FREQ4 bands, transient)
    std::span<const double> dampstruc;  // n, (rad/s)^2
    std::span<const double> dampratio;  // n
    std::span<const double> dampcoef;   // n, rad/s
    std::span<const double> modeforce;  // n x L
    Coupling couple = Coupling::Uncoupled;  // Uncoupled or Coupled
    DampForm ibhh = DampForm::Absent;
    int ncolb = 1;
    DampForm ik4hh = DampForm::Absent;
    int ncolk = 1;
    std::span<const double> bhh, k4hh;
};

// Harmonic and random runs: the frequency steps, the multipliers of the HARMTYP tables,
// their listing and the modal solution (channel 201, <job>_modefact.csv). Returns the
// number of frequency steps.
int harmonicphase(RunContext& ctx, const ModalModes& modes);

struct TranPhaseResult {
    int nstep = 0;    // every time step
    int nmarked = 0;  // the marked steps, whose records channel 201 holds
};

// Transient runs: the time steps (an output interval of 0 becomes 1 in the deck records),
// the multipliers of the TRANTYP tables, their listing and the transient response.
TranPhaseResult transientphase(RunContext& ctx, const ModalModes& modes);

}  // namespace marvex
