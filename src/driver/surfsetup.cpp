// Surface set-up phase: the order of its steps, the conditions that select them, and the
// work the driver does itself between the surface routines.
#include "driver/surfsetup.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "common/fortran_format.hpp"
#include "common/hugepages.hpp"
#include "common/parallel.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "driver/driverstate.hpp"
#include "driver/rbnodes.hpp"
#include "driver/surfelements.hpp"
#include "model/chkelemgrids.hpp"
#include "model/modelcopy.hpp"
#include "model/nodelist.hpp"
#include "results/readareawt.hpp"
#include "rigidbody/lensnodvol.hpp"
#include "surface/diffdata.hpp"
#include "surface/segcoords.hpp"
#include "surface/surfarrays.hpp"
#include "surface/surfgeom.hpp"
#include "surface/surfnormals.hpp"
#include "surface/surfweights.hpp"
#include "surface/weightapply.hpp"
#include "surface/weightreaders.hpp"

namespace marvex {

namespace {

std::uint64_t ownergrid(int owner, int gid)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(owner)) << 32) | static_cast<std::uint32_t>(gid);
}

void surfsetup_screen(ChannelTable& io, int unit, std::string_view text)
{
    io.write(unit, listdirected({std::string(text)}));
}

// Step 3: the node list becomes the grid entries. The list is used up: it is copied a
// stretch at a time, and each stretch's pages go back to the system once copied, so that
// the entries' new pages are mostly the ones the list gave back.
void gridentries(RunContext& ctx, std::vector<NodeRec> nodes, GridArrays& g)
{
    const std::size_t n = nodes.size();
    g.ngt = static_cast<std::int64_t>(n);
    const bool extra = ctx.runcontrol.feaprog == FeaProg::Ansys;  // the nodal rotation angles
    const std::size_t neqn = extra ? std::min(n, ctx.model.nodeeqn.size()) : 0;
    constexpr std::size_t kStretch = 4 * kRowBlock;
    for (std::size_t s0 = 0; s0 < n; s0 += kStretch) {
        const std::size_t s1 = std::min(n, s0 + kStretch);
        forrowblocks(s1 - s0, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = s0 + begin; i < s0 + end; ++i) {
                g.gridtab[i] = nodes[i].i;
                g.gridxyz[i] = nodes[i].x;
            }
            for (std::size_t i = s0 + begin; i < std::min(s0 + end, neqn); ++i) g.gridextra[i] = ctx.model.nodeeqn[i];
        });
        releasepages(nodes.data(), s1 * sizeof(NodeRec));
    }
    nodes = std::vector<NodeRec>();
    if (ctx.outopts.diagprt < kDiagDebug) return;
    reportlines(ctx, {listdirected({" "}), listdirected({" All Nodes passing filters"})});
    for (std::size_t i = 0; i < n; ++i) {
        const auto& t = g.gridtab[i];
        const auto& x = g.gridxyz[i];
        reportlines(ctx, {fmt_i(t[0], 4) + fmt_i(t[1], 9) + fmt_i(t[2], 9) + fmt_i(t[3], 9) + fmt_i(t[4], 9) +
                          fmt_es(x[kNodeX], 12, 4) + fmt_es(x[kNodeY], 12, 4) + fmt_es(x[kNodeZ], 12, 4)});
    }
}

// The first slot whose weights of the pass `kind` are `option`, or 0.
int withoption(const RunContext& ctx, WeightKind kind, WeightOpt option)
{
    for (int s = 1; s <= ctx.cardcounts.nslot; ++s)
        if (weightoption(ctx, kind, s) == option) return s;
    return 0;
}

bool anyoption(const RunContext& ctx, WeightKind kind, WeightOpt option)
{
    return withoption(ctx, kind, option) != 0;
}

