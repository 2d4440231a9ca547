// Segment-minus-parent rigid-body motion: the racking table, its report table and its
// comma-separated companion.
#include "report/writrackrb.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "report/reportfields.hpp"
#include "rigidbody/rbres.hpp"
#include "rigidbody/tablecols.hpp"
#include "run/runcontext.hpp"
#include "run/transforms.hpp"

namespace marvex {

namespace {

void writrackrb_report(RunContext& ctx, RackStage stage, std::string_view title1, std::string_view title2)
{
    const int rep = ctx.units.report;
    auto line = [&](std::string_view s) { ctx.io.write(rep, s); };
    line("");
    line(fmt("(2X,78('-'))"));
    line("");
    line("  " + padto(title1, 50));
    line("  " + padto(title2, 50));
    // AfterRadial and AfterActuator share the second text; only the titles passed in tell them
    // apart.
    line(stage == RackStage::AsRead ? "  True physical racking" : "  Racking as seen from optical beam");
    line("     Results are in FE Units=" + padto(ctx.unitnames[0], 2));
    line("     C=0 = Results are in Parent VCID coord sys");
    line("     C=1 = Results are in Offset FCID coord sys");
    line("     SID=SurfaceID,   Lid=Loadcase#");
    line("     T1=Decenter X,   T2=Decenter Y,   T3=Despace Z");
    line("     R1=Tilt about X, R2=Tilt about Y, R3=Spin about Z (radians)");
    line("");
    // Each heading from T1 to R3 fills 11 columns, the width of the E11.3 fields in the data rows,
    // so the two must change together.
    line("     SID LID C         T1         T2         T3         R1         R2         R3");
}

void writrackrb_companion(RunContext& ctx, RackStage stage, std::string_view title1, std::string_view title2)
{
    const int u = ctx.units.segtab;
    auto line = [&](std::string_view s) { ctx.io.write(u, s); };
    line("$ " + padto(title1, 50));
    line("$ " + padto(title2, 50));
    line(stage == RackStage::AsRead ? "$ True physical racking" : "$ Racking as seen from optical beam");
    line("$ Results for STATIC LOADS or MODES (not dyn response)");
    line("$ Units=" + padto(ctx.unitnames[0], 2));
    line("$ C=0 = Results in Parent VCID coord sys");
    line("$ C=1 = Results in Offset FCID coord sys");
    line("$ SID=SurfaceID");
    line("$ Lid=Loadcase#");
    line("$    SID,     LID,       C,   RB-TX     ,   RB-TY     ,   RB-TZ     ,   RB-RX     ,   RB-RY     ,   RB-RZ");
}

}  // namespace

// A second call with a stage other than AsRead on the same disturbance table would subtract the
// parent again, because the segment rows are overwritten with the difference.
void writrackrb(RunContext& ctx, RackStage stage, RbRes& rb, std::string_view title1, std::string_view title2,
                bool companion, RbSet& rackrb)
{
    const int nslot = ctx.cardcounts.nslot, nsurf = ctx.cardcounts.nsurf, nseg = ctx.cardcounts.nseg;
    RbSet& dist = rb.dist;
    const std::int64_t ndt = dist.ncase;
    if (rackrb.nslot != nslot || rackrb.ncase != ndt) rackrb.create(nslot, ndt);
    const bool report = ctx.outopts.diagprt > kDiagNone && ctx.reportopen();
    if (report) writrackrb_report(ctx, stage, title1, title2);
    if (companion) writrackrb_companion(ctx, stage, title1, title2);

    for (std::int64_t c = 1; c <= ndt; ++c) {
        for (int j = 1; j <= nseg; ++j) {
            // Segment slots follow the surface slots: with 12 surfaces, segment 3 is slot 15.
            const int s = nsurf + j;
            const int p = ctx.segtab.parent[static_cast<std::size_t>(j)];
            // A segment without a parent, or with a slot beyond the disturbance table, gets no row
            // in either output, and its rackrb entry is not written here.
            if (p < 1 || s > dist.nslot || p > dist.nslot) continue;
            const auto ss = static_cast<std::size_t>(s);
            Vec6 rel{};
            // A segment despace of 5e-6 on a parent that moved 2e-6 leaves 3e-6.
            for (std::size_t k = 0; k < 6; ++k) rel[k] = dist.at(s, c)[k] - dist.at(p, c)[k];
            // The disturbance table takes the difference before any change of frame, so it stays
            // in VCID while rackrb and the printed rows hold the turned values.
            if (stage != RackStage::AsRead) dist.at(s, c) = rel;
            // This is only the flag for the C column; the values themselves are turned by
            // rbinoffframe.
            const int frame = ctx.surftab.offframe[ss] == OffFrame::Fcid ? 1 : 0;
            const Vec6 shown = rbinoffframe(ctx, s, rel);
            rackrb.at(s, c) = shown;
            const int sid = ctx.surftab.id[ss];
            if (report)
                ctx.io.write(ctx.units.report, "(A,I2,1P,6E11.3)",
                             {sidcasecols(sid, c), frame, shown[0], shown[1], shown[2], shown[3], shown[4], shown[5]});
            if (!companion) continue;
            std::string l = csvint(sid, 8) + "," + csvint(c, 8) + "," + csvint(frame, 8) + ",";
            // Each value brings its own comma, so a row also ends in a comma after RB-RZ.
            for (double v : shown) l += csvreal(v, 13, 6) + ",";
            ctx.io.write(ctx.units.segtab, l);
        }
    }
}

}  // namespace marvex
