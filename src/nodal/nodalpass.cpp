// Grid selection, values and file names of the nodal result files.
#include "nodal/nodalpass.hpp"

#include <algorithm>

#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "rigidbody/diffopd.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Gives a nodal writer what it needs: the run's scalars, the grid entries a pass selects, the
// thirteen values of an entry in a case, and the file name. A writer selects once per pass, then
// loops over the cases and calls nodcheckcase before nodvalues. Nothing is kept between calls.
// Slots, cases and entries count from 1 while the grid arrays are indexed from 0, and a flag
// looked up outside its table reads as 0.
int nodpass_slotflag(const SlotTab<int>& tab, int s)
{
    if (s < 1 || static_cast<std::size_t>(s) >= tab.capacity) return 0;
    return tab[static_cast<std::size_t>(s)];
}

int nodpass_vecflag(const std::vector<int>& v, int s)
{
    if (s < 1 || static_cast<std::size_t>(s) >= v.size()) return 0;
    return v[static_cast<std::size_t>(s)];
}

}  // namespace

NodalRun nodalrun(const RunContext& ctx, int wvl)
{
    NodalRun r;
    r.sol = ctx.runcontrol.soltype;
    r.post = ctx.runcontrol.feapost;
    r.job = std::string(uptoblank(ctx.jobname));
    // nodvalues divides by this wavelength, so a value of zero or below is replaced by 1 and
    // leaves the results undivided.
    r.wavelength = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    r.nslot = std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(ctx.surftab.fitflag.capacity) - 1);
    r.nseg = ctx.cardcounts.nseg;
    r.wavepart = r.sol == SolType::Dndt && ctx.cardcounts.evlwvl > 1;
    r.wvl = wvl;
    return r;
}

bool noddiffpass(const RunContext& ctx, const NodalTables& t)
{
    const DiffTab* dt = t.difftab;
    // nodvalues addresses this table by entry and case, so its entry count must equal that of the
    // results and it must cover their cases. The null tests come first because the rest
    // dereferences both pointers.
    const bool ok = dt != nullptr && t.results != nullptr && dt->ngt == t.results->ngt && dt->ndt >= t.results->ndt &&
                    !dt->v.empty();
    return ok && ctx.runcontrol.soltype == SolType::Fit && ctx.runcontrol.radcor <= kRadcorLin && ctx.cardcounts.grating > 0;
}

NodalPass nodalpass(const RunContext& ctx, const NodalTables& t, bool diffractive)
{
    const GridArrays& g = *t.grids;
    const SurfTab& st = ctx.surftab;
    const NodeCounts& nc = ctx.model.nodcnt;
    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(st.fitflag.capacity) - 1);
    const bool segs = ctx.cardcounts.nseg > 0;
    NodalPass p;
    p.diffractive = diffractive;
    p.kind = diffractive ? NodKind::Diff : nodkindof(ctx.runcontrol.soltype);
    for (int s = 1; s <= nslot; ++s)
        if (nodpass_vecflag(nc.sharedflag, s) == 0) p.nodecount += nodpass_vecflag(nc.perslot, s);

    // The fit flag, shared-grid test and companion slot of every slot, once.
    std::vector<char> takes(static_cast<std::size_t>(nslot) + 1, 0);
    for (int s = 1; s <= nslot; ++s) {
        // The diffractive pass tests the fit flag of the companion slot but still takes the grids
        // of s: with gratslot 7 for slot 3, the flag of slot 7 admits the grids of slot 3. A
        // companion of 0 admits none.
        const int tested = diffractive ? nodpass_slotflag(st.gratslot, s) : s;
        takes[static_cast<std::size_t>(s)] =
            tested >= 1 && nodpass_slotflag(st.fitflag, tested) > 0 && (segs || nodpass_vecflag(nc.sharedflag, s) == 0);
    }
    const auto n = static_cast<std::size_t>(std::min(g.ngt, g.ngrid));
    for (std::size_t i = 0; i < n; ++i) {
        const int s = g.gridtab[i][0];
        // The slot range is tested before takes is indexed. The negated comparison also drops a
        // weight that is not a number.
        if (s < 1 || s > nslot || !takes[static_cast<std::size_t>(s)] || !(g.gridwt[i][0] > 0.0)) continue;
        const NodEntry x{static_cast<std::int64_t>(i) + 1, s, g.gridtab[i][1], segrole(g.segxref[i])};
        p.all.push_back(x);
        if (x.marker == SegRole::Segment) p.seg.push_back(x);
        else p.main.push_back(x);
    }
    return p;
}