// Step 6: the weight files of both passes, then the weights.
void weights(RunContext& ctx, DriverState& ds)
{
    GridArrays& g = ds.grids;
    if (ctx.outopts.diagprt >= kDiagStd) surfsetup_screen(ctx.io, ctx.units.screen, "  Begin Area Weight");
    for (WeightKind kind : {WeightKind::Area, WeightKind::Rb}) {
        if (anyoption(ctx, kind, WeightOpt::Oldfile)) {
            FeaProg prog = ctx.runcontrol.feaprog;
            bool reader = prog == FeaProg::Nastran || prog == FeaProg::Cosmos || listingprog(prog);
            if (reader && !ctx.io.isopen(ctx.units.old)) {
                stoprun(ctx, {" **Error: OLDFILE weights are asked for on SURWT/SEGWT,",
                              "   but the deck names no OLDFILE% file"});
            }
            if (prog == FeaProg::Nastran) readoloadwt(ctx, kind, g);
            if (listingprog(prog)) readareawt(ctx, kind, g);
            if (prog == FeaProg::Cosmos) readcoswt(ctx, kind, g);
        }
        if (const int s = withoption(ctx, kind, WeightOpt::Vecfile); s != 0) {
            if (ctx.cardcounts.vecfile == 0)
                stoprun(ctx, {" **Error: VECFILE weights are asked for on SURWT/SEGWT (surface " +
                                  fmt_i(ctx.surftab.id[static_cast<std::size_t>(s)], 0) + "),",
                              "   but the deck names no VECFILE% file"});
            readvecwt(ctx, kind, g);
        }
    }
    surfweights(ctx, ds.model.elemtab, g);
    checkrbnodes(ctx, g);
    checkweightids(ctx, g);
    ctx.model.rbnamepairs.clear();
    ctx.model.rbnamepairs.shrink_to_fit();
}

// Step 9: the lens volume shares of the path-integration solutions, computed once for all
// lenses.
void lensvolumes(RunContext& ctx, DriverState& ds)
{
    SolType sol = ctx.runcontrol.soltype;
    bool lenssol = opticalpathsol(sol) || sol == SolType::Sload3d || sol == SolType::Comp3d;
    if (!lenssol || ctx.cardcounts.lens < 1) return;
    std::vector<double> vol;
    lensnodvol(ds.model.elemtab, ds.grids, vol);
    ds.grids.gridvol.resize(vol.size());
    std::copy(vol.begin(), vol.end(), ds.grids.gridvol.begin());
}

// Step 11: gratings and phase surfaces without a FITPHA radius take the aperture radius
// or their phase polynomial's radius, for the slot and its phase fit entry.
void gratingradii(RunContext& ctx, const GridArrays& g)
{
    const CardCounts& cc = ctx.cardcounts;
    for (int k = 1; k <= cc.grating; ++k) {
        auto s = static_cast<std::size_t>(ctx.gratlist[static_cast<std::size_t>(k)]);
        if (s < 1 || s > static_cast<std::size_t>(kSlotCap)) continue;
        if (ctx.surftab.diforder[s] == 0 || ctx.fitopts.phanormrad[s] != 0.0) continue;
        double r = 0.0;
        if (ctx.surftab.gratype[s] == GratType::Grating) r = g.aperrmax[s];
        else if (ctx.surftab.gratype[s] == GratType::Phase) r = ctx.surftab.phasenorm[s];
        else continue;
        ctx.fitopts.phanormrad[s] = r;
        auto fs = static_cast<std::size_t>(cc.nslot + k);
        if (fs <= static_cast<std::size_t>(kSlotCap)) ctx.fitopts.normrad[fs] = r;
    }
}

void bothlines(RunContext& ctx, std::initializer_list<std::string_view> lines)
{
    reportlines(ctx, lines);
    writewarn(ctx, lines);
}

