// RBE3 and CERIG forms of the surfaces' rigid-body nodes. The NASTRAN element groups grids
// of nearly equal weight on one continuation line; the unused grids are kept in an index
// ordered by weight (then table position), so a group is found without a pass over all
// the slot's grids.
#include "eqngen/writerbe3.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/fortran_format.hpp"
#include "eqngen/eqncards.hpp"
#include "rigidbody/slotranges.hpp"
#include "run/nfield.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

std::string rbe3_weightfield(RunContext& ctx, double wt)
{
    std::string buf;
    // nfield takes a span of writable doubles, so it is given a local copy of the weight.
    double v = wt;
    nfield(ctx, 8, std::span<double>(&v, 1), buf);
    return buf;
}

std::string rbe3_slotcomment(const char* what, int s, int sid)
{
    return std::string(what) + "     Surf#=" + fmt_i(s, 3) + "     SID=" + fmt_i(sid, 8);
}

// The entries (table positions) that join entry k's group: unused, weight within 10 % of
// wt, the first ones after k in table order, at most five. They are taken out of the index.
std::vector<std::int64_t> rbe3_group(std::set<std::pair<double, std::int64_t>>& unused, double wt)
{
    // Entries before k have already left the index, because the caller walks the table upwards and
    // erases each one it uses; whatever is still in the index therefore follows k. This function
    // only reads the index, and the caller erases the entries returned.
    std::vector<std::int64_t> best;  // ascending, at most five
    const double tol = 0.1 * std::abs(wt);
    // The search starts at the lower edge of the window, and the strict test below excludes the
    // edge itself. With wt = 2.0 the tolerance is 0.2, so weights of 1.9 and 2.1 join while one at
    // least 0.2 away does not.
    auto it = unused.lower_bound({wt - tol, std::numeric_limits<std::int64_t>::min()});
    while (it != unused.end() && it->first < wt + tol) {
        const double w = it->first;
        if (std::abs(wt - w) < tol) {
            // entries of one weight are in table order: the first five of them are all that
            // can be among the first five of the group
            int taken = 0;
            for (; it != unused.end() && it->first == w && taken < 5; ++it, ++taken) {
                // The list stays sorted by table position and loses its largest when a sixth comes
                // in. If weight 1.9 brings entries 4 and 9 and weight 2.0 brings 2, 3, 5 and 7,
                // the result is 2, 3, 4, 5, 7 and entry 9 waits for a later line.
                best.insert(std::upper_bound(best.begin(), best.end(), it->second), it->second);
                if (best.size() > 5) best.pop_back();
            }
        }
        // This jumps to the first entry of the next larger weight, so a long run of equal weights
        // costs at most five steps.
        it = unused.lower_bound({w, std::numeric_limits<std::int64_t>::max()});
    }
    return best;
}

}  // namespace

