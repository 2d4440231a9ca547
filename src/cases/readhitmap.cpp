// Hit-map reader: per entry the file, the case, the header geometry, the values, the
// visualisation outputs, the interpolation at the entries and the missing-data rule.
#include "cases/readhitmap.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cases/hitmapfile.hpp"
#include "cases/hitmapgrid.hpp"
#include "cases/hitviz.hpp"
#include "cases/inputcases.hpp"
#include "common/fortran_format.hpp"
#include "run/inputfail.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Turns maps of values on a regular grid into case records at the node entries of a surface.
// readhitmap puts the mode's channels and cases in one HitRun, and hit_entry then takes a deck
// entry through file, case, header, geometry, values and interpolation. The header has to precede
// the geometry, since it may replace the counts, extents, no-data value and scale. In disturbance
// mode the grid weights are shared state: an entry that one map leaves without data drops to
// weight 0, and later maps of that surface pass over it.
HitEntry entryof(const HitInp& h, int k)
{
    const auto e = static_cast<std::size_t>(k);
    HitEntry x;
    x.hiid = h.lid[e], x.sid = h.sid[e], x.comp = h.comp[e], x.format = h.format[e];
    x.scale = h.wavelength[e], x.nodata = h.nodata[e], x.xytol = h.param[e];
    x.pixmode = h.grid[e];
    x.nx = h.nx[e], x.ny = h.ny[e];
    x.xo = h.x0[e], x.xe = h.x1[e], x.yo = h.y0[e], x.ye = h.y1[e];
    x.cid = h.cid[e], x.viz = h.vis[e], x.hdrgeom = h.flag[e];
    x.file = std::string(rtrim(h.file[e]));
    return x;
}

// The values a file header supplied, written back into the deck's entry.
void storeentry(HitInp& h, int k, const HitEntry& x)
{
    // Only values that a header can supply go back to the deck. Changes made to the working copy
    // later, such as the coordinate system put in place of a negative one, stay out of it.
    const auto e = static_cast<std::size_t>(k);
    h.nx[e] = x.nx, h.ny[e] = x.ny;
    h.x0[e] = x.xo, h.x1[e] = x.xe, h.y0[e] = x.yo, h.y1[e] = x.ye;
    h.nodata[e] = x.nodata, h.wavelength[e] = x.scale;
}

[[noreturn]] void hitstop(RunContext& ctx, const std::string& what, const std::string& file)
{
    const std::string lines[] = {" **Error: " + what, "    HitMap file: " + file, "    Marvex can NOT continue"};
    stoprun(ctx, lines);
}

// What the entries of one call share: the mode's channels and cases.
struct HitRun {
    int mode = 0;
    bool dist = false;
    int unit = 0, scr = 0, rep = 0, diag = 0;
    // Points into the run's own deck, so header values stored through it outlast the call.
    HitInp* hin = nullptr;
    SourceCases sc;
    // Actuator maps mark their no-data entries here, so the weights stay as they are.
    std::vector<signed char> actmiss;
};

void hit_openfile(RunContext& ctx, const HitRun& r, const HitEntry& e)
{
    // One channel serves the maps in turn, so the previous map may still be open on it.
    ctx.io.close(r.unit);
    std::string why;
    if (!ctx.io.open(r.unit, e.file, FileStatus::Old, FileForm::Formatted, &why))
        stopinputfail(ctx, " **Error: HitMap file NOT found:", " **Error: HitMap file NOT found:", e.file, why);
}

// Slot 0 means that no surface has this SID. The run stops here because the callers use the slot
// as an index into the surface table and to pick out the surface's entries.
int hit_slot(RunContext& ctx, const HitRun& r, const HitEntry& e)
{
    const int slot = slotofsid(ctx, e.sid);
    if (slot == 0) {
        const std::string msg = listdirected({"**Error: Hit Inp Surface NOT found SID=", e.sid});
        warnbeforestop(ctx);
        if (r.diag > kDiagNone) reportlines(ctx, {msg});
        stoprun(ctx, {msg}, StopTo::Screen);
    }
    return slot;
}

