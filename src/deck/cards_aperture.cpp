// Aperture, obstruction, weighting, rigid-body node set, mesh and slump cards. The WFE
// cards (WFEAPER, WFEOBST, WFEMESH) use slot 999, reserved for the system wavefront-error
// evaluation mesh.
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"
#include "shapes/aperture.hpp"

namespace marvex {

namespace {

constexpr int kWfeSlot = static_cast<int>(kMaxSlots);

// The table an aperture or obstruction card fills.
struct ShapeTarget {
    ShapeTab& tab;
    int& total;
    SlotTab<int>& perslot;
    std::string_view limitname;
};

// One shape of a card as read.
struct Shape {
    AperLogic logic = AperLogic::First;
    int shape = 0;
    AperFrame frame = AperFrame::Fcid;
    double d1 = 0.0, d2 = 0.0, x0 = 0.0, y0 = 0.0, rot = 0.0;
    bool d2blank = false;
};

// A sector on a grazing-incidence surface (shape code 99 and above, from the SURGEOM card,
// which may come later in the deck) is the axial sector 104.
void apersector(DeckReader& r, int& shape, int slot)
{
    const SurfTab& st = r.ctx.surftab;
    auto fill = [&st, &shape, slot] { shape = isgrazing(st.geomtype[static_cast<std::size_t>(slot)]) ? kAperAxialSect : kAperSect; };
    fill();
    defaultafterdeck(r, &shape, fill);
}

// Stores a shape for `slot` (none for a blank or NONE shape, or when no slot matched).
// The first stored shape of a card is the first of its group.
void addshape(DeckReader& r, ShapeTarget& t, int slot, Shape s, bool& first)
{
    if (s.shape == kAperNone || slot == 0) return;
    if (!roomfor(r, t.total, kMaxList, t.limitname)) return;
    auto e = static_cast<std::size_t>(++t.total);
    ++t.perslot[static_cast<std::size_t>(slot)];
    if (s.shape == kAperSect) apersector(r, t.tab.shape[e], slot);
    if (s.d2blank && (s.shape == kAperElli || s.shape == kAperRect)) s.d2 = s.d1;
    t.tab.slot[e] = slot;
    t.tab.logic[e] = first ? AperLogic::First : s.logic;
    if (s.shape != kAperSect) t.tab.shape[e] = s.shape;
    t.tab.d1[e] = s.d1;
    t.tab.d2[e] = s.d2;
    t.tab.x0[e] = s.x0;
    t.tab.y0[e] = s.y0;
    t.tab.rot[e] = s.rot;
    t.tab.frame[e] = s.frame;
    first = false;
}

// Field 1, shape, d1 and d2 of a shape line (small fields 1-4 or large fields 1-4).
Shape shapehead(DeckReader& r, bool large, bool cardline)
{
    Shape s;
    s.logic = AperLogic::And;
    if (!cardline) wordfield(r, 1, large, logicwords, s.logic);
    wordfield(r, 2, large, aperwords, s.shape);
    s.d1 = rval(r, 3, large);
    s.d2 = rval(r, 4, large);
    s.d2blank = blankf(r, 4, large);
    return s;
}

// The frame word: VCID, or FCID and blank (the WFE cards always take VCID); any other word
// is read as FCID, and the warnings say so.
constexpr WordCode kFrame[] = {{"", codeof(AperFrame::Fcid)}, {"FCID", codeof(AperFrame::Fcid)}, {"VCID", codeof(AperFrame::Vcid)}};

AperFrame frameword(DeckReader& r, int i, bool large, bool wfe)
{
    WordAt w = wordat(r, i, large);
    int frame = codeof(AperFrame::Fcid);
    if (!setword(w.text, kFrame, frame)) unknownword(r, w, wfe ? "ignored" : "read as FCID");
    return wfe ? AperFrame::Vcid : static_cast<AperFrame>(frame);
}

Next shapecard(DeckReader& r, ShapeTarget t, bool wfe)
{
    bool large = r.cardbuf.large;
    int sid = ival(r, 1, large);
    int slot = wfe ? kWfeSlot : lastsurfaceof(r, r.lineno, sid);
    bool first = true;

    if (!large) {
        AperFrame frame = frameword(r, 8, false, wfe);
        bool cardline = true;
        while (true) {
            Shape s = shapehead(r, false, cardline);
            s.x0 = rval(r, 5);
            s.y0 = rval(r, 6);
            s.rot = rval(r, 7);
            s.frame = frame;
            addshape(r, t, slot, s, first);
            if (!nextline(r)) return Next::End;
            if (allblank(r.cardbuf.line) || !smallcontinuation(r.cardbuf)) return Next::Dispatch;
            cardline = false;
        }
    }

    bool cardline = true;
    while (true) {
        Shape s = shapehead(r, true, cardline);
        s.frame = wfe ? AperFrame::Vcid : AperFrame::Fcid;
        if (!nextline(r)) {
            addshape(r, t, slot, s, first);
            return Next::End;
        }
        if (!starkeyword(r.cardbuf)) {
            addshape(r, t, slot, s, first);
            return Next::Dispatch;
        }
        s.x0 = rval(r, 1, true);
        s.y0 = rval(r, 2, true);
        s.rot = rval(r, 3, true);
        s.frame = frameword(r, 4, true, wfe);
        addshape(r, t, slot, s, first);
        if (!nextline(r)) return Next::End;
        if (!starkeyword(r.cardbuf)) return Next::Dispatch;
        cardline = false;
    }
}

// The four handlers: apertures or obstructions, of a surface or of the WFE mesh.
template <bool Obstruction, bool Wfe>
Next shapehandler(DeckReader& r)
{
    RunContext& c = r.ctx;
    if (Obstruction) return shapecard(r, {c.obsttab, c.cardcounts.nobst, c.surftab.nobst, "SUROBST"}, Wfe);
    return shapecard(r, {c.apertab, c.cardcounts.naper, c.surftab.naper, "SURAPER"}, Wfe);
}

constexpr CardHandler suraper = shapehandler<false, false>;
constexpr CardHandler wfeaper = shapehandler<false, true>;
constexpr CardHandler surobst = shapehandler<true, false>;
constexpr CardHandler wfeobst = shapehandler<true, true>;

Next surwt(DeckReader& r)
{
    bool large = r.cardbuf.large;
    std::vector<int> slots = surfacesof(r, r.lineno, ival(r, 1, large));
    std::optional<int> fitwt = wordcode(r, wordat(r, 2, large), fitwtwords);
    std::optional<int> rbwt = wordcode(r, wordat(r, 4, large), rbwtwords);
    int fitid = ival(r, 3, large);
    Next next = Next::Read;
    bool have5 = large ? continuation(r, true, next) : true;
    int rbid = have5 ? ival(r, large ? 1 : 5, large) : 0;
    SurfTab& s = r.ctx.surftab;
    for (int k : slots) {
        auto sk = static_cast<std::size_t>(k);
        if (fitwt) s.fitwt[sk] = static_cast<WeightOpt>(*fitwt);
        s.fitwtid[sk] = fitid;
        if (rbwt) s.rbwt[sk] = static_cast<WeightOpt>(*rbwt);
        if (have5) s.rbwtid[sk] = rbid;
    }
    return next;
}

Next surrb(DeckReader& r)
{
    int sid, first, last;
    rangefields(r, sid, first, last);
    surfacelater(r, r.lineno, sid);
    return rangeentry(r, r.ctx.surfrb, r.ctx.cardcounts.surrb, "SURRB", sid, first, last);
}

Next surrb1(DeckReader& r)
{
    bool large = r.cardbuf.large;
    int sid = ival(r, 1, large);
    ival(r, 2, large);
    surfacelater(r, r.lineno, sid);
    return compentry(r, r.ctx.surfrbcomp, r.ctx.cardcounts.surrb1, "SURRB1", sid);
}

constexpr int kSurmeshFirstId = 100000;

Next meshcard(DeckReader& r, bool wfe)
{
    bool large = r.cardbuf.large;
    int sid = ival(r, 1, large);
    int slot = wfe ? kWfeSlot : lastsurfaceof(r, r.lineno, sid);
    WordAt shapeword = wordat(r, 2, large);
    int id0 = ival(r, 3, large), n = ival(r, 4, large);
    Next next = Next::Read;
    bool have5 = large ? continuation(r, true, next) : true;
    if (slot == 0) return next;
    SurfTab& s = r.ctx.surftab;
    auto sk = static_cast<std::size_t>(slot);
    wordfield(r, shapeword, meshshapewords, s.meshshape[sk]);
    // A blank first id keeps the generated grids and elements at 100000 and above, clear
    // of the ids of the FE model; read as 0 they would start at 1.
    s.meshid0[sk] = !wfe && blankf(r, 3, large) ? kSurmeshFirstId : id0;
    s.meshn[sk] = n;
    if (!have5) return next;
    int b = large ? 1 : 5;
    s.meshm[sk] = ival(r, b, large);
    bool blank6 = blankf(r, b + 1, large), blank7 = blankf(r, b + 2, large);
    s.meshgsize[sk] = wfe && blank6 ? 1.0 : rval(r, b + 1, large);
    s.meshesize[sk] = wfe && blank7 ? 1.0 : rval(r, b + 2, large);
    int shape = s.meshshape[sk];
    if (blank7 && (shape == meshcode::kElli || shape >= meshcode::kRectq)) s.meshesize[sk] = s.meshgsize[sk];
    return next;
}

Next surmesh(DeckReader& r)
{
    return meshcard(r, false);
}

Next wfemesh(DeckReader& r)
{
    return meshcard(r, true);
}

Next aperture_slump(DeckReader& r)
{
    bool large = r.cardbuf.large;
    std::vector<int> slots = surfacesof(r, r.lineno, ival(r, 1, large));
    std::optional<int> mode = wordcode(r, wordat(r, 2, large), slumpmodewords);
    std::optional<int> frame = wordcode(r, wordat(r, 3, large), slumpframewords);
    std::optional<int> out = wordcode(r, wordat(r, 4, large), slumpoutwords);
    Next next = Next::Read;
    bool have5 = large ? continuation(r, true, next) : true;
    std::optional<int> disp, drag;
    int dragcid = 0;
    if (have5) {
        int b = large ? 1 : 5;
        disp = wordcode(r, wordat(r, b, large), slumpoutwords);
        drag = wordcode(r, wordat(r, b + 1, large), yesnowords);
        dragcid = ival(r, b + 2, large);
    }
    SurfTab& s = r.ctx.surftab;
    for (int k : slots) {
        auto sk = static_cast<std::size_t>(k);
        if (mode) s.slumpmode[sk] = static_cast<SlumpMode>(*mode);
        if (frame) s.slumpframe[sk] = static_cast<SlumpFrame>(*frame);
        if (out) s.slumpout[sk] = static_cast<SlumpFrame>(*out);
        if (!have5) continue;
        if (disp) s.slumpdisp[sk] = static_cast<SlumpFrame>(*disp);
        if (drag) s.dragcs[sk] = *drag;
        s.dragcid[sk] = dragcid;
    }
    return next;
}

constexpr CardRow kApertureRows[] = {
    {"SURAPER", Match::Exact, suraper, Large::Star},
    {"SEGAPER", Match::Exact, suraper, Large::Star},
    {"WFEAPER", Match::Exact, wfeaper, Large::Star},
    {"SUROBST", Match::Exact, surobst, Large::Star},
    {"SEGOBST", Match::Exact, surobst, Large::Star},
    {"WFEOBST", Match::Exact, wfeobst, Large::Star},
    {"SURWT", Match::Exact, surwt, Large::AnyStar},
    {"SEGWT", Match::Exact, surwt, Large::AnyStar},
    {"SURRB", Match::Exact, surrb, Large::Star},
    {"SEGRB", Match::Exact, surrb, Large::Star},
    {"SURRB1", Match::Exact, surrb1, Large::Star},
    {"SEGRB1", Match::Exact, surrb1, Large::Star},
    {"SURMESH", Match::Exact, surmesh, Large::Star},
    {"WFEMESH", Match::Exact, wfemesh, Large::Star},
    {"SLUMP", Match::Exact, aperture_slump, Large::AnyStar},
    {"SLUMP1", Match::Exact, aperture_slump},
};

}  // namespace

std::span<const CardRow> aperturecards()
{
    return cardforms<kApertureRows>();
}

CardTables aperturetables()
{
    return {};
}

}  // namespace marvex