void writerbe3(RunContext& ctx, const EqnNumbering& num, const GridArrays& g, const ElemTable& elems,
               const RunBanner& banner)
{
    const int unit = ctx.units.eqnbdf;
    if (!ctx.io.isopen(unit)) return;
    if (ctx.outopts.diagprt > kDiagNone) {
        reportlines(ctx, {" ", " Begin Write RBE3 for surface RB motion"});
        ctx.io.write(ctx.units.screen, "  Begin Write RBE3");
    }
    // The node ids are checked before the first card is written.
    checkrbnodeids(ctx, num, g, &elems, "GRID", false);
    writeeqnbanner(ctx, unit, '$', banner);
    int ps = 0, refc = 0;
    rbe3pscodes(ctx.runcontrol.nseg, ctx.runcontrol.symmtype, ps, refc);
    const int nslot = ctx.cardcounts.nslot;
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    for (int s = 1; s <= nslot; ++s) {
        const SlotRange sr = ranges[static_cast<std::size_t>(s)];
        // A slot without grids gets neither a node nor an element.
        if (sr.count <= 0) continue;
        const auto us = static_cast<std::size_t>(s);
        const std::int64_t node = num.rbnode(s);
        const int vcid = ctx.surftab.vcid[us];
        ctx.io.write(unit, rbe3_slotcomment("$ RBE3 to calc average surface motion", s, ctx.surftab.id[us]));
        ctx.io.write(unit, "$--1---><--2---><--3---><--4---><--5---><--6---><--7---><--8---><--9--->");
        ctx.io.write(unit, rbgridcard(node, vcid, ps));
        // Weights are multiplied by the slot's grid count, which brings small fractions near 1 for
        // the 8-column field: 200 grids of weight 0.005 are written with 1.0.
        const double ngr = static_cast<double>(sr.count);
        // The key is the scaled weight with the table position. The erase calls below find an
        // entry only if they form the same product, ngr times the stored weight, so all three
        // places must change together.
        std::set<std::pair<double, std::int64_t>> unused;
        std::vector<char> used(static_cast<std::size_t>(sr.count), 0);
        // Table positions count from 1, so the arrays are read at e - 1 and the used flags at e -
        // sr.first.
        for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
            const double w = g.gridwt[static_cast<std::size_t>(e - 1)][1];
            if (w != 0.0) unused.insert({ngr * w, e});
        }
        int lines = 0, grids = 0;
        for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
            const auto ue = static_cast<std::size_t>(e - 1);
            const double w = g.gridwt[ue][1];
            if (w == 0.0 || used[static_cast<std::size_t>(e - sr.first)] != 0) continue;
            const double wt = ngr * w;
            // The leader leaves the index before the search, or it would be found as a member of
            // its own group.
            unused.erase({wt, e});
            used[static_cast<std::size_t>(e - sr.first)] = 1;
            const std::string wf = rbe3_weightfield(ctx, wt);
            if (lines == 0) {
                // The opening line carries a single grid. A lone grid is tied in all six
                // components because its translations cannot define a rotation; with several grids
                // the three translations are enough.
                ctx.io.write(unit, "RBE3    " + fmt_i(node, 8) + std::string(8, ' ') + fmt_i(node, 8) + fmt_i(refc, 8) + wf +
                                       (sr.count > 1 ? "     123" : "  123456") + fmt_i(g.gridtab[ue][1], 8));
                lines = 1, grids = 1;
                continue;
            }
            std::string line = "+       " + wf + "     123" + fmt_i(g.gridtab[ue][1], 8);
            ++grids;
            // The line has room for six grids after the continuation mark, the weight and the
            // components: nine fields of 8 columns. All are written under the leader's weight, so
            // a grid of 1.05 grouped with a leader of 1.0 is given 1.0.
            for (std::int64_t k : rbe3_group(unused, wt)) {
                unused.erase({ngr * g.gridwt[static_cast<std::size_t>(k - 1)][1], k});
                used[static_cast<std::size_t>(k - sr.first)] = 1;
                line += fmt_i(g.gridtab[static_cast<std::size_t>(k - 1)][1], 8);
                ++grids;
            }
            ctx.io.write(unit, line);
            ++lines;
        }
        ctx.io.write(unit, "$ End RBE3, Number Grids=" + fmt_i(grids, 5) + "  Number Lines=" + fmt_i(lines, 5));
    }
}

