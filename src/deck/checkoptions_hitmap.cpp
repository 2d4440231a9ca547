// Hit-map requests against the optics program that imports them: the displacement
// component each program expects, the per-surface selectors of the data kinds the
// optics macros load, and the run flags the output stages test.
#include <algorithm>

#include "run/runcontext.hpp"
#include "deck/checkoptions_steps.hpp"

namespace marvex::optchecks {

namespace {

// The hit-map selector of one slot for data kind `kind` (FIT: modified 1, residual 2; ACT:
// corrected 1, residual 2; path-integration runs: path difference or birefringence 1),
// and the diffractive flag of FIT runs.
void select(RunContext& ctx, std::size_t slot, int kind)
{
    SurfTab& s = ctx.surftab;
    const SolType sol = ctx.runcontrol.soltype;
    if (kind == datakind::kDiffractive) {
        if (sol == SolType::Fit) s.hitdiff[slot] = 1;
        return;
    }
    if (kind < datakind::kInput) return;
    if (sol == SolType::Fit) {
        if (kind == datakind::kModified) s.hitsel[slot] = kHitselData;
        if (kind == datakind::kFitResidual) s.hitsel[slot] = kHitselResidual;
    } else if (sol == SolType::Act) {
        if (kind == datakind::kCorrected) s.hitsel[slot] = kHitselData;
        if (kind == datakind::kFitResidual) s.hitsel[slot] = kHitselResidual;
    }
    if (ctx.runcontrol.opdsol == 1 && (kind == datakind::kOpd || kind == datakind::kBire)) s.hitsel[slot] = kHitselData;
}

}  // namespace

void hitmaps(RunContext& ctx)
{
    const CardCounts& cc = ctx.cardcounts;
    HitReq& h = ctx.hitreq;
    const int nhit = std::clamp(cc.hitout, 0, static_cast<int>(kMaxHitOut));
    const OptProg prog = ctx.runcontrol.optprog;
    const bool opd = ctx.runcontrol.opdsol == 1;
    const int n = slotsinuse(ctx);

    if (nhit >= 1) {
        if (ctx.runcontrol.radcor >= kRadcorNl) {
            for (int e = 1; e <= nhit; ++e)
                if (h.kind[static_cast<std::size_t>(e)] == datakind::kDiffractive) h.kind[static_cast<std::size_t>(e)] = datakind::kNone;
        }
        const SlotIndex slots(ctx, n);
        for (int e = 1; e <= nhit; ++e) {
            auto se = static_cast<std::size_t>(e);
            const int kind = h.kind[se], format = h.format[se];
            const DispComp comp = h.norm[se];
            const std::vector<int>& mine = slots.all(h.sid[se]);
            if (prog == OptProg::Codev && format == arrfmt::kGrdint) {
                // CODE V imports displacements along the normal; path differences (which
                // the HITOUT card keeps axial) import as they are.
                if (kind != datakind::kDiffractive && kind >= datakind::kInput && comp == DispComp::Sag && !opd) {
                    warnblock(ctx, {" **Warning: HITOUT - CodeV expects", "   displacement component = normal",
                                    "   Switch to NORMAL to import"});
                } else {
                    for (int slot : mine) select(ctx, static_cast<std::size_t>(slot), kind);
                }
            } else if (prog == OptProg::Zemax && format == arrfmt::kZdat) {
                if (comp == DispComp::Sag) {
                    for (int slot : mine) select(ctx, static_cast<std::size_t>(slot), kind);
                } else if (comp == DispComp::Norm && kind != datakind::kDiffractive && !opd) {
                    warnblock(ctx, {" **Warning: HITOUT - Zemax expects", "   displacement component = sag",
                                    "   Switch to SAG to import"});
                }
            } else if (prog == OptProg::Zemax && format == arrfmt::kZgarr) {
                warnblock(ctx, {" **Warning: HITOUT GARR format cannot", "   be imported via ZPL files.",
                                "   Switch to DAT format to import"});
            }
        }
    }

    OutOpts& o = ctx.outopts;
    const SurfTab& s = ctx.surftab;
    o.hitselany = o.hitdiffany = o.fitany = 0;
    const int nfit = std::clamp(std::max(cc.fitslots, cc.nslot), 0, static_cast<int>(kMaxSlots));
    for (int k = 1; k <= nfit; ++k) {
        auto sk = static_cast<std::size_t>(k);
        if (s.hitsel[sk] == kHitselData) o.hitselany = 1;
        if (s.hitdiff[sk] == 1) o.hitdiffany = 1;
        if (s.fitflag[sk] == 1) o.fitany = 1;
    }
}

}  // namespace marvex::optchecks
