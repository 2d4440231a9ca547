// Surface plots: the passes, the surfaces and cases the OUTPLOT cards select, the triangles
// of a surface's elements, the values of each quantity and the page of each plot.
#include "arrays/surfplot.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "cases/inputcases.hpp"
#include "cases/resultsarray.hpp"
#include "platform/plotpage.hpp"
#include "rigidbody/diffopd.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/slotranges.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Turns the OUTPLOT selections into one page for each surface, case and quantity. surfplot first
// indexes the plot entries by surface id and the elements by slot, then builds a surface's
// triangles and scaled coordinates once and reuses them for its cases. For each selected quantity
// it takes the values from SurfPlotValues, the texts from surfplotlabel and the file name from
// surfplotname, and hands the finished page to the plotter it was given. A second pass does the
// same for diffractive surfaces when their table fits the results. Quantity numbers run through
// the switches, values and labels, so a change to one must be made in all three.
constexpr int kSurfPlotQuantities = 13;
constexpr int kSurfPlotDiffQuantities = 6;
constexpr std::size_t kSurfPlotJobLimit = 160;
constexpr int kSurfPlotLevelMid = 2, kSurfPlotLevelMax = 3;

// A number with leading zeros to `digits` places, written in full when it is wider.
std::string surfplotnum(std::int64_t v, int digits)
{
    // A negative number starts at two places, one of them for the sign.
    int need = v < 0 ? 2 : 1;
    for (std::int64_t a = v < 0 ? -v : v; a >= 10; a /= 10) ++need;
    const int w = std::max(digits, need);
    // With three digits asked for, 7 becomes 007, -5 becomes -05 and 1234 stays 1234.
    return fmt_i(v, w, v < 0 ? w - 1 : w);
}

// One 200-character text line: `left` from column 1, `right` from column 52.
std::string surfplottext(std::string_view left, std::string_view right)
{
    std::string line = padto(left, 51);
    line += right;
    return padto(line, 200);
}

// The plot switches of a level, by solution type (index q = 1..13).
std::array<bool, kSurfPlotQuantities + 1> surfplotswitches(int level, SolType sol, bool diffractive)
{
    std::array<bool, kSurfPlotQuantities + 1> on{};
    const bool act = sol == SolType::Act;
    if (level == kSurfPlotLevelMax) {
        for (int q = 1; q <= kSurfPlotQuantities; ++q) on[static_cast<std::size_t>(q)] = true;
        // blank-titled zero columns of these solutions
        if (sol == SolType::Fit || sol == SolType::Dndt || sol == SolType::Dnde || sol == SolType::Aero)
            for (int q = 7; q <= 11; ++q) on[static_cast<std::size_t>(q)] = false;
    } else {
        // Every level other than the maximum comes here: quantities 3 and 6 are the base, the
        // middle level adds 4 and 5, and an actuator solution adds 8.
        on[3] = on[6] = true;
        if (level == kSurfPlotLevelMid) on[4] = on[5] = true;
        if (act) on[8] = true;
    }
    // This comes last so that it overrides the level: the diffractive table has six values to a
    // record, and a higher quantity would read into the next record.
    if (diffractive)
        for (int q = kSurfPlotDiffQuantities + 1; q <= kSurfPlotQuantities; ++q) on[static_cast<std::size_t>(q)] = false;
    return on;
}

// The elements of each slot 1..nslot in table order, as one list of element indices with
// the start of each slot's part (one counting pass, whatever the table's grouping).
struct SurfPlotElems {
    std::vector<std::size_t> start;  // slot s: [start[s], start[s+1])
    std::vector<std::size_t> index;
};

