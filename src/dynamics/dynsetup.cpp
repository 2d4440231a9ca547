// The set-up of a dynamics run (see dynsetup.hpp).
#include "dynamics/dynsetup.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "common/geometry.hpp"
#include "rigidbody/rbres.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"

namespace marvex {

namespace {

// Closes the unit before reopening it under the new name. A failed open ends in stoprun with the
// reason from the open call.
void dynsetup_open(RunContext& ctx, int unit, const std::string& name)
{
    ctx.io.close(unit);
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: cannot open " + name + ": " + why});
    // Titles count from 1, so entry 0 is never written; a count of 0 leaves the file without title
    // lines.
    for (int i = 1; i <= ctx.titles.count; ++i)
        ctx.io.write(unit, "$ " + padto(ctx.titles.line[static_cast<std::size_t>(i)], 80));
}

}  // namespace

void dynannounce(RunContext& ctx)
{
    if (ctx.outopts.diagprt <= kDiagNone) return;
    const char* progress = nullptr;
    const char* title = nullptr;
    // A run type other than the three named here is announced as state space.
    switch (ctx.runcontrol.soltype) {
    case SolType::Harm: progress = "  Begin Harmonic Analysis "; title = "Harmonic Response Analysis"; break;
    case SolType::Rand: progress = "  Begin Random Analysis "; title = "Random Response Analysis"; break;
    case SolType::Tran: progress = "  Begin Transient Analysis "; title = "Transient Response Analysis"; break;
    default: progress = "  Begin State Space Eqn "; title = "State Space Equations"; break;
    }
    ctx.io.write(ctx.units.screen, progress);
    // Without an open report the announcement ends with the screen line.
    if (!ctx.reportopen()) return;
    const int rep = ctx.units.report;
    const std::string dash = "  " + std::string(78, '-');
    ctx.io.write(rep, "");
    ctx.io.write(rep, dash);
    ctx.io.write(rep, "");
    ctx.io.write(rep, "  " + padto(title, 27));
    ctx.io.write(rep, "");
    ctx.io.write(rep, dash);
}

void opendynfiles(RunContext& ctx)
{
    const SolType sol = ctx.runcontrol.soltype;
    const std::string job(uptoblank(ctx.jobname));
    const OutOpts& o = ctx.outopts;
    const UnitTable& u = ctx.units;
    // Stays null for the remaining run types, which is what keeps fields 1 and 2 from creating a
    // file there.
    const char* first = sol == SolType::Harm || sol == SolType::Rand ? "_dyn_harm.csv"
                        : sol == SolType::Tran                      ? "_dyn_tran.csv"
                                                                    : nullptr;
    if (o.dynmaxtf != DynSel::None && first != nullptr) dynsetup_open(ctx, u.dyntran, job + first);
    if (o.outdyn != DynSel::None) {
        // A random run keeps two files: field 1 goes to the _dyn_harm.csv name and field 2 to its
        // own _dyn_rand.csv.
        if (sol == SolType::Rand) {
            dynsetup_open(ctx, u.dynrand, job + "_dyn_rand.csv");
        } else if (first != nullptr) {
            // Opens the file here only if field 1 has not; a second open would close it and write
            // the title lines again.
            if (!ctx.io.isopen(u.dyntran)) dynsetup_open(ctx, u.dyntran, job + first);
            // Makes the field 2 unit stand for the field 1 unit, so code that writes to dynrand
            // needs no case for the run type.
            ctx.io.alias(u.dynrand, u.dyntran);
        }
    }
    if (o.dyntf != DynSel::None) dynsetup_open(ctx, u.dynfrfn, job + "_dyn_frfn.csv");
    if (o.dynnsig != DynSel::None) dynsetup_open(ctx, u.dynmode, job + "_dyn_mode%.csv");
}

std::vector<std::array<double, 6>> buildmodalrb(RunContext& ctx, const RbSet& rb, int nslot, int ndt)
{
    // Negative counts are taken as 0 and give an empty table; the loops below then do not store
    // anything.
    std::vector<std::array<double, 6>> out(static_cast<std::size_t>(std::max(nslot, 0)) * static_cast<std::size_t>(std::max(ndt, 0)));
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        for (int m = 1; m <= ndt; ++m) {
            std::array<double, 6> v{};
            // Slots or modes beyond the extent of rb start from zero motion, so the table always
            // has its full size.
            if (s <= rb.nslot && m <= rb.ncase) v = rb.at(s, m);
            v = rbinoffframe(ctx, s, v);
            // Modes run fastest: with ndt 10, slot 2 and mode 3 land at index 1*10 + 2 = 12.
            out[(ss - 1) * static_cast<std::size_t>(ndt) + static_cast<std::size_t>(m - 1)] = v;
        }
    }
    return out;
}

}  // namespace marvex
