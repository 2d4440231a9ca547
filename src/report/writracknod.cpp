// Nodal racking: each slot's own rigid-body motion out of the results array, and the
// nodal racking table of the segment nodes.
#include "report/writracknod.hpp"

#include <string>
#include <vector>

#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "report/reportfields.hpp"
#include "rigidbody/rbres.hpp"
#include "fitviews/resultsview.hpp"
#include "run/runcontext.hpp"
#include "run/transforms.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// As wide as one csvreal cell of 13 columns with its comma, so a left-out motion keeps later
// columns in place.
const std::string kRacknodBlankCell = std::string(13, ' ') + ",";

// A segment entry that has a partner under the parent, and where its parent entry's
// values as read are kept.
struct RacknodNode {
    std::int64_t entry = 0;    // the segment entry (1-based)
    std::int64_t partner = 0;  // the parent entry of the same grid
};

// Works in place on the results array, so a second call would subtract the motion twice. It
// removes the translation plus the small rotation crossed with the position: a rotation m[5] =
// 0.001 at x = 100, y = z = 0 takes 0.1 off u[1] and 0.001 off u[5].
void racknod_subtract(const GridArrays& g, ResultsArray& ra, const RbRes& rb, int nslot)
{
    const RbSet& dist = rb.dist;
    // Cases beyond either count keep their values; dist.at is called just for slots and cases the
    // set holds.
    for (std::int64_t c = 1; c <= ra.ndt && c <= dist.ncase; ++c) {
        for (std::int64_t e = 1; e <= g.ngt; ++e) {
            const auto ie = static_cast<std::size_t>(e - 1);
            const int s = g.gridtab[ie][0];
            if (s < 1 || s > nslot || s > dist.nslot) continue;
            const std::array<double, 6>& m = dist.at(s, c);
            const double x = g.gridxyz[ie][kNodeX], y = g.gridxyz[ie][kNodeY], z = g.gridxyz[ie][kNodeZ];
            double* u = sixvalues(ra, false, c, e);
            u[0] -= m[0] + m[4] * z - m[5] * y;
            u[1] -= m[1] + m[5] * x - m[3] * z;
            u[2] -= m[2] + m[3] * y - m[4] * x;
            u[3] -= m[3];
            u[4] -= m[4];
            u[5] -= m[5];
        }
    }
}

void racknod_header(RunContext& ctx)
{
    const int u = ctx.units.racknod;
    for (std::string_view l : {"$ Nodal Racking results with NO radial correction"}) ctx.io.write(u, l);
    ctx.io.write(u, "$ Units = ," + padto(ctx.unitnames[0], 2));
    for (std::string_view l :
         {"$ Initial & Parent results in Parent CID listed", "$ Segment results in Segment CID listed",
          "$ Results for STATIC LOADS or MODES (not dyn response)", "$ Initial   = displacements as read - NO modifications",
          "$ Resid-PRB = after all Parent RB motion subtracted", "$ SegmtRB   = delta away from Parent RB",
          "$ Resid-SRB = after Segment RB subtracted"})
        ctx.io.write(u, l);
}

void racknod_columns(RunContext& ctx)
{
    const int u = ctx.units.racknod;
    auto six = [](std::string_view cell) {
        std::string s;
        for (int k = 0; k < 6; ++k) s += std::string(cell) + ",";
        return s;
    };
    std::string l1 = "$       ,  Parent,  Parent,  Parent, Segment, Segment, Segment,    NODE,";
    // Five groups of six cells follow the eight leading columns, in the order in which writracknod
    // appends its values; the two must change together.
    l1 += six(" Initial     ") + six("  Parent     ") + six("Resid-PRB    ") + six(" Segment     ") + six("Resid-SRB    ");
    ctx.io.write(u, l1);
    const std::string tr = "      TX     ,      TY     ,      TZ     ,      RX     ,      RY     ,      RZ     ,";
    const std::string rbc = "   RB-TX     ,   RB-TY     ,   RB-TZ     ,   RB-RX     ,   RB-RY     ,   RB-RZ     ,";
    ctx.io.write(u, "$    LID,     SID,    Name,     CID,     SID,    Name,     CID,      ID," + tr + rbc + tr + rbc + tr);
    const std::string unit = "      " + padto(ctx.unitnames[0], 2) + "     ,";
    std::string l3 = "$       ,";
    for (int k = 0; k < 7; ++k) l3 += "        ,";
    for (int grp = 0; grp < 5; ++grp) l3 += unit + unit + unit + "     rad     ,     rad     ,     rad     ,";
    ctx.io.write(u, l3);
}