void writerbe3ans(RunContext& ctx, const EqnNumbering& num, const GridArrays& g, const ElemTable& elems,
                  const RunBanner& banner)
{
    const int unit = ctx.units.eqnbdf;
    if (!ctx.io.isopen(unit)) return;
    if (ctx.outopts.diagprt > kDiagNone) {
        reportlines(ctx, {" ", " Begin Write RBE3"});
        ctx.io.write(ctx.units.screen, "  Begin Write RBE3");
    }
    checkrbnodeids(ctx, num, g, &elems, "node", true);
    writeeqnbanner(ctx, unit, '!', banner);
    ctx.io.write(unit, "! ");
    writemass21set(ctx, unit);
    const CardCounts& cc = ctx.cardcounts;
    const int nslot = cc.nslot;
    // The datums are the last slots; this form ends before the first of them.
    const int last = cc.datum > 0 || cc.ndatums > 0 ? nslot - cc.datum - cc.ndatums : nslot;
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    std::vector<std::int64_t> ids;
    std::vector<double> wts;
    for (int s = 1; s <= last; ++s) {
        const SlotRange sr = ranges[static_cast<std::size_t>(s)];
        if (sr.count <= 0) continue;
        const auto us = static_cast<std::size_t>(s);
        const std::int64_t node = num.rbnode(s);
        const int sid = ctx.surftab.id[us];
        ctx.io.write(unit, "! Node for average surface motion");
        // The coordinate system must be made active first: N places the node at that system's
        // origin, and NROTAT turns the node's axes to match it.
        ctx.io.write(unit, "CSYS," + fmt_i(ctx.surftab.vcid[us], 8));
        ctx.io.write(unit, "N," + fmt_i(node, 8) + ",0.0,0.0,0.0");
        ctx.io.write(unit, "NROTAT," + fmt_i(node, 8));
        if (sr.count == 1) {
            const auto ue = static_cast<std::size_t>(sr.first - 1);
            ctx.io.write(unit, rbe3_slotcomment("! Link to calc average surface motion", s, sid));
            // The single surface grid leads and the new node follows it in all directions. If the
            // grid's weight is zero, the node is written without a link or element.
            if (g.gridwt[ue][1] != 0.0) {
                ctx.io.write(unit, "CERIG," + fmt_i(g.gridtab[ue][1], 8) + "," + fmt_i(node, 8) + ",ALL");
                // The element takes the number after its node's.
                ctx.io.write(unit, "EN," + fmt_i(node + 1, 8) + "," + fmt_i(node, 8));
            }
            continue;
        }
        ids.clear(), wts.clear();
        for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
            const auto ue = static_cast<std::size_t>(e - 1);
            // Ids and weights are skipped together, so the two arrays stay parallel and c counts
            // just the grids kept. The weights go out as stored, without the grid-count factor of
            // the NASTRAN form.
            if (g.gridwt[ue][1] == 0.0) continue;
            ids.push_back(g.gridtab[ue][1]);
            wts.push_back(g.gridwt[ue][1]);
        }
        // The slot number is padded with zeros to seven digits, so slot 12 gives S0000012 and
        // W0000012, and each slot has its own pair of arrays.
        const std::string sname = "S" + fmt_i(s, 7, 7), wname = "W" + fmt_i(s, 7, 7);
        const auto c = static_cast<std::int64_t>(ids.size());
        ctx.io.write(unit, "*DIM," + sname + ",ARRAY," + fmt_i(c, 8));
        // Each *SET line fills up to ten elements from a start index counted from 1: 23 ids give
        // lines starting at 1, 11 and 21, the last with three values.
        for (std::size_t i = 0; i < ids.size(); i += 10) {
            std::string line = "*SET," + sname + "(" + fmt_i(static_cast<std::int64_t>(i + 1), 7, 7) + ")";
            for (std::size_t k = i; k < std::min(ids.size(), i + 10); ++k) line += "," + fmt_i(ids[k], 8);
            ctx.io.write(unit, line);
        }
        ctx.io.write(unit, "*DIM," + wname + ",ARRAY," + fmt_i(c, 8));
        for (std::size_t i = 0; i < wts.size(); i += 10) {
            std::string line = "*SET," + wname + "(" + fmt_i(static_cast<std::int64_t>(i + 1), 7, 7) + ")";
            for (std::size_t k = i; k < std::min(wts.size(), i + 10); ++k) line += "," + fmt_e(wts[k], 12, 5, 0, 1);
            ctx.io.write(unit, line);
        }
        ctx.io.write(unit, rbe3_slotcomment("! RBE3 to calc average surface motion", s, sid));
        // RBE3 refers to the two arrays by name, so both must be filled before this line.
        ctx.io.write(unit, "RBE3," + fmt_i(node, 8) + ",ALL ," + sname + "," + wname);
        ctx.io.write(unit, "EN," + fmt_i(node + 1, 8) + "," + fmt_i(node, 8));
        ctx.io.write(unit, "! End RBE3, Number Nodes=" + fmt_i(c, 5));
    }
}

}  // namespace marvex