// Step 14: the model report.
void modelreport(RunContext& ctx)
{
    if (ctx.outopts.diagprt < kDiagStd) return;
    const CardCounts& cc = ctx.cardcounts;
    const SurfTab& st = ctx.surftab;
    surfsetup_screen(ctx.io, ctx.units.screen, "  End Read Model File");
    reportlines(ctx, {"", "  " + std::string(78, '-'), "", "  End Read Model File "});
    const NodeCounts& nc = ctx.model.nodcnt;
    int upto = cc.nslot - cc.datum;
    if (nc.shared >= 1) {
        bool any = false;
        for (int s = 1; s <= upto; ++s) any = any || nc.sharedflag[static_cast<std::size_t>(s)] >= 1;
        if (any) {
            bothlines(ctx, {"", "  **Warning: Some nodes appear on multiple surfaces", "          Number nodes  =" + fmt_i(nc.shared, 9),
                            "", "  **Following surfaces are 2nd occurrences of nodes",
                            "    and will NOT appear in master nod file", "    If on Segments, these appear in seg.nod"});
            for (int s = 1; s <= upto; ++s) {
                auto us = static_cast<std::size_t>(s);
                if (nc.sharedflag[us] < 1 || s > cc.nsurf + cc.nseg) continue;
                bothlines(ctx, {"          S# =" + fmt_i(s, 4) + "   SID=" + fmt_i(st.id[us], 9)});
            }
        }
    }
    if (cc.nseg >= 1) {
        reportlines(ctx, {"", "  Parent-Segment relationship", "  S#   = surface order", "  SID  = surface ID",
                          "  P/S  = 1 if Parent, 2 if Segment, 0 otherwise", "  #seg = number of segments in parent",
                          "  P#   = Parent S# for a segment", "        S#     SID     P/S    #seg      P#"});
        for (int s = 1; s <= cc.nslot; ++s) {
            auto us = static_cast<std::size_t>(s);
            reportlines(ctx, {"  " + fmt_i(s, 8) + fmt_i(st.id[us], 8) + fmt_i(st.pairing[us], 8) + fmt_i(st.nchild[us], 8) +
                              fmt_i(st.pairslot[us], 8)});
        }
    }
}

// Step 15: the model copies, with the occurrence number of every entry's grid id. The
// copies take the node list back from the grid entries (owner, ids and the vertex-frame
// coordinates, which no set-up step changes).
void modelcopies(RunContext& ctx, DriverState& ds)
{
    if (ctx.outopts.outnas == Outnas::No && ctx.outopts.outans <= 0) return;
    GridArrays& g = ds.grids;
    std::vector<NodeRec> nodes(static_cast<std::size_t>(g.ngt));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].i = g.gridtab[i];
        nodes[i].x = g.gridxyz[i];
    }
    std::vector<int> flags = copyflags(ctx, nodes);
    std::fill(g.gridocc.begin(), g.gridocc.end(), 1);
    for (std::size_t i = 0; i < flags.size() && i < g.gridocc.size(); ++i) g.gridocc[i] = flags[i];
    if (ctx.outopts.outnas == Outnas::Yes) writecopybdf(ctx, ds.model.elemtab, nodes, flags);
    if (ctx.outopts.outans > 0) writecopyprp(ctx, ds.model.elemtab, nodes, flags);
}

// Step 16: "<job>_geom.csv", one line per surface entry.
void geomtable(RunContext& ctx, const GridArrays& g)
{
    if (ctx.outopts.geom != 1) return;
    int unit = ctx.units.geom;
    std::string name = std::string(uptoblank(ctx.jobname)) + "_geom.csv";
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Replace, FileForm::Formatted, &why)) {
        stoprun(ctx, {" **Error: cannot write file " + name, "   " + why});
    }
    std::string head = " Surf-ID, Node-ID,    VCID,";
    for (const char* h : {"NODE-X ", "NODE-Y ", "NODE-Z ", "NODE-R ", "NODE-Th", "Norm-X ", "Norm-Y ", "Norm-Z "})
        head += "     " + std::string(h) + ",";
    head += "     Weight ";
    ctx.io.write(unit, head);
    for (std::size_t i = 0; i < g.gridtab.size(); ++i) {
        int s = g.gridtab[i][0];
        if (s < 1) continue;
        auto us = static_cast<std::size_t>(s);
        std::string line = fmt_i(ctx.surftab.id[us], 8) + "," + fmt_i(g.gridtab[i][1], 8) + "," + fmt_i(ctx.surftab.vcid[us], 8) + ",";
        for (int k = 0; k < 5; ++k) line += fmt_es(g.gridxyz[i][static_cast<std::size_t>(k)], 12, 5) + ",";
        for (int k = 0; k < 3; ++k) line += fmt_es(g.gridnorm[i][static_cast<std::size_t>(k)], 12, 5) + ",";
        line += fmt_es(g.gridwt[i][0], 12, 5);
        ctx.io.write(unit, line);
    }
    ctx.io.close(unit);
}

