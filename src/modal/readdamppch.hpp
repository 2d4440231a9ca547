// Modal damping from a NASTRAN damping punch file (DMPFILE%, channel 24): the modal viscous
// damping matrix BHH and the modal structural damping matrix K4HH (also punched as RSK4S),
// each as its diagonal or whole, over the run's modes. `readdamppch` checks the generalised
// mass diagonal VMDIAG and ties the file's modes to the run's modes by the natural
// frequencies of the stiffness diagonal VKDIAG; `readdamppch2` (PARAM DMPOLD YES) checks the
// MHH entries and picks the file's modes with the DFCASE1 step selection, with the range
// test of the eigenvector case selection.
//
// Each reader runs twice: a scan pass finds the matrices' forms and row counts; the caller
// then sizes the arrays; the read pass fills them and writes the summary.
#pragma once

#include <span>
#include <vector>

#include "modal/dampform.hpp"
#include "records/paramindex.hpp"

namespace marvex {

struct RunContext;

struct DampPunch {
    DampForm ibhh = DampForm::Absent, ik4hh = DampForm::Absent;
    int nbi = 0, nk4i = 0;    // rows of the BHH and K4HH headers
    Coupling couple = Coupling::Uncoupled;  // read pass: Uncoupled diagonals only, Coupled square matrices whole
    int nrow = 1, ncolb = 1, ncolk = 1;
    std::vector<double> bhh, k4hh;  // nrow x ncolb, nrow x ncolk, column-major
};

// kpass 1 scans, 2 reads; modefreq holds the run's natural frequencies (Hz) in mode order.
void readdamppch(RunContext& ctx, int kpass, DampPunch& p, std::span<const double> modefreq);
void readdamppch2(RunContext& ctx, int kpass, DampPunch& p);

}  // namespace marvex
