// The element-interpolation gradient-index database (see udgdb.hpp).
#include "solids/udgdb.hpp"

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "solids/udg3dp.hpp"
#include "solids/udgloaders.hpp"
#include "solids/udgrecord.hpp"
#include "solids/udgtabfile.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

// Writes the element-interpolation database from the grids, elements and results handed over in
// UdgDbInput, with the lens, material and table data taken from the run context. writeudgdb
// settles the names and the path length, opens the file, writes the loaders, loads and checks the
// tables, and only then draws the scale factors and writes the records. The records carry no tags,
// so a reader depends on their order and on the counts in the first two. The optional text dump
// comes last, because it prints the temperature extremes found while record 8 is written.
std::array<double, 4> udgscalefactors(std::uint64_t seed)
{
    std::mt19937_64 gen(seed);
    std::array<double, 4> f{};
    // The shift keeps the top 53 bits, as many as a double holds exactly. A draw of 2^63 becomes
    // 2^52, times 2^-53 is 0.5, and the factor is 1.5. The standard fixes the output of
    // mt19937_64, so a seed gives the same factors with any library, which a standard distribution
    // object would not guarantee.
    for (double& v : f) v = 1.0 + static_cast<double>(gen() >> 11) * 0x1.0p-53;
    return f;
}

namespace {

// Both c and e count from 1 here, so a caller looping over zero-based grid entries has to add 1 to
// e.
double udgdb_temp(RunContext& ctx, const ResultsArray& ra, std::int64_t c, std::int64_t e)
{
    return ra.get(ra.row(ctx, RowGroup::DistFirst, c, e, 3));
}

// Writes to the macro unit, which the caller must already have opened on the check file.
// Coordinates appear in natural order and unscaled whatever PARAM 97 says, so they match record 6
// directly only when scrambling is off. Counts are clamped as in writeudgdb, so both outputs cover
// the same entries.
void udgdb_dump(RunContext& ctx, const UdgDbInput& in, const std::array<double, 4>& sfx, double tmax, double tmin)
{
    const int u = ctx.units.macro;
    const GridArrays& g = *in.grids;
    const ElemTable& el = *in.elems;
    const ResultsArray& ra = *in.results;
    auto L = [&](std::initializer_list<FArg> a) { ctx.io.writelist(u, a); };
    const int nlens = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    const int nmat = std::clamp(ctx.cardcounts.nmat, 0, static_cast<int>(kMaxMat));
    const int nsellm = std::clamp(ctx.cardcounts.sellm, 0, static_cast<int>(kMaxWaveList));
    const int ntab = std::clamp(ctx.cardcounts.table, 0, static_cast<int>(kMaxBigList));
    L({"$ "});
    L({"mxg    =", static_cast<long>(g.ngt)});
    L({"mxe    =", static_cast<long>(el.size())});
    L({"mxeid  =", 24});
    L({"nlens  =", nlens});
    L({"ndt    =", static_cast<long>(ra.ndt)});
    L({"ncell  =", ctx.cellgrid.nx, ctx.cellgrid.ny, ctx.cellgrid.nz});
    L({"nsize  =", kUdgTablePoints});
    L({"nmat   =", nmat});
    L({"nsellm =", nsellm});
    L({"ntab   =", ntab});
    L({"nmatmed=", ctx.cardcounts.nmatmed});
    L({"linint =", ctx.iparam[kParamLinint]});
    L({"jscram =", ctx.iparam[kParam97]});
    L({"$ "});
    L({"sfx1   =", sfx[0]});
    L({"sfx2   =", sfx[1]});
    L({"sfx3   =", sfx[2]});
    L({"sfx4   =", sfx[3]});
    L({"sfseq  =", ctx.optunitfactor});
    L({"sf2mm  =", udgsf2mm(ctx.runcontrol.lenunit)});
    for (int l = 1; l <= nlens; ++l) {
        const auto sl = static_cast<std::size_t>(l);
        const int s = ctx.lenstab.sid1[sl];
        // The slot is clamped only for use as an index; the line for ksurf prints the number as
        // stored.
        const auto ss = static_cast<std::size_t>(std::clamp(s, 0, static_cast<int>(kMaxSlots)));
        const auto& bx = g.lensboxmax[sl];
        const auto& bn = g.lensboxmin[sl];
        L({"$ "});
        L({"ksurf  =", s});
        L({"optid  =", ctx.surftab.opticid[ss]});
        L({"smid   =", ctx.surftab.matid[ss]});
        L({"reftemp=", ctx.lenstab.tref[sl]});
        L({"stol   =", ctx.lenstab.stol[sl]});
        L({"xlmax  =", bx[0], bx[1], bx[2]});
        L({"xlmin  =", bn[0], bn[1], bn[2]});
    }
    L({"$ "});
    L({"tempmax=", tmax});
    L({"tempmin=", tmin});
    const MatProp& m = ctx.matprop;
    L({"$ "});
    L({"medtyp =", codeof(m.medtyp)});
    L({"medtid =", m.medtid});
    L({"itodn  =", ctx.iparam[kParamTodn]});
    L({"medn   =", m.medn});
    L({"mednto =", m.mednto});
    L({"meddndt=", m.meddndt});
    for (int e = 1; e <= nmat; ++e) {
        const auto k = static_cast<std::size_t>(e);
        L({"$ mat  =", e});
        L({"matid  =", m.matid[k]});
        L({"indxtyp=", codeof(m.indxtyp[k])});
        L({"totyp  =", codeof(m.totyp[k])});
        L({"matntyp=", codeof(m.matntyp[k])});
        L({"matnto =", m.matnto[k]});
        L({"totabty=", codeof(m.totabty[k])});
        L({"totabid=", m.totabid[k]});
        L({"todntyp=", codeof(m.todntyp[k])});
        // Only the first element of each 3x3 material matrix is printed, while the database holds
        // all nine.
        L({"matn   =", m.matn[k][0][0]});
        L({"matdndt=", m.matdndt[k][0][0]});
    }
    for (int e = 1; e <= nsellm; ++e) {
        const auto k = static_cast<std::size_t>(e);
        L({"$ "});
        L({"sellmid=", ctx.sellmtab.id[k]});
        for (int q = 0; q < 6; ++q) L({"sellm  =", ctx.sellmtab.c[k][static_cast<std::size_t>(q)]});
    }
    L({"$ "});
    for (int e = 1; e <= ntab; ++e) {
        const auto k = static_cast<std::size_t>(e);
        L({"tabid  =", ctx.tabdata.id[k], ctx.tabdata.x[k], ctx.tabdata.y[k]});
    }
    const auto ngt = static_cast<std::size_t>(std::max<std::int64_t>(g.ngt, 0));
    std::vector<FArg> a;
    ctx.io.write(u, "$GID");
    for (std::size_t e = 0; e < ngt; ++e) {
        a.assign(g.gridtab[e].begin(), g.gridtab[e].end());
        ctx.io.write(u, "(20I8)", a);
    }
    ctx.io.write(u, "$GXY in optic units");
    for (std::size_t e = 0; e < ngt; ++e) {
        a.assign(g.gridxyz[e].begin(), g.gridxyz[e].end());
        ctx.io.write(u, "(10(1PE13.6))", a);
    }
    ctx.io.write(u, "$GWT");
    for (std::size_t e = 0; e < ngt; ++e) {
        a.assign(g.gridwt[e].begin(), g.gridwt[e].end());
        ctx.io.write(u, "(10(1PE13.6))", a);
    }
    ctx.io.write(u, "$EID");
    for (std::size_t k = 0; k < el.size(); ++k) {
        const ElemRec r = el[k].toRec();
        a.assign(r.v.begin(), r.v.end());
        // The format holds 20 integers a line, so the 24 of an element record wrap onto a second
        // line with the last four.
        ctx.io.write(u, "(20I8)", a);
    }
    ctx.io.write(u, "$ECELL");
    for (std::size_t k = 0; k < el.size(); ++k) {
        // An element beyond the end of elemcell gets the cell 0, 0, 0, so the section still has
        // one line per element. The conditional yields a temporary array, which the reference
        // keeps alive for the loop body.
        const auto& c = k < g.elemcell.size() ? g.elemcell[k] : std::array<std::int32_t, 3>{};
        a.assign(c.begin(), c.end());
        ctx.io.write(u, "(20I8)", a);
    }
}

}  // namespace

