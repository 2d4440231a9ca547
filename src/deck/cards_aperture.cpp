// Aperture, obstruction, weighting, rigid-body node set, mesh and slump cards. The WFE
// cards (WFEAPER, WFEOBST, WFEMESH) use slot 999, reserved for the system wavefront-error
// evaluation mesh. The SEG... cards, SUROBST, SLUMP1 and the WFE cards read the fields of
// the card their page refers to (SURAPER, SURWT, SURRB, SURRB1, SURMESH, SLUMP) through
// that card's rows; their messages name the card as the deck writes it.
#include "common/fortran_format.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"
#include "deck/slotrefs.hpp"
#include "shapes/aperture.hpp"

namespace marvex {

namespace {

constexpr int kWfeSlot = static_cast<int>(kMaxSlots);

// The evaluation mesh of the system wavefront serves the types of the fitting path.
constexpr SolSet kWfeSols = kFittingPathSols;

// The words of the aperture frame (SURAPER field 9): VCID, or FCID and blank (the WFE cards
// always take VCID).
constexpr WordCode kFrame[] = {{"", codeof(AperFrame::Fcid)}, {"FCID", codeof(AperFrame::Fcid)}, {"VCID", codeof(AperFrame::Vcid)}};
const Words kFrameWords = kFrame;

constexpr WordField kAperShape{"SURAPER", 1, 3, &aperwords}, kAperFrame{"SURAPER", 1, 9, &kFrameWords},
    kAperLogic2{"SURAPER", 2, 2, &logicwords}, kAperShape2{"SURAPER", 2, 3, &aperwords};
constexpr RefRow kAperSid{"SURAPER", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};

constexpr WordField kSurwtFit{"SURWT", 1, 3, &fitwtwords}, kSurwtRigid{"SURWT", 1, 5, &rbwtwords};
constexpr CardField kSurwtFitId{"SURWT", 1, 4}, kSurwtRigidId{"SURWT", 1, 6};
constexpr RefRow kSurwtSid{"SURWT", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};
constexpr RefRow kSurwtFitIdRef{"SURWT", 1, 4, RefKind::None, sols::all, RefMiss::Stop, 1, 0, nullptr,
                                "a subcase of the OLDFILE% file or a vector of the VECFILE% file: a record of a "
                                "weight file, which the weights' readers take; weights that come to 0 are warned"};
constexpr RefRow kSurwtProp{"SURWT", 1, 6, RefKind::Property, sols::all, RefMiss::Stop, 1, 0, nullptr,
                            "the rigid-body weights are the areas of its elements (field 5 CALC)"};

constexpr RefRow kSurrbSid{"SURRB", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};
constexpr std::string_view kRigidNodesNote = "the surface's rigid-body motion is fitted to its nodes";
constexpr RefRow kSurrbGrid{"SURRB", 1, 3, RefKind::Grid, sols::all, RefMiss::Stop, 1, 0, nullptr, kRigidNodesNote};
constexpr RefRow kSurrbProp{"SURRB", 1, 3, RefKind::Property, sols::all, RefMiss::Stop, 1, 0, nullptr, kRigidNodesNote};
constexpr RefRow kSurrbElem{"SURRB", 1, 3, RefKind::Element, sols::all, RefMiss::Stop, 1, 0, nullptr, kRigidNodesNote};
constexpr RefRow kSurrb1Sid{"SURRB1", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};
constexpr RefRow kSurrb1Comp{"SURRB1", 2, 2, RefKind::Component, sols::all, RefMiss::Stop, 1, 0, nullptr, kRigidNodesNote};

constexpr WordField kSurmeshShape{"SURMESH", 1, 3, &meshshapewords};
constexpr CardField kSurmeshFirst{"SURMESH", 1, 4}, kSurmeshN{"SURMESH", 1, 5}, kSurmeshM{"SURMESH", 1, 6},
    kSurmeshA{"SURMESH", 1, 7}, kSurmeshB{"SURMESH", 1, 8};
constexpr RefRow kSurmeshSid{"SURMESH", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};

constexpr WordField kSlumpMode{"SLUMP", 1, 3, &slumpmodewords}, kSlumpFrame{"SLUMP", 1, 4, &slumpframewords},
    kSlumpOut{"SLUMP", 1, 5, &slumpoutwords}, kSlumpDisp{"SLUMP", 1, 6, &slumpoutwords},
    kSlumpDrag{"SLUMP", 1, 7, &yesnowords};
constexpr RefRow kSlumpSid{"SLUMP", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};
constexpr RefRow kSlumpDragId{"SLUMP", 1, 8, RefKind::Cord, {SolType::Slump}, RefMiss::Stop, 1, 0, nullptr,
                              "it is dragged with the surface (field 7 YES)"};

// The table an aperture or obstruction card fills.
struct ShapeTarget {
    ShapeTab& tab;
    int& total;
    SlotTab<int>& perslot;
    std::string_view limitname;
    bool obstruction;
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

// A shape whose sizes hold no point (ELLI, RECT and SECT with a size not above 0, HEX with a
// corner radius not above 0): as a card's first shape or one AND-ed to it, an aperture holds
// no point (an input error); an obstruction, or a shape OR-ed to the others, does nothing.
void emptyshape(DeckReader& r, const ShapeTarget& t, const Shape& s, bool first, int line, bool large)
{
    const bool sized2 = s.shape == kAperElli || s.shape == kAperRect || s.shape == kAperSect;
    const bool sized1 = sized2 || s.shape == kAperHex;
    const CardField d1f{"SURAPER", line, 4}, d2f{"SURAPER", line, 5};
    const bool bad1 = sized1 && s.d1 <= 0.0, bad2 = !bad1 && sized2 && s.d2 <= 0.0;
    if (!bad1 && !bad2) return;
    const CardField& f = bad1 ? d1f : d2f;
    const std::string what = "the size " + realtext(bad1 ? s.d1 : s.d2) + " is not above 0";
    if (!t.obstruction && (first || s.logic == AperLogic::And))
        badfieldvalue(r, f, large, what, "the aperture holds no point, and the surface would keep no node");
    else
        idlefieldvalue(r, f, large, what, t.obstruction ? "the obstruction takes no point away" : "the shape adds no point");
}

// Field 2 (AND/OR on the lines after the card line), shape, d1 and d2 of the shape on the
// card's page line `line`.
Shape shapehead(DeckReader& r, bool large, int line)
{
    Shape s;
    s.logic = AperLogic::And;
    if (line > 1) wordfield(r, WordField{"SURAPER", line, 2, &logicwords}, large, s.logic);
    wordfield(r, WordField{"SURAPER", line, 3, &aperwords}, large, s.shape);
    s.d1 = rval(r, CardField{"SURAPER", line, 4}, large);
    s.d2 = rval(r, CardField{"SURAPER", line, 5}, large);
    s.d2blank = blankf(r, CardField{"SURAPER", line, 5}, large);
    if (s.d2blank && (s.shape == kAperElli || s.shape == kAperRect)) s.d2 = s.d1;
    return s;
}

void shapetail(DeckReader& r, bool large, int line, Shape& s)
{
    s.x0 = rval(r, CardField{"SURAPER", line, 6}, large);
    s.y0 = rval(r, CardField{"SURAPER", line, 7}, large);
    s.rot = rval(r, CardField{"SURAPER", line, 8}, large);
}

// The frame word of page line `line` field 9: VCID, or FCID and blank; any other word is
// read as FCID (the WFE cards always take VCID), and the warnings say so.
AperFrame frameword(DeckReader& r, int line, bool large, bool wfe)
{
    const WordField w{"SURAPER", line, 9, &kFrameWords};
    const WordAt at = wordat(r, w.at(), large);
    int frame = codeof(AperFrame::Fcid);
    if (!setword(at.text, kFrame, frame)) unknownword(r, at, wfe ? "ignored" : "read as FCID", kFrame);
    return wfe ? AperFrame::Vcid : static_cast<AperFrame>(frame);
}

Next shapecard(DeckReader& r, ShapeTarget t, bool wfe)
{
    bool large = r.cardbuf.large;
    int slot = kWfeSlot;
    if (wfe)
        ival(r, CardField{"SURAPER", 1, 2}, large);  // read and not used
    else
        slot = namedslot(r, kAperSid, large);
    bool first = true;
    auto add = [&](const Shape& s, int line) {
        if (s.shape != kAperNone) emptyshape(r, t, s, first, line, large);
        addshape(r, t, slot, s, first);
    };

    if (!large) {
        AperFrame frame = frameword(r, 1, false, wfe);
        for (int line = 1;; ++line) {
            Shape s = shapehead(r, false, line);
            shapetail(r, false, line, s);
            s.frame = frame;
            add(s, line);
            if (!nextline(r)) return Next::End;
            if (allblank(r.cardbuf.line) || !smallcontinuation(r.cardbuf)) return Next::Dispatch;
        }
    }

    // Each shape takes two lines: its page line's fields 2-5, then a '*' line with 6-9.
    for (int line = 1;; ++line) {
        Shape s = shapehead(r, true, line);
        s.frame = wfe ? AperFrame::Vcid : AperFrame::Fcid;
        if (!nextline(r)) {
            add(s, line);
            return Next::End;
        }
        if (!starkeyword(r.cardbuf)) {
            add(s, line);
            return Next::Dispatch;
        }
        shapetail(r, true, line, s);
        s.frame = frameword(r, line, true, wfe);
        add(s, line);
        if (!nextline(r)) return Next::End;
        if (!starkeyword(r.cardbuf)) return Next::Dispatch;
    }
}

// The four handlers: apertures or obstructions, of a surface or of the WFE mesh.
template <bool Obstruction, bool Wfe>
Next shapehandler(DeckReader& r)
{
    RunContext& c = r.ctx;
    if (Obstruction) return shapecard(r, {c.obsttab, c.cardcounts.nobst, c.surftab.nobst, "SUROBST", true}, Wfe);
    return shapecard(r, {c.apertab, c.cardcounts.naper, c.surftab.naper, "SURAPER", false}, Wfe);
}

constexpr CardHandler suraper = shapehandler<false, false>;
constexpr CardHandler wfeaper = shapehandler<false, true>;
constexpr CardHandler surobst = shapehandler<true, false>;
constexpr CardHandler wfeobst = shapehandler<true, true>;

Next surwt(DeckReader& r)
{
    bool large = r.cardbuf.large;
    std::vector<int> slots = namedslots(r, kSurwtSid, large);
    std::optional<int> fitwt = wordcode(r, kSurwtFit, large);
    std::optional<int> rbwt = wordcode(r, kSurwtRigid, large);
    int fitid = ival(r, kSurwtFitId, large);
    Next next = Next::Read;
    bool have6 = large ? continuation(r, true, next) : true;
    int rbid = 0;
    if (have6) {
        // With CALC the field is a property of the model; with OLDFILE and VECFILE a record
        // of the weight file, judged as the weights are made.
        if (rbwt && static_cast<WeightOpt>(*rbwt) == WeightOpt::Calc)
            rbid = refval(r, kSurwtProp, large);
        else
            rbid = ival(r, kSurwtRigidId, large);
    }
    SurfTab& s = r.ctx.surftab;
    for (int k : slots) {
        auto sk = static_cast<std::size_t>(k);
        if (fitwt) s.fitwt[sk] = static_cast<WeightOpt>(*fitwt);
        s.fitwtid[sk] = fitid;
        if (rbwt) s.rbwt[sk] = static_cast<WeightOpt>(*rbwt);
        if (have6) s.rbwtid[sk] = rbid;
    }
    return next;
}

// The rigid-body weights of the slot with id `sid` as the deck's SURWT cards leave them.
WeightOpt rigidweights(const DeckReader& r, int sid)
{
    const int slot = lastslotof(r, sid);
    return slot == 0 ? WeightOpt::Same : r.ctx.surftab.rbwt[static_cast<std::size_t>(slot)];
}

const char* rigidword(WeightOpt w)
{
    switch (w) {
    case WeightOpt::Same: return "SAME";
    case WeightOpt::Calc: return "CALC";
    case WeightOpt::Equal: return "EQUAL";
    case WeightOpt::Oldfile: return "OLDFILE";
    case WeightOpt::Vecfile: return "VECFILE";
    case WeightOpt::Prop: return "PROP";
    case WeightOpt::Elem: return "ELEM";
    case WeightOpt::Node: return "NODE";
    case WeightOpt::Name: return "NAME";
    }
    return "?";
}

// A rigid-body node set of the slot with id `sid` serves it where its SURWT field 5 selects
// by `want` (PROP, ELEM, NODE for ranges; NAME for components); otherwise the card is
// ignored with a warning once the deck is read.
bool rigidused(DeckReader& r, int sid, bool names, std::string_view card, std::int64_t line)
{
    if (lastslotof(r, sid) == 0) return false;  // the card's id field gives the warning
    const WeightOpt w = rigidweights(r, sid);
    const bool used = names ? w == WeightOpt::Name : (w == WeightOpt::Prop || w == WeightOpt::Elem || w == WeightOpt::Node);
    if (!used)
        ignoredafterdeck(r, card, line,
                         "surface " + fmt_i(sid, 0) + " takes its rigid-body weights by " + rigidword(w) +
                             (names ? " (SURWT field 5), not by NAME" : " (SURWT field 5), not by PROP, ELEM or NODE"));
    return used;
}

Next surrb(DeckReader& r)
{
    const bool large = r.cardbuf.large;
    int sid = refval(r, kSurrbSid, large);
    int first = 0, last = 0;
    rangeids(r, CardField{"SURRB", 1, 3}, CardField{"SURRB", 1, 4}, first, last);
    if (!large) ival(r, CardField{"SURRB", 1, 5}, false);  // read and not used
    noteref(r, kSurrbGrid, large, first, last);
    groupnote(r, slotgroup(SlotList::RigidBody, sid));
    const std::string card(rtrim(r.card));
    const std::int64_t line = r.lineno;
    pickrowafterdeck(r, [&r, sid, card, line]() -> const RefRow* {
        if (!rigidused(r, sid, false, card, line)) return &kUnusedRef;
        switch (rigidweights(r, sid)) {
        case WeightOpt::Prop: return &kSurrbProp;
        case WeightOpt::Elem: return &kSurrbElem;
        default: return &kSurrbGrid;
        }
    });
    return rangeentry(r, r.ctx.surfrb, r.ctx.cardcounts.surrb, "SURRB", sid, first, last);
}

Next surrb1(DeckReader& r)
{
    bool large = r.cardbuf.large;
    int sid = refval(r, kSurrb1Sid, large);
    ival(r, CardField{"SURRB1", 1, 3}, large);  // read and not used
    const std::string card(rtrim(r.card));
    const std::int64_t line = r.lineno;
    std::size_t note = kNoNote;
    const Next next = compentry(r, r.ctx.surfrbcomp, r.ctx.cardcounts.surrb1, "SURRB1", sid, kSurrb1Comp,
                                slotgroup(SlotList::RigidBody, sid), &note);
    if (note != kNoNote) {
        RunContext& ctx = r.ctx;
        r.afterdeck.push_back([&r, &ctx, sid, card, line, note] {
            if (!rigidused(r, sid, true, card, line)) ctx.deckrefs.notes[note].row = &kUnusedRef;
        });
    }
    return next;
}

constexpr int kSurmeshFirstId = 100000;

Next meshcard(DeckReader& r, bool wfe)
{
    bool large = r.cardbuf.large;
    int slot = kWfeSlot;
    if (wfe)
        ival(r, CardField{"SURMESH", 1, 2}, large);  // read and not used
    else
        slot = namedslot(r, kSurmeshSid, large);
    WordAt shapeword = wordat(r, kSurmeshShape.at(), large);
    int id0 = ival(r, kSurmeshFirst, large), n = ival(r, kSurmeshN, large);
    const bool blank3 = blankf(r, kSurmeshFirst, large);
    Next next = Next::Read;
    bool have6 = large ? continuation(r, true, next) : true;
    int m = 0;
    double a = 0.0, b = 0.0;
    bool blank6 = true, blank7 = true;
    if (have6) {
        m = ival(r, kSurmeshM, large);
        blank6 = blankf(r, kSurmeshA, large);
        blank7 = blankf(r, kSurmeshB, large);
        a = rval(r, kSurmeshA, large);
        b = rval(r, kSurmeshB, large);
    }
    if (slot == 0) return next;
    SurfTab& s = r.ctx.surftab;
    auto sk = static_cast<std::size_t>(slot);
    wordfield(r, shapeword, meshshapewords, s.meshshape[sk]);
    // A blank first id keeps the generated grids and elements at 100000 and above, clear
    // of the ids of the FE model; read as 0 they would start at 1.
    s.meshid0[sk] = !wfe && blank3 ? kSurmeshFirstId : id0;
    s.meshn[sk] = n;
    if (!have6) return next;
    s.meshm[sk] = m;
    s.meshgsize[sk] = wfe && blank6 ? 1.0 : a;
    s.meshesize[sk] = wfe && blank7 ? 1.0 : b;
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
    std::vector<int> slots = namedslots(r, kSlumpSid, large);
    std::optional<int> mode = wordcode(r, kSlumpMode, large);
    std::optional<int> frame = wordcode(r, kSlumpFrame, large);
    std::optional<int> out = wordcode(r, kSlumpOut, large);
    Next next = Next::Read;
    bool have6 = large ? continuation(r, true, next) : true;
    std::optional<int> disp, drag;
    int dragcid = 0;
    if (have6) {
        disp = wordcode(r, kSlumpDisp, large);
        drag = wordcode(r, kSlumpDrag, large);
        const CardField dragf{"SLUMP", 1, 8};
        if (drag && *drag == 1) {
            dragcid = refval(r, kSlumpDragId, large);
            if (dragcid == 0)
                badfieldvalueafterdeck(r, dragf, large, "no dragged coordinate system is given",
                                       "YES in field 7 drags a system with the surface; system 0 cannot be dragged",
                                       [](const RunContext& ctx) { return ctx.runcontrol.soltype == SolType::Slump; });
        } else {
            dragcid = ival(r, dragf, large);
        }
    }
    SurfTab& s = r.ctx.surftab;
    for (int k : slots) {
        auto sk = static_cast<std::size_t>(k);
        if (mode) s.slumpmode[sk] = static_cast<SlumpMode>(*mode);
        if (frame) s.slumpframe[sk] = static_cast<SlumpFrame>(*frame);
        if (out) s.slumpout[sk] = static_cast<SlumpFrame>(*out);
        if (!have6) continue;
        if (disp) s.slumpdisp[sk] = static_cast<SlumpFrame>(*disp);
        if (drag) s.dragcs[sk] = *drag;
        s.dragcid[sk] = dragcid;
    }
    return next;
}

constexpr CardRow kApertureRows[] = {
    {"SURAPER", Match::Exact, suraper, Large::Star},
    {"SEGAPER", Match::Exact, suraper, Large::Star},
    {"WFEAPER", Match::Exact, wfeaper, Large::Star, kWfeSols},
    {"SUROBST", Match::Exact, surobst, Large::Star},
    {"SEGOBST", Match::Exact, surobst, Large::Star},
    {"WFEOBST", Match::Exact, wfeobst, Large::Star, kWfeSols},
    {"SURWT", Match::Exact, surwt, Large::AnyStar},
    {"SEGWT", Match::Exact, surwt, Large::AnyStar},
    {"SURRB", Match::Exact, surrb, Large::Star},
    {"SEGRB", Match::Exact, surrb, Large::Star},
    {"SURRB1", Match::Exact, surrb1, Large::Star},
    {"SEGRB1", Match::Exact, surrb1, Large::Star},
    {"SURMESH", Match::Exact, surmesh, Large::Star},
    {"WFEMESH", Match::Exact, wfemesh, Large::Star, kWfeSols},
    {"SLUMP", Match::Exact, aperture_slump, Large::AnyStar},
    {"SLUMP1", Match::Exact, aperture_slump},
};

constexpr const RefRow* kApertureRefs[] = {&kAperSid,   &kSurwtSid,  &kSurwtFitIdRef, &kSurwtProp,  &kSurrbSid,
                                           &kSurrbGrid, &kSurrb1Sid, &kSurrb1Comp,    &kSurmeshSid, &kSlumpSid,
                                           &kSlumpDragId};
constexpr const WordField* kApertureWords[] = {&kAperShape,    &kAperFrame,  &kAperLogic2, &kAperShape2, &kSurwtFit,
                                               &kSurwtRigid,   &kSurmeshShape, &kSlumpMode, &kSlumpFrame, &kSlumpOut,
                                               &kSlumpDisp,    &kSlumpDrag};

}  // namespace

std::span<const CardRow> aperturecards()
{
    return cardforms<kApertureRows>();
}

CardTables aperturetables()
{
    return {kApertureRefs, kApertureWords};
}

}  // namespace marvex
