// Fit option cards: SUBT (what is subtracted before the fit), FITPOLY (the fit
// polynomial), FITPHA (the fit of grating and phase data), FIT3DP (the 3-D temperature
// polynomial of a lens) and NOFIT (terms left out). Each names its surface by id and acts
// on every slot holding that id, wherever the slot's own card stands.
#include <array>

#include "common/fortran_format.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"
#include "deck/slotrefs.hpp"

namespace marvex {

namespace {

// The frame word of SUBT field 5: blank or LCL the surface's own frame (-1); any other word
// takes the coordinate system of field 6, and a word the field does not list is warned.
constexpr int kSubtCid = 0;
constexpr WordCode kSubtFrame[] = {{"", -1}, {"LCL", -1}, {"CID", kSubtCid}};
const Words kSubtFrameWords = kSubtFrame;

constexpr WordField kSubtRigid{"SUBT", 1, 3, &rbsubwords}, kSubtPower{"SUBT", 1, 4, &powsubwords},
    kSubtFrameWord{"SUBT", 1, 5, &kSubtFrameWords};
constexpr CardField kSubtCidField{"SUBT", 1, 6};

// The optics program's files write a surface's subtracted motion in the system of SUBT
// field 6.
bool fitcard_opticsfiles(const RunContext& ctx)
{
    return ctx.runcontrol.optprog != OptProg::None;
}

constexpr RefRow kSubtSid{"SUBT", 1, 2, RefKind::Surface, kSurfaceFitSols, RefMiss::Ignored, 1, 0};
constexpr RefRow kSubtCidRef{"SUBT", 1, 6, RefKind::Cord, kSurfaceFitSols, RefMiss::Stop, 0, 0, fitcard_opticsfiles,
                             "the optics program's files give the subtracted motion in it"};
constexpr RefRow kFitpolySid{"FITPOLY", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};
constexpr RefRow kFitphaSid{"FITPHA", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};
constexpr RefRow kFit3dpSid{"FIT3DP", 1, 2, RefKind::Surface, {SolType::Dndt}, RefMiss::Ignored, 1, 0};
constexpr RefRow kNofitSid{"NOFIT", 1, 2, RefKind::Surface, kSurfaceFitSols, RefMiss::Ignored, 1, 0};

Next subt(DeckReader& r)
{
    bool large = r.cardbuf.large;
    std::vector<int> slots = namedslots(r, kSubtSid, large);
    std::optional<int> rb = wordcode(r, kSubtRigid, large);
    std::optional<int> pow = wordcode(r, kSubtPower, large);
    const WordAt frame = wordat(r, kSubtFrameWord.at(), large);
    int framecode = kSubtCid;
    if (!setword(frame.text, kSubtFrame, framecode)) unknownword(r, frame, "read as CID", kSubtFrame);
    const bool local = framecode == -1;
    int subcid = -1;
    Next next = Next::Read;
    // Field 6: on the card line, or on the large form's '*' line, read only for a frame of
    // its own.
    if (!large) {
        subcid = local ? -1 : refval(r, kSubtCidRef, false);
        if (local) ival(r, kSubtCidField, false);
    } else {
        subcid = local ? -1 : 0;
        if (continuation(r, true, next) && !local) subcid = refval(r, kSubtCidRef, true);
    }
    FitOpts& f = r.ctx.fitopts;
    for (int k : slots) {
        auto sk = static_cast<std::size_t>(k);
        if (rb) f.rbsub[sk] = *rb;
        if (pow) f.powsub[sk] = *pow;
        f.subcid[sk] = subcid;
    }
    return next;
}

// The order defaults of a blank order field, from the type the slot now holds.
int defaultmaxn(int type)
{
    return type == polytype::ZFR || type == polytype::ZFR1 ? 12 : type == polytype::ZFE || type == polytype::ZFE1 ? 30 : 8;
}

int defaultmaxm(int type)
{
    return type == polytype::ZFR || type == polytype::ZFR1 ? 5 : type == polytype::ZFE || type == polytype::ZFE1 ? 7 : 6;
}

// What FITPOLY and FITPHA read; `nreals` reals follow the orders.
struct FitCard {
    WordAt typeword;
    bool nblank = true, mblank = true;
    int maxn = 0, maxm = 0;
    double reals[3] = {0.0, 0.0, 0.0};
    bool havereals = false;
};

Next readfitcard(DeckReader& r, std::string_view card, int nreals, FitCard& c)
{
    bool large = r.cardbuf.large;
    const CardField nf{card, 1, 4}, mf{card, 1, 5};
    c.typeword = wordat(r, CardField{card, 1, 3}, large);
    c.nblank = blankf(r, nf, large);
    c.mblank = blankf(r, mf, large);
    c.maxn = ival(r, nf, large);
    c.maxm = ival(r, mf, large);
    // Fields 6-8: on the card line, or on the large form's '*' line.
    Next next = Next::Read;
    if (large && !continuation(r, true, next)) return next;
    for (int i = 0; i < nreals; ++i) c.reals[i] = rval(r, CardField{card, 1, 6 + i}, large);
    c.havereals = true;
    return next;
}

// The orders, then the axisymmetric rule: an axisymmetric model (SYMM AXI, which may
// come anywhere in the deck) fits no second order.
void setorders(DeckReader& r, const FitCard& c, int type, int& maxn, int& maxm)
{
    maxn = c.nblank ? defaultmaxn(type) : c.maxn;
    maxm = c.mblank ? defaultmaxm(type) : c.maxm;
    const RunControl& rc = r.ctx.runcontrol;
    auto axisymmetric = [&rc, &maxm] {
        if (rc.axisym != 0) maxm = 0;
    };
    axisymmetric();
    defaultafterdeck(r, &maxm, axisymmetric);
}

// The fields of `fitopts` that FITPOLY (the surface fit) and FITPHA (the grating or
// phase fit) fill, and the type words of their two forms.
struct FitTarget {
    std::string_view card;
    const RefRow* sid;
    SlotTab<int> FitOpts::*type;
    SlotTab<int> FitOpts::*maxn;
    SlotTab<int> FitOpts::*maxm;
    std::array<SlotTab<double> FitOpts::*, 3> reals;
    int nreals;
    const WordField* smallwords;
    const WordField* largewords;
};

constexpr WordField kFitpolyType{"FITPOLY", 1, 3, &fitpolywords}, kFitpolyTypeLarge{"FITPOLY", 1, 3, &fitpolylargewords},
    kFitphaType{"FITPHA", 1, 3, &fitphawords};

const FitTarget kFitPoly{"FITPOLY", &kFitpolySid, &FitOpts::fittype, &FitOpts::maxn, &FitOpts::maxm,
                         {&FitOpts::normrad, &FitOpts::norm2, &FitOpts::slpwt}, 3, &kFitpolyType, &kFitpolyTypeLarge};
const FitTarget kFitPha{"FITPHA", &kFitphaSid, &FitOpts::phatype, &FitOpts::phamaxn, &FitOpts::phamaxm,
                        {&FitOpts::phanormrad, &FitOpts::phanorm2, nullptr}, 2, &kFitphaType, &kFitphaType};

// A slope weight outside 0 to 1 (FITPOLY field 8) weights the slopes against the
// displacements by a share no fit can take.
void slopeweight(DeckReader& r, bool large, double w)
{
    if (w >= 0.0 && w <= 1.0) return;
    const CardField f{"FITPOLY", 1, 8};
    // The field is on the line in hand: the card line, or the large form's '*' line.
    badfieldvalue(r, f, large, "the slope weight " + realtext(w) + " is not between 0 and 1",
                  "the fit weights the slopes by w and the displacements by 1 - w");
}

Next fitcard(DeckReader& r, const FitTarget& t)
{
    bool large = r.cardbuf.large;
    std::vector<int> slots = namedslots(r, *t.sid, large);
    FitCard c;
    Next next = readfitcard(r, t.card, t.nreals, c);
    if (c.havereals && t.nreals == 3) slopeweight(r, large, c.reals[2]);
    FitOpts& f = r.ctx.fitopts;
    std::optional<int> type = wordcode(r, c.typeword, *(large ? t.largewords : t.smallwords)->words);
    for (int k : slots) {
        auto sk = static_cast<std::size_t>(k);
        if (type) (f.*t.type)[sk] = *type;
        setorders(r, c, (f.*t.type)[sk], (f.*t.maxn)[sk], (f.*t.maxm)[sk]);
        if (!c.havereals) continue;
        for (int i = 0; i < t.nreals; ++i) (f.*t.reals[static_cast<std::size_t>(i)])[sk] = c.reals[i];
    }
    return next;
}

Next fitpoly(DeckReader& r)
{
    return fitcard(r, kFitPoly);
}

Next fitpha(DeckReader& r)
{
    return fitcard(r, kFitPha);
}

constexpr WordField kFit3dpType{"FIT3DP", 1, 3, &fit3dwords};

Next fit3dp(DeckReader& r)
{
    bool large = r.cardbuf.large;
    std::vector<int> slots = namedslots(r, kFit3dpSid, large);
    std::optional<int> type = wordcode(r, kFit3dpType, large);
    int zord = ivalor(r, CardField{"FIT3DP", 1, 4}, large, 3);
    double zlen = rval(r, CardField{"FIT3DP", 1, 5}, large);
    FitOpts& f = r.ctx.fitopts;
    for (int k : slots) {
        auto sk = static_cast<std::size_t>(k);
        if (type) f.fit3dtype[sk] = static_cast<Fit3dForm>(*type);
        f.fit3dzord[sk] = zord;
        f.fit3dzlen[sk] = zlen;
    }
    return Next::Read;
}

Next nofit(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    int sid = refval(r, kNofitSid, large);
    int n = ival(r, CardField{"NOFIT", 1, 3}, large), m = ival(r, CardField{"NOFIT", 1, 4}, large);
    int l = large ? 0 : ival(r, CardField{"NOFIT", 1, 5}, false);
    Next next = Next::Read;
    // NOFIT* gives field 5 on its '*' line in the first 16 columns, not in the card line's
    // fourth large field as the standard layout would: read by position.
    if (large && continuation(r, true, next)) l = ival(r, 1, true);
    if (!roomfor(r, ctx.cardcounts.nofit, kMaxList, "NOFIT")) return next;
    auto e = static_cast<std::size_t>(++ctx.cardcounts.nofit);
    ctx.nofit.sid[e] = sid;
    ctx.nofit.n[e] = n;
    ctx.nofit.m[e] = m;
    ctx.nofit.l[e] = l;
    return next;
}

constexpr CardRow kFitRows[] = {
    {"SUBT", Match::Exact, subt, Large::AnyStar, kSurfaceFitSols},
    {"FITPOLY", Match::Exact, fitpoly, Large::Star},
    {"FITPHA", Match::Exact, fitpha, Large::Star},
    {"FIT3DP", Match::Exact, fit3dp, Large::Star, {SolType::Dndt}},
    {"NOFIT", Match::Exact, nofit, Large::AnyStar, kSurfaceFitSols},
};

constexpr const RefRow* kFitRefs[] = {&kSubtSid, &kSubtCidRef, &kFitpolySid, &kFitphaSid, &kFit3dpSid, &kNofitSid};
constexpr const WordField* kFitWords[] = {&kSubtRigid, &kSubtPower, &kSubtFrameWord, &kFitpolyType, &kFitphaType,
                                          &kFit3dpType};

}  // namespace

std::span<const CardRow> fitcards()
{
    return cardforms<kFitRows>();
}

CardTables fittables()
{
    return {kFitRefs, kFitWords};
}

}  // namespace marvex