SurfPlotElems surfplotelems(const ElemTable& elems, int nslot)
{
    SurfPlotElems out;
    const auto n = static_cast<std::size_t>(std::max(nslot, 0));
    // Counts are stored one place above their slot, so the running sum turns them into starts.
    // With 2 elements in slot 1 and 3 in slot 2 the sums are 0, 0, 2, 5: slot 1 has [0, 2) and
    // slot 2 has [2, 5).
    out.start.assign(n + 2, 0);
    for (ElemView e : elems)
        if (e.owner() >= 1 && e.owner() <= nslot) ++out.start[static_cast<std::size_t>(e.owner()) + 1];
    for (std::size_t s = 1; s <= n + 1; ++s) out.start[s] += out.start[s - 1];
    out.index.resize(out.start[n + 1]);
    // A copy of the starts serves as write positions, since start itself must stay unchanged for
    // the caller.
    std::vector<std::size_t> at(out.start.begin(), out.start.end() - 1);
    std::size_t k = 0;
    for (ElemView e : elems) {
        // The owner test must match the one in the counting pass, or a slot would be given more
        // places than were counted.
        if (e.owner() >= 1 && e.owner() <= nslot) out.index[at[static_cast<std::size_t>(e.owner())]++] = k;
        // k also advances over elements without a valid slot, because it is the position in the
        // whole table.
        ++k;
    }
    return out;
}

// The triangles of one slot's elements, with corners as points of the slot counted from 1.
// An element gives no triangle when a corner does not carry area weight (or lies outside
// the slot's entries); a 4- or 8-node element gives two, any other element of at least
// three nodes one.
struct SurfPlotTriangles {
    std::vector<int> i1, i2, i3;
};

SurfPlotTriangles surfplottriangles(const ElemTable& elems, std::span<const std::size_t> mine, const GridArrays& g,
                                    const SlotRange& range)
{
    SurfPlotTriangles t;
    std::size_t room = 0;
    // An upper estimate: elements dropped below only leave spare room.
    for (std::size_t k : mine) room += elems[k].nn() == 4 || elems[k].nn() == 8 ? 2 : 1;
    t.i1.reserve(room), t.i2.reserve(room), t.i3.reserve(room);
    for (std::size_t k : mine) {
        const ElemView e = elems[k];
        const int nn = e.nn();
        if (nn < 3) continue;
        // Nodes beyond the corners are not used, so an 8-node element is drawn like a 4-node one.
        const int ncorner = nn == 4 || nn == 8 ? 4 : 3;
        std::array<int, 4> p{};
        bool weighted = true;
        for (int j = 1; j <= ncorner && weighted; ++j) {
            // The range test stands first so that the weight is looked up only for entries of this
            // slot.
            const std::int64_t entry = e.grid(j);
            weighted = entry >= range.first && entry < range.first + range.count &&
                       g.gridwt[static_cast<std::size_t>(entry - 1)][0] > 0.0;
            // In a slot that starts at entry 101, entry 103 becomes point 3. A corner that fails
            // the test is stored too, but the element is skipped before p is used.
            p[static_cast<std::size_t>(j - 1)] = static_cast<int>(entry - range.first + 1);
        }
        if (!weighted) continue;
        t.i1.push_back(p[0]), t.i2.push_back(p[1]), t.i3.push_back(p[2]);
        // The quadrilateral is cut along the diagonal from corner 1 to corner 3, and both
        // triangles keep the element's direction round.
        if (ncorner == 4) t.i1.push_back(p[0]), t.i2.push_back(p[2]), t.i3.push_back(p[3]);
    }
    return t;
}

// The value of quantity q at grid entry e (1-based) in case c.
struct SurfPlotValues {
    // The tables are held by reference and pointer, so they must outlive this object.
    const ResultsArray& ra;
    // Read only when diffractive is set, so it may be null in the surface pass.
    const DiffTab* dt;
    const GridArrays& g;
    SolType sol;
    double wvl;
    bool diffractive;

