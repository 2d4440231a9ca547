// What the system wavefront error step of harmonic and random dynamics runs writes: the
// progress lines, the report sections (input PSD RMS, mode shares, the N-sigma table of
// every LOM and its notes), the system rows of <job>_dyn_harm.csv and <job>_dyn_rand.csv,
// the summary lines, <job>_dyn_mode%.csv and the check file <job>_wfe_chk.csv (numbered
// PARAM 94 set to 94). Every comma-separated record is written on one line, however many
// coefficients, LOMs or modes it holds, so that spreadsheets keep the columns aligned.
#pragma once

#include <complex>
#include <span>
#include <string>
#include <vector>

namespace marvex {

struct RunContext;
struct RunBanner;

// The fixed channel of the check file.
inline constexpr int kDynWfeCheckUnit = 177;

// The 15-character name of a term of radial order n and azimuthal order m (blanks for a
// pair without a name).
std::string wfetermname(int n, int m);
// The 12-character column label of both coefficients of a term: " WFE", N (I2), M (I2).
std::string wfecoeflabel(int n, int m);

// Which outputs the run asks for (OUTDYN fields 1, 2 and 5 at SYS or ALL, the files open).
struct DynWfeOutputs {
    bool rand = false;
    bool report = false;  // DIAGPRT above 0 and the report open
    bool reportopen = false;
    bool harmfile = false, randfile = false, modefile = false, check = false;
};
DynWfeOutputs dynwfeoutputs(const RunContext& ctx, bool rand);

// The screen and report lines that open the step; opens the check file when asked for.
void dynwfebegin(RunContext& ctx, DynWfeOutputs& o);
void dynwfeinputpsd(RunContext& ctx, const DynWfeOutputs& o, double rms);
void dynwfecheckfactors(RunContext& ctx, std::span<const double> f, std::span<const std::complex<float>> q, int nm);
// The three report lines of a LOM record out of order, then the stop (exit status 1).
[[noreturn]] void dynwfelomorder(RunContext& ctx, int got, int want);

// Column lines of one LOM's block of a response file; title2 names the response.
void dynwfefilehead(RunContext& ctx, int unit, int lom, const char* title2, std::span<const std::string> labels);
// One step row: the frequency, the total and the value of every coefficient.
void dynwfefilerow(RunContext& ctx, int unit, double f, double total, std::span<const double> coef);
// The "Maximum", "Peak" and "Freq" lines after the last step.
void dynwfefilemax(RunContext& ctx, int unit, std::span<const std::string> labels, double peak, std::span<const double> peakc,
                   double freq, std::span<const double> freqc);

// The share of every mode in one LOM's system WFE PSD.
struct DynWfeShares {
    std::span<const int> modeno;
    std::span<const double> modefreq, contrib, modeerr, syserr;
};
void dynwfesharetable(RunContext& ctx, int lom, const DynWfeShares& s);

// The N-sigma results of one LOM.
struct DynWfeSigma {
    int lom = 0, field = 0, wvl = 0;
    double x = 0.0, y = 0.0, wavelength = 0.0, nsigma = 1.0;
    int type = 0;             // system polynomial type code
    double total = 0.0, totalzx = 0.0;
    int nc = 0;               // coefficients
    std::span<const int> terms;  // term table, nc rows by 6 columns, column-major
    std::span<const double> sigma, zx, w;  // per coefficient: N-sigma RMS, zero crossings, RMS weight
    const RunBanner* banner = nullptr;
};
void dynwfesigmatable(RunContext& ctx, const DynWfeSigma& s);
// The notes after the N-sigma table (written whatever DIAGPRT).
void dynwfenotes(RunContext& ctx, int type);
// <job>_dyn_mode%.csv: the share of every mode in every LOM, contrib[(m-1)*nlom + (l-1)].
void dynwfemodefile(RunContext& ctx, int nlom, std::span<const int> modeno, std::span<const double> modefreq,
                    std::span<const double> contrib);
void dynwfeend(RunContext& ctx);

}  // namespace marvex