// Returns false only after a failed table load or check; a path that is too long or a file that
// cannot be opened goes through stoprun instead.
bool writeudgdb(RunContext& ctx, const UdgDbInput& in)
{
    const GridArrays& g = *in.grids;
    const ElemTable& el = *in.elems;
    const ResultsArray& ra = *in.results;
    const int db = ctx.units.sdb, mac = ctx.units.macro;
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Begin write database "});

    // Steps 2 and 3: the names; the path the Zemax lines carry must stay within 500.
    const std::string job(uptoblank(ctx.jobname));
    const std::string name = job + "_udg.sdb";
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    // The test is made for the longer of the two names, the one in zmxpath: 484 + 1 separator +
    // the 15 characters of _udg_interp.sdb = 500.
    if (cwd.size() + job.size() > 484) {
        reportlines(ctx, {" "});
        stoprun(ctx, {" **Error: Full path name of gradient index database file is greater than ZEMAX ",
                      "   limit of 500 characters."});
    }
    ctx.io.close(db);
    if (!ctx.io.open(db, name, FileStatus::Unknown, FileForm::Unformatted))
        stoprun(ctx, {" **Error: can not open the gradient-index database", "   File = " + name});
    ctx.io.setrecordmarker(db, 4);
    const std::string zmxpath = udgfullpath(job + "_udg_interp.sdb");

    // Step 4: the loaders.
    udgelemloaders(ctx, in.banner, name, zmxpath, ra.ndt);

    // Steps 5 to 7: the dump file, the table file and the table checks.
    const bool dump = ctx.iparam[kParam99] == 99;
    // The dump borrows the macro unit, so whatever that unit still holds is closed before the
    // check file is opened on it.
    if (dump) {
        ctx.io.close(mac);
        const std::string check = job + "_check.txt";
        if (!ctx.io.open(mac, check, FileStatus::Unknown))
            stoprun(ctx, {" **Error: can not open the database check file", "   File = " + check});
    }
    // Both calls are made before either result is tested, so a failed load does not keep the table
    // checks from running.
    const bool loaded = udgloadtabfile(ctx);
    const bool checked = udgchecktables(ctx);
    if (!loaded || !checked) {
        ctx.io.writelist(ctx.units.screen, {" **Errors: can not continue, see fit file"});
        ctx.io.close(db, CloseMode::Delete);
        ctx.io.close(mac);
        ctx.outputincomplete = true;
        return false;
    }

    // Step 8: the scale factors.
    const std::array<double, 4> sfx = udgscalefactors(in.seed);
    const bool scram = ctx.iparam[kParam97] != 0;

    // Step 9: records 1 to 13.
    const auto ngt = static_cast<std::size_t>(std::max<std::int64_t>(g.ngt, 0));
    // The clamped counts serve both as the values written in records 1 and 2 and as the loop
    // limits below, so the number of records always agrees with what a reader was told to expect.
    // ntab is taken after udgloadtabfile, since loading the table file can extend the TABLE list.
    const int nlens = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    const int nmat = std::clamp(ctx.cardcounts.nmat, 0, static_cast<int>(kMaxMat));
    const int nsellm = std::clamp(ctx.cardcounts.sellm, 0, static_cast<int>(kMaxWaveList));
    const int ntab = std::clamp(ctx.cardcounts.table, 0, static_cast<int>(kMaxBigList));
    UdgRecord r;
    r.i4(static_cast<std::int64_t>(ngt)).i4(static_cast<std::int64_t>(el.size())).i4(24).i4(nlens).i4(ra.ndt);
    r.i4(ctx.cellgrid.nx).i4(ctx.cellgrid.ny).i4(ctx.cellgrid.nz).i4(kUdgTablePoints).write(ctx.io, db);
    r.i4(nmat).i4(nsellm).i4(ntab).i4(ctx.cardcounts.nmatmed).i4(ctx.iparam[kParamLinint]).i4(ctx.iparam[kParam97]).write(ctx.io, db);
    for (std::size_t e = 0; e < ngt; ++e) {
        for (std::int32_t v : g.gridtab[e]) r.i4(v);
        r.write(ctx.io, db);
    }
    for (std::size_t k = 0; k < el.size(); ++k) {
        // The same zero cell as in the dump stands in for an element without an entry, which keeps
        // this record at 3 + 24 integers.
        const auto c = k < g.elemcell.size() ? g.elemcell[k] : std::array<std::int32_t, 3>{};
        for (std::int32_t v : c) r.i4(v);
        const ElemRec rec = el[k].toRec();
        for (std::int32_t v : rec.v) r.i4(v);
        r.write(ctx.io, db);
    }
    // The factors are written whether or not scrambling is on; jscram in record 2 tells a reader
    // whether to apply them.
    for (double v : sfx) r.r8(v);
    r.r8(ctx.optunitfactor).r8(udgsf2mm(ctx.runcontrol.lenunit)).write(ctx.io, db);
    for (std::size_t e = 0; e < ngt; ++e) {
        for (double v : g.gridwt[e]) r.r8(v);
        const auto& x = g.gridxyz[e];
        // With scrambling, written position 0 is x[7] * sfx1 and position 5 is x[3] * sfx2. To
        // undo it, a reader divides position i by its factor and stores the result at
        // kUdgScramOrder[i]; position 3, for example, gives back x[0]. The factors are at least 1,
        // so the division is always defined.
        for (std::size_t i = 0; i < 10; ++i)
            r.r8(scram ? x[static_cast<std::size_t>(kUdgScramOrder[i])] * (i < 5 ? sfx[0] : sfx[1]) : x[i]);
        r.write(ctx.io, db);
    }
    for (int l = 1; l <= nlens; ++l) {
        const auto sl = static_cast<std::size_t>(l);
        const int s = ctx.lenstab.sid1[sl];
        const auto ss = static_cast<std::size_t>(std::clamp(s, 0, static_cast<int>(kMaxSlots)));
        r.i4(s).i4(ctx.surftab.opticid[ss]).i4(ctx.surftab.matid[ss]).write(ctx.io, db);
        r.r8(ctx.lenstab.tref[sl]).r8(ctx.lenstab.stol[sl]).write(ctx.io, db);
        for (std::size_t a = 0; a < 3; ++a) r.r8(g.lensboxmax[sl][a]).r8(g.lensboxmin[sl][a]);
        r.write(ctx.io, db);
    }
    // These start values survive to record 9 when no grid entry qualifies or there are no cases,
    // giving tempmax = -1e20 below tempmin = 1e20.
    double tmax = -1e20, tmin = 1e20;
    const double tscale = scram ? sfx[3] : 1.0;
    for (std::int64_t c = 1; c <= ra.ndt; ++c)
        for (std::size_t e = 0; e < ngt; ++e) {
            const double t = udgdb_temp(ctx, ra, c, static_cast<std::int64_t>(e) + 1);
            // The extremes are taken from t before tscale is applied, so record 9 holds true
            // temperatures even when record 8 is scrambled. A negative first integer marks the
            // entries that count.
            if (g.gridtab[e][0] < 0) tmax = std::max(tmax, t), tmin = std::min(tmin, t);
            // Each temperature is a record of its own: with 100 grid entries, case 2 at entry 5 is
            // the 105th.
            r.r8(t * tscale).write(ctx.io, db);
        }
    r.r8(tmax).r8(tmin).write(ctx.io, db);
    const MatProp& m = ctx.matprop;
    r.i4(codeof(m.medtyp)).i4(m.medtid).i4(ctx.iparam[kParamTodn]).write(ctx.io, db);
    r.r8(m.medn).r8(m.mednto).r8(m.meddndt).write(ctx.io, db);
    for (int e = 1; e <= nmat; ++e) {
        const auto k = static_cast<std::size_t>(e);
        r.i4(m.matid[k]).i4(codeof(m.indxtyp[k])).i4(codeof(m.totyp[k])).i4(codeof(m.matntyp[k])).r8(m.matnto[k]).write(ctx.io, db);
        r.i4(codeof(m.totabty[k])).i4(m.totabid[k]).i4(codeof(m.todntyp[k])).write(ctx.io, db);
        // The row index i runs in the inner loop, so the nine values go out column by column:
        // (1,1), (2,1), (3,1), (1,2) and so on. Exchanging the loops would transpose any matrix
        // that is not symmetric.
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t i = 0; i < 3; ++i) r.r8(m.matn[k][i][j]);
        r.write(ctx.io, db);
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t i = 0; i < 3; ++i) r.r8(m.matdndt[k][i][j]);
        r.write(ctx.io, db);
    }
    for (int e = 1; e <= nsellm; ++e) {
        const auto k = static_cast<std::size_t>(e);
        r.i4(ctx.sellmtab.id[k]);
        for (double v : ctx.sellmtab.c[k]) r.r8(v);
        r.write(ctx.io, db);
    }
    for (int e = 1; e <= ntab; ++e) {
        const auto k = static_cast<std::size_t>(e);
        r.i4(ctx.tabdata.id[k]).r8(ctx.tabdata.x[k]).r8(ctx.tabdata.y[k]).write(ctx.io, db);
    }

    // Steps 10 and 11.
    if (dump) udgdb_dump(ctx, in, sfx, tmax, tmin);
    if (ctx.outopts.diagprt > kDiagNone) reportlines(ctx, {"", "  Database complete"});
    ctx.io.close(mac);
    ctx.io.close(db);
    return true;
}

}  // namespace marvex
