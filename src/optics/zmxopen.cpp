// The Zemax macro frame: file names by kind and the comment header.
#include "optics/zmxopen.hpp"

#include "common/fortran_format.hpp"
#include "optics/opticsnames.hpp"
#include "optics/zmxlines.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Starts a macro file and leaves its channel open for the writers that follow. zmxopen releases
// the channel, opens the file named by zmxmacroname, and writes the deck titles and run stamp
// before the part that depends on the file kind. The prompt loop from zmxopen_prompt comes last,
// so surf_pntr is filled before any later SURP line reads it.
void zmxopen_prompt(RunContext& ctx, int unit, OptFileKind kind)
{
    if (!zmxpntr(ctx, kind)) return;
    ctx.io.write(unit, "Declare surf_pntr,integer, 1,999");
    ctx.io.write(unit, "num_mvx_surf =" + widenint(ctx.cardcounts.nslot, 3));
    ctx.io.write(unit, "format 2 int");
    ctx.io.write(unit, "for i_mvx_surf = 1,num_mvx_surf,1");
    ctx.io.write(unit, "prompt_string$ = \"Select Marvex surface number \" + $str(i_mvx_surf)");
    ctx.io.write(unit, "input prompt_string$, current_surf");
    ctx.io.write(unit, "surf_pntr(i_mvx_surf)=current_surf");
    ctx.io.write(unit, "next");
}

}  // namespace

std::string zmxmacroname(const RunContext& ctx, OptFileKind kind, int lc, int wvl)
{
    return opticsfilename(ctx, "_zmx", kind, lc, wvl, ".zpl");
}

void zmxopen(RunContext& ctx, const ZmxFrame& frame, OptFileKind kind, int lc, int wvl,
             const std::array<std::string, 3>& titles)
{
    const int unit = zmxunit(ctx);
    // The macros of successive cases share this channel, so the previous file has to be released
    // before the next one is opened.
    ctx.io.close(unit);
    const std::string name = zmxmacroname(ctx, kind, lc, wvl);
    std::string why;
    // Unknown status lets a macro left by an earlier run be opened again under the same name
    // instead of failing.
    if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: Zemax macro file cannot be opened", "   " + name, "   " + why});

    writedecktitles(ctx, unit);
    ctx.io.write(unit, stampline(frame));
    if (surfacefile(kind)) {
        ctx.io.write(unit, opticsdashline());
        // Units and conventions are stated only for the two surface kinds; trial and rigid-body
        // macros skip these notes and the case summary.
        if (kind == OptFileKind::Surface || kind == OptFileKind::SurfaceGrid) {
            const std::string u = padto(ctx.unitnames[1], 2);
            ctx.io.write(unit, "! RB motion expressed in optics units=" + u + " and degrees");
            ctx.io.write(unit, "! Normalization radii expressed in optics units=" + u);
            ctx.io.write(unit, "! Polynomials normalized & numbered by ZEMAX convention");
            ctx.io.write(unit, "! Rigid-body Z motion represented as THIC command");
            writecasesummary(ctx, unit, frame, lc);
        }
        // A trial macro is identified by its trial number, passed in lc, and carries no title
        // block.
        if (kind == OptFileKind::Trial) {
            ctx.io.write(unit, opticsdashline());
            ctx.io.write(unit, trialline(lc));
        } else {
            writetitleblock(ctx, unit, titles);
            ctx.io.write(unit, lidline(lc));
        }
    } else {
        writecasesummary(ctx, unit, frame, lc);
        writetitleblock(ctx, unit, titles);
        ctx.io.write(unit, lidline(lc));
        // Only path-difference macros name a wavelength here; the diffractive kinds share this
        // branch but leave it out.
        if (kind == OptFileKind::Path || kind == OptFileKind::PathGrid) {
            ctx.io.write(unit, wavelengthline(headerwavelength(ctx, wvl)));
            ctx.io.write(unit, "! The above wavelength must be used in optical model when using this file");
        }
    }
    // The surface, trial and rigid-body macros ask for the Zemax surface numbers; the
    // path-difference and diffractive macros address their surfaces by number.
    zmxopen_prompt(ctx, unit, kind);
}

}  // namespace marvex