// The header lines: their texts as the case's subtitle and label, and under the entry's
// header flag the map geometry they give, written back into the deck's entry.
void hit_header(RunContext& ctx, HitRun& r, CaseTab& tab, const GridArrays& g, int k, int lc, int slot, HitEntry& e)
{
    std::string first, header;
    // This runs for each format, whatever the header flag says, because the values are read from
    // where it leaves the channel.
    if (!hitheaderlines(ctx, r.unit, e.format, first, header))
        hitstop(ctx, "end of file before the header lines of the hit map were read", e.file);
    if (r.dist && e.format != HitFormat::Csv && e.format != HitFormat::Xyd) {
        // The texts go to the map's own case, also when it joins a case of an earlier map.
        CaseRow& row = tab.row(lc);
        row.subtitle = padto(std::string_view(first).substr(0, std::min(first.size(), kCaseTextLen)), kCaseTextLen);
        if (r.diag > kDiagNone) ctx.io.write(r.rep, "     " + row.subtitle);
        // Only these two formats give the case a label from the second text; the others that get
        // this far set just the subtitle.
        if (e.format == HitFormat::Grdint || e.format == HitFormat::Oasis) {
            row.label = padto(std::string_view(header).substr(0, std::min(header.size(), kCaseTextLen)), kCaseTextLen);
            if (r.diag > kDiagNone) ctx.io.write(r.rep, "     " + row.label);
        }
    }
    // With a flag other than 1 the geometry of the deck entry stands, and the deck is not written
    // to.
    if (e.hdrgeom != 1) return;
    // An empty text means success. A format without a branch below leaves it empty too, and its
    // entry is then stored back unchanged.
    std::string problem;
    if (e.format == HitFormat::Grdint)
        problem = grdintheader(header, e, slotxmax(g, slot), slotymax(g, slot), ctx.runcontrol.lenunit);
    else if (e.format == HitFormat::Oasis)
        problem = oasisheader(header, e);
    else if (e.format == HitFormat::Zdat)
        problem = zdatheader(first, e, ctx.optunitfactor);
    else if (e.format == HitFormat::Zgarr)
        problem = zgarrheader(header, e, ctx.optunitfactor);
    if (!problem.empty()) hitstop(ctx, "hit-map header: " + problem, e.file);
    storeentry(*r.hin, k, e);
}

void hit_geomlines(RunContext& ctx, const HitRun& r, int slot, const HitEntry& e, const HitGeom& geo)
{
    const int rep = r.rep;
    ctx.io.write(rep, "");
    ctx.io.write(rep, fmt("(5X,A,I5,5X,I8)", {"Surface#, Coord Sys ID    =", slot, e.cid}));
    ctx.io.write(rep, fmt("(5X,A,I5,8X,I5)", {"Number data points: nx,ny =", e.nx, e.ny}));
    ctx.io.write(rep, "     Dimensions to pixel centers");
    ctx.io.write(rep, fmt("(5X,A,1P2E13.5)", {"Size of Spacing:    dx,dy =", geo.dx, geo.dy}));
    ctx.io.write(rep, fmt("(5X,A,1P2E13.5)", {"Starting Point:     xo,yo =", geo.x1, geo.y1}));
    // The end point is the centre of the last pixel, nx - 1 spacings from the first: a start of
    // -2, a spacing of 0.5 and 9 points give -2 + 8 * 0.5 = 2.
    ctx.io.write(rep, fmt("(5X,A,1P2E13.5)", {"Ending Point:       xe,ye =", geo.x1 + (geo.nx - 1) * geo.dx,
                                              geo.y1 + (geo.ny - 1) * geo.dy}));
    ctx.io.write(rep, fmt("(5X,A,1P2E13.5)", {"No data, Net Scale Factor =", e.nodata, e.scale}));
}

