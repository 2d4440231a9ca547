// Names of the optics program files.
#include "optics/opticsnames.hpp"

#include <filesystem>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

std::string_view opticsnames_kindtext(OptFileKind kind)
{
    switch (kind) {
    case OptFileKind::Surface: return "_sur";
    case OptFileKind::SurfaceGrid: return "_sur_grd";
    case OptFileKind::RigidBody: return "_rbo";
    case OptFileKind::Path: return "_opd";
    case OptFileKind::PathGrid: return "_opd_grd";
    case OptFileKind::Diffractive: return "_dif";
    case OptFileKind::DiffractiveGrid: return "_dif_grd";
    default: return "";
    }
}

}  // namespace

std::string jobstem(const RunContext& ctx)
{
    return std::string(uptoblank(ctx.jobname));
}

std::string numfield(std::int64_t n, int digits)
{
    // The third argument is the least number of digits, which gives the leading zeros: 7 in 3
    // digits is "007". Asterisks signal overflow, and width 0 then prints every digit.
    std::string s = fmt_i(n, digits, digits);
    if (s.find('*') == std::string::npos) return s;
    return fmt_i(n, 0);
}

std::string widenint(std::int64_t n, int w)
{
    std::string s = fmt_i(n, w);
    return s.find('*') == std::string::npos ? s : fmt_i(n, 0);
}

std::string wavelengthpart(const RunContext& ctx, int wvl)
{
    if (ctx.runcontrol.soltype != SolType::Dndt || ctx.cardcounts.evlwvl <= 1) return "";
    return "_w" + numfield(wvl, 2);
}

double headerwavelength(const RunContext& ctx, int wvl)
{
    const int n = ctx.cardcounts.evlwvl;
    // Index 0, used outside a wavelength loop, and an index past the count or the table's capacity
    // fall through to the analysis wavelength instead of reading a wrong entry.
    if (n > 1 && wvl >= 1 && wvl <= n && static_cast<std::size_t>(wvl) <= ctx.evlwvl.wl.capacity)
        return ctx.evlwvl.wl[static_cast<std::size_t>(wvl)];
    return ctx.solreals.wavelength_nm;
}

std::string opticsfilename(const RunContext& ctx, std::string_view prog, OptFileKind kind, int lc, int wvl,
                           std::string_view ext)
{
    const std::string stem = jobstem(ctx);
    // Returns early, so a trial name gets neither kind text nor wavelength part; lc carries the
    // trial number here.
    if (kind == OptFileKind::Trial) {
        // A path, not the text "<job>_montedir\...": on this system a backslash would make
        // a file in the working directory, outside the directory the trials belong to.
        const std::string leaf = std::filesystem::path(stem).filename().string() + std::string(prog) + "_mc" +
                                 numfield(lc, 6) + std::string(ext);
        // The directory part of the stem stays in front and only its last component is repeated in
        // the leaf: stem "runs/a", program "_zmx" and trial 12 give
        // "runs/a_montedir/a_zmx_mc000012" plus ext.
        return (std::filesystem::path(stem + "_montedir") / leaf).string();
    }
    std::string name = stem + std::string(prog) + std::string(opticsnames_kindtext(kind)) + "_c" + numfield(lc, 3);
    // Surface kinds ignore wvl, so their name is the same for every wavelength index.
    if (wavelengthfile(kind)) name += wavelengthpart(ctx, wvl);
    return name + std::string(ext);
}

}  // namespace marvex
