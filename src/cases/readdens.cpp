// Density readers of converted CGNS and OVERFLOW data, and the blanked-element rule.
#include "cases/readdens.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "casedata/casefound.hpp"
#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "casedata/lensentries.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/cgns_convert.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Turns fixed-format density records into case scratch records, one for each lens entry of a
// record's node. Both readers start with startdensity, which rewinds the channel and empties the
// disturbance cases, then pass each record's SID to densitycase; that returns the case number and
// leaves the case's factor in DensCases for the caller to apply. readflowdens also keeps a
// CaseFound table, so that repeated nodes are dropped and missing ones reported. The readers leave
// a marker in the first grid weight of each entry they meet, and clearblankelems has a meaningful
// input only after one of them has run.
struct DensRecord {
    int sid = 0;
    int node = 0;
    double dens = 0.0;
    double marker = 0.0;
};

[[noreturn]] void denserror(RunContext& ctx, int unit, const std::string& what, const std::string& line)
{
    const std::string lines[] = {" **Error: " + what,
                                 listdirected({"   Line", static_cast<long long>(ctx.io.lineno(unit)), " of file"}),
                                 "   " + ctx.io.name(unit), listdirected({line})};
    stoprun(ctx, lines);
}

// False means that no further line could be read, which ends the callers' loops; a line that is
// there but does not fit the format stops the run.
bool readdens_record(RunContext& ctx, int unit, std::string& line, DensRecord& r)
{
    if (!ctx.io.read(unit, line)) return false;
    if (!readfmt(line, "(2I8,1P,2E16.8)", {r.sid, r.node, r.dens, r.marker}))
        denserror(ctx, unit, "density record cannot be read", line);
    return true;
}

// The case of a record's SID: the current one while the SID repeats, else the selection
// and the case row (created when new). Returns 0 for a SID that is not selected.
struct DensCases {
    // Zero can stand for "no SID yet" because densitycase turns SID 0 away before it compares with
    // this field.
    int prevsid = 0;
    int lc = 0;
    double tfac = 1.0;
    std::int64_t sidzero = 0;
};

int densitycase(RunContext& ctx, CaseTab& tab, DensCases& dc, int sid, CaseFound* found)
{
    if (sid == 0) {
        if (dc.sidzero++ == 0) writewarn(ctx, " **Warning: density records of solution 0 passed over");
        return 0;
    }
    // A SID that is not selected leaves dc untouched. With SIDs 3, 5, 3 and only 3 selected, the 5
    // returns 0 and the second 3 still finds its case and factor here.
    if (sid == dc.prevsid) return dc.lc;
    const Selection sel = selcase(ctx, sid, 1, 0.0, CaseKind::Static);
    if (!sel.selected) return 0;
    // The count before the call shows whether findcase made a new case; a SID that comes back
    // after another one gets its old case and needs neither more room nor a second message.
    const int before = ctx.casecnt.ndt;
    dc.lc = findcase(ctx, tab, {sid, 1, 0.0, CaseKind::Static}, {"", "", ""}, sel.tfac, srctype::kFea);
    dc.tfac = sel.tfac;
    dc.prevsid = sid;
    if (ctx.casecnt.ndt > before) {
        if (found != nullptr) growfound(*found, ctx.casecnt.ndt);
        if (ctx.outopts.diagprt > kDiagNone)
            ctx.io.write(ctx.units.screen, listdirected({"  Begin Read of Dens SID         =", sid}));
    }
    return dc.lc;
}

void startdensity(RunContext& ctx, CaseTab& tab, int unit, const char* text)
{
    ctx.io.rewind(unit);
    reportlines(ctx, {listdirected({"  "}), listdirected({text})});
    ctx.casecnt.ndt = 0;
    ctx.casecnt.casekind = CaseKind::None;
    resetdistcases(tab);
}

}  // namespace