// Step 17: grid-less surfaces, fits that cannot be made, zero weight totals, and the
// surface sign of CODE V runs.
void closingchecks(RunContext& ctx, const GridArrays& g)
{
    const CardCounts& cc = ctx.cardcounts;
    SurfTab& st = ctx.surftab;
    const NodeCounts& nc = ctx.model.nodcnt;
    int nslot = std::min(cc.nslot, kSlotCap);
    for (int s = 1; s <= nslot; ++s) {
        auto us = static_cast<std::size_t>(s);
        if (nc.perslot[us] != 0 || st.seltype[us] == kSelNone) continue;
        ctx.io.write(ctx.units.screen, listdirected({"**Warning: NO grids on SID       =", st.id[us]}));
        bothlines(ctx, {"", "  **Warning: NO grids on surface    SID=" + fmt_i(st.id[us], 13),
                        "    Check definition of surface on SURDEF", "    Run Marvex with DIAGPRT=MED to list grids"});
    }
    for (int s = 1; s <= nslot; ++s) {
        auto us = static_cast<std::size_t>(s);
        if (nc.perslot[us] < 2) st.fitflag[us] = 0;
        if (st.fitflag[us] == 0) {
            ctx.fitopts.fittype[us] = 0;
            ctx.fitopts.maxn[us] = 0;
            ctx.fitopts.maxm[us] = 0;
        }
    }
    for (int s = 1; s <= nslot; ++s) {
        auto us = static_cast<std::size_t>(s);
        if (nc.perslot[us] < 1) continue;
        if (g.slotwt[us][0] == 0.0) {
            bothlines(ctx, {"", "  **Warning: Fit Area Wt=Zero for   SID=" + fmt_i(st.id[us], 13)});
            ctx.io.write(ctx.units.screen, listdirected({"**Warning: Fit Area=0 for SID    =", st.id[us]}));
        }
        if (g.slotwt[us][1] == 0.0) {
            bothlines(ctx, {"", "  **Warning: R-B Area Wt=Zero for   SID=" + fmt_i(st.id[us], 13)});
            ctx.io.write(ctx.units.screen, listdirected({"**Warning: R-B Area=0 for SID    =", st.id[us]}));
        }
    }
    bool negative = false;
    for (int s = 1; s <= nslot; ++s) negative = negative || st.sign[static_cast<std::size_t>(s)] == -1;
    SolType sol = ctx.runcontrol.soltype;
    if (negative && ctx.runcontrol.optprog == OptProg::Codev && (sol == SolType::Fit || sol == SolType::Act)) {
        writewarn(ctx, {listdirected({" "}), listdirected({" **Warning: surface sign is ONLY used to ", "change the sign on"}),
                        listdirected({"   CodeV int files for surface data ", "- not OPD data."}),
                        listdirected({"   It will NOT affect any other results."})});
    }
}

}  // namespace

