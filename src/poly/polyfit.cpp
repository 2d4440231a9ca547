// The slot walk of the linear fit and the outputs around each slot's fit.
#include "poly/polyfit.hpp"

#include "common/fortran_format.hpp"
#include "fitviews/fittypes.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/warnings.hpp"
#include "poly/fitlistings.hpp"
#include "poly/fitrecords.hpp"
#include "poly/fitresfield.hpp"
#include "poly/fitresidual.hpp"
#include "poly/fitslot.hpp"
#include "poly/polywrite.hpp"
#include "poly/writecoef.hpp"

namespace marvex {

namespace {

// Closing first lets the same unit be opened again, as polyfit does with scr1 for its second pass.
// A failed open ends the run with the reason given by the channel table.
void polyfit_openscratch(RunContext& ctx, int unit, FileForm form = FileForm::Formatted)
{
    ctx.io.close(unit);
    std::string why;
    if (!ctx.io.open(unit, "", FileStatus::Scratch, form, &why))
        stoprun(ctx, {" **Error: a scratch file can NOT be opened", "   " + why});
}

// Stages 0 and -1: the displacement-to-coefficient map of every fitted slot.
void sensitivitywalk(RunContext& ctx, const PolyFitCall& call, const std::vector<PolyFitSlot>& slots,
                     std::vector<FitSlotResult>& results)
{
    const FitSettings& set = call.settings;
    const int diag = set.diagprt;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const PolyFitSlot& ps = slots[i];
        const FitSlotInput& in = ps.input;
        FitSlotResult& res = results[i];
        // One node or none gives no fit, and the slot's result stays at the defaults polyfit
        // assigned.
        if (ps.nodes <= 1) continue;
        const bool fitted = in.family.type != polytype::NONE && ps.fitflag != 0;
        // A slot without a fit goes on only in the equation stage with eqnres set to 1.
        if (!fitted && !(call.stage == kFitStageEquations && call.eqnres == 1)) continue;
        if (call.stage != kFitStageSensitivity && fitted && !dynamicsol(call.run.soltype) && diag > kDiagStd)
            listslotheader(ctx.io, ctx.units.report, in.slot, in.sid);
        FitSensitivity sens;
        sens.slot = in.slot, sens.sid = in.sid;
        if (!fitted) {
            // A slot walked only for its equations: no terms, a 1 x 1 map.
            sens.nzc = sens.ncol = 1;
            sens.coefsens.assign(1, 0.0);
            sens.hinv.assign(1, 0.0);
            // The callback has precedence over the vector. The push moves the map out, so sens
            // must not be read after it.
            if (call.slotmap) call.slotmap(sens, res);
            else if (call.sensitivity != nullptr) call.sensitivity->push_back(std::move(sens));
            continue;
        }
        // The settings are copied because the stage comes from the call and set is const.
        FitSettings fs = set;
        fs.stage = call.stage;
        // The term table has to be in res before the place count is tested and before
        // fitsensitivity builds the map from it.
        fitterms(ctx, fs, in, true, res);
        // A count equal to the capacity still passes: with ndist = 10, nzc = 10 goes on and nzc =
        // 11 stops the run before the map is built.
        if (call.stage == kFitStageEquations && res.nzc > call.ndist) {
            warnbeforestop(ctx);
            if (diag > kDiagNone && ctx.reportopen())
                ctx.io.write(ctx.units.report, "(/,5X,'**Error: #mpc terms=',I4,' greater than mxd=',I4)",
                             {res.nzc, call.ndist});
            stoprun(ctx, {listdirected({"**Error: #mpc terms=", res.nzc}), listdirected({"   greater than mxd=", call.ndist})},
                    StopTo::Screen);
        }
        SensitivityInput si;
        // Both conditions are needed: a grazing surface with another displacement component does
        // not take the radial sag.
        si.radialsag = isgrazing(ps.field.surgeom) && ps.field.dispcomp == DispComp::Sag;
        si.thetav = ps.field.thetav;
        fitsensitivity(ctx, fs, in, ps.points, si, res, sens);
        // The rows are written before the map is handed on, since the push below empties sens.
        if (call.stage == kFitStageSensitivity && !call.slotmap) writesensrows(ctx.io, ctx.units.mcscr, sens);
        if (call.slotmap) call.slotmap(sens, res);
        else if (call.sensitivity != nullptr) call.sensitivity->push_back(std::move(sens));
    }
}

}  // namespace

