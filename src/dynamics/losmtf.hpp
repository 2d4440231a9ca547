// The jitter MTF of a harmonic or random run that traces the line of sight: the nominal MTF
// curve of the design, the MTF of the image motion of one line-of-sight component (a
// Gaussian for random jitter, the exposure-averaged Bessel series for a sinusoid), the net
// curve, the areas under the three curves and the Strehl ratio factor, with the report
// section and the MTF files. The line-of-sight part of `freqresp` calls these in its parent
// pass only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "records/loscomp.hpp"

namespace marvex {

struct RunContext;

struct LosMtf {
    bool on = false;              // MTF switch of SYSLOS, turned off when no curve is found
    bool harm = false;            // harmonic run (one curve per forcing frequency)
    LosComp comp = LosComp::LiTv;  // line-of-sight component
    double u = 1.0;               // line-of-sight motion (FE length or radians) to MTF units
    std::string unitname, unitabbr, label;
    std::vector<double> nu, mnom, mjit, mnet;  // the n points of the curves
    // Harmonic runs: the forcing frequencies met so far and, for each, the n net MTF values
    // (the records that become the columns of <job>_harm_mtf.csv).
    std::vector<double> hfreq, hnet;
    std::size_t nfreq = 0;        // forcing frequencies of the run
};

// Once, when the line-of-sight part begins (HARM and RAND): reads the nominal curve and
// the units, or turns the switch off with the warning; a harmonic run opens its MTF file.
// freqs are the forcing frequencies of the run, Hz.
void mtfinput(RunContext& ctx, LosMtf& m, bool harm, const std::vector<double>& freqs);

// Harmonic runs, parent pass: the table header before the first forcing frequency.
void harmmtfheader(RunContext& ctx, LosMtf& m);

// Harmonic runs, parent pass, forcing frequency k (1-based) of freq Hz, once its
// line-of-sight response is complete: amp is the response amplitude of the chosen
// component (FE length units or radians).
void harmmtf(RunContext& ctx, LosMtf& m, int k, double freq, double amp);

// Harmonic runs, after the last forcing frequency of the parent pass: the MTF file.
void harmmtffile(RunContext& ctx, LosMtf& m);

// Random runs, once at the end of the parent pass: nsigma is the pass's N-sigma jitter of
// the chosen component (FE length units or radians).
void randmtf(RunContext& ctx, LosMtf& m, double nsigma);

}  // namespace marvex
