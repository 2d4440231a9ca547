// Jitter MTF files (see mtffiles.hpp).
#include "dynamics/mtffiles.hpp"

#include <cstddef>
#include <string>

#include "common/fortran_format.hpp"
#include "dynamics/dyncsv.hpp"
#include "dynamics/losmtf.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Writes the jitter MTF curves as comma-separated tables, one layout for random runs and one for
// harmonic runs. Both use the same unit, so only one of the files can be open at a time. The
// random file is opened, filled by one call per point and closed by the caller; the harmonic file
// is opened and then written and closed in one call.
void mtffiles_open(RunContext& ctx, const char* suffix)
{
    const int unit = ctx.units.dynmat;
    ctx.io.close(unit);
    const std::string name = std::string(uptoblank(ctx.jobname)) + suffix;
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: cannot open " + name + ": " + why});
    for (int i = 1; i <= ctx.titles.count; ++i)
        ctx.io.write(unit, "$ " + padto(ctx.titles.line[static_cast<std::size_t>(i)], 80));
}

// The comma follows each value, so every row ends with one.
std::string mtffiles_cell(double v, int w, int d)
{
    return dyncsvreal(v, w, d) + ",";
}

}  // namespace

void randmtffileopen(RunContext& ctx, const LosMtf& m, double s)
{
    mtffiles_open(ctx, "_rand_mtf.csv");
    const int unit = ctx.units.dynmat;
    ctx.io.write(unit, "$ MTF function due to JITTER.  MTF units=" + padto(m.unitname, 8));
    ctx.io.write(unit, "$ Based on (N-sigma) " + padto(m.label, 5) + " =" + dyncsvreal(s, 11, 4) + " MTF units");
    ctx.io.write(unit, "$ Col 1  = Line/freq in cyles/" + padto(m.unitabbr, 2));
    ctx.io.write(unit, "$ Col 2  = Jitter  MTF");
    ctx.io.write(unit, "$ Col 3  = Nominal MTF");
    ctx.io.write(unit, "$ Col 4  = Net MTF modified by jitter");
}

// The file must have been opened by randmtffileopen. i is not checked, and all four curves must
// reach that far.
void randmtffilerow(RunContext& ctx, const LosMtf& m, std::size_t i)
{
    ctx.io.write(ctx.units.dynmat, mtffiles_cell(m.nu[i], 13, 4) + mtffiles_cell(m.mjit[i], 13, 4) +
                                       mtffiles_cell(m.mnom[i], 13, 4) + mtffiles_cell(m.mnet[i], 13, 4));
}

void mtffileclose(RunContext& ctx)
{
    ctx.io.close(ctx.units.dynmat);
}

void harmmtffileopen(RunContext& ctx, const LosMtf& m)
{
    mtffiles_open(ctx, "_harm_mtf.csv");
    const int unit = ctx.units.dynmat;
    ctx.io.write(unit, "$ MTF output from Harmonic analysis");
    ctx.io.write(unit, "$ Row 1  = Forcing freq (Hz)");
    ctx.io.write(unit, "$ Col 1  = Line/freq in cyles/" + padto(m.unitname, 8));
    ctx.io.write(unit, "$ Col 2  = Nominal MTF");
    ctx.io.write(unit, "$ Col 3+ = Net MTF modified by jitter");
}

// The table is turned on its side: the net curves are stored one after another by forcing
// frequency, but each row needs the same point of every curve.
void harmmtffilewrite(RunContext& ctx, const LosMtf& m)
{
    const int unit = ctx.units.dynmat;
    const std::size_t n = m.nu.size();
    const std::size_t nrec = m.hfreq.size();
    // Each row on one line, however many forcing frequencies: a continuation line could
    // not be told from a row by a reader of the table.
    std::string row = mtffiles_cell(0.0, 12, 4) + mtffiles_cell(0.0, 12, 4);
    // The two zeros before these frequencies fill the corner above the line-frequency and nominal
    // columns, so that each forcing frequency heads its own net curve.
    for (double f : m.hfreq) row += mtffiles_cell(f, 12, 4);
    ctx.io.write(unit, row);
    for (std::size_t i = 0; i < n; ++i) {
        row = mtffiles_cell(m.nu[i], 12, 4) + mtffiles_cell(m.mnom[i], 12, 4);
        // Curve k starts at k * n. With n = 3 points, point i = 2 of curve k = 1 is element 5, so
        // hnet must hold nrec * n values.
        for (std::size_t k = 0; k < nrec; ++k) row += mtffiles_cell(m.hnet[k * n + i], 12, 4);
        ctx.io.write(unit, row);
    }
    mtffileclose(ctx);
}

}  // namespace marvex