// The map's values, scaled; an XYD file whose points do not all fall on the map stops the run.
std::vector<double> hit_values(RunContext& ctx, const HitRun& r, const HitEntry& e)
{
    std::vector<double> grid;
    if (e.format == HitFormat::Xyd) {
        const XydCounts n = readxyd(ctx, r.unit, e, grid);
        const std::string lines[] = {fmt("(5X,A,I8)", {"Number data pts in file   =", n.read}),
                                     fmt("(5X,A,I8)", {"Number data pts used      =", n.used}),
                                     fmt("(5X,A,I8)", {"Number data pts NOT used  =", n.read - n.used})};
        if (r.diag > kDiagNone) reportlines(ctx, {"", lines[0], lines[1], lines[2]});
        // A point that falls off the map is treated as an input error and not dropped, since it
        // shows that the extents or the counts do not match the file.
        if (n.used < n.read) {
            const std::string stop[] = {"", "  **Error: NOT all input hitmap data used", lines[0], lines[1], lines[2],
                                        "     Check input array sizes and end dimensions", "     Cannot continue",
                                        "    HitMap file: " + e.file};
            stoprun(ctx, stop);
        }
    } else {
        readhitvalues(ctx, r.unit, e, grid);
    }
    // The factor also multiplies the values that mark missing data, so a later test for them has
    // to work on scaled values.
    for (double& v : grid) v *= e.scale;
    return grid;
}

// The map's values in the report, five to a line.
void hit_maplines(RunContext& ctx, const HitRun& r, const HitEntry& e, const std::vector<double>& grid)
{
    const int rep = r.rep;
    ctx.io.write(rep, "");
    ctx.io.write(rep, "  Hit Map");
    std::vector<FArg> five;
    for (int j = 0; j < e.ny; ++j)
        for (int i = 0; i < e.nx; i += 5) {
            five.clear();
            // Values are stored row by row with x running fastest, so for nx = 12 the value at row
            // 2, column 3 has index 2 * 12 + 3 = 27.
            for (int c = i; c < std::min(e.nx, i + 5); ++c)
                five.emplace_back(grid[static_cast<std::size_t>(j) * static_cast<std::size_t>(e.nx) + static_cast<std::size_t>(c)]);
            ctx.io.write(rep, "(1P5(1X,E11.4))", std::span<const FArg>(five));
        }
}