    double plane(int p, std::int64_t e, std::int64_t c) const
    {
        const int at = planeplace(ra, p);
        // A plane that has no place in the results array is plotted as zero.
        if (at < 0) return 0.0;
        // Records run by case, then by entry, with stride values each: for ngt 100, entry 3 of
        // case 2 is record 102 counted from 0.
        return ra.dist[static_cast<std::size_t>(((c - 1) * ra.ngt + (e - 1)) * ra.stride + at)];
    }
    double operator()(int q, std::int64_t e, std::int64_t c) const
    {
        const auto& w = g.gridwt[static_cast<std::size_t>(e - 1)];
        if (diffractive) {
            // The same case and entry order as in plane, with six values to a record.
            const double v = dt->v[static_cast<std::size_t>(((c - 1) * dt->ngt + (e - 1)) * 6 + (q - 1))];
            // The first two quantities are returned as stored; the other four are divided by the
            // wavelength.
            return q <= 2 ? v : v / wvl;
        }
        // Quantities 1 to 11 are planes 7 to 17.
        if (q <= 11) return plane(q + 6, e, c) / wvl;
        // A path integration's quantities 12 and 13 are the path length and the area weight.
        if (opticalpathsol(sol)) return q == 12 ? plane(18, e, c) / wvl : w[0];
        return q == 12 ? w[0] : w[2];
    }
};

// The OUTPLOT entries of each surface id, in deck order.
std::unordered_map<int, std::vector<std::size_t>> surfplotentries(const RunContext& ctx)
{
    std::unordered_map<int, std::vector<std::size_t>> bysid;
    const int n = std::min(ctx.outopts.nplot, static_cast<int>(ctx.plotreq.sid.capacity));
    // Card numbers are added in rising order, which lets surfplot search from the back for the
    // last card that applies.
    for (int k = 1; k <= n; ++k) bysid[ctx.plotreq.sid[static_cast<std::size_t>(k)]].push_back(static_cast<std::size_t>(k));
    return bysid;
}

void surfplotwarn(RunContext& ctx, int sid, std::string_view why)
{
    writewarn(ctx, {" ", listdirected({"**Warning: No plot created for SID=", sid}), why});
}

}  // namespace

