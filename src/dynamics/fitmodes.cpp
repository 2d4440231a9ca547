// Mode-shape fitting errors of a dynamics run (see fitmodes.hpp).
#include "dynamics/fitmodes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Turns the RMS values of the mode shapes into percent fitting errors for each slot and mode.
// fitmodesbegin only announces the step; fitmodes rewinds the scratch channel, has
// fitmodes_readblock read the two blocks one after the other, and combines them with the residuals
// of the surface fit. The channel is read sequentially, so the block before subtraction must be
// read first and nothing else may move the channel in between. The error table is filled whether
// or not the report tables are written.
const std::string kFitmodesDashRule = "  " + std::string(78, '-');

// The threshold below which an RMS counts as no motion, held in single precision.
constexpr double kFitmodesTiny = static_cast<double>(1.0e-10f);

// Reads one block of nslot x ndt records (slot-major) into rms[(s-1)*ndt + (m-1)].
void fitmodes_readblock(RunContext& ctx, int block, int nslot, int ndt, std::vector<double>& rms)
{
    const int u = ctx.units.statscr;
    // The first factor is widened to 64 bits before multiplying, so a large slot and mode count
    // does not overflow int.
    const std::int64_t need = 2 * static_cast<std::int64_t>(nslot) * ndt;
    // The reading loop counts on this not returning: after a failed read it would otherwise store
    // a value that was never read.
    auto shortfile = [&](std::int64_t have, const std::string& why) {
        stoprun(ctx, {" **Error: mode-shape RMS scratch file (channel " + std::to_string(u) + "): " + why,
                      "   it holds " + std::to_string(have) + " of the " + std::to_string(need) +
                          " records of its two blocks (" + std::to_string(nslot) + " slots x " + std::to_string(ndt) +
                          " modes, before and after the rigid-body subtraction)"});
    };
    std::string line;
    // This does not position the channel; it only makes messages count from the start of the file.
    // With 3 slots and 10 modes block 2 has base 30, so a bad line at k = 4 is reported as record
    // 35, with 34 records held.
    const std::int64_t base = static_cast<std::int64_t>(block - 1) * nslot * ndt;
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(nslot) * ndt; ++k) {
        if (!ctx.io.read(u, line)) shortfile(base + k, "the file ends early");
        int slot = 0, mode = 0;
        double v = 0.0;
        if (!readlist(line, {slot, mode, v}) || !std::isfinite(v))
            shortfile(base + k, "record " + std::to_string(base + k + 1) + " cannot be read: " + line);
        // The position in the file decides where the value goes; the slot and mode numbers are
        // parsed but do not enter the index.
        rms[static_cast<std::size_t>(k)] = v;
    }
}

void fitmodes_slotheader(RunContext& ctx, int slot)
{
    const int rep = ctx.units.report;
    ctx.io.write(rep, "");
    // The slot number is 1-based and indexes the surface table directly.
    ctx.io.write(rep, "(2X,A,I5,A,I8)", {"Mode Shape Fitting error:  Surf#=", slot, "  SID=", ctx.surftab.id[static_cast<std::size_t>(slot)]});
    for (const char* l : {"RMS input = mode shape before RB Subt (waves)", "RMS after = mode shape  after RB Subt (waves)",
                          "RMS resid = RMS not fit by polynomials(waves)", "ErrPol    = % RMS NOT fit by polynomials",
                          "ErrNet    = % RMS NOT fit by RB and polynomials"})
        ctx.io.write(rep, std::string("  ") + l);
    ctx.io.write(rep, "");
    ctx.io.write(rep, "   Lid  Mode     Freq   RMS input   RMS after   RMS resid   ErrPol   ErrNet");
}

}  // namespace

void fitmodesbegin(RunContext& ctx)
{
    ctx.io.writelist(ctx.units.screen, {"  Begin Fit Mode Shapes"});
    if (ctx.outopts.diagprt <= kDiagStd || !ctx.reportopen()) return;
    const int rep = ctx.units.report;
    ctx.io.write(rep, "");
    ctx.io.write(rep, kFitmodesDashRule);
    ctx.io.write(rep, "");
    ctx.io.write(rep, "  Begin Fit Mode Shapes");
    ctx.io.write(rep, "");
    ctx.io.write(rep, kFitmodesDashRule);
    ctx.io.write(rep, "");
}

