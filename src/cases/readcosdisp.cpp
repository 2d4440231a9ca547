// COSMOS displacement reader: load-case selection and numbering, the entry records and the
// missing-node rule.
#include "cases/readcosdisp.hpp"

#include "casedata/casefound.hpp"
#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "casedata/motionframe.hpp"
#include "cases/cosmostables.hpp"
#include "cases/resulttext.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "results/listingframe.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

void readcosdisp(RunContext& ctx, CaseTab& tab, const GridArrays& g)
{
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.write(ctx.units.screen, "  Begin Read of Displacements");
    const int unit = ctx.units.dist;
    opentextresults(ctx, unit, ctx.dffile.name, " **Error: DFFILE FEA dist file NOT found:",
                    " **Error: DFFILE FEA Dist file NOT found:");
    ctx.casecnt.ndt = 0;
    resetdistcases(tab);

    const ListGridIndex index = listgridindex(g, false);  // the surface entries of each grid id
    // Which entries received a value in which case: a file cut short must not pass for a
    // valid one with the nodes it lost at rest.
    CaseFound found;
    createfound(found, g.ngt, foundstartdis(ctx));
    const int scr = ctx.units.scr1;
    StaticBlockSel sel;
    CaseRec rec;
    MotionFrame frame;

    CosmosScan scan;
    scan.begin = [&](int loadcase) {
        sel = selloadcase(ctx, loadcase);
        if (!sel.selected) return false;
        // A static case found by its load case number: the tables of one load case, in
        // one piece or several, make one case with step 1 and step value 1.
        const CaseIdentity id{loadcase, 1, 0.0, CaseKind::Static};
        const CaseTexts texts{"Cosmos displacement results", "", ""};
        rec.lc = findcase(ctx, tab, id, texts, sel.tfac, srctype::kFea);
        growfound(found, rec.lc);
        if (ctx.outopts.diagprt > kDiagNone)
            ctx.io.write(ctx.units.screen, listdirected({"  Begin Read of Disp Subcase     =", loadcase}));
        return true;
    };
    scan.data = [&](std::int32_t gid, const Vec6& v) {
        for (const std::int32_t k : index.of(gid)) {
            const auto row = static_cast<std::size_t>(k - 1);
            const Vec6 out = vcidmotion(ctx, g, row, g.gridtab[row][3], v, frame);
            setmotion(rec, out, sel.tfac, sel.rfac);
            rec.entry = k;
            putcaserec(ctx, scr, rec);
            found.set(k, rec.lc);  // a grid listed again still adds its record
        }
    };
    scancosmos(ctx, unit, ctx.dffile.cosout == 1, "displacements", scan);

    missingnodes(ctx, found, g, ctx.casecnt.ndt, [](std::int32_t slot) { return slot > 0; },
                 {" **Warning: Displacement data missing for nodes", " **FATAL ERROR: Missing nodal data"});
}

}  // namespace marvex
