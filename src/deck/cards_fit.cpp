// Fit option cards: SUBT (what is subtracted before the fit), FITPOLY (the fit
// polynomial), FITPHA (the fit of grating and phase data), FIT3DP (the 3-D temperature
// polynomial of a lens) and NOFIT (terms left out).
#include <array>

#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

Next subt(DeckReader& r)
{
    bool large = r.cardbuf.large;
    std::vector<int> slots = surfacesof(r, r.lineno, ival(r, 1, large));
    std::optional<int> rb = wordcode(r, wordat(r, 2, large), rbsubwords);
    std::optional<int> pow = wordcode(r, wordat(r, 3, large), powsubwords);
    std::string_view f4 = r.cardbuf.field(4, large);
    bool local = allblank(f4) || isword(f4, "LCL");
    int field5 = large ? 0 : ival(r, 5);
    int subcid = local ? -1 : field5;
    Next next = Next::Read;
    if (large && continuation(r, true, next) && subcid != -1) subcid = ival(r, 1, true);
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

Next readfitcard(DeckReader& r, int nreals, FitCard& c)
{
    bool large = r.cardbuf.large;
    c.typeword = wordat(r, 2, large);
    c.nblank = blankf(r, 3, large);
    c.mblank = blankf(r, 4, large);
    c.maxn = ival(r, 3, large);
    c.maxm = ival(r, 4, large);
    if (!large) {
        for (int i = 0; i < nreals; ++i) c.reals[i] = rval(r, 5 + i);
        c.havereals = true;
        return Next::Read;
    }
    Next next = Next::Read;
    if (continuation(r, true, next)) {
        for (int i = 0; i < nreals; ++i) c.reals[i] = rval(r, 1 + i, true);
        c.havereals = true;
    }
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
    SlotTab<int> FitOpts::*type;
    SlotTab<int> FitOpts::*maxn;
    SlotTab<int> FitOpts::*maxm;
    std::array<SlotTab<double> FitOpts::*, 3> reals;
    int nreals;
    const Words* smallwords;
    const Words* largewords;
};

const FitTarget kFitPoly{&FitOpts::fittype, &FitOpts::maxn, &FitOpts::maxm,
                         {&FitOpts::normrad, &FitOpts::norm2, &FitOpts::slpwt}, 3, &fitpolywords, &fitpolylargewords};
const FitTarget kFitPha{&FitOpts::phatype, &FitOpts::phamaxn, &FitOpts::phamaxm,
                        {&FitOpts::phanormrad, &FitOpts::phanorm2, nullptr}, 2, &fitphawords, &fitphawords};

Next fitcard(DeckReader& r, const FitTarget& t)
{
    bool large = r.cardbuf.large;
    std::vector<int> slots = surfacesof(r, r.lineno, ival(r, 1, large));
    FitCard c;
    Next next = readfitcard(r, t.nreals, c);
    FitOpts& f = r.ctx.fitopts;
    std::optional<int> type = wordcode(r, c.typeword, large ? *t.largewords : *t.smallwords);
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

Next fit3dp(DeckReader& r)
{
    bool large = r.cardbuf.large;
    std::vector<int> slots = surfacesof(r, r.lineno, ival(r, 1, large));
    std::optional<int> type = wordcode(r, wordat(r, 2, large), fit3dwords);
    int zord = blankf(r, 3, large) ? 3 : ival(r, 3, large);
    double zlen = rval(r, 4, large);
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
    int sid = ival(r, 1, large), n = ival(r, 2, large), m = ival(r, 3, large);
    int l = large ? 0 : ival(r, 4);
    surfacelater(r, r.lineno, sid);
    Next next = Next::Read;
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
    {"SUBT", Match::Exact, subt, Large::AnyStar},
    {"FITPOLY", Match::Exact, fitpoly, Large::Star},
    {"FITPHA", Match::Exact, fitpha, Large::Star},
    {"FIT3DP", Match::Exact, fit3dp, Large::Star},
    {"NOFIT", Match::Exact, nofit, Large::AnyStar},
};

}  // namespace

std::span<const CardRow> fitcards()
{
    return cardforms<kFitRows>();
}

CardTables fittables()
{
    return {};
}

}  // namespace marvex