// Stages up to the equation generation leave early through sensitivitywalk and return 0. The other
// stages fit slot by slot, and the input stage may add the grating pass. The term index returned
// covers both passes.
int polyfit(RunContext& ctx, const PolyFitCall& call, const std::vector<PolyFitSlot>& slots,
            std::vector<FitSlotResult>& results)
{
    const FitSettings& set = call.settings;
    const FitRunInfo& run = call.run;
    const UnitTable& u = ctx.units;
    const int diag = set.diagprt;
    if (diag > kDiagNone) ctx.io.writelist(u.screen, {"  Begin Polynomial Fit "});
    // The text of polywrite collects here and is copied to the report after the slot loop, so it
    // follows the slot headers and error tables, which go to the report directly.
    polyfit_openscratch(ctx, u.scr1);
    // Opened once for both passes: the gratings' blocks follow those of the first pass on the same
    // channel, so it must not be reopened in between.
    if (run.outnodx == 1 && call.stage > kFitStageEquations) polyfit_openscratch(ctx, u.scr4, FileForm::Unformatted);

    results.assign(slots.size(), FitSlotResult{});
    if (call.stage <= kFitStageEquations) {
        sensitivitywalk(ctx, call, slots, results);
        if (diag > kDiagNone && ctx.reportopen()) copyscr(ctx.io, u.scr1, u.report);
        ctx.io.close(u.scr1);
        return 0;
    }
    int maxterm = 0;
    // One basis serves all slots in turn. The residual field and the column trace read it after
    // fitslot, so they must run before the next slot is fitted.
    FitBasis basis;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const PolyFitSlot& ps = slots[i];
        FitSlotResult& res = results[i];
        const FitSlotInput& in = ps.input;
        if (ps.nodes <= 1 || in.family.type == polytype::NONE || ps.fitflag == 0) continue;
        if (!dynamicsol(run.soltype) && diag > kDiagStd) listslotheader(ctx.io, ctx.units.report, in.slot, in.sid);
        FitSettings fs = set;
        fs.stage = call.stage;
        // The statistics go in before the fit, because the assign above cleared the result and the
        // fit keeps them where it writes none.
        res.fitstats = ps.stats;
        fitslot(ctx, fs, in, ps.points, call.data, true, res, basis);
        maxterm = std::max(maxterm, res.maxterm);
        // A dynamic solution needs just the coefficients in results. It skips the residual field,
        // records, listings and files, but its terms already count in maxterm.
        if (dynamicsol(run.soltype)) continue;
        if (call.residualfield) fitresidualfield(in.family, basis, ps.points, call.data, res, ps.field);
        if (diag != kDiagNone && run.etable == 1)
            listetable(ctx.io, ctx.units.report, run, ps.info, in.slot, in.sid, 1, call.stage, call.data.scale, res);
        // The records do not depend on the print level, unlike the listings around them.
        writefitrecords(ctx.io, u.scr3, in.sid, run.tag, res);
        if (run.outnodx == 1 && call.stage > kFitStageEquations) writenodxtrace(ctx.io, u.scr4, in.slot, basis, ps.points, call.data, res);
        if (diag > kDiagNone) {
            PolyWriteSlot ws;
            ws.slot = in.slot, ws.sid = in.sid, ws.type = in.family.type;
            ws.rn = in.family.rn, ws.r2 = in.family.r2, ws.wvl = call.data.scale;
            polywrite(ctx, u.scr1, call.stage, ws, run, ps.info, res, nullptr);
        }
        if (run.outcof1 || run.outcof2 || run.outcof3 || run.check > 0) {
            CoefSlot cs{in.slot, in.sid, in.family.type, ps.info.rnorm, in.a, call.data.scale};
            writecoef(ctx, call.stage, cs, run, res);
        }
    }
    if (diag > kDiagNone && ctx.reportopen()) copyscr(ctx.io, u.scr1, u.report);
    ctx.io.close(u.scr1);
    // scr1 has been copied and closed by now, so the second pass can start it afresh.
    if (call.stage != kFitStageInput || call.gratings.empty()) return maxterm;

    // Second pass: the diffractive data of the gratings.
    polyfit_openscratch(ctx, u.scr1);
    for (const PolyFitGrating& g : call.gratings) {
        // A grating whose indices do not point into slots is passed over without a message.
        if (g.walked < 0 || g.fitted < 0 || static_cast<std::size_t>(g.walked) >= slots.size() ||
            static_cast<std::size_t>(g.fitted) >= slots.size())
            continue;
        const PolyFitSlot& ws = slots[static_cast<std::size_t>(g.walked)];
        const PolyFitSlot& fs = slots[static_cast<std::size_t>(g.fitted)];
        // The nodes are those of the slot that carries the grating, while the polynomial and its
        // fit flag belong to the slot it is fitted with.
        if (ws.nodes <= 1 || fs.input.family.type == polytype::NONE || fs.fitflag == 0) continue;
        // Both are copies, so the changes for this grating reach neither the slot table nor the
        // call's data, which later gratings start from again.
        FitSlotInput in = fs.input;
        FitCaseData data = call.data;
        data.scale = g.scale;
        data.data = g.data;
        data.partialp = g.partialp;
        data.partialq = g.partialq;
        data.residual = g.residual;
        // Diffractive data are fitted by value alone. With slopewt also set to 0 below, normaleqs
        // leaves out the slope rows and the values carry the full factor 1 - 0 = 1.
        data.sloper = data.slopet = CaseView{};
        if (!dynamicsol(run.soltype) && diag > kDiagStd) listslotheader(ctx.io, ctx.units.report, ws.input.slot, ws.input.sid);
        FitSettings fset = set;
        fset.stage = kFitStageInput;
        FitSlotResult& res = results[static_cast<std::size_t>(g.fitted)];
        // This discards the first-pass fit of the slot, whose records and listings are already
        // written. When two gratings name the same fitted slot, the later one remains in results.
        res = FitSlotResult{};
        in.slopewt = 0.0;
        fitslot(ctx, fset, in, ws.points, data, false, res, basis);
        maxterm = std::max(maxterm, res.maxterm);
        if (dynamicsol(run.soltype)) continue;
        if (diag != kDiagNone && run.etable == 1) {
            // The optic id of the grating is set on a copy, so the slot's own info stays
            // unchanged.
            FitSlotInfo gi = ws.info;
            gi.optid = g.optid;
            listetable(ctx.io, ctx.units.report, run, gi, in.slot, in.sid, 2, kFitStageInput, g.scale, res);
        }
        // The records and the trace carry the identity of the slot with the grating, although the
        // result is stored under the fitted slot.
        writefitrecords(ctx.io, u.scr3, ws.input.sid, run.tag, res);
        if (run.outnodx == 1) writenodxtrace(ctx.io, u.scr4, ws.input.slot, basis, ws.points, data, res);
        if (diag > kDiagNone) {
            PolyWriteSlot pw;
            // The report names both slots: slot, surface id and normalisers come from the fitted
            // one, the grat fields from the one that carries the grating.
            pw.slot = in.slot, pw.sid = in.sid, pw.type = in.family.type;
            pw.rn = in.family.rn, pw.r2 = in.family.r2, pw.wvl = g.scale;
            pw.datakind = FitData::Diffractive;
            pw.gratslot = ws.input.slot, pw.gratsid = ws.input.sid, pw.gratoptid = g.optid;
            pw.gratoptlabel = ws.info.optlabel;
            polywrite(ctx, u.scr1, kFitStageInput, pw, run, fs.info, res, nullptr);
        }
    }
    if (diag > kDiagNone && ctx.reportopen()) copyscr(ctx.io, u.scr1, u.report);
    ctx.io.close(u.scr1);
    return maxterm;
}

}  // namespace marvex
