// Pieces of the Zemax macro lines.
#include "optics/zmxlines.hpp"

#include "common/fortran_format.hpp"
#include "optics/opticsheader.hpp"
#include "optics/opticsnames.hpp"
#include "run/runcontext.hpp"

namespace marvex {

// Stateless helpers that format macro text or read output switches from the run context without
// changing it.
std::string zmxsurfnum(int n)
{
    return numfield(n, 3);
}

std::string zmxsurp(bool pntr, int number)
{
    return pntr ? "SURP surf_pntr(" + zmxsurfnum(number) + ")" : "SURP " + zmxsurfnum(number);
}

// The width just holds a minus sign: -0.5 becomes -5.000000000000000E-01, exactly 22 characters.
std::string zmxe22(double v)
{
    return fmt_e(v, 22, 15, 0, 1);
}

std::string zmxtextint(std::string_view text, long long v)
{
    return std::string(text) + fmt_i(v, 12);
}

std::string zmxseparator()
{
    return opticsdashline();
}

// Both conditions matter, because only surface-file kinds get the header that fills the array.
bool zmxpntr(const RunContext& ctx, OptFileKind kind)
{
    return ctx.iparam[kParamZemax1] == 1 && surfacefile(kind);
}

bool zmxcheck(const RunContext& ctx)
{
    return ctx.paramcopy.check > 0 && ctx.io.isopen(ctx.units.check);
}

int zmxunit(const RunContext& ctx)
{
    return ctx.units.macro;
}

}  // namespace marvex