std::vector<int> nodsharedslots(const RunContext& ctx)
{
    std::vector<int> out;
    const NodeCounts& nc = ctx.model.nodcnt;
    // With segments nodalpass already selects the shared slots, so separate files would repeat
    // their grids.
    if (nc.shared <= 0 || ctx.cardcounts.nseg > 0) return out;
    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(ctx.surftab.fitflag.capacity) - 1);
    for (int s = 1; s <= nslot; ++s)
        if (nodpass_vecflag(nc.sharedflag, s) != 0 && nodpass_vecflag(nc.perslot, s) > 1) out.push_back(s);
    return out;
}

std::vector<NodEntry> nodsharedentries(const RunContext& ctx, const NodalTables& t, int s)
{
    std::vector<NodEntry> out;
    const GridArrays& g = *t.grids;
    if (nodpass_slotflag(ctx.surftab.fitflag, s) <= 0) return out;
    const auto n = static_cast<std::size_t>(std::min(g.ngt, g.ngrid));
    for (std::size_t i = 0; i < n; ++i) {
        if (g.gridtab[i][0] != s || !(g.gridwt[i][0] > 0.0)) continue;
        out.push_back({static_cast<std::int64_t>(i) + 1, s, g.gridtab[i][1], segrole(g.segxref[i])});
    }
    return out;
}

void nodcheckcase(RunContext& ctx, const NodalTables& t, std::int64_t c)
{
    const ResultsArray& ra = *t.results;
    if (ra.ngt > 0) ra.row(ctx, RowGroup::DistSecond, c, ra.ngt, 12);
}

void nodvalues(RunContext& ctx, const NodalRun& run, const NodalTables& t, bool diffractive, const NodEntry& x,
               std::int64_t c, std::array<double, kNodCols>& v)
{
    const GridArrays& g = *t.grids;
    const auto i = static_cast<std::size_t>(x.e - 1);
    if (diffractive) {
        const DiffTab& dt = *t.difftab;
        // Six numbers per entry, entries within cases: with ngt 100, case 2 and entry 3 start at
        // (100 + 2) * 6 = 612.
        const double* d = dt.v.data() + ((c - 1) * dt.ngt + (x.e - 1)) * 6;
        const double sw = ctx.surftab.difwave[static_cast<std::size_t>(x.slot)];
        const double w = sw > 0.0 ? sw : 1.0;
        v.fill(0.0);
        // The first two numbers are taken as they are and only the other four are divided by the
        // slot's wavelength; columns 7 to 13 stay 0.
        v[0] = d[0], v[1] = d[1];
        for (int k = 2; k < 6; ++k) v[static_cast<std::size_t>(k)] = d[k] / w;
        return;
    }
    const ResultsArray& ra = *t.results;
    const std::int64_t pos = ra.row(ctx, RowGroup::DistSecond, c, x.e, 0);
    for (int k = 0; k < 12; ++k) v[static_cast<std::size_t>(k)] = ra.get(pos + 1 + k) / run.wavelength;
    // A Dndt run keeps columns 1 and 2 undivided, so the quotients from the loop are overwritten.
    if (run.sol == SolType::Dndt) v[0] = ra.get(pos + 1), v[1] = ra.get(pos + 2);
    // A path integration's column 12 holds the path length and column 13 the area weight.
    if (opticalpathsol(run.sol)) {
        v[12] = g.gridwt[i][0];
    } else {
        // Here the weight replaces the twelfth stored value that the loop has just put in column
        // 12.
        v[11] = g.gridwt[i][0];
        v[12] = g.gridwt[i][2];
    }
}

std::string nodfilename(const NodalRun& run, std::string_view stem, std::int64_t c, int slot, bool wavepart,
                        std::string_view ext)
{
    // Job lens, stem _dif_c, case 7, slot 12, wavelength index 3 and extension .unv give
    // lens_dif_c007_s012_w03.unv.
    std::string name = run.job;
    name += stem;
    name += nodcasetag(c);
    if (slot > 0) name += "_s" + nodcasetag(slot);
    if (wavepart) name += "_w" + fmt_i(run.wvl, std::max<int>(2, static_cast<int>(std::to_string(run.wvl).size())), 2);
    name += ext;
    return name;
}

}  // namespace marvex
