// The modal factors of MODFAC READ. The factor file is read in two passes by the reader of
// the run's FE program (a counting pass that sizes the table, then a reading pass), its
// modes are compared with the run's modes both ways through maps built once, and the
// factors are written to the modal-factor scratch channel in the run's mode order, so a
// file that lists the modes in another order gives the same response. A file mode the run
// lacks is ignored (PARAM SKIPFAC YES) and a run mode the file lacks gets zero factors
// (PARAM SKIPMOD YES); otherwise either stops the run.
#include "dynamics/readfacfile.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cases/resulttext.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "dynamics/factable.hpp"
#include "dynamics/readfacpch.hpp"
#include "dynamics/readfactxt.hpp"
#include "run/inputfail.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {
namespace {

void facfile_screen(RunContext& ctx, const std::string& line)
{
    ctx.io.write(ctx.units.screen, line);
}

void facfile_report(RunContext& ctx, const std::string& line)
{
    if (ctx.reportopen()) ctx.io.write(ctx.units.report, line);
}

// A mode list in the report: the title, then ten numbers to a line in 7 columns each.
void facfile_modelist(RunContext& ctx, const std::string& title, std::span<const int> modes)
{
    facfile_report(ctx, "");
    facfile_report(ctx, "  " + title);
    facfile_report(ctx, "");
    std::string line;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        line += fmt_i(modes[i], 7);
        if (i % 10 == 9 || i + 1 == modes.size()) {
            facfile_report(ctx, "  " + line);
            line.clear();
        }
    }
}

// The block that ends a run whose modes and factors disagree: on the screen with `screenpad`
// before every line, in the report (DIAGPRT above 0) with two blanks; exit status 1.
[[noreturn]] void facfile_inconsistent(RunContext& ctx, const std::string& screenpad, std::string_view missing,
                                       std::string_view param)
{
    auto block = [&](const std::string& pad) {
        return std::vector<std::string>{"", pad + "**Error: can NOT continue" + pad + std::string(missing),
                                        pad + "  Modes run and Response run inconsistent",
                                        pad + "  Add PARAM," + std::string(param) + ",YES to force solution"};
    };
    if (ctx.outopts.diagprt > kDiagNone) {
        for (const std::string& l : block("  ")) facfile_report(ctx, l);
    }
    stoprun(ctx, block(screenpad), StopTo::Screen);
}

}  // namespace

void openfacfile(RunContext& ctx)
{
    const int unit = ctx.units.ace;
    const std::string name = ctx.cardcounts.facfile > 0 ? std::string(rtrim(ctx.filenames.facfile)) : std::string();
    if (ctx.io.isopen(unit) && ctx.io.name(unit) == name) {
        ctx.io.rewind(unit);
        return;
    }
    ctx.io.close(unit);
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Old, FileForm::Formatted, &why)) {
        stopinputfail(ctx, " **Error: FACFILE Modal Factor file NOT found:",
                      " **Error: FACFILE Modal Factor file NOT found:", name, why);
    }
}

