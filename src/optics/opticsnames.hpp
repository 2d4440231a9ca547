// Names of the optics program files: the job stem, the number fields, and the names of
// the Zemax macros and CODE V sequence files by file kind, which the macro, sequence-file
// and interferogram writers put together the same way.
//
// A number field keeps its fixed width with leading zeros for every number that fits it
// and widens to all of the number's digits otherwise (case 1000 gives "_c1000"), so no
// file name ever holds asterisks and no two cases share a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marvex {

struct RunContext;

// The kinds of optics program file: the surface files ("_sur" rigid-body motion with
// polynomials or interferograms, "_sur_grd" attaching grid interferograms, "_rbo" the
// subtracted motion only, and the Monte Carlo trial files), the path-difference files
// ("_opd", "_opd_grd") and the diffractive files ("_dif", "_dif_grd"). None is a file
// without a kind part (the OSLO command files).
enum class OptFileKind : int {
    None = 0,
    Surface = 1,
    SurfaceGrid = 2,
    Trial = 3,
    RigidBody = 4,
    Path = 11,
    PathGrid = 12,
    Diffractive = 21,
    DiffractiveGrid = 22,
};

// The surface files, which address the optics surfaces of the surface slots.
constexpr bool surfacefile(OptFileKind k)
{
    return k == OptFileKind::Surface || k == OptFileKind::SurfaceGrid || k == OptFileKind::Trial ||
           k == OptFileKind::RigidBody;
}

// The path-difference and diffractive files, one per evaluation wavelength.
constexpr bool wavelengthfile(OptFileKind k)
{
    return k == OptFileKind::Path || k == OptFileKind::PathGrid || k == OptFileKind::Diffractive ||
           k == OptFileKind::DiffractiveGrid;
}

// The job name of OUTNAME% up to its first blank.
std::string jobstem(const RunContext& ctx);

// n with leading zeros in `digits` columns, or all its digits when it needs more.
std::string numfield(std::int64_t n, int digits);

// n right-aligned in w columns, or all its digits when it needs more.
std::string widenint(std::int64_t n, int w);

// "_w" and the wavelength index in two digits (widened when above 99) in a DNDT run with
// more than one evaluation wavelength; "" otherwise.
std::string wavelengthpart(const RunContext& ctx, int wvl);

// The wavelength of an optical-path macro header in nanometres: entry `wvl` of the
// evaluation-wavelength list when it holds more than one, else the analysis wavelength.
double headerwavelength(const RunContext& ctx, int wvl);

// The file of an optics macro of a kind for a case (the trial for a trial file) and
// wavelength index: job stem + program ("_zmx", "_cov") + the kind's text + "_c" and the
// case + (path-difference and diffractive kinds) the wavelength part + ext. A trial file is
// "<job><prog>_mc" + trial in six digits, inside the directory "<job>_montedir" that the
// Monte Carlo analysis makes and empties.
std::string opticsfilename(const RunContext& ctx, std::string_view prog, OptFileKind kind, int lc, int wvl,
                           std::string_view ext);

}  // namespace marvex