void readdens(RunContext& ctx, CaseTab& tab, GridArrays& g, const CfdCounts& cfd)
{
    const int unit = ctx.units.densscr;
    startdensity(ctx, tab, unit, "  Begin read cgns density");
    const LensEntries lens = buildlensentries(g);
    // The product is formed in 64 bits so that large models do not overflow: 1000 nodes and 3
    // cases allow 3000 records. A negative case count gives 0, and nothing is read.
    const std::int64_t limit = static_cast<std::int64_t>(cfd.nodes) * std::max(cfd.cases, 0);
    DensCases dc;
    DensRecord r;
    std::string line;
    CaseRec rec;
    for (std::int64_t n = 0; n < limit && readdens_record(ctx, unit, line, r); ++n) {
        const int lc = densitycase(ctx, tab, dc, r.sid, nullptr);
        if (lc == 0) continue;
        rec.lc = lc;
        for (std::int32_t k : lens.of(r.node)) {
            rec.entry = k;
            rec.v = {0.0, 0.0, r.dens * dc.tfac, 0.0, 0.0, 0.0};
            putcaserec(ctx, ctx.units.scr1, rec);
            g.gridwt[static_cast<std::size_t>(k - 1)][0] = 1.0;
        }
    }
}

void readflowdens(RunContext& ctx, CaseTab& tab, GridArrays& g, CfdCounts& cfd)
{
    const int unit = ctx.units.cfdscr;
    startdensity(ctx, tab, unit, "  Begin read OVERFLOW density");
    CaseFound found;
    createfound(found, g.ngt, foundstartdis(ctx));
    std::string line;
    // The element lines and node lines of the converted grid come first.
    const std::int64_t skip = static_cast<std::int64_t>(std::max(cfd.elems, 0)) + std::max(cfd.nodes, 0);
    for (std::int64_t n = 0; n < skip; ++n)
        if (!ctx.io.read(unit, line)) denserror(ctx, unit, "OVERFLOW scratch file ends before its density records", "");
    cfd.cases = 1;

    const LensEntries lens = buildlensentries(g);
    DensCases dc;
    DensRecord r;
    CaseRec rec;
    for (std::int64_t n = 0; n < cfd.nodes && readdens_record(ctx, unit, line, r); ++n) {
        const int lc = densitycase(ctx, tab, dc, r.sid, &found);
        if (lc == 0) continue;
        rec.lc = lc;
        for (std::int32_t k : lens.of(r.node)) {
            // Records of one entry in one case would add up, so the first density stands and a
            // repeated node writes no second record.
            if (!found.test(k, lc)) {
                rec.entry = k;
                rec.v = {0.0, 0.0, r.dens * dc.tfac, 0.0, 0.0, 0.0};
                putcaserec(ctx, ctx.units.scr1, rec);
                found.set(k, lc);
            }
            // This stands outside the test, so a repeated node still renews the marker and the
            // last one read remains.
            g.gridwt[static_cast<std::size_t>(k - 1)][0] = r.marker;
        }
    }
    if (ctx.casecnt.ndt > 0)
        missingnodes(ctx, found, g, ctx.casecnt.ndt, [](std::int32_t slot) { return slot < 0; },
                     {" **Warning: Density data missing for nodes", " **FATAL ERROR: Missing nodal data"});
}

void clearblankelems(const ElemTable& elemtab, GridArrays& g)
{
    // Widened from float, the limit is about 0.0099999998, so a weight of exactly 0.01 does not
    // count as blanked.
    const double tol = static_cast<double>(0.01f);
    for (std::size_t i = 0; i < elemtab.size() && i < g.elemact.size(); ++i) {
        ElemView e = elemtab[i];
        // The lens elements looked at here are those with a negative owner.
        if (e.owner() >= 0) continue;
        for (int j = 1; j <= std::min(e.nn(), 20); ++j) {
            const std::int32_t k = e.grid(j);
            if (k < 1 || k > g.ngt) continue;
            // One blanked node is enough to drop the element; the flag is only cleared here, so an
            // element that was already inactive stays so.
            if (std::abs(g.gridwt[static_cast<std::size_t>(k - 1)][0]) < tol) {
                g.elemact[i] = 0;
                break;
            }
        }
    }
}

}  // namespace marvex