void fitmodes(RunContext& ctx, const FitModesIn& in, ErrNetTable& errnet)
{
    // Negative counts become 0. The table is then empty and no record is read, but the channel
    // must still be open.
    const int nslot = std::max(in.nslot, 0), ndt = std::max(in.ndt, 0);
    const auto cells = static_cast<std::size_t>(nslot) * static_cast<std::size_t>(ndt);
    errnet.nslot = nslot;
    errnet.ndt = ndt;
    errnet.v.assign(cells, 0.0);

    const int u = ctx.units.statscr;
    if (!ctx.io.isopen(u))
        stoprun(ctx, {" **Error: mode-shape RMS scratch file (channel " + std::to_string(u) + ") is not open",
                      "   the mode-shape fit needs its two blocks of " + std::to_string(cells) + " records"});
    ctx.io.rewind(u);
    std::vector<double> before(cells), after(cells);
    fitmodes_readblock(ctx, 1, nslot, ndt, before);
    fitmodes_readblock(ctx, 2, nslot, ndt, after);

    const bool report = ctx.outopts.diagprt > kDiagStd && ctx.reportopen();
    const int rep = ctx.units.report;
    if (report) {
        ctx.io.write(rep, "");
        ctx.io.write(rep, "  Mode shape fitting error may have little impact on SYS WFE ");
        ctx.io.write(rep, "  if a mode does not contribute. To find error in SYS WFE,");
        ctx.io.write(rep, "  must multiply mode err by that modes contribution to SYS WFE");
    }
    // The fit divides by the same wavelength (1 when the deck gives none).
    const double lambda = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    for (int s = 1; s <= nslot; ++s) {
        if (report) fitmodes_slotheader(ctx, s);
        const auto ss = static_cast<std::size_t>(s);
        // fit stays null when the list is too short for this slot or the slot was not fitted, so
        // that the residual lookup below can fall back.
        const FitSlotResult* fit = ss <= in.fits.size() && in.fits[ss - 1].fitted ? &in.fits[ss - 1] : nullptr;
        // The flag tells whether the surface has a fit polynomial, which is separate from whether
        // a fit result exists.
        const bool fitted = ctx.surftab.fitflag[ss] == 1;
        for (int m = 1; m <= ndt; ++m) {
            const std::size_t k = (ss - 1) * static_cast<std::size_t>(ndt) + static_cast<std::size_t>(m - 1);
            const double rmsin = before[k] / lambda, rmsaft = after[k] / lambda;
            // A slot with a fit polynomial whose fit left no row for the mode has nothing fitted.
            double rmsres = rmsaft;
            if (fitted) rmsres = fit && m <= fit->ncases ? fit->stat(4, m - 1) : rmsaft;
            // With an input RMS of 2.0, 0.5 after subtraction and a residual of 0.1, ErrPol is 20
            // percent and ErrNet 5 percent. Without a fit polynomial the residual is the 0.5
            // itself, giving ErrPol 0 and ErrNet 25. An RMS at or below the threshold gives 0, so
            // a mode that does not move the surface causes no division by almost nothing.
            const double errpol = fitted && rmsaft > kFitmodesTiny ? 100.0 * rmsres / rmsaft : 0.0;
            const double errn = rmsin > kFitmodesTiny ? 100.0 * rmsres / rmsin : 0.0;
            // The value is stored before the report test below, because callers need the table
            // even when nothing is printed.
            errnet.v[k] = errn;
            if (!report) continue;
            const auto mm = static_cast<std::size_t>(m - 1);
            ctx.io.write(rep, "(I6,1X,I5,F9.2,1P,3E12.4,0P,2(2X,F7.3))",
                         {m, mm < in.modeno.size() ? in.modeno[mm] : 0, mm < in.modefreq.size() ? in.modefreq[mm] : 0.0,
                          rmsin, rmsaft, rmsres, errpol, errn});
        }
    }
}

}  // namespace marvex