// Interpolation at the weighted entries of the slot, each a case record; entries without
// data are marked (their weights -1 for a disturbance map). Returns the number marked.
std::int64_t hit_interpolate(RunContext& ctx, HitRun& r, GridArrays& g, const HitEntry& e, const HitGeom& geo,
                             const std::vector<double>& grid, double lim, int slot, int lc)
{
    const int diag = r.diag;
    if (diag > kDiagNone) ctx.io.write(ctx.units.screen, listdirected({"  Interpolate grids on array"}));
    // Cleared for each map, so the marks are those of the current entry alone.
    if (!r.dist) r.actmiss.assign(static_cast<std::size_t>(g.ngt), 0);
    std::int64_t withdata = 0, nodata = 0;
    CaseRec rec;
    rec.lc = lc;
    for (std::int64_t ke = 1; ke <= g.ngt; ++ke) {
        const auto kk = static_cast<std::size_t>(ke - 1);
        const auto& row = g.gridtab[kk];
        // The negated test also turns away a weight that is not a number. Entries at 0 are not
        // sampled, including those that an earlier disturbance map set to 0.
        if (row[0] != slot || !(g.gridwt[kk][0] > 0.0)) continue;
        const auto& xyz = g.gridxyz[kk];
        Vec3 xout{}, xnat{};
        // The map's x and y are coordinates of system e.cid, so the node position is taken there
        // first; only the first two components of the result are used for the lookup.
        transpt(ctx, e.cid, row[4], Vec3{xyz[kNodeX], xyz[kNodeY], xyz[kNodeZ]}, xout, xnat);
        double value = 0.0;
        HitSample smp;
        if (hitinterp(geo, grid, lim, xout[0], xout[1], value, smp)) {
            ++withdata;
        } else {
            ++nodata;
            // An entry without data still gets a record, with zero values, whatever the lookup
            // left in this variable.
            value = 0.0;
            // The -1 is a passing mark that hit_missingdata must turn into 0 before the weights
            // are used. It cannot be mistaken for the entry's own first weight, as only positive
            // ones get this far.
            if (r.dist) g.gridwt[kk][0] = g.gridwt[kk][1] = -1.0;
            else r.actmiss[kk] = 1;
        }
        // A value of 0.002 on a normal of (0, 0.6, 0.8) becomes (0, 0.0012, 0.0016) under Norm and
        // (0, 0, 0.002) otherwise; the last three values stay zero.
        if (e.comp == DispComp::Norm) {
            const auto& n = g.gridnorm[kk];
            rec.v = {value * n[0], value * n[1], value * n[2], 0.0, 0.0, 0.0};
        } else {
            rec.v = {0.0, 0.0, value, 0.0, 0.0, 0.0};
        }
        rec.entry = ke;
        putcasepaired(ctx, g, r.scr, rec);
        if (diag >= kDiagDebug)
            ctx.io.write(r.rep, fmt("(2X,I8,3I3,4I2,2X,2F8.4,2X,1PE12.5,2X,0PF8.4)",
                                    {row[1], smp.i, smp.j, smp.nvalid, smp.valid[0] ? 1 : 0, smp.valid[1] ? 1 : 0,
                                     smp.valid[2] ? 1 : 0, smp.valid[3] ? 1 : 0, smp.u * geo.dx, smp.v * geo.dy, value,
                                     g.gridwt[kk][0]}));
    }
    // Past this test at least one entry of the slot keeps a positive first weight, so
    // hit_missingdata has a sum above zero to divide by.
    if (withdata == 0) hitstop(ctx, "no node of surface " + std::to_string(e.sid) + " lies where the hit map has data", e.file);
    return nodata;
}

// Missing-data rule: the entries without data are ignored; a disturbance map sets their
// weights to 0 and renormalises the slot's weights.
void hit_missingdata(RunContext& ctx, const HitRun& r, GridArrays& g, int slot)
{
    const int diag = r.diag, rep = r.rep;
    writewarn(ctx, {" ", " **Warning: Some Grids have NO Data from hitmap", "   They are ignored in all calculations"});
    if (diag > kDiagNone) reportlines(ctx, {"", "  Warning: Grids with NO data are NOT used"});
    if (r.dist) {
        // The two weights are summed and normalised separately. Four first weights of 0.25 with
        // one lost sum to 0.75, and the three that remain become 0.3333 each.
        double sum1 = 0.0, sum2 = 0.0;
        for (std::int64_t ke = 1; ke <= g.ngt; ++ke) {
            const auto kk = static_cast<std::size_t>(ke - 1);
            if (g.gridtab[kk][0] != slot) continue;
            auto& w = g.gridwt[kk];
            // The exact comparison works because the mark was assigned as -1.0 and not computed.
            if (w[0] == -1.0) {
                w[0] = 0.0;
                if (diag > kDiagNone) ctx.io.write(rep, fmt("(2X,A,I8)", {"***NO data found for Grid =", g.gridtab[kk][1]}));
            }
            if (w[1] == -1.0) w[1] = 0.0;
            sum1 += w[0];
            sum2 += w[1];
        }
        // A second pass is needed because the divisors are complete only once all entries of the
        // slot have been summed.
        for (std::int64_t ke = 1; ke <= g.ngt; ++ke) {
            const auto kk = static_cast<std::size_t>(ke - 1);
            if (g.gridtab[kk][0] != slot) continue;
            if (sum1 > 0.0) g.gridwt[kk][0] /= sum1;
            if (sum2 > 0.0) g.gridwt[kk][1] /= sum2;
        }
    } else if (diag > kDiagNone) {
        // For an actuator map the marks serve this listing only; no weight is changed.
        for (std::size_t kk = 0; kk < r.actmiss.size(); ++kk)
            if (r.actmiss[kk]) ctx.io.write(rep, fmt("(2X,A,I8)", {"***NO data found for Grid =", g.gridtab[kk][1]}));
    }
}

