// Temperature listing reader.
#include "results/listingtemp.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "casedata/casefound.hpp"
#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "results/listingframe.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

// Turns the temperature section of the listing into case scratch records, one per lens entry and
// case. The case count and disturbance cases are reset first, then each accepted header opens a
// case whose data lines are spread over the entries of their grid. The found table links the two
// halves: it is marked as records are written and handed to the missing-node check at the end.
void readtemp(RunContext& ctx, CaseTab& tab, const GridArrays& g)
{
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.write(ctx.units.screen, listdirected({"  Begin Read of Temperatures"}));
    ctx.casecnt.ndt = 0;
    ctx.casecnt.casekind = CaseKind::Static;
    resetdistcases(tab);

    ListFrame f = listframe(ctx, ctx.units.dist, "temperatures   ");
    CaseFound found;
    createfound(found, g.ngt, foundstartdis(ctx));
    const int copy = ctx.units.copypch;
    const bool echo = ctx.outopts.outnas == Outnas::Debug && ctx.io.isopen(copy);
    const ListCaseTexts texts{"FE Temperature Results", "   Begin Read of Temp Subcase     =",
                              " **Array size error:  # temp case >", "   Set PARAM MAXDIS to # temp cases"};
    constexpr unsigned kAccepted =
        listword::kLinearStatic | listword::kStatic | listword::kNonlinStatic | listword::kTransient;

    const std::string_view start[] = {"NODAL TEMP"};
    if (listsearch(f, start) >= 0) {
        const ListGridIndex index = listgridindex(g, true);
        const ListInstances insts = listinstances(ctx);
        std::vector<char> pass;
        int passinst = 0;
        lenspass(ctx, insts, passinst, false, pass);
        ListCases cases;
        CaseRec rec;
        bool open = true;
        while (open && listread(f)) {
            const ListHead h = listheader(f, kAccepted);
            // Copied before the header is judged, so a skipped header also updates the case kind
            // and the last one read decides it.
            ctx.casecnt.casekind = f.casekind;
            if (h == ListHead::End) break;
            if (h != ListHead::Case) continue;
            const ListSel sel = listselect(ctx, f, ListReader::Temp);
            if (!sel.taken) continue;

            bool fresh = false;
            const int lc = listtakecase(ctx, tab, cases, f, sel, texts, fresh);
            // Must come before the data lines, which test and set the found table under this case
            // number.
            growfound(found, lc);
            rec.lc = lc;
            while (true) {
                const ListData d = listdata(f);
                if (d == ListData::Title) break;
                if (d == ListData::End) {
                    // Ends the outer loop too, so no further line is asked for after the end of
                    // the file.
                    open = false;
                    break;
                }
                int id = 0;
                double t[1] = {0.0};
                // Temperatures are real: the complex forms belong to modal and harmonic headers,
                // which this section does not have.
                listvalues(f, id, t);
                // The echo precedes the lens filter and the scaling: with a factor of 0.5, a
                // listed 20.0 is echoed as 20.0 but recorded as 10.0.
                if (echo) ctx.io.write(copy, fmt("(A8,I16,I16,1PE16.7)", {"TEMP*   ", f.subcase, id, t[0]}));
                // The lens filter depends on the instance alone, so it is rebuilt only when that
                // changes, before this line's entries are tested.
                if (f.instance != passinst) {
                    passinst = f.instance;
                    lenspass(ctx, insts, passinst, false, pass);
                }
                for (const std::int32_t k : index.of(id)) {
                    // Entries count from 1 and lenses are stored negated: entry 5 is row 4, and -3
                    // there means lens 3.
                    const int lens = -g.gridtab[static_cast<std::size_t>(k - 1)][0];
                    // An entry already found in this case is passed over, so the first value
                    // listed for it stands.
                    if (lens > ctx.cardcounts.lens || !pass[static_cast<std::size_t>(lens)] || found.test(k, lc)) continue;
                    rec.entry = k;
                    rec.v = {0.0, 0.0, t[0] * sel.tfac, 0.0, 0.0, 0.0};
                    putcaserec(ctx, ctx.units.scr1, rec);
                    found.set(k, lc);
                }
            }
        }
    }

    // Also runs when the section was not found; negative slots select the lens entries.
    missingnodes(ctx, found, g, ctx.casecnt.ndt, [](std::int32_t slot) { return slot < 0; },
                 {" **Warning: Temperature data missing for nodes", " **FATAL ERROR: Missing nodal data"});
}

}  // namespace marvex
