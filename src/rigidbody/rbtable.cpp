// Rigid-body table writer.
#include "rigidbody/rbtable.hpp"

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/transforms.hpp"
#include "rigidbody/tablecols.hpp"

namespace marvex {

// The set is chosen once from the mode: Actuator reads rb.act, and Dist or any other mode reads
// rb.dist. The title block and column legend come before the slot loop, so they appear even when
// no slot yields a row.
void rbtable(RunContext& ctx, RbMode mode, int nslot, std::int64_t ncase, const RbRes& rb, std::string_view title1,
             std::string_view title2)
{
    if (ctx.outopts.diagprt <= kDiagNone) return;
    const int rep = ctx.units.report;
    const RbSet& set = mode == RbMode::Actuator ? rb.act : rb.dist;
    ctx.io.write(rep, "(/,2X,78('-'))", {});
    ctx.io.write(rep, "(/,2X,A50,/,2X,A50)", {padto(title1, 50), padto(title2, 50)});
    ctx.io.write(rep, "(5X,'Results are in FE Units=',A2)", {unitname(ctx.runcontrol.lenunit)});
    ctx.io.write(rep, "(5X,'C=0 = Results are in Parent VCID coord sys')", {});
    ctx.io.write(rep, "(5X,'C=1 = Results are in Offset FCID coord sys')", {});
    ctx.io.write(rep, "(5X,'SID=SurfaceID,   Lid=Loadcase#')", {});
    ctx.io.write(rep, "(5X,'T1=Decenter X,   T2=Decenter Y,   T3=Despace Z')", {});
    ctx.io.write(rep, "(5X,'R1=Tilt about X, R2=Tilt about Y, R3=Spin about Z',' (radians)')", {});
    ctx.io.write(rep,
                 "(/,5X,'SID LID C',9X,'T1','         T2         T3         R1         R2         R3')", {});
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const OffFrame frame = ctx.surftab.offframe[ss];
        // A slot whose frame is neither of the two the legend explains gets no rows at all.
        if (frame != OffFrame::Vcid && frame != OffFrame::Fcid) continue;
        const int sid = ctx.surftab.id[ss];
        // The request is clipped to what the set holds, so set.at is not called beyond its bounds:
        // with ncase 5 and set.ncase 3, three rows are written, and a slot above set.nslot writes
        // none.
        for (std::int64_t c = 1; c <= ncase && c <= set.ncase && s <= set.nslot; ++c) {
            const Vec6 m = rbinoffframe(ctx, s, set.at(s, c));
            ctx.io.write(rep, "(A,I2,6(1PE11.3))", {sidcasecols(sid, c), codeof(frame), m[0], m[1], m[2], m[3], m[4], m[5]});
        }
    }
}

}  // namespace marvex