// The solution type chooses a table and q the row, so the rows of a table must stay in quantity
// order. Solution types without a table of their own get the surface texts.
SurfPlotLabel surfplotlabel(bool diffractive, SolType sol, int q)
{
    struct Row {
        std::string_view title, units, tag;
    };
    static constexpr Row kSurface[] = {
        {"dz FEA displacement", "Units=waves", "dz-fea"},
        {"dz after Radial Correction", "Units=waves", "dz-fix"},
        {"ds Before Fit, After any RB Subt", "Units=waves", "ds-mod"},
        {"ds After BFP removed", "Units=waves", "ds-bfp"},
        {"ds After POWER removed", "Units=waves", "ds-pow"},
        {"ds After ALL Poly removed", "Units=waves", "ds-all"},
        {"da Actuated surface", "Units=waves", "active"},
        {"dc Corrected = input-actuated", "Units=waves", "dcorrd"},
        {"dc Corrected BFP removed", "Units=waves", "dc-bfp"},
        {"dc Corrected POWER removed", "Units=waves", "dc-pow"},
        {"dc Corrected ALL Poly removed", "Units=waves", "dc-all"},
        {"Area weight", "Units=fraction", "areawt"},
        {"Node Position Error", "Units=FE unit", "zerror"},
    };
    // The untitled rows hold the places of quantities 7 to 11; without them the path length and
    // area weight would no longer be found at 12 and 13.
    static constexpr Row kDndt[] = {
        {"Temperature of surface", "Units=degree", "T-surf"},
        {"Avg T thru lens minus T0", "Units=degree", "avT-T0"},
        {"OPD Total", "Units=waves", "opdtot"},
        {"OPD After BFP removed", "Units=waves", "opdbfp"},
        {"OPD After BFP & POWER removed", "Units=waves", "opdpow"},
        {"OPD After ALL Poly removed", "Units=waves", "opdall"},
        {"", "Units=waves", "      "},
        {"", "Units=waves", "      "},
        {"", "Units=waves", "      "},
        {"", "Units=waves", "      "},
        {"", "Units=waves", "      "},
        {"Length of integration path", "Units=FE unit", "length"},
        {"Area Weight", "Units=fraction", "areawt"},
    };
    static constexpr Row kDnds[] = {
        {"OPD Total", "Units=waves", "opdtot"},
        {"Delta-OPD in 1,2 directions", "Units=waves", "opddel"},
        {"OPD Total", "Units=waves", "opdtot"},
        {"OPD After BFP removed", "Units=waves", "opdbfp"},
        {"OPD After BFP & POWER removed", "Units=waves", "opdpow"},
        {"OPD After ALL Poly removed", "Units=waves", "opdall"},
        {"BIRE Total", "Units=wave/len", "bire__"},
        {"CAO crystal Axis orientation", "Units=degree", "cao___"},
        {"dB11 average thru lens", "", "b11avg"},
        {"dB22 average thru lens", "", "b22avg"},
        {"Net Biref thru lens", "Units=waves", "birnet"},
        {"Length of integration path", "Units=FE unit", "length"},
        {"Area Weight", "Units=fraction", "areawt"},
    };
    static constexpr Row kBire[] = {
        {"OPD thru lens", "Units=waves", "opdtot"},
        {"DOPD thru lens", "Units=waves", "opddel"},
        {"BIRE Total", "Units=wave/len", "birtot"},
        {"BIRE After BFP removed", "Units=wave/len", "birbfp"},
        {"BIRE After BFP & POWER removed", "Units=wave/len", "birpow"},
        {"BIRE After ALL Poly removed", "Units=wave/len", "birall"},
        {"Ellipticity", "Units=waves", "ellipt"},
        {"CAO crystal axis orientation", "Units=degree", "cao___"},
        {"dB11 avg thru lens", "", "b11avg"},
        {"dB22 avg thru lens", "", "b22avg"},
        {"Net Biref thru lens", "", "birnet"},
        {"Length of integration path", "Units=FE unit", "length"},
        {"Area Weight", "Units=fraction", "areawt"},
    };
    // Only the first two quantities differ for this solution; from the third on the rows of kDndt
    // are used.
    static constexpr Row kDnde[] = {
        {"de Average strain thru lens", "", "de-avg"},
        {"dn net index change thru lens", "", "n-delt"},
    };
    static constexpr Row kAero[] = {
        {"Density on surface", "Units=waves", "D-surf"},
        {"Avg Density thru lens", "Units=waves", "D-thru"},
    };
    // "1-Deff": a slash in the tag would make the file name a path into a missing folder.
    static constexpr Row kDiff[] = {
        {"1/Deff=1/effective spacing", "Units=FE unit", "1-Deff"},
        {"Dspace=spacing change", "Units=FE unit", "Dspace"},
        {"Diffractive surface delta-OPD", "Units=waves", "opdtot"},
        {"Diff DOPD minus Bias & Tilt", "Units=waves", "opdbfp"},
        {"Diff DOPD minus POWER,Bias,Tilt", "Units=waves", "opdpow"},
        {"Diff DOPD minus ALL Poly", "Units=waves", "opdall"},
    };
    const int limit = diffractive ? kSurfPlotDiffQuantities : kSurfPlotQuantities;
    // The limit also keeps the index inside the six rows of kDiff. Outside it the label is empty.
    if (q < 1 || q > limit) return {};
    const auto i = static_cast<std::size_t>(q - 1);
    const Row* row = &kSurface[i];
    // The diffractive test comes before the solution types and so takes precedence over them.
    if (diffractive) row = &kDiff[i];
    else if (sol == SolType::Dndt) row = &kDndt[i];
    else if (sol == SolType::Dnds) row = &kDnds[i];
    else if (sol == SolType::Bire) row = &kBire[i];
    else if (sol == SolType::Dnde) row = q <= 2 ? &kDnde[i] : &kDndt[i];
    else if (sol == SolType::Aero) row = q <= 2 ? &kAero[i] : &kDndt[i];
    return {row->title, row->units, row->tag};
}

// Job "lens", slot 3, case 12, quantity 6 and tag ds-all give
// lens_sur_plt_s003_c012_p06_ds-all.png. With wavepart set, the wavelength number goes between the
// case and the quantity.
std::string surfplotname(std::string_view job, bool diffractive, int slot, std::int64_t icase, bool wavepart,
                         int iwave, int q, std::string_view tag)
{
    std::string name(job);
    name += diffractive ? "_dif_plt_s" : "_sur_plt_s";
    name += surfplotnum(slot, 3);
    name += "_c" + surfplotnum(icase, 3);
    if (wavepart) name += "_w" + surfplotnum(iwave, 2);
    name += "_p" + surfplotnum(q, 2) + "_" + padto(tag, 6) + ".png";
    return name;
}

