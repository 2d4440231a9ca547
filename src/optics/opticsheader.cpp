// The comment header of the optics macros and sequence files.
#include "optics/opticsheader.hpp"

#include "arrays/intrecord.hpp"
#include "common/fortran_format.hpp"
#include "optics/opticsnames.hpp"
#include "run/runcontext.hpp"

namespace marvex {

std::string opticsdashline()
{
    return "! " + std::string(78, '-');
}

void writedecktitles(RunContext& ctx, int unit, bool records80)
{
    // Titles are stored from index 1. The second bound keeps a count larger than the table from
    // reading past its last entry.
    for (int i = 1; i <= ctx.titles.count && i <= static_cast<int>(kMaxTitles); ++i) {
        const std::string line = "! " + padto(ctx.titles.line[static_cast<std::size_t>(i)], 80);
        ctx.io.write(unit, records80 ? intrecord(line) : line);
    }
}

std::string stampline(const OpticsFrame& f)
{
    return fmt("(A2,A15,6X,A8,1X,A20,T60,A11,2X,A8)", {"! ", f.maker, f.product, f.version, f.date, f.time});
}

void writecasesummary(RunContext& ctx, int unit, const OpticsFrame& frame, int lc)
{
    // Tests the whole table, not the match with lc: a run whose lines all belong to other cases
    // still gets the dash line here, with nothing under it.
    if (frame.caselines.empty()) return;
    ctx.io.write(unit, opticsdashline());
    for (const CaseLine& l : frame.caselines)
        if (l.lc == 0 || l.lc == lc) ctx.io.write(unit, "!" + padto(l.text, 80));
}

void writetitleblock(RunContext& ctx, int unit, const OpticsTitles& titles)
{
    ctx.io.write(unit, opticsdashline());
    for (const std::string& t : titles) ctx.io.write(unit, "! " + padto(t, 60));
}

std::string lidline(int lc)
{
    return "! Loadcase (LID) =" + widenint(lc, 4);
}

std::string trialline(int trial)
{
    return "! MonteCarlo Step=" + widenint(trial, 8);
}

std::string wavelengthline(double nm)
{
    std::string v = fmt_f(nm, 9, 3);
    // F9.3 holds up to 99999.999. For 100000.0 the ten characters needed do not fit and the field
    // comes back as asterisks, so width 0 then gives "100000.000" in full.
    if (v.find('*') != std::string::npos) v = fmt_f(nm, 0, 3);
    return "! Wavelength=" + v + " nm";
}

std::string pathwavefrontline(SolType sol, std::string_view opd)
{
    auto line = [&](std::string_view derivative) {
        return "! " + std::string(derivative) + " " + std::string(opd) + " wavefront";
    };
    switch (sol) {
    case SolType::Dndt: return line("dn/dT");
    case SolType::Dnds: return line("dn/ds");
    // Does not use opd, since the text carries fixed units. Types outside this switch give an
    // empty string, which osloint tests so that it writes no line at all.
    case SolType::Bire: return "! BIR wavefront units=nm/cm";
    case SolType::Dnde: return line("dn/de");
    case SolType::Aero: return line("dn/dD");
    default: return {};
    }
}

}  // namespace marvex
