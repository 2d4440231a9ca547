// Names of the optics program files.
#include "optics/opticsnames.hpp"

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"

namespace marvex {

std::string jobstem(const RunContext& ctx)
{
    return std::string(uptoblank(ctx.jobname));
}

std::string numfield(std::int64_t n, int digits)
{
    std::string s = fmt_i(n, digits, digits);
    if (s.find('*') == std::string::npos) return s;
    return fmt_i(n, 0);
}

std::string wavelengthpart(const RunContext& ctx, int wvl)
{
    if (ctx.runcontrol.soltype != SolType::Dndt || ctx.cardcounts.evlwvl <= 1) return "";
    return "_w" + numfield(wvl, 2);
}

double headerwavelength(const RunContext& ctx, int wvl)
{
    const int n = ctx.cardcounts.evlwvl;
    if (n > 1 && wvl >= 1 && wvl <= n && static_cast<std::size_t>(wvl) <= ctx.evlwvl.wl.capacity)
        return ctx.evlwvl.wl[static_cast<std::size_t>(wvl)];
    return ctx.solreals.wavelength_nm;
}

}  // namespace marvex
