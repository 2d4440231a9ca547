// Surface displacement print; the stress-optic solutions hold stresses in the six values
// and get their own legend.
#include "rigidbody/dispsurfprint.hpp"

#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "fitviews/resultsview.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

// Writes one block per case to the report: a legend once at the top, then for each case the two
// titles, a line naming the case and one row per node entry. The mode picks the actuator or the
// disturbance records, and the same choice must hold for the case count, the case table and the
// values read. The solution type changes only the legend and the column heads. Nothing is scaled
// or stored, so the call can be repeated between correction steps.
void dispsurfprint(RunContext& ctx, RbMode mode, const GridArrays& g, const ResultsArray& ra, const CaseTab& tab,
                   std::string_view title1, std::string_view title2)
{
    const int rep = ctx.units.report;
    const bool act = mode == RbMode::Actuator;
    // For these two solution types the same six places hold three normal and three shear stresses,
    // so only the wording changes and the number formats stay.
    const bool stress = ctx.runcontrol.soltype == SolType::Dnds || ctx.runcontrol.soltype == SolType::Bire;
    ctx.io.write(rep, "(/,2X,78('-'))", {});
    ctx.io.write(rep, act ? "(/,2X,'Actuators in FE Units & Surface coord sys')"
                          : "(/,2X,'Disturbances in FE Units & Surface coord sys')",
                 {});
    ctx.io.write(rep, "(/,5X,'S#  = Surface # >0, Solid # <0')", {});
    ctx.io.write(rep, "(5X,'Gid = FE Grid id')", {});
    if (stress) {
        ctx.io.write(rep, "(5X,'sx,sy,sz = normal stress in Surface coord sys')", {});
        ctx.io.write(rep, "(5X,'sxy,syz,szx = shear stress')", {});
    } else {
        ctx.io.write(rep, "(5X,'T1,T2,T3 = translation in Surface Rect coord sys')", {});
        ctx.io.write(rep, "(5X,'R1,R2,R3 = rotation in Rect coord sys (radians)')", {});
    }
    // The count comes from the results array, not from the case table, which may be shorter.
    const std::int64_t ncase = act ? ra.nat : ra.ndt;
    for (std::int64_t c = 1; c <= ncase; ++c) {
        ctx.io.write(rep, "(/,2X,A50,/,2X,A50)", {padto(title1, 50), padto(title2, 50)});
        if (act) {
            // A case without a row in the table is printed with a default row, which keeps its
            // values in the report and avoids indexing past the end.
            const bool have = static_cast<std::size_t>(c) <= tab.act.size();
            const ActRow row = have ? tab.act[static_cast<std::size_t>(c - 1)] : ActRow{};
            ctx.io.write(rep, "(2X,'Actcase =',I4,4X,A11,'=',I8)", {c, srclongname(row.actsrc), row.actsub});
        } else {
            const bool have = static_cast<std::size_t>(c) <= tab.dist.size();
            const CaseRow row = have ? tab.dist[static_cast<std::size_t>(c - 1)] : CaseRow{};
            ctx.io.write(rep, "(2X,'Loadcase=',I4,4X,A11,'=',I8,4X,A12,1PE11.4)",
                         {c, srclongname(row.srctype), row.subcase, std::string_view(tab.caselabel), row.stepval});
        }
        if (stress)
            ctx.io.write(rep, "(/,2X,' S#      Gid         sx','         sy         sz        sxy        syz        szx')", {});
        else
            ctx.io.write(rep, "(/,2X,' S#      Gid         T1','         T2         T3         R1         R2         R3')", {});
        for (std::int64_t e = 1; e <= ra.ngt; ++e) {
            const auto& gt = g.gridtab[static_cast<std::size_t>(e - 1)];
            // The flag must match the count chosen above, since it selects the actuator or the
            // disturbance values for case c.
            const double* u = sixvalues(ra, act, c, e);
            ctx.io.write(rep, "(2X,I3,I9,6(1PE11.3))", {gt[0], gt[1], u[0], u[1], u[2], u[3], u[4], u[5]});
        }
    }
}

}  // namespace marvex