void buildsegxref(const RunContext& ctx, GridArrays& g)
{
    // Without segments every row keeps the zeros the array was created with.
    const CardCounts& cc = ctx.cardcounts;
    if (cc.nseg < 1) return;
    auto n = static_cast<std::size_t>(g.ngt);
    for (std::size_t i = 0; i < n; ++i) g.segxref[i] = {0, 0, 0, 0};
    auto segmentof = [&](int owner) { return owner - cc.nsurf >= 1 && owner - cc.nsurf <= cc.nseg ? owner - cc.nsurf : 0; };
    auto parentof = [&](int m) { return ctx.segtab.parent[static_cast<std::size_t>(m)]; };
    // One pass over the entries: the first entry of every (owner, grid id), and for every
    // (parent, grid id) the first entry of that id on the parent's last segment, in segment
    // order, that holds the id.
    struct SegEntry {
        int segment;
        std::int32_t entry;
    };
    std::unordered_map<std::uint64_t, std::int32_t> first;
    std::unordered_map<std::uint64_t, SegEntry> onsegment;
    first.reserve(n);
    onsegment.reserve(n / 2);
    for (std::size_t i = 0; i < n; ++i) {
        const int o = g.gridtab[i][0], gid = g.gridtab[i][1];
        const auto entry = static_cast<std::int32_t>(i + 1);
        first.emplace(ownergrid(o, gid), entry);
        if (const int m = segmentof(o); m > 0) {
            auto [it, added] = onsegment.try_emplace(ownergrid(parentof(m), gid), SegEntry{m, entry});
            if (!added && it->second.segment < m) it->second = {m, entry};
        }
    }
    // The parent slots that have segments.
    std::unordered_set<int> parents;
    for (int m = 1; m <= cc.nseg; ++m) parents.insert(parentof(m));
    for (std::size_t i = 0; i < n; ++i) {
        const int o = g.gridtab[i][0], gid = g.gridtab[i][1];
        auto& row = g.segxref[i];
        if (o > 0 && parents.contains(o)) {
            row = {codeof(SegRole::Parent), o, 0, 0};
            if (auto p = onsegment.find(ownergrid(o, gid)); p != onsegment.end()) row[3] = p->second.entry;
        }
        if (const int m = segmentof(o); m > 0) {
            const int parent = parentof(m);
            row[0] = codeof(SegRole::Segment);
            row[1] = parent;
            row[2] = o;
            if (auto p = first.find(ownergrid(parent, gid)); p != first.end()) row[3] = p->second;
        }
    }
}

void surfsetup(RunContext& ctx, DriverState& ds)
{
    GridArrays& g = ds.grids;
    ModelTables& model = ds.model;

    // Steps 1-3: the arrays and the grid entries (a grid listed twice for one owner is
    // dropped with a warning, and its owner's count lowered).
    if (ctx.outopts.diagprt >= kDiagStd) surfsetup_screen(ctx.io, ctx.units.screen, "  Begin read scratch");
    std::vector<NodeRec> nodes = loadnodes(ctx);
    creategridarrays(g, std::max<std::int64_t>(model.ngrid, static_cast<std::int64_t>(nodes.size())), model.nelem);
    gridentries(ctx, std::move(nodes), g);

    // Steps 4-5: surface elements, the element report, element grids as entry positions.
    surfelements(ctx, model, g);
    elementreport(ctx, model);
    ds.sizes.nelem = model.nelem;
    if (ctx.outopts.diagprt >= kDiagStd) surfsetup_screen(ctx.io, ctx.units.screen, "  Begin replace");
    if (ctx.model.elmcnt.total >= 1) chkelemgrids(ctx, model.elemtab, std::span<const std::array<std::int32_t, 5>>(g.gridtab.data(), static_cast<std::size_t>(g.ngt)));

    // Segment cross-reference before the weights, so that an entry outside an aperture
    // takes its twin's weight off as well.
    buildsegxref(ctx, g);
    weights(ctx, ds);
    segcoords(ctx, g);
    lensvolumes(ctx, ds);
    surfgeom(ctx, model.elemtab, g);
    gratingradii(ctx, g);
    surfnormals(ctx, model.elemtab, g);
    if (ctx.cardcounts.grating >= 1) diffdata(ctx, g);

    // Step 13: search cells, every element active. The cell arrays are as created (zero),
    // with room for the elements that the completion added.
    auto nelem = static_cast<std::size_t>(std::max(model.nelem, 1));
    if (g.elemcell.size() < nelem) g.elemcell.resize(nelem);
    surfarrays(ctx, model.elemtab, g);
    // Every element active: the flags are set on the cores, so that their fresh pages are
    // first touched there.
    if (g.elemact.size() != nelem) g.elemact = ZeroedArray<std::int32_t>(nelem);
    forrowblocks(nelem, [&](std::size_t begin, std::size_t end) { std::fill(g.elemact.begin() + begin, g.elemact.begin() + end, 1); });

    modelreport(ctx);
    modelcopies(ctx, ds);
    geomtable(ctx, g);
    closingchecks(ctx, g);
}

}  // namespace marvex