void racknod_values(std::string& l, const Vec6& v)
{
    for (double x : v) l += csvreal(x, 13, 6) + ",";
}

// Values of an entry of slot s turned from its VCID into its FCID at the node's position
// when the slot reports in its fit frame.
Vec6 racknod_inframe(RunContext& ctx, int s, const Vec3& xyz, const Vec6& u)
{
    const auto ss = static_cast<std::size_t>(s);
    if (ctx.surftab.offframe[ss] != OffFrame::Fcid) return u;
    Vec6 out{}, outloc{};
    transvec(ctx, ctx.surftab.fcid[ss], ctx.surftab.vcid[ss], xyz, ctx.surftab.vcid[ss], u, out, outloc);
    return out;
}

int racknod_cid(const RunContext& ctx, int s)
{
    return offframecid(ctx.surftab, static_cast<std::size_t>(s));
}

// Returns a copy, so values taken before racknod_subtract keep their state when the array is
// changed.
Vec6 racknod_six(const ResultsArray& ra, std::int64_t c, std::int64_t e)
{
    const double* p = sixvalues(ra, false, c, e);
    return {p[0], p[1], p[2], p[3], p[4], p[5]};
}

}  // namespace

// With companion false this just subtracts the slots' motions and writes no table. With it true
// the order is fixed: save the parent values as read, subtract, then print saved and reduced
// values side by side. The table's channel is neither opened nor closed here, so it must be ready
// before the call.
void writracknod(RunContext& ctx, const GridArrays& g, ResultsArray& ra, const CaseTab& cases, const RbRes& rb,
                 const RbSet& rackrb, bool companion)
{
    ctx.io.writelist(ctx.units.screen, {"Entered writracknod, mxx=", static_cast<long long>(ra.mxx)});
    const int nslot = ctx.cardcounts.nslot, nsurf = ctx.cardcounts.nsurf, nseg = ctx.cardcounts.nseg;
    if (!companion) {
        racknod_subtract(g, ra, rb, nslot);
        return;
    }

    // The segment nodes with a partner, per segment in entry order, gathered once; then the
    // parent values as read that the "Initial" columns print.
    std::vector<std::vector<RacknodNode>> segnodes(static_cast<std::size_t>(std::max(nseg, 0)) + 1);
    std::int64_t nkept = 0;
    for (std::int64_t e = 1; e <= g.ngt; ++e) {
        const auto& x = g.segxref[static_cast<std::size_t>(e - 1)];
        // Segment slots follow the surfaces, so with nsurf = 3 slot 5 is segment 2. Entries with
        // no partner (x[3] = 0) are left out of the table, though racknod_subtract still handles
        // them.
        const int m = x[2] - nsurf;
        if (segrole(x) != SegRole::Segment || m < 1 || m > nseg || x[3] == 0) continue;
        segnodes[static_cast<std::size_t>(m)].push_back({e, x[3]});
        ++nkept;
    }
    const std::int64_t ndt = ra.ndt;
    std::vector<Vec6> initial(static_cast<std::size_t>(nkept * ndt));
    {
        std::size_t k = 0;
        // The fill order is case, segment, node; the printing loops find their values by counting
        // in the same order.
        for (std::int64_t c = 1; c <= ndt; ++c)
            for (const auto& list : segnodes)
                for (const RacknodNode& n : list) initial[k++] = racknod_six(ra, c, n.partner);
    }

    // Must stand between the copy above and the table: earlier, the Initial columns would show
    // reduced values; later, the Resid columns would show unreduced ones.
    racknod_subtract(g, ra, rb, nslot);

    const int u = ctx.units.racknod;
    racknod_header(ctx);
    std::size_t k = 0;  // position in `initial`, in the order it was filled
    for (std::int64_t c = 1; c <= ndt; ++c) {
        const CaseRow none{};
        const CaseRow& row = static_cast<std::size_t>(c) <= cases.dist.size() ? cases.row(static_cast<int>(c)) : none;
        ctx.io.write(u, "$ LID =" + csvint(c, 4) + "  ," + padto(srclongname(row.srctype), 11) + "=" + csvint(row.subcase, 8));
        // `initial` holds the nodes of every segment in segment order per case; find each
        // segment's first position in this case's block.
        std::vector<std::size_t> segstart(segnodes.size());
        {
            std::size_t pos = k;
            for (std::size_t m = 0; m < segnodes.size(); ++m) {
                segstart[m] = pos;
                pos += segnodes[m].size();
            }
            // k moves past the whole case block here, so segments that print no rows do not shift
            // the next case. With list sizes 0, 2, 3 and k = 5 the starts are 5, 5, 7 and k
            // becomes 10.
            k = pos;
        }
        for (int j = 1; j <= nsurf; ++j) {
            const auto sj = static_cast<std::size_t>(j);
            if (ctx.surftab.pairing[sj] != kPairSegmented) continue;
            racknod_columns(ctx);
            bool parentshown = false;
            // The motion that racknod_subtract took from the parent's entries, in the frame of the
            // slot's report; zeros when the set lacks the slot or case.
            const Vec6 parentrb = rbinoffframe(ctx, j, j <= rb.dist.nslot && c <= rb.dist.ncase ? rb.dist.at(j, c) : Vec6{});
            const std::string parenthead = csvint(ctx.surftab.id[sj], 8) + "," + padto(ctx.surftab.label[sj], 16) +
                                           "," + csvint(racknod_cid(ctx, j), 8) + ",";
            for (int m = 1; m <= nseg; ++m) {
                if (ctx.segtab.parent[static_cast<std::size_t>(m)] != j) continue;
                const int s = nsurf + m;
                const auto ss = static_cast<std::size_t>(s);
                const std::string seghead = csvint(ctx.surftab.id[ss], 8) + "," + padto(ctx.surftab.label[ss], 16) +
                                            "," + csvint(racknod_cid(ctx, s), 8) + ",";
                bool segshown = false;
                const std::vector<RacknodNode>& list = segnodes[static_cast<std::size_t>(m)];
                for (std::size_t n = 0; n < list.size(); ++n) {
                    const std::int64_t e = list[n].entry, q = list[n].partner;
                    const auto& xyz = g.gridxyz[static_cast<std::size_t>(e - 1)];
                    const Vec3 at{xyz[kNodeX], xyz[kNodeY], xyz[kNodeZ]};
                    std::string l = csvint(c, 8) + "," + parenthead + seghead +
                                    csvint(g.gridtab[static_cast<std::size_t>(e - 1)][1], 8) + ",";
                    l.reserve(l.size() + 30 * 14);
                    racknod_values(l, racknod_inframe(ctx, j, at, initial[segstart[static_cast<std::size_t>(m)] + n]));
                    // A parent's motion is printed on its first row and a segment's on that
                    // segment's first row. With segments of 2 and 3 nodes, the parent motion is on
                    // row 1 and the segment motions on rows 1 and 3.
                    if (!parentshown) racknod_values(l, parentrb);
                    else for (int b = 0; b < 6; ++b) l += kRacknodBlankCell;
                    // Read after the subtraction, at the partner entry, and turned with the
                    // parent's frames because the entry belongs to slot j.
                    racknod_values(l, racknod_inframe(ctx, j, at, racknod_six(ra, c, q)));
                    if (!segshown) {
                        Vec6 seg{};
                        // rackrb is printed as it comes, without the turn that rbinoffframe gives
                        // the parent's motion, so it must already be in the frame of the segment's
                        // listed CID.
                        if (s <= rackrb.nslot && c <= rackrb.ncase) seg = rackrb.at(s, c);
                        racknod_values(l, seg);
                    } else {
                        for (int b = 0; b < 6; ++b) l += kRacknodBlankCell;
                    }
                    // This is the segment's own entry, so frames and CID are those of slot s; its
                    // residual is after the motion of the segment itself.
                    racknod_values(l, racknod_inframe(ctx, s, at, racknod_six(ra, c, e)));
                    ctx.io.write(u, l);
                    parentshown = segshown = true;
                }
            }
        }
    }
}

}  // namespace marvex