int readfacfile(RunContext& ctx, std::span<const std::array<int, 2>> casemode, std::span<const double> modefreq)
{
    const FeaProg prog = ctx.runcontrol.feaprog;
    if (prog != FeaProg::Nastran && prog != FeaProg::Ansys) {
        stoprun(ctx, {" **Error: Modal-factor files are read for NASTRAN (punch form) and ANSYS (text form) only",
                      "   This run's FEAPROG has no modal-factor file: use MODFAC CALC"});
    }
    const int unit = ctx.units.ace;  // channel 26, the factor file
    if (!ctx.io.isopen(unit)) openfacfile(ctx);
    const int diag = ctx.outopts.diagprt;
    const int skipfac = ctx.iparam[kParamSkipfac];
    const int skipmod = ctx.iparam[kParamSkipmod];
    const int subcase = ctx.dyninp.facsid == 0 ? 1 : ctx.dyninp.facsid;
    const auto ndt = static_cast<int>(casemode.size());

    // Counting pass, then the reading pass into a table of the counted size.
    FacTable t;
    for (const FacPass pass : {FacPass::Count, FacPass::Read}) {
        if (prog == FeaProg::Nastran) readfacpch(ctx, pass, t, unit, subcase);
        else readfactxt(ctx, pass, t, unit, casemode, modefreq);
    }

    facfile_screen(ctx, "");
    const std::string counts[] = {"Number eigenvectors  in DFFILE  =" + fmt_i(ndt, 6),
                                  "Number mode factors  in FACFILE =" + fmt_i(t.nmode, 6),
                                  "# freq or time steps in FACFILE =" + fmt_i(t.nstep, 6)};
    for (const std::string& c : counts) facfile_screen(ctx, "   " + c);
    if (diag > kDiagNone) {
        for (const std::string& c : counts) facfile_report(ctx, "  " + c);
        facfile_report(ctx, "  PARAM SKIPFAC=" + fmt_i(skipfac, 2) + "   0=no, 1=yes");
        facfile_report(ctx, "  PARAM SKIPMOD=" + fmt_i(skipmod, 2) + "   0=no, 1=yes");
    }

    std::vector<int> runmodes(casemode.size());
    for (std::size_t k = 0; k < casemode.size(); ++k) runmodes[k] = casemode[k][1];
    facfile_modelist(ctx, "Modes from disturbance file", runmodes);
    facfile_modelist(ctx, prog == FeaProg::Nastran ? "Modes from mode factor file"
                                                   : "Modes from mode factor file, implied by freq",
                     t.modes);

    // File modes the run lacks.
    const std::unordered_set<int> inrun(runmodes.begin(), runmodes.end());
    bool extra = false;
    for (int m : t.modes) {
        if (inrun.count(m) != 0) continue;
        extra = true;
        facfile_screen(ctx, "   This FACFILE mode NOT in DFFILE =" + fmt_i(m, 6));
        if (diag > kDiagNone) facfile_report(ctx, "  This FACFILE mode NOT in DFFILE =" + fmt_i(m, 6));
    }
    if (extra) {
        if (skipfac == 0) facfile_inconsistent(ctx, "   ", "  Missing Eigenvectors", "SKIPFAC");
        if (diag > kDiagNone) {
            writewarn(ctx, {"", "", "  **User has forced execution with missing modes",
                            "    More mode factors in FACFILE than mode shapes  in DFFILE",
                            "    Those mode factors will be set to zero"});
        }
    }
    if (diag > kDiagNone) writewarn(ctx, "");

    // Run modes the file lacks; the index map of every run mode (the last position of a
    // number that the file lists twice).
    std::unordered_map<int, int> filepos;
    filepos.reserve(t.modes.size());
    for (std::size_t i = 0; i < t.modes.size(); ++i) filepos[t.modes[i]] = static_cast<int>(i) + 1;
    std::vector<int> index(casemode.size(), 0);
    bool missing = false;
    for (std::size_t k = 0; k < casemode.size(); ++k) {
        const auto it = filepos.find(runmodes[k]);
        if (it != filepos.end()) {
            index[k] = it->second;
            continue;
        }
        missing = true;
        facfile_screen(ctx, "   Mode NOT in mode factor list =" + fmt_i(runmodes[k], 6));
        if (diag > kDiagNone) {
            facfile_report(ctx, "  Mode NOT in mode factor list =" + fmt_i(runmodes[k], 6));
            writewarn(ctx, "  **Warning: Eigenvector NOT used in Analysis=" + fmt_i(runmodes[k], 6));
        }
    }
    if (missing) {
        if (skipmod == 0) facfile_inconsistent(ctx, "  ", "  Missing Mode Factors", "SKIPMOD");
        if (diag > kDiagNone) {
            writewarn(ctx, {"", "", "  **User has forced execution with missing factors",
                            "    More mode shapes in DFFILE than mode factors  in FACFILE",
                            "    Those mode shapes will be ignored"});
        }
    }

    // The scratch file of the response routines: steps outer, run modes inner.
    const int scr = ctx.units.modalscr;
    ctx.io.close(scr);
    if (!ctx.io.open(scr, "", FileStatus::Scratch, FileForm::Formatted)) {
        stoprun(ctx, {" **Error: a scratch file can NOT be opened", listdirected({"   channel", scr})});
    }
    ctx.io.rewind(scr);
    for (int j = 0; j < t.nstep; ++j) {
        const double step = t.steps[static_cast<std::size_t>(j)];
        for (std::size_t k = 0; k < index.size(); ++k) {
            const std::complex<float> f = index[k] > 0 ? t.at(index[k] - 1, j) : std::complex<float>{};
            ctx.io.write(scr, "(3E17.10)", {step, f.real(), f.imag()});
        }
    }

    if (diag > kDiagMed) {
        facfile_report(ctx, "");
        facfile_report(ctx, "");
        facfile_report(ctx, "  Modal multipliers");
        facfile_report(ctx, "  Step# Mode Fact ForFreq   Real Fact   Imag Fact");
        for (int j = 0; j < t.nstep; ++j) {
            const double step = t.steps[static_cast<std::size_t>(j)];
            for (std::size_t k = 0; k < index.size(); ++k) {
                const std::complex<float> f = index[k] > 0 ? t.at(index[k] - 1, j) : std::complex<float>{};
                const std::string fileno = index[k] > 0 ? fmt_i(index[k], 5) : std::string(" zero");
                facfile_report(ctx, "  " + fmt_i(j + 1, 5) + fmt_i(runmodes[k], 5) + fileno + fmt_f(step, 8, 2) +
                                        fmt("(1P,2E12.5)", {f.real(), f.imag()}));
            }
        }
    }
    return t.nstep;
}

}  // namespace marvex
