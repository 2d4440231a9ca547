// The modal frequency response of a harmonic or random dynamics run: per frequency step the
// complex factor of every mode (its generalised coordinate per unit generalised mass under
// the run's force tables), from the uncoupled form (each mode alone, diagonal punch damping)
// or the coupled form (the complex system of all modes, full punch damping matrices, solved
// per step by csolvescaled). The factors go to the modal-factor scratch file (channel 201),
// which the dynamic response reads, and on request to <job>_modefact.csv.
#pragma once

#include <complex>
#include <span>
#include <string>
#include <vector>

#include "modal/dampform.hpp"
#include "records/paramindex.hpp"

namespace marvex {

struct RunContext;

// The inputs of the solution; arrays are column-major.
struct ModalSolveInput {
    int nmode = 0;   // n
    int nstep = 0;   // S
    int nload = 0;   // L, the force tables (HARMTYP cards)
    Coupling couple = Coupling::Uncoupled;  // Uncoupled or Coupled
    std::span<const int> modelabel;     // n: each mode's number on the eigenvector file
    DampForm ibhh = DampForm::Absent;   // BHH form
    int ncolb = 1;                      // and columns
    DampForm ik4hh = DampForm::Absent;  // K4HH form
    int ncolk = 1;                      // and columns
    std::span<const double> modefreq;   // n, Hz
    std::span<const double> steplist;   // S, Hz
    std::span<const double> fvf;        // ldfvf x L: multiplier of table k at step s
    int ldfvf = 0;
    std::span<const double> modeforce;  // n x L
    std::span<const double> dampstruc;  // n, (rad/s)^2
    std::span<const double> dampratio;  // n
    std::span<const double> dampcoef;   // n, rad/s
    std::span<const double> bhh;        // n x ncolb, rad/s
    std::span<const double> k4hh;       // n x ncolk, (rad/s)^2
    std::span<const double> harmphase;  // L, degrees
};

// What the solution met on its way: undamped modes driven at their natural frequency
// (mode index and step frequency of the first such step) and coupled steps that could not
// be solved (step index, and whether the matrix was all zero rather than singular).
struct ModalSolveNotes {
    struct AtResonance { int mode; double freq; };
    struct Unsolved { int step; bool allzero; };
    std::vector<AtResonance> atresonance;
    std::vector<Unsolved> unsolved;
};

// The factors, n x S (factor of mode i at step s at [i + s*n]). Stops on a couple value
// other than -1 or 1 (a caller's fault). Steps of the coupled form run in parallel in fixed
// blocks; the results do not depend on the number of threads.
std::vector<std::complex<float>> modalfactors(RunContext& ctx, const ModalSolveInput& in, ModalSolveNotes& notes);

// The whole solution: factors, warnings, the scratch records on channel 201 (opened anew)
// and, with PARAM PRTFACT YES, <job>_modefact.csv.
void modalsolve(RunContext& ctx, const ModalSolveInput& in);

// One factscr record of a frequency step: three E17.10 fields.
std::string factscrfreqrecord(double freq, std::complex<float> q);

// Lines of <job>_modefact.csv of the frequency-domain solution: the six header lines
// (labels of the modes in line 6) and one line per step.
std::vector<std::string> modefactheader(std::span<const int> modelabel);
std::string modefactfreqline(int step, double freq, std::span<const std::complex<float>> q);

// The name of the table: the job name up to its first blank, then "_modefact.csv".
std::string modefactname(const RunContext& ctx);

}  // namespace marvex