// Hit-map entry k: its file, case, header, geometry and values, its visualisation outputs
// and its interpolation at the slot's entries.
void hit_entry(RunContext& ctx, HitRun& r, CaseTab& tab, GridArrays& g, int k)
{
    const int diag = r.diag, rep = r.rep;
    HitEntry e = entryof(*r.hin, k);
    if (diag > kDiagNone) {
        ctx.io.write(ctx.units.screen, listdirected({"  Begin Read Hit-Map", k}));
        ctx.io.write(rep, "");
        ctx.io.write(rep, "  " + std::string(78, '-'));
        ctx.io.write(rep, "");
        ctx.io.write(rep, fmt("(2X,A,I4,A,I8,A,I8)", {"Read Hit Map #=", k, " HIID=", e.hiid, " HISID=", e.sid}));
    }
    if (e.viz == HitVis::Files) hitvizopen(ctx, r.mode, e.hiid);
    hit_openfile(ctx, r, e);

    // A negative number means that no entry has used this map id yet. Two entries with id 7 thus
    // share one case, whose row takes the scale that the first of them has in the deck, before its
    // header is read.
    int lc = sourcecase(r.sc, e.hiid);
    if (lc < 0) lc = createsourcecase(ctx, tab, r.sc, e.hiid, {"Interferogram Input to Surface", "", ""}, e.scale);
    const int slot = hit_slot(ctx, r, e);
    const auto ss = static_cast<std::size_t>(slot);
    // The case must exist by now, because the header texts are written into its row.
    hit_header(ctx, r, tab, g, k, lc, slot, e);

    HitGeom geo;
    if (const std::string problem = hitgeometry(e, geo); !problem.empty()) hitstop(ctx, problem, e.file);
    if (e.format == HitFormat::Xyd && (e.xo == e.xe || e.yo == e.ye)) hitstop(ctx, "XYD map extents give a zero spacing", e.file);
    // A negative system number stands for the surface's own. It has to be replaced before the
    // report lines and the interpolation use it.
    if (e.cid < 0) e.cid = ctx.surftab.fcid[ss];
    if (diag > kDiagNone) hit_geomlines(ctx, r, slot, e, geo);

    const std::vector<double> grid = hit_values(ctx, r, e);
    const double lim = hitnodatalim(e);
    if (diag >= kDiagHigh) hit_maplines(ctx, r, e, grid);

    if (e.viz == HitVis::Files) hitvizwrite(ctx, e, slot, geo, grid, lim);
    if (e.viz == HitVis::Png) hitvizplot(ctx, r.mode, e, slot, geo, grid, lim);

    // The weights are renormalised only when an entry lost its data; a map that covers all sampled
    // entries leaves them as they were.
    if (hit_interpolate(ctx, r, g, e, geo, grid, lim, slot, lc) > 0) hit_missingdata(ctx, r, g, slot);
}

}  // namespace

void readhitmap(RunContext& ctx, CaseTab& tab, GridArrays& g, int mode)
{
    HitRun r;
    r.mode = mode;
    r.dist = mode == kModeDist;
    r.hin = &(r.dist ? ctx.distinp : ctx.actinp).hitinp;
    const int count = r.dist ? ctx.cardcounts.dhinp : ctx.cardcounts.ahinp;
    r.unit = r.dist ? ctx.units.disthit : ctx.units.acthit;
    r.scr = casescrunit(ctx, mode);
    r.rep = ctx.units.report;
    r.diag = ctx.outopts.diagprt;
    r.sc = beginsource(ctx, mode, srctype::kHit);

    // Deck order matters for disturbance maps, because each one works with the weights that the
    // maps before it left.
    for (int k = 1; k <= count; ++k) hit_entry(ctx, r, tab, g, k);
    ctx.io.close(r.unit);
}

}  // namespace marvex
