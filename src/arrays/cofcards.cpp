// Polynomial card files: the common head, the SURPOLY* blocks and the DPPRM blocks.
#include "arrays/cofcards.hpp"

#include <array>
#include <string>

#include "arrays/cofreal.hpp"
#include "common/fortran_format.hpp"
#include "run/nfield.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "poly/polyname.hpp"
#include "run/openoutput.hpp"

namespace marvex {

namespace {

// What the two files print of one slot.
struct CofCardSlot {
    int sid = 0;
    std::string name;       // 7 characters: the family name, or the code number
    std::string wavefield;  // 8 characters: the wavelength
    double norm1 = 1.0, norm2 = 0.0;
    int fcid = 0;
};

// A fit that was not made, or that holds fewer cases than the run, counts as having no terms. Both
// writers then pass over the slot and never ask for a coefficient of a case the fit lacks: with 4
// cases in the run and 3 in the fit the result is 0.
int cofcardterms(const FitSlotResult& r, std::int64_t ncase)
{
    return r.fitted && r.ncases >= ncase ? r.nterms : 0;
}

// A term goes into the files when one of its coefficients was fitted.
bool cofcardfitted(const TermRow& row) { return row.a == 1 || row.b == 1; }

// Slot s counts from 1 and indexes the run's tables directly; the writers walk the fits from 0 and
// therefore pass i + 1.
CofCardSlot cofcardslot(RunContext& ctx, int s)
{
    const auto ss = static_cast<std::size_t>(s);
    CofCardSlot cs;
    cs.sid = ctx.surftab.id[ss];
    const int type = ctx.fitopts.fittype[ss];
    // A code without a name shows its number, never the name of another slot.
    cs.name = padto(std::to_string(type), 7);
    polyname7(type, cs.name);
    // A normalizing radius of 0 is printed as 1, while the second norm is passed on as it stands,
    // 0 included.
    cs.norm1 = ctx.fitopts.normrad[ss] != 0.0 ? ctx.fitopts.normrad[ss] : 1.0;
    cs.norm2 = ctx.fitopts.norm2[ss];
    cs.fcid = ctx.surftab.fcid[ss];
    std::array<double, 1> wvl{ctx.solreals.wavelength};
    nfield(ctx, 8, wvl, cs.wavefield);
    return cs;
}

// Channel 60 on <job><suffix>, replacing an earlier file, with the deck's title lines and
// the run stamp.
int cofcardopen(RunContext& ctx, const FitRunInfo& run, const char* suffix)
{
    const int unit = ctx.units.cofcards;
    // Both card files use this one channel, so whatever it still holds is closed before the new
    // name is opened.
    ctx.io.close(unit);
    const std::string name = std::string(uptoblank(ctx.jobname)) + suffix;
    openoutput(ctx, unit, name);
    ctx.io.rewind(unit);
    for (int i = 1; i <= ctx.titles.count; ++i)
        ctx.io.write(unit, "$ " + padto(ctx.titles.line[static_cast<std::size_t>(i)], 80));
    ctx.io.write(unit, "(A2,A15,6X,A8,1X,A20,T60,A11,2X,A8)",
                 {"$ ", run.maker, run.product, run.version, run.date, run.time});
    return unit;
}

void cofcardcase(RunContext& ctx, int unit, const FitRunInfo& run, std::int64_t c)
{
    ctx.io.write(unit, "$ ");
    ctx.io.write(unit, "('$ LOADCASE  =',I8)", {run.cases[static_cast<std::size_t>(c)].id});
}

}  // namespace

// Cases run outside and surfaces inside, so that all cards of one load case stand together; the
// case heading is written even when no slot has terms.
void cof4out(RunContext& ctx, const FitRunInfo& run, std::span<const FitSlotResult> fits)
{
    const int unit = cofcardopen(ctx, run, ".cof4");
    const auto ndt = static_cast<std::int64_t>(run.cases.size());
    for (std::int64_t c = 0; c < ndt; ++c) {
        cofcardcase(ctx, unit, run, c);
        for (std::size_t i = 0; i < fits.size(); ++i) {
            const FitSlotResult& r = fits[i];
            const int nterms = cofcardterms(r, ndt);
            if (nterms <= 0) continue;
            const CofCardSlot cs = cofcardslot(ctx, static_cast<int>(i) + 1);
            ctx.io.write(unit, "$");
            ctx.io.write(unit, "('$ SURFACE ID=',I8,'  Change STYP to ',A7,'  Change SUNIT to AWVL = ',A8)",
                         {cs.sid, cs.name, cs.wavefield});
            // A column ruler for the cards below: 8 columns for the card name, then four fields of
            // 16, each labelled with its field number on the first line and on the continuation
            // line.
            ctx.io.write(unit, "('$--',I1,'--->',4('<-----',I1,'or',I1,'----->'))", {1, 2, 6, 3, 7, 4, 8, 5, 9});
            for (int k = 0; k < nterms; ++k) {
                const TermRow& row = r.terms.rows[static_cast<std::size_t>(k)];
                // k keeps counting over the terms left out, because the pair of a term sits at 2k
                // and 2k + 1: with the second term skipped, the third still reads coefficients 4
                // and 5.
                if (!cofcardfitted(row)) continue;
                ctx.io.write(unit, "SURPOLY*" + fmt_i(cs.sid, 16) + fmt_i(row.n, 16) + fmt_i(row.m, 16) +
                                       cofreal(r.coefat(2 * k, static_cast<int>(c)), 16, 9));
                // The name and four fields above fill 8 + 4 x 16 = 72 columns, so the second
                // coefficient goes to a continuation line starting with '*', which must directly
                // follow its card.
                ctx.io.write(unit, "*       " + cofreal(r.coefat(2 * k + 1, static_cast<int>(c)), 16, 9));
            }
        }
    }
    ctx.io.close(unit);
}

// Surfaces run outside and cases inside, the reverse of cof4out, since the polynomial description
// is written once per surface and holds for all its cases.
void cof5out(RunContext& ctx, const FitRunInfo& run, std::span<const FitSlotResult> fits)
{
    const int unit = cofcardopen(ctx, run, ".cof5");
    const auto ndt = static_cast<std::int64_t>(run.cases.size());
    const char* comp = run.dispcomp == DispComp::Norm ? "NORM    " : "SAG     ";
    for (std::size_t i = 0; i < fits.size(); ++i) {
        const FitSlotResult& r = fits[i];
        const int nterms = cofcardterms(r, ndt);
        if (nterms <= 0) continue;
        const CofCardSlot cs = cofcardslot(ctx, static_cast<int>(i) + 1);
        ctx.io.write(unit, "$");
        ctx.io.write(unit, "('$ SURFACE ID=',I8,'  Polytyp =',A7)", {cs.sid, cs.name});
        std::array<double, 2> norms{cs.norm1, cs.norm2};
        std::string normfields;
        // Both norms come back in one string of 8-character fields, cut apart below at 0 and 8;
        // the second cut throws if the string is shorter than 8.
        nfield(ctx, 8, norms, normfields);
        ctx.io.write(unit, "('$ DPPRM   ',I8,1X,A7,A8,'AB      ',A8,A8,A8,I8)",
                     {cs.sid, cs.name, comp, normfields.substr(0, 8), normfields.substr(8, 8), cs.wavefield, cs.fcid});
        for (std::int64_t c = 0; c < ndt; ++c) {
            cofcardcase(ctx, unit, run, c);
            const std::string sub = fmt_i(run.cases[static_cast<std::size_t>(c)].id, 8) + "," + fmt_i(cs.sid, 8) + ",";
            for (int k = 0; k < nterms; ++k) {
                const TermRow& row = r.terms.rows[static_cast<std::size_t>(k)];
                if (!cofcardfitted(row)) continue;
                ctx.io.write(unit, sub + fmt_i(row.n, 8) + "," + fmt_i(row.m, 8) + "," +
                                       cofreal(r.coefat(2 * k, static_cast<int>(c)), 16, 9) + "," +
                                       cofreal(r.coefat(2 * k + 1, static_cast<int>(c)), 16, 9));
            }
        }
    }
    ctx.io.close(unit);
}

}  // namespace marvex
