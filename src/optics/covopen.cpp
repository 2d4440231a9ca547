// The CODE V sequence file: file names by kind and the comment header.
#include "optics/covopen.hpp"

#include "common/fortran_format.hpp"
#include "optics/covlines.hpp"
#include "optics/opticsnames.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Header lines for the kinds whose files carry rigid-body motion; covopen calls this from its
// trial and default branches, while path and diffractive headers go without it. Each line starts
// with "!", which CODE V reads as a comment.
void covopen_unitlines(RunContext& ctx, int unit)
{
    const std::string u = padto(ctx.unitnames[1], 2);
    ctx.io.write(unit, "! RB motion expressed in optic units=" + u + " and degrees");
    ctx.io.write(unit, "! Normalization radii expressed in optics units=" + u);
    ctx.io.write(unit, "! Rotations about x,y converted to left-hand rule");
}

}  // namespace

std::string covseqname(const RunContext& ctx, OptFileKind kind, int lc, int wvl)
{
    return opticsfilename(ctx, "_cov", kind, lc, wvl, ".seq");
}

double covheaderwavelength(const RunContext& ctx, int wvl)
{
    const SolType sol = ctx.runcontrol.soltype;
    if (sol == SolType::Dnds || sol == SolType::Bire) return ctx.solreals.wavelength_nm;
    return headerwavelength(ctx, wvl);
}

void covopen(RunContext& ctx, const OpticsFrame& frame, OptFileKind kind, int lc, int wvl, const OpticsTitles& titles)
{
    const int unit = covunit(ctx);
    // The one macro unit serves the sequence files in turn, so what it still holds is closed
    // before a new name is attached to it.
    ctx.io.close(unit);
    const std::string name = covseqname(ctx, kind, lc, wvl);
    std::string why;
    // Status Unknown has its Fortran meaning: the file may exist already or not. On failure the
    // text in `why` becomes the last line of the stop message, below the file name.
    if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: CODE V sequence file cannot be opened", "   " + name, "   " + why});

    writedecktitles(ctx, unit);
    ctx.io.write(unit, stampline(frame));
    // The order of the header parts belongs to the kind: Path writes the case summary before the
    // titles, PathGrid the titles first. For a trial file lc is the trial number, and neither
    // titles nor a lidline are written.
    switch (kind) {
    case OptFileKind::Trial:
        ctx.io.write(unit, opticsdashline());
        covopen_unitlines(ctx, unit);
        writecasesummary(ctx, unit, frame, lc);
        ctx.io.write(unit, opticsdashline());
        ctx.io.write(unit, trialline(lc));
        break;
    case OptFileKind::Path:
        writecasesummary(ctx, unit, frame, lc);
        writetitleblock(ctx, unit, titles);
        ctx.io.write(unit, lidline(lc));
        ctx.io.write(unit, wavelengthline(covheaderwavelength(ctx, wvl)));
        break;
    case OptFileKind::PathGrid:
        writetitleblock(ctx, unit, titles);
        writecasesummary(ctx, unit, frame, lc);
        ctx.io.write(unit, lidline(lc));
        ctx.io.write(unit, wavelengthline(covheaderwavelength(ctx, wvl)));
        break;
    // Unlike the path kinds, these get no wavelength line, so wvl affects no more than the file
    // name here.
    case OptFileKind::Diffractive:
    case OptFileKind::DiffractiveGrid:
        writecasesummary(ctx, unit, frame, lc);
        writetitleblock(ctx, unit, titles);
        ctx.io.write(unit, lidline(lc));
        break;
    // A new OptFileKind without its own case would silently get this header.
    default:  // the surface, surface-grid and rigid-body files
        ctx.io.write(unit, opticsdashline());
        covopen_unitlines(ctx, unit);
        writecasesummary(ctx, unit, frame, lc);
        writetitleblock(ctx, unit, titles);
        ctx.io.write(unit, lidline(lc));
        break;
    }
}

}  // namespace marvex
