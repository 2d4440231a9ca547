// The 3D polynomial gradient-index database (see udg3dp.hpp).
#include "solids/udg3dp.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "solids/fit3dpoly.hpp"
#include "solids/opticmat.hpp"
#include "solids/udgloaders.hpp"
#include "solids/udgrecord.hpp"
#include "solids/udgtabfile.hpp"

namespace marvex {

// Writes the polynomial index database in three stages that share one unit, ctx.units.sdb:
// udg3dpopen opens it and writes the header, udg3dplens appends one fitted lens per call, and
// udg3dpclose adds the material tables, closes the file and has the loaders written. The stages
// must run in that order, since the records are sequential and carry no tags. Udg3dpDb passes the
// file name, path and open state from the first stage to the last. udgsf2mm supplies the
// millimetre factor of the header and tests the unit first, so unitscale is reached only with a
// known one.
double udgsf2mm(LenUnit lenunit)
{
    return knownunit(lenunit) ? unitscale(lenunit, LenUnit::Mm) : 0.0;
}

void udg3dpopen(RunContext& ctx, int nlenfit, std::int64_t ndt, int mxz3d, Udg3dpDb& db)
{
    const int u = ctx.units.sdb;
    ctx.io.close(u);
    const std::string job(uptoblank(ctx.jobname));
    db.name = job + "_udg_3dp.sdb";
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    // The limit leaves room for a separator and the 12 characters of _udg_3dp.sdb: 483 + 1 + 12 =
    // 496. When the working directory cannot be read, this form of current_path returns an empty
    // path instead of throwing, and the job name alone is counted.
    if (cwd.size() + job.size() > 483) {
        reportlines(ctx, {" "});
        stoprun(ctx, {" **Error: Full path name of gradient index database file is greater than ZEMAX ",
                      "   limit of 499 characters."});
    }
    db.fullpath = udgfullpath(db.name);
    if (!ctx.io.open(u, db.name, FileStatus::Unknown, FileForm::Unformatted))
        stoprun(ctx, {" **Error: can not open the gradient-index database", "   File = " + db.name});
    ctx.io.setrecordmarker(u, 4);
    db.open = true;
    UdgRecord r;
    r.i4(nlenfit).i4(ndt).i4(mxz3d).i4(kUdgTablePoints).i4(std::max(ctx.cardcounts.evlwvl, 1));
    r.r8(ctx.optunitfactor).r8(udgsf2mm(ctx.runcontrol.lenunit));
    r.write(ctx.io, u);
}

void udg3dplens(RunContext& ctx, const Fit3dLens& f, std::int64_t ndt)
{
    const int u = ctx.units.sdb;
    const auto ss = static_cast<std::size_t>(f.slot);
    const auto sl = static_cast<std::size_t>(f.lens);
    UdgRecord r;
    r.i4(ctx.surftab.opticid[ss]).i4(ctx.surftab.matid[ss]).write(ctx.io, u);
    r.r8(ctx.lenstab.tref[sl]).r8(f.tempmax).r8(f.tempmin).write(ctx.io, u);
    r.i4(ctx.fitopts.fittype[ss]).i4(codeof(ctx.fitopts.fit3dtype[ss])).i4(f.nnz).write(ctx.io, u);
    r.r8(ctx.fitopts.normrad[ss]).r8(ctx.fitopts.norm2[ss]).r8(f.znorm).write(ctx.io, u);
    // Record L5 takes its length from f.terms and L6 from f.nnz, so the number of terms must equal
    // the nnz written in L3 for a reader that sizes both by it.
    for (const auto& t : f.terms)
        for (int v : t) r.i4(v);
    r.write(ctx.io, u);
    // Coefficients are stored term by term with the cases of a term together: with ndt = 3, term J
    // = 2 at case k = 1 is element 2*3 + 1 = 7.
    for (int J = 0; J < f.nnz; ++J)
        for (std::int64_t k = 0; k < ndt; ++k)
            r.r8(f.coef[static_cast<std::size_t>(J) * static_cast<std::size_t>(ndt) + static_cast<std::size_t>(k)]);
    r.write(ctx.io, u);
}

bool udg3dpclose(RunContext& ctx, const Fit3dCall& call, Udg3dpDb& db, const std::vector<Fit3dLens>& lenses)
{
    const int u = ctx.units.sdb;
    if (!udgloadtabfile(ctx)) {
        ctx.io.writelist(ctx.units.screen, {" **Errors: can not continue, see fit file"});
        ctx.io.close(u, CloseMode::Delete);
        db.open = false;
        ctx.outputincomplete = true;
        return false;
    }
    LensMaterialTables tabs;
    calcnabs(ctx, kUdgTablePoints, *call.grids, *call.results, tabs);
    UdgRecord r;
    for (int w = 1; w <= tabs.nwl; ++w) r.r8(ctx.evlwvl.wl[static_cast<std::size_t>(w)]);
    r.write(ctx.io, u);
    for (int l = 1; l <= tabs.nlens; ++l) {
        for (int w = 1; w <= tabs.nwl; ++w) r.r8(tabs.nabs[tabs.at(l, w)]);
        r.write(ctx.io, u);
        for (int p = 1; p <= tabs.ntemp; ++p) {
            // Column 0 holds the temperature, so c starts at 0 and the record has nwl + 1 reals.
            for (int c = 0; c <= tabs.nwl; ++c) r.r8(tabs.tab(l, p, c));
            r.write(ctx.io, u);
        }
    }
    if (ctx.outopts.diagprt > kDiagStd && ctx.reportopen()) {
        const int rep = ctx.units.report;
        std::vector<FArg> a;
        ctx.io.write(rep, "(/,/,2X,\"Number of evaluation wavelengths =\",I3)", {tabs.nwl});
        for (int w = 1; w <= tabs.nwl; ++w) a.emplace_back(ctx.evlwvl.wl[static_cast<std::size_t>(w)]);
        ctx.io.write(rep, "(8X,6(1PE12.4))", a);
        for (int l = 1; l <= tabs.nlens; ++l) {
            ctx.io.write(rep, "(2X,\"Lens#=\",I5,\" evaluation indices\")", {l});
            a.clear();
            for (int w = 1; w <= tabs.nwl; ++w) a.emplace_back(tabs.nabs[tabs.at(l, w)]);
            ctx.io.write(rep, "(8X,6(1PE12.4))", a);
        }
        a.clear();
        for (int w = 1; w <= tabs.nwl; ++w) a.emplace_back(w);
        ctx.io.write(rep, "(/,/,2X,\"Table of abs dn/dT\",/,2X,\"Lens#\",\" Step\",\"    Temp\",6I12)", a);
        for (int l = 1; l <= tabs.nlens; ++l)
            for (int p = 1; p <= tabs.ntemp; ++p) {
                a.clear();
                a.emplace_back(l);
                a.emplace_back(p);
                for (int c = 0; c <= tabs.nwl; ++c) a.emplace_back(tabs.tab(l, p, c));
                // Lens, step and temperature take 2 + 5 + 5 + 8 = 20 columns, the width that 20X
                // skips, so wavelengths 7 to 12 line up under 1 to 6.
                ctx.io.write(rep, "(2X,I5,I5,F8.3,6(1PE12.4),/,20X,6(1PE12.4))", a);
            }
    }
    ctx.io.close(u);
    db.open = false;
    const int nlens = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    // Flags are indexed by lens number from 1, with element 0 unused. A lens number outside
    // 1..nlens is skipped, which keeps the write inside the vector.
    std::vector<char> fitted(static_cast<std::size_t>(nlens) + 1, 0);
    for (const Fit3dLens& f : lenses)
        if (f.lens >= 1 && f.lens <= nlens) fitted[static_cast<std::size_t>(f.lens)] = 1;
    udg3dploaders(ctx, call.banner, db.name, db.fullpath, call.ndt, fitted);
    return true;
}

}  // namespace marvex
