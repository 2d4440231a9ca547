// The transient modal response of a transient dynamics run: every mode is integrated
// exactly over the time steps under its modal force, which varies linearly between steps
// (the force tables' multipliers at the steps times the mode's modal forces). The modal
// displacement of every mode at every marked step goes to the modal-factor scratch file
// (channel 201), which the transient dynamic response reads; with PARAM PRTFACT YES every
// step also goes to <job>_modefact.csv.
#pragma once

#include <functional>
#include <span>
#include <string>

namespace marvex {

struct RunContext;

struct TranInput {
    int nmode = 0;                      // n
    int nload = 0;                      // L, the TRANTYP force tables
    std::span<const double> steplist;   // S times, the first 0
    std::span<const int> stepprint;     // S marks: 1 keeps the step's results
    std::span<const double> fvf;        // ldfvf x L multipliers
    int ldfvf = 0;
    std::span<const double> modeforce;  // n x L
    std::span<const double> modefreq;   // n, Hz
    std::span<const double> damptotal;  // n, damping ratios
};

// Marches all modes from rest over the steps; after each step (the first included, at
// rest) calls visit(s, x, v, f0, f1) with the 0-based step, the modes' displacements and
// velocities and the modal forces at the step's start and end (0 at step 0).
void tranmarch(const TranInput& in,
               const std::function<void(int, std::span<const double>, std::span<const double>, std::span<const double>,
                                        std::span<const double>)>& visit);

// The transient phase: opens channel 201 as a new scratch file, writes per marked step and
// mode (2(E17.10),I5) with the time, the displacement and 0, the CSV on request and, with
// DIAGPRT above 3, the trace lines. Returns the number of marked steps written.
int tranresponse(RunContext& ctx, const TranInput& in);

// One factscr record of a time step.
std::string factscrtimerecord(double time, double x);

// One line of <job>_modefact.csv of the transient solution: the step, its time and every
// mode's displacement, all on one line.
std::string modefacttimeline(int step, double time, std::span<const double> x);

}  // namespace marvex
