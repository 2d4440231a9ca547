// The Zemax macro frame: file names by kind and the comment header.
#include "optics/zmxopen.hpp"

#include <filesystem>

#include "common/fortran_format.hpp"
#include "optics/opticsnames.hpp"
#include "optics/zmxlines.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

std::string zmxopen_kindtext(int kind)
{
    switch (kind) {
    case 1: return "_zmx_sur";
    case 2: return "_zmx_sur_grd";
    case 4: return "_zmx_rbo";
    case 11: return "_zmx_opd";
    case 12: return "_zmx_opd_grd";
    case 21: return "_zmx_dif";
    case 22: return "_zmx_dif_grd";
    default: return "_zmx";
    }
}

// A number right-aligned in w columns, or all its digits when it needs more.
std::string zmxopen_int(long long v, int w)
{
    std::string s = fmt_i(v, w);
    return s.find('*') == std::string::npos ? s : fmt_i(v, 0);
}

void zmxopen_caselines(RunContext& ctx, int unit, const ZmxFrame& frame, int lc)
{
    if (frame.caselines.empty()) return;
    ctx.io.write(unit, zmxseparator());
    for (const CaseLine& l : frame.caselines)
        if (l.lc == 0 || l.lc == lc) ctx.io.write(unit, "!" + padto(l.text, 80));
}

void zmxopen_titles(RunContext& ctx, int unit, int lc, const std::array<std::string, 3>& titles)
{
    ctx.io.write(unit, zmxseparator());
    for (const std::string& t : titles) ctx.io.write(unit, "! " + padto(t, 60));
    ctx.io.write(unit, "! Loadcase (LID) =" + zmxopen_int(lc, 4));
}

void zmxopen_prompt(RunContext& ctx, int unit)
{
    if (!zmxpntr(ctx)) return;
    ctx.io.write(unit, "Declare surf_pntr,integer, 1,999");
    ctx.io.write(unit, "num_mvx_surf =" + zmxopen_int(ctx.cardcounts.nslot, 3));
    ctx.io.write(unit, "format 2 int");
    ctx.io.write(unit, "for i_mvx_surf = 1,num_mvx_surf,1");
    ctx.io.write(unit, "prompt_string$ = \"Select Marvex surface number \" + $str(i_mvx_surf)");
    ctx.io.write(unit, "input prompt_string$, current_surf");
    ctx.io.write(unit, "surf_pntr(i_mvx_surf)=current_surf");
    ctx.io.write(unit, "next");
}

}  // namespace

std::string zmxmacroname(const RunContext& ctx, int kind, int lc, int wvl)
{
    const std::string stem = jobstem(ctx);
    if (kind == 3) {
        // Trial macros live in the run's Monte Carlo directory.
        const std::filesystem::path base(stem);
        const std::string leaf = base.filename().string() + "_zmx_mc" + numfield(lc, 6) + ".zpl";
        return (std::filesystem::path(stem + "_montedir") / leaf).string();
    }
    std::string name = stem + zmxopen_kindtext(kind) + "_c" + numfield(lc, 3);
    if (kind >= 11) name += wavelengthpart(ctx, wvl);
    return name + ".zpl";
}

void zmxopen(RunContext& ctx, const ZmxFrame& frame, int kind, int lc, int wvl,
             const std::array<std::string, 3>& titles)
{
    const int unit = zmxunit(ctx);
    ctx.io.close(unit);
    const std::string name = zmxmacroname(ctx, kind, lc, wvl);
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: Zemax macro file cannot be opened", "   " + name, "   " + why});

    for (int i = 1; i <= ctx.titles.count && i <= static_cast<int>(kMaxTitles); ++i)
        ctx.io.write(unit, "! " + padto(ctx.titles.line[static_cast<std::size_t>(i)], 80));
    ctx.io.write(unit, fmt("(A2,A15,6X,A8,1X,A20,T60,A11,2X,A8)",
                           {"! ", frame.maker, frame.product, frame.version, frame.date, frame.time}));
    if (kind <= 4) {
        ctx.io.write(unit, zmxseparator());
        if (kind == 1 || kind == 2) {
            const std::string u = padto(ctx.unitnames[1], 2);
            ctx.io.write(unit, "! RB motion expressed in optics units=" + u + " and degrees");
            ctx.io.write(unit, "! Normalization radii expressed in optics units=" + u);
            ctx.io.write(unit, "! Polynomials normalized & numbered by ZEMAX convention");
            ctx.io.write(unit, "! Rigid-body Z motion represented as THIC command");
            zmxopen_caselines(ctx, unit, frame, lc);
        }
        if (kind == 3) {
            ctx.io.write(unit, zmxseparator());
            ctx.io.write(unit, "! MonteCarlo Step=" + zmxopen_int(lc, 8));
        } else {
            zmxopen_titles(ctx, unit, lc, titles);
        }
    } else {
        zmxopen_caselines(ctx, unit, frame, lc);
        zmxopen_titles(ctx, unit, lc, titles);
        if (kind == 11 || kind == 12) {
            ctx.io.write(unit, "! Wavelength=" + fmt_f(headerwavelength(ctx, wvl), 9, 3) + " nm");
            ctx.io.write(unit, "! The above wavelength must be used in optical model when using this file");
        }
    }
    // Every kind that the polynomial and rigid-body writers fill may address its surfaces
    // through surf_pntr, so every kind declares and fills it.
    zmxopen_prompt(ctx, unit);
}

}  // namespace marvex
