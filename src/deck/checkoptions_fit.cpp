// Option checks per surface slot after the slots are complete: how each fit frame is
// defined, which slots are fitted, the normalisation warnings, the mean material index,
// the subtraction flags, the lens surface references and the limits of grazing-incidence
// surfaces.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/checkoptions_steps.hpp"
#include "records/polytype.hpp"

namespace marvex::optchecks {

namespace {


// A slot that fits in its vertex frame although its SUROFF or SEGOFF card names another
// frame: the fit and every result "in the fit frame" (the racking tables among them) use
// the VCID, and the user who named a turned or offset frame is told, with the way to have
// it used.
void droppedfitframe(RunContext& ctx, int slot, int named)
{
    const SurfTab& s = ctx.surftab;
    auto sk = static_cast<std::size_t>(slot);
    const bool segment = slot > ctx.cardcounts.nsurf && slot <= ctx.cardcounts.nsurf + ctx.cardcounts.nseg;
    const std::string card = segment ? "SEGOFF" : "SUROFF";
    warnblock(ctx, {" **Warning: the fit frame named for surface SID " + fmt_i(s.id[sk], 0) + " is not used",
                    "   " + card + " gives FCID " + fmt_i(named, 0) + " with field 4 " + (s.segaxis[sk] == SegAxis::Norm ? "NORM" : "SAG") +
                        " and no offsets:",
                    "   the surface is fitted in its VCID " + fmt_i(s.vcid[sk], 0) + " instead",
                    "   to fit in FCID " + fmt_i(named, 0) + ", give CID in field 4 of " + card});
}

}  // namespace

void fitframes(RunContext& ctx)
{
    SurfTab& s = ctx.surftab;
    const int n = slotsinuse(ctx);
    for (int k = 1; k <= n; ++k) {
        auto sk = static_cast<std::size_t>(k);
        FitFrame mode = FitFrame::Vcid;
        if (fromnodes(s.segframe[sk])) {
            mode = FitFrame::Created;  // the segment's centre or centroid
        } else if (s.segaxis[sk] == SegAxis::Cid) {
            mode = FitFrame::Cid;  // a coordinate system of its own
        } else if (s.segaxis[sk] != SegAxis::Cid && (s.offx[sk] != 0.0 || s.offy[sk] != 0.0)) {
            mode = FitFrame::Offset;  // offsets from the vertex
        }
        s.fcidmode[sk] = mode;
        if (isoffaxis(mode)) continue;
        if (s.fcid[sk] != 0 && s.fcid[sk] != s.vcid[sk]) droppedfitframe(ctx, k, s.fcid[sk]);
        s.fcid[sk] = s.vcid[sk];
    }
}

void fitflags(RunContext& ctx)
{
    SurfTab& s = ctx.surftab;
    FitOpts& f = ctx.fitopts;
    const int n = std::clamp(std::max(ctx.cardcounts.fitslots, ctx.cardcounts.nslot), 0, static_cast<int>(kMaxSlots));
    bool anyfit = false, anyslope = false;
    for (int k = 1; k <= n; ++k) {
        auto sk = static_cast<std::size_t>(k);
        s.fitflag[sk] = f.fittype[sk] > polytype::NONE ? 1 : 0;
        anyfit = anyfit || s.fitflag[sk] == 1;
        anyslope = anyslope || f.slpwt[sk] > 0.0;
    }
    f.nonefitted = anyfit ? 0 : 1;
    f.real3any = anyslope ? 1 : 0;
}

void normwarnings(RunContext& ctx)
{
    using namespace polytype;
    const SurfTab& s = ctx.surftab;
    const OptProg prog = ctx.runcontrol.optprog;
    const int n = slotsinuse(ctx);
    for (int k = 1; k <= n; ++k) {
        auto sk = static_cast<std::size_t>(k);
        const int g = s.geomtype[sk];
        const std::string idline = fmt("(A,I8)", {"   Check poly type for surface=", s.id[sk]});
        if (g == ZFR1 || g == ASPH1 || g == ASPHE1 || g == XY1) {
            warnblock(ctx, {" **Warning: Surface poly normalized to RMS", "   Most poly should normalize to amplitude",
                            idline});
        }
        if (prog == OptProg::Codev && g == ZRN1) {
            warnblock(ctx, {" **Warning: Surface poly normalized to RMS", "   CodeV poly should normalize to amplitude",
                            idline});
        }
        if (prog == OptProg::Zemax && g == ZRN) {
            warnblock(ctx, {" **Warning: Surface poly normalized to ampl", "   Zemax poly should normalize to RMS",
                            idline});
        }
    }
}

void meanindex(RunContext& ctx)
{
    SurfTab& s = ctx.surftab;
    const MatProp& m = ctx.matprop;
    std::unordered_map<int, std::size_t> material;  // first material of each id
    const int nmat = std::clamp(ctx.cardcounts.nmat, 0, static_cast<int>(kMaxMat));
    for (int j = 1; j <= nmat; ++j) material.emplace(m.matid[static_cast<std::size_t>(j)], static_cast<std::size_t>(j));
    const int n = slotsinuse(ctx);
    for (int k = 1; k <= n; ++k) {
        auto sk = static_cast<std::size_t>(k);
        const int id = s.matid[sk];
        double index = 1.0;
        if (id == -1) {
            index = -1.0;
        } else if (id >= 1) {
            auto it = material.find(id);
            if (it != material.end()) {
                const auto& t = m.matn[it->second];
                index = (t[0][0] + t[1][1] + t[2][2]) / 3.0;
            }
        }
        s.indexmean[sk] = index;
    }
}

void subtractions(RunContext& ctx)
{
    const SurfTab& s = ctx.surftab;
    const FitOpts& f = ctx.fitopts;
    const CardCounts& cc = ctx.cardcounts;
    OutOpts& o = ctx.outopts;
    const int n = slotsinuse(ctx);
    o.gratfitany = 0;
    if (ctx.runcontrol.radcor <= kRadcorLin) {
        for (int g = 1; g <= cc.grating && n + g <= static_cast<int>(kMaxSlots); ++g)
            if (s.fitflag[static_cast<std::size_t>(n + g)] == 1) o.gratfitany = 1;
    }
    o.subtany = 0;
    for (int k = 1; k <= n; ++k) {
        auto sk = static_cast<std::size_t>(k);
        if (f.rbsub[sk] >= kRbsubDec || f.powsub[sk] >= kPowsubRoc1d) o.subtany = 1;
    }
}

void lenses(RunContext& ctx)
{
    CardCounts& cc = ctx.cardcounts;
    if (cc.lens < 1) return;
    LensTable& l = ctx.lenstab;
    const int nlens = std::min(cc.lens, static_cast<int>(kMaxLens));
    const SlotIndex slots(ctx, slotsinuse(ctx));

    // Surface ids become slot numbers (0 for a surface no slot carries: the lens card's
    // reference rows judge those, deck/cards_lens.cpp).
    for (int j = 1; j <= nlens; ++j) {
        auto sj = static_cast<std::size_t>(j);
        for (int* sid : {&l.sid1[sj], &l.sid2[sj]})
            if (*sid != 0) *sid = slots.first(*sid);
    }

    std::unordered_set<int> entrances, exits;
    for (int j = 1; j <= nlens; ++j) {
        auto sj = static_cast<std::size_t>(j);
        if (l.sid1[sj] > 0) entrances.insert(l.sid1[sj]);
        if (l.sid2[sj] > 0) exits.insert(l.sid2[sj]);
    }
    if (ctx.runcontrol.opdsol == 1 && ctx.opdopt.dndtmeth != DndtMethod::Surf2) {
        // Path differences are fitted where light enters a lens, not where it leaves.
        for (int slot : exits)
            if (!entrances.contains(slot)) ctx.surftab.fitflag[static_cast<std::size_t>(slot)] = 0;
    }

    bool allnode = true;
    for (int j = 1; j <= nlens; ++j) allnode = allnode && l.sel[static_cast<std::size_t>(j)] == kSelNode;
    l.allsel3 = allnode ? 1 : 0;

    // A 3-D temperature fit is needed when a surface of some lens asks for one.
    for (int j = 1; j <= nlens; ++j) {
        auto sj = static_cast<std::size_t>(j);
        for (int slot : {l.sid1[sj], l.sid2[sj]})
            if (slot > 0 && ctx.fitopts.fit3dtype[static_cast<std::size_t>(slot)] != Fit3dForm::None) ctx.opdopt.need3dp = 1;
    }
}

void grazing(RunContext& ctx)
{
    CardCounts& cc = ctx.cardcounts;
    const SurfTab& s = ctx.surftab;
    const SolType sol = ctx.runcontrol.soltype;
    const int n = slotsinuse(ctx);

    std::unordered_set<int> hitsurfaces;
    const int nhit = std::clamp(cc.hitout, 0, static_cast<int>(kMaxHitOut));
    for (int h = 1; h <= nhit; ++h) hitsurfaces.insert(ctx.hitreq.sid[static_cast<std::size_t>(h)]);

    for (int k = 1; k <= n; ++k) {
        auto sk = static_cast<std::size_t>(k);
        const int g = s.geomtype[sk];
        if (!isgrazing(g)) continue;
        if (sol == SolType::Dndt || sol == SolType::Dnds || sol == SolType::Bire || sol == SolType::Dnde) {
            inputerror(ctx, {" **Warning: GRCONIC surfaces are NOT", "   supported in stress or therm-optic"});
        }
        const int fit = ctx.fitopts.fittype[sk];
        if (fit >= polytype::CONIC && fit < polytype::FLG) {
            inputerror(ctx, {" **Warning: GRCONIC surfaces can only", "   be fit with FLG or GRLEG poly"});
        }
        const int dist = ctx.distinp.polyprm.type[sk];
        if (dist >= polytype::CONIC && dist < polytype::FLG) {
            inputerror(ctx, {" **Warning: GRCONIC surfaces can only", "   have FLG or GRLEG poly disturbance"});
        }
        if (hitsurfaces.contains(s.id[sk]))
            warnblock(ctx, {" **Warning: GRCONIC surfaces do NOT", "   support HitMaps"});
        if (ctx.sysopt.losflag >= 1) {
            warnblock(ctx, {" **Warning: GRCONIC surfaces are NOT", "   supported for LoS calculations."});
            ctx.sysopt.losflag = 0;
            ctx.eqnopt.los = 0;
        }
    }
}

}  // namespace marvex::optchecks
