// Actuator cases from result listings.
#include "cases/readlistact.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "casedata/casefound.hpp"
#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "casedata/motionframe.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "model/listing_lines.hpp"
#include "run/runcontext.hpp"
#include "results/listingdisp.hpp"
#include "results/listingframe.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Reads actuator cases from the nodal displacement section of a listing. Once listsearch has found
// the section, listheader judges each line: titles are passed over, an end line finishes the loop,
// and the header of a selected block gives that block a case. listcasevalues then reads the
// block's data and calls back with the values of each entry, which go to the scratch channel. The
// ListFrame carries the current line, subcase and step between these calls, and the CaseFound
// table gathers what the missing-node rule needs at the end.
bool selected(const RunContext& ctx, int caseid)
{
    if (ctx.actctl.fea == FeaSel::All) return true;
    if (ctx.actctl.fea != FeaSel::Ranges) return false;
    // The card ranges count from 1 and include both ends, so a range of 3 to 7 selects 3 and 7 as
    // well; one matching range is enough.
    for (int k = 1; k <= ctx.cardcounts.afcase; ++k) {
        auto uk = static_cast<std::size_t>(k);
        if (ctx.afcase.lo[uk] <= caseid && caseid <= ctx.afcase.hi[uk]) return true;
    }
    return false;
}

}  // namespace

void readlistact(RunContext& ctx, CaseTab& tab, const GridArrays& g)
{
    int natread = 0;
    ctx.casecnt.nat = 0;
    ctx.casecnt.casekind = CaseKind::Static;
    tab.act.clear();

    ListFrame f = listframe(ctx, ctx.units.act, "actuators      ");
    CaseFound found;
    // This is only the starting room, 600 cases when the parameter is not positive; growfound is
    // called for the case of each block read.
    createfound(found, g.ngt, ctx.iparam[kParamMaxact] > 0 ? ctx.iparam[kParamMaxact] : 600);
    constexpr unsigned kAccepted = listword::kLinearStatic | listword::kLcStatic | listword::kNonlinStatic |
                                   listword::kModes | listword::kHarmonic | listword::kTransient;

    const std::string_view start[] = {"NODAL DISP"};
    if (listsearch(f, start) >= 0) {
        ListSurfaces surfaces = listsurfaces(ctx, g);
        std::unordered_map<int, int> bycaseid;  // last actuator case of each case id
        CaseRec rec;
        bool open = true;
        bool skipping = false;
        while (open && listread(f)) {
            // A block that is not read is passed over up to the next "$---" or "END" line.
            if (skipping && !columnsare(f.line, 2, "$---") && !columnsare(f.line, 2, "END")) continue;
            // The line that ends the skipping is not dropped: it goes on to listheader, as it may
            // open the next block or end the section.
            skipping = false;
            const ListHead h = listheader(f, kAccepted);
            ctx.casecnt.casekind = f.casekind;
            if (h == ListHead::End) break;
            if (h == ListHead::Title) continue;
            if (h == ListHead::Other || !selected(ctx, f.subcase)) {
                skipping = true;
                continue;
            }

            int lc = 0;
            // Zero means not seen yet, since cases count from 1. Blocks with ids 4, 9, 4 get cases
            // 1, 2, 1.
            if (auto it = bycaseid.find(f.subcase); it != bycaseid.end()) lc = it->second;
            if (lc == 0) {
                lc = ++natread;
                setactcase(ctx, tab, lc, f.subcase, srctype::kFea);
                bycaseid[f.subcase] = lc;
            }
            growfound(found, lc);
            if (ctx.outopts.diagprt > kDiagNone)
                ctx.io.write(ctx.units.screen, fmt("(A,I8,I8,2X,1PE11.4)",
                                                   {"   Begin Read of Act  Subcase     =", f.subcase, f.step, f.stepval}));
            rec.lc = lc;
            // A false result ends the outer loop as well, so no further header is looked for.
            open = listcasevalues(ctx, f, surfaces, found, lc, nullptr, [&](std::int32_t k, const Vec6& out) {
                rec.entry = k;
                rec.v = out;
                putcaserec(ctx, ctx.units.scr2, rec);
            });
        }
    }

    ctx.casecnt.nactrun = natread;
    missingnodes(ctx, found, g, natread, [](std::int32_t slot) { return slot > 0; },
                 {" **Warning: Actuator data missing for nodes", " **FATAL ERROR: Missing nodal data"});
    // The count stays 0 in this field during the read and is set only after the missing-node rule
    // has let the run go on.
    ctx.casecnt.nat = natread;
}

}  // namespace marvex
