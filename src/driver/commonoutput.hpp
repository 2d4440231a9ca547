// The common output stage that ends every fitting run and every path-difference run: the
// optics program files, the nodal result files, the surface plots, the coefficient files,
// then, once per run, the line of sight, the Monte Carlo analysis and the external-response
// values of the EQNEXT entries. It has two entries: the files (run once per evaluation
// wavelength in a thermo-optic run) and the run results after the last wavelength. The
// fitting paths call both in a row; the path-difference branch calls the first at the end
// of each pass of its output block and the second after its last pass.
#pragma once

#include "los/losreport.hpp"

namespace marvex {

struct RunContext;
struct DriverState;

// The writers the stage calls, each with the evaluation-wavelength index (or the
// line-of-sight report mode). The driver runs the engine's writers; tests put recorders in
// their place to see which writers run, in which order and with which index.
struct CommonOutputWriters {
    void (*codev)(RunContext&, DriverState&, int);    // CODE V files, then diffractive surfaces
    void (*zemax)(RunContext&, DriverState&, int);    // Zemax macros, then phase macros
    void (*oslo)(RunContext&, DriverState&, int);     // OSLO command files
    void (*nodal)(RunContext&, DriverState&, int);    // nodal result files (OUTNOD)
    void (*plotcof)(RunContext&, DriverState&, int);  // OUTPLOT maps, then OUTCOF1, 4, 5
    bool (*los)(RunContext&, DriverState&, LosMode);      // line-of-sight coefficients and report
    void (*eqnext)(RunContext&, DriverState&);        // external-response values
    void (*montecarlo)(RunContext&, DriverState&) = nullptr;  // Monte Carlo analysis (FIT, ACT)
};

// The engine's writers.
const CommonOutputWriters& commonoutputwriters();

// Steps 1 to 4: the optics program files (when opticsfiles is set and OUTOPT is YES, the
// program of OPTPROG), then the nodal result files, the surface plots and the coefficient
// files, each as its switch asks. iwave is the evaluation-wavelength index (0 outside the
// wavelength passes of a path-difference run).
void commonoutputfiles(RunContext& ctx, DriverState& ds, bool opticsfiles, int iwave,
                       const CommonOutputWriters& writers = commonoutputwriters());

// Step 5: whether a thermo-optic run goes back for the files of its next evaluation
// wavelength after the pass with index iwave.
bool commonoutputnextwavelength(const RunContext& ctx, int iwave);

// Steps 6 to 8, once per run after the files: the line of sight (switch SYSLOS), the Monte
// Carlo analysis (FIT and ACT runs with MONTE YES) and the EQNEXT response values.
void commonoutputresults(RunContext& ctx, DriverState& ds, const CommonOutputWriters& writers = commonoutputwriters());

}  // namespace marvex