bool drawsurfplotpage(const SurfPlotPage& page)
{
    plotkit::PlotKit kit;
    openplotpage(kit, page.file, "X/RMAX", "Y/RMAX");
    // When nothing is to be drawn, the page is still opened and closed, with its axis titles but
    // no map.
    if (page.drawn)
        drawplotmap(kit, page.lines, page.job, page.zmin, page.zmax, page.x, page.y, page.z, page.i1, page.i2, page.i3);
    return closeplotpage(kit);
}

void surfplot(RunContext& ctx, const SurfPlotTables& tables, const SurfPlotter& plotter)
{
    const GridArrays& g = *tables.grids;
    const ResultsArray& ra = *tables.results;
    const SolType sol = ctx.runcontrol.soltype;
    // Slots count from 1 and index the surface table directly, so the highest one must stay below
    // its capacity.
    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(ctx.surftab.id.capacity) - 1);
    const std::int64_t ndt = ra.ndt;
    const std::string_view job = uptoblank(ctx.jobname);
    // Calls that differ only in the wavelength number would otherwise produce the same file names.
    const bool wavepart = sol == SolType::Dndt && ctx.cardcounts.evlwvl > 1;
    // A wavelength that is not above 0 becomes 1, which leaves the values undivided.
    const double wvl = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    const std::string lenabbr = padto(ctx.unitnames[0], 2);

    const DiffTab* dt = tables.difftab;
    // SurfPlotValues computes its index from the table's own grid count and does no range check,
    // so the table must match the results in grids and cover all their cases.
    const bool difftabok = dt != nullptr && dt->ngt == ra.ngt && dt->ndt >= ndt && !dt->v.empty();
    const bool diffpass = ctx.runcontrol.radcor <= kRadcorLin && sol == SolType::Fit && ctx.cardcounts.grating > 0 && difftabok;

    const auto entries = surfplotentries(ctx);
    const PlotReq& req = ctx.plotreq;
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    const SurfPlotElems elems = surfplotelems(*tables.elems, nslot);
    bool jobchecked = false;

    for (int pass = 0; pass < (diffpass ? 2 : 1); ++pass) {
        const bool diffractive = pass == 1;
        // The case readers are done with the hit-map, Zernike and actuator files.
        for (int unit : {ctx.units.disthit, ctx.units.distzern, ctx.units.act}) ctx.io.close(unit);
        const SurfPlotValues value{ra, dt, g, sol, wvl, diffractive};

        for (int s = 1; s <= nslot; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            // In the diffractive pass the fit flag is taken from the slot named by gratslot, while
            // the id, elements and points remain those of s.
            const int tested = diffractive ? ctx.surftab.gratslot[ss] : s;
            if (tested < 1 || tested >= static_cast<int>(ctx.surftab.fitflag.capacity)) continue;
            if (ctx.surftab.fitflag[static_cast<std::size_t>(tested)] != 1) continue;
            const int sid = ctx.surftab.id[ss];
            const auto found = entries.find(sid);
            // Surfaces without a plot entry leave here, before the warnings below, so those
            // concern requested surfaces only.
            if (found == entries.end()) continue;
            const std::span<const std::size_t> mine(elems.index.data() + elems.start[ss], elems.start[ss + 1] - elems.start[ss]);
            if (mine.empty()) {
                surfplotwarn(ctx, sid, "   NO elements on surface");
                continue;
            }
            const SlotRange range = ranges[ss];
            const SurfPlotTriangles tri = surfplottriangles(*tables.elems, mine, g, range);
            // Elements exist but none has all its corners weighted; the surface is passed over
            // without a warning.
            if (tri.i1.empty()) continue;
            const double rmax = slotrmax(g, s);
            // RMAX divides the coordinates below. Written this way, the test also catches a value
            // that is not a number.
            if (!(rmax > 0.0)) {
                surfplotwarn(ctx, sid, "   RMAX of surface is not above 0");
                continue;
            }

            // The surface's points: fit-frame x and y over RMAX; values per plot.
            const auto npts = static_cast<std::size_t>(range.count);
            // z is reused for every plot of the surface. Points without weight are never written,
            // so they hold their 0 throughout.
            std::vector<double> x(npts), y(npts), z(npts, 0.0);
            for (std::size_t i = 0; i < npts; ++i) {
                const auto& p = g.gridxyz[static_cast<std::size_t>(range.first - 1) + i];
                x[i] = p[kNodeFitX] / rmax, y[i] = p[kNodeFitY] / rmax;
            }
            const std::string rmaxline = surfplottext("", "RMAX=" + fmt("(1PE10.3)", {rmax}) + " " + lenabbr);

            for (std::int64_t c = 1; c <= ndt; ++c) {
                // The last entry in deck order whose case range holds c decides.
                int level = 0;
                for (auto k = found->second.rbegin(); k != found->second.rend(); ++k) {
                    if (req.first[*k] <= c && c <= req.last[*k]) {
                        level = req.level[*k];
                        break;
                    }
                }
                // Level 0 means no entry applies or the deciding one has level 0. An entry for
                // case 5 at level 0 after one for cases 1 to 10 at level 2 therefore leaves out
                // case 5 alone.
                if (level == 0) continue;
                const auto on = surfplotswitches(level, sol, diffractive);
                for (int q = 1; q <= kSurfPlotQuantities; ++q) {
                    if (!on[static_cast<std::size_t>(q)]) continue;
                    // The length is tested once, when the first plot is due, so a run that selects
                    // no plots prints no message. A name that is too long ends the whole routine,
                    // not just this page.
                    if (!jobchecked) {
                        jobchecked = true;
                        if (job.size() > kSurfPlotJobLimit) {
                            reportlines(ctx, {"", "  ***jobname length too long for png fplots",
                                              "     length=" + fmt_i(static_cast<std::int64_t>(job.size()), 4) +
                                                  "  limit=160 characters"});
                            return;
                        }
                    }
                    const SurfPlotLabel label = surfplotlabel(diffractive, sol, q);
                    double zmin = 1e20, zmax = -1e20;
                    for (std::size_t i = 0; i < npts; ++i) {
                        const std::int64_t e = range.first + static_cast<std::int64_t>(i);
                        // Points without weight stay out of the limits, so their zeros do not
                        // stretch the colour range.
                        if (!(g.gridwt[static_cast<std::size_t>(e - 1)][0] > 0.0)) continue;
                        z[i] = value(q, e, c);
                        zmin = std::min(zmin, z[i]), zmax = std::max(zmax, z[i]);
                    }
                    // A limit that no value has moved is replaced by -1 or 1, so the starting 1e20
                    // never reaches the page.
                    if (zmin == 1e20) zmin = -1.0;
                    if (zmax == -1e20) zmax = 1.0;

                    SurfPlotPage page;
                    page.file = surfplotname(job, diffractive, s, c, wavepart, tables.iwave, q, label.tag);
                    // A constant quantity, such as a plane that is absent and reads as 0, has
                    // equal limits and gives a page without a map.
                    page.drawn = zmin < zmax;
                    page.lines = {surfplottext("Marvex: " + padto(label.title, 32), "Surface=" + surfplotnum(s, 3)),
                                  surfplottext("", "Loadcase=" + surfplotnum(c, 3)), surfplottext("", label.units),
                                  rmaxline};
                    page.job = job;
                    page.zmin = zmin, page.zmax = zmax;
                    page.firstentry = range.first;
                    page.x = x, page.y = y, page.z = z;
                    page.i1 = tri.i1, page.i2 = tri.i2, page.i3 = tri.i3;
                    // A page that fails only gives a warning, and the loop goes on to the next
                    // quantity.
                    if (!plotter(page)) writewarn(ctx, {" **Warning: PNG plot could not be written:", "   " + page.file});
                }
            }
        }
    }
}

}  // namespace marvex
