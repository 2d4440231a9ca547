// Surface shape and optical-extra cards: SURGEOM (prescribed shape), SURPOLY and SURTILT
// (prescribed coefficients), SUROFF and SEGOFF (decenters and frames), SURGRT (gratings),
// SURPHA and SPHAPOL (phase surfaces). Each names its surface by id and acts on every slot
// holding that id, wherever the slot's own card stands: the slots are known before the
// first card is read. A grating or phase card applies to the slots whose SURFACE line 2
// makes them a grating or phase surface, which a SURFACE card after it may say, so it is
// applied once every card is read.
#include <optional>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"
#include "deck/slotrefs.hpp"
#include "records/polytype.hpp"

namespace marvex {

namespace {

constexpr CardField kSurgeomRoc{"SURGEOM", 1, 4}, kSurgeomConic{"SURGEOM", 1, 5}, kSurgeomRocy{"SURGEOM", 1, 6},
    kSurgeomConicy{"SURGEOM", 1, 7}, kSurgeomNorm{"SURGEOM", 1, 8}, kSurgeomNorm2{"SURGEOM", 1, 9},
    kSurgeomOffset{"SURGEOM", 2, 3};
constexpr WordField kSurgeomShape{"SURGEOM", 1, 3, &shapewords}, kSurgeomUnit{"SURGEOM", 2, 2, &geomunitwords};

// The unit word of SURGRT field 5 and SURPHA field 7: blank and OPT stand for the optics
// unit, FE for the FE unit, which the OPTPROG and FEAPROG cards give wherever they stand
// in the deck; otherwise a length unit, and for SURPHA also WVS 6 and RAD 7.
enum class UnitFrom { None, Opt, Fe, Word };

// The word codes that stand for the unit of a program rather than for a unit.
constexpr int kUnitWordOpt = -2, kUnitWordFe = -3;

constexpr WordCode kDifUnit[] = {{"", kUnitWordOpt},           {"OPT", kUnitWordOpt},        {"FE", kUnitWordFe},
                                 {"IN", codeof(LenUnit::In)}, {"MM", codeof(LenUnit::Mm)}, {"CM", codeof(LenUnit::Cm)},
                                 {"M", codeof(LenUnit::M)}};
constexpr WordCode kPhaseUnit[] = {{"", kUnitWordOpt},           {"OPT", kUnitWordOpt},        {"FE", kUnitWordFe},
                                   {"IN", codeof(LenUnit::In)}, {"MM", codeof(LenUnit::Mm)}, {"CM", codeof(LenUnit::Cm)},
                                   {"M", codeof(LenUnit::M)},   {"WVS", kDifUnitWaves},      {"RAD", kDifUnitRadians}};
const Words kDifUnitWords = kDifUnit, kPhaseUnitWords = kPhaseUnit;

constexpr WordField kSurgrtUnit{"SURGRT", 1, 5, &kDifUnitWords}, kSurphaType{"SURPHA", 1, 4, &phasetypewords},
    kSurphaUnit{"SURPHA", 1, 7, &kPhaseUnitWords};

// The id fields: a card naming a surface no card of the deck gives is ignored.
constexpr RefRow kSurgeomSid{"SURGEOM", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};
constexpr RefRow kSurpolySid{"SURPOLY", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};
constexpr RefRow kSurtiltSid{"SURTILT", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};
constexpr RefRow kSuroffSid{"SUROFF", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};
constexpr RefRow kSegoffSid{"SEGOFF", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};
constexpr RefRow kSurgrtSid{"SURGRT", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};
constexpr RefRow kSurphaSid{"SURPHA", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};
constexpr RefRow kSphapolSid{"SPHAPOL", 1, 2, RefKind::Surface, sols::all, RefMiss::Ignored, 1, 0};
// SUROFF's fields; SEGOFF, whose page gives SUROFF's fields 3-9, reads them through these
// rows (its messages name it). The existing system of field 6 with CID in field 5 is the
// fit frame.
constexpr WordField kSuroffAxis{"SUROFF", 1, 5, &segaxiswords}, kSuroffFrame{"SUROFF", 1, 7, &offframewords},
    kSuroffOrigin{"SUROFF", 1, 9, &segframewords};
constexpr RefRow kSuroffFcid{"SUROFF", 1, 6, RefKind::Cord, sols::all, RefMiss::Stop, 0, 0, nullptr,
                             "the surface is fitted in it (field 5 CID)"};

bool isseg(const DeckReader& r)
{
    return r.card.rfind("SEG", 0) == 0;
}

// A real field that may be blank.
struct OptReal {
    double value = 0.0;
    bool blank = true;
};

OptReal optreal(DeckReader& r, const CardField& f, bool large)
{
    return {rval(r, f, large), blankf(r, f, large)};
}

// The values of fields 4-7 that a shape without radii and conic constants drops (FLAT, and
// TILTED, which is made a plane of XY terms): a value given there is named.
void droppedradii(DeckReader& r, int shape, bool large, std::initializer_list<std::pair<CardField, double>> given)
{
    if (shape != polytype::FLAT && shape != polytype::TILTED) return;
    for (const auto& [f, v] : given) {
        if (v == 0.0) continue;
        idlefieldvalue(r, f, large, realtext(v) + " is not used",
                       shape == polytype::FLAT ? "a FLAT shape has no radius and no conic constant"
                                               : "a TILTED shape is a plane of XY terms (SURTILT gives its slopes)");
    }
}

Next surgeom(DeckReader& r)
{
    bool large = r.cardbuf.large;
    std::vector<int> slots = namedslots(r, kSurgeomSid, large);
    std::optional<int> shape = wordcode(r, kSurgeomShape, large);
    double roc = rval(r, kSurgeomRoc, large), conic = rval(r, kSurgeomConic, large);
    OptReal rocy, conicy, norm1, norm2;
    // Fields 6-9: on the card line, or on the large form's first '*' line.
    bool have2 = true;
    Next next = Next::Read;
    if (large) have2 = continuation(r, true, next);
    if (have2) {
        rocy = optreal(r, kSurgeomRocy, large);
        conicy = optreal(r, kSurgeomConicy, large);
        norm1 = optreal(r, kSurgeomNorm, large);
        norm2 = optreal(r, kSurgeomNorm2, large);
    }
    if (shape) {
        droppedradii(r, *shape, large, {{kSurgeomRoc, roc}, {kSurgeomConic, conic}});
        if (have2) droppedradii(r, *shape, large, {{kSurgeomRocy, rocy.value}, {kSurgeomConicy, conicy.value}});
    }
    std::optional<int> unit;
    std::optional<double> nodeoffset;
    if (have2 && continuation(r, large, next)) {
        unit = wordcode(r, kSurgeomUnit, large);
        nodeoffset = rval(r, kSurgeomOffset, large);
    }

    SurfTab& s = r.ctx.surftab;
    for (int k : slots) {
        auto sk = static_cast<std::size_t>(k);
        if (shape) s.geomtype[sk] = *shape;
        int code = s.geomtype[sk];
        s.roc[sk] = roc;
        s.conic[sk] = conic;
        s.normlen[sk] = 1.0;
        if (have2) {
            s.rocy[sk] = rocy.value;
            s.conicy[sk] = conicy.value;
            s.normlen[sk] = norm1.blank ? 1.0 : norm1.value;
            if (!norm2.blank)
                s.normlen2[sk] = norm2.value;
            else
                s.normlen2[sk] = islegcheb(code) ? s.normlen[sk] : 0.0;
        }
        if (code == polytype::FLAT) s.roc[sk] = s.conic[sk] = s.rocy[sk] = s.conicy[sk] = 0.0;
        if (nodeoffset) {
            if (unit) s.geomunit[sk] = static_cast<GeomUnit>(*unit);
            s.nodeoffset[sk] = *nodeoffset;
        }
    }
    return next;
}

// One prescribed-coefficient entry, stored when the list has room.
template <std::size_t N>
std::size_t shapecard_polyentry(DeckReader& r, PolyList<N>& list, int& count, std::string_view limitname, int sid, int n,
                                int m, double coef, double coef2)
{
    if (!roomfor(r, count, N, limitname)) return 0;
    auto e = static_cast<std::size_t>(++count);
    list.sid[e] = sid;
    list.n[e] = n;
    list.m[e] = m;
    list.coef[e] = coef;
    list.coef2[e] = coef2;
    return e;
}

// SURPOLY and SPHAPOL: id, n, m, coefficient and (large form: on an optional '*' line)
// second coefficient.
template <std::size_t N>
Next polycard(DeckReader& r, const RefRow& sidrow, PolyList<N>& list, int& count, std::string_view limitname)
{
    bool large = r.cardbuf.large;
    const std::string_view card = sidrow.card;
    int sid = refval(r, sidrow, large);
    int n = ival(r, CardField{card, 1, 3}, large), m = ival(r, CardField{card, 1, 4}, large);
    double coef = rval(r, CardField{card, 1, 5}, large);
    const CardField second{card, 1, 6};
    double coef2 = large ? 0.0 : rval(r, second, false);
    std::size_t e = shapecard_polyentry(r, list, count, limitname, sid, n, m, coef, coef2);
    if (!large) return Next::Read;
    if (!nextline(r)) return Next::End;
    if (!largecontinuation(r.cardbuf)) return Next::Dispatch;
    const double c2 = rval(r, second, true);
    if (e != 0) list.coef2[e] = c2;  // a dropped entry's line is passed over with it
    return Next::Read;
}

Next surpoly(DeckReader& r)
{
    return polycard(r, kSurpolySid, r.ctx.surfpoly, r.ctx.cardcounts.surpoly, "SURPOLY");
}

Next sphapol(DeckReader& r)
{
    return polycard(r, kSphapolSid, r.ctx.phasepoly, r.ctx.cardcounts.sphapol, "SPHAPOL");
}

Next surtilt(DeckReader& r)
{
    bool large = r.cardbuf.large;
    int sid = refval(r, kSurtiltSid, large);
    double tx = rval(r, CardField{"SURTILT", 1, 3}, large), ty = rval(r, CardField{"SURTILT", 1, 4}, large);
    RunContext& ctx = r.ctx;
    shapecard_polyentry(r, ctx.surfpoly, ctx.cardcounts.surpoly, "SURPOLY", sid, 1, 0, tx, 0.0);
    shapecard_polyentry(r, ctx.surfpoly, ctx.cardcounts.surpoly, "SURPOLY", sid, 0, 1, ty, 0.0);
    return Next::Read;
}

Next suroff(DeckReader& r)
{
    bool large = r.cardbuf.large;
    const bool seg = isseg(r);
    const std::string_view card = seg ? "SEGOFF" : "SUROFF";
    std::vector<int> slots = namedslots(r, seg ? kSegoffSid : kSuroffSid, large);
    double offx = rval(r, CardField{card, 1, 3}, large), offy = rval(r, CardField{card, 1, 4}, large);
    std::optional<int> axis = wordcode(r, kSuroffAxis, large);
    // fields 6-9: the small card's own fields or the large card's '*' line
    bool have2 = true;
    Next next = Next::Read;
    if (large) have2 = continuation(r, true, next);
    int fcid = 0;
    double clock = 0.0;
    std::optional<int> frame, origin;
    if (have2) {
        const CardField fcidf{card, 1, 6};
        // With CID the field names an existing system; otherwise it is the id of the frame
        // the run creates (or, with CENTER and CENTROID, of the frame at the nodes).
        if (axis && static_cast<SegAxis>(*axis) == SegAxis::Cid)
            fcid = refval(r, kSuroffFcid, large);
        else
            fcid = ival(r, fcidf, large);
        frame = wordcode(r, kSuroffFrame, large);
        clock = rval(r, CardField{card, 1, 8}, large);
        origin = wordcode(r, kSuroffOrigin, large);
    }
    SurfTab& s = r.ctx.surftab;
    for (int k : slots) {
        auto sk = static_cast<std::size_t>(k);
        s.offx[sk] = offx;
        s.offy[sk] = offy;
        if (axis) s.segaxis[sk] = static_cast<SegAxis>(*axis);
        if (!have2) continue;
        s.fcid[sk] = fcid;
        setbycard(r, &s.fcid[sk]);
        if (frame) s.offframe[sk] = static_cast<OffFrame>(*frame);
        s.clockang[sk] = clock;
        if (origin) s.segframe[sk] = static_cast<SegOrigin>(*origin);
        if (origin && fromnodes(static_cast<SegOrigin>(*origin))) {
            // The frame at the nodes starts from the vertex frame, which the slot's SURFACE
            // card gives wherever it stands.
            s.refcid[sk] = fcid;
            auto fromvcid = [&s, sk] { s.fcid[sk] = s.vcid[sk]; };
            fromvcid();
            defaultafterdeck(r, &s.fcid[sk], fromvcid);
        }
    }
    return next;
}

struct DifUnit {
    UnitFrom from = UnitFrom::None;  // None: a word the field does not take
    int code = 0;                    // the unit of a Word
};

DifUnit difunitword(DeckReader& r, const WordField& w, bool large)
{
    std::optional<int> code = wordcode(r, w, large);
    if (!code) return {};
    if (*code == kUnitWordOpt) return {UnitFrom::Opt, 0};
    if (*code == kUnitWordFe) return {UnitFrom::Fe, 0};
    return {UnitFrom::Word, *code};
}

void setdifunit(DeckReader& r, std::size_t sk, DifUnit u)
{
    RunContext& ctx = r.ctx;
    int& unit = ctx.surftab.difunit[sk];
    if (u.from == UnitFrom::None) return;
    if (u.from == UnitFrom::Word) {
        unit = u.code;
        setbycard(r, &unit);
        return;
    }
    bool opt = u.from == UnitFrom::Opt;
    auto fill = [&ctx, &unit, opt] { unit = codeof(opt ? ctx.runcontrol.optunit : ctx.runcontrol.lenunit); };
    fill();
    defaultafterdeck(r, &unit, fill);
}

// The grating or phase data's wavelength: the analysis wavelength of the SOL card, which
// may stand anywhere in the deck, or a wavelength of the card's own.
void setdifwave(DeckReader& r, std::size_t sk, std::optional<double> own)
{
    RunContext& ctx = r.ctx;
    double& wave = ctx.surftab.difwave[sk];
    if (own) {
        wave = *own;
        setbycard(r, &wave);
        return;
    }
    auto fill = [&ctx, &wave] { wave = ctx.solreals.wavelength; };
    fill();
    defaultafterdeck(r, &wave, fill);
}

// A grating or phase card, applied once every card is read to the slots of its SID whose
// SURFACE line 2 says `type`; where none does (and some slot has the SID: a SID no card
// gives is warned by its row) the card is ignored with a warning.
void diffractiveafterdeck(DeckReader& r, int sid, GratType type, std::function<void(std::size_t)> apply)
{
    const std::string card(rtrim(r.card));
    const std::int64_t line = r.lineno;
    r.afterdeck.push_back([&r, sid, type, card, line, apply = std::move(apply)] {
        const std::vector<int> slots = slotsof(r, sid);
        bool any = false;
        for (int k : slots) {
            auto sk = static_cast<std::size_t>(k);
            if (r.ctx.surftab.gratype[sk] != type) continue;
            any = true;
            apply(sk);
        }
        if (!slots.empty() && !any)
            ignoredafterdeck(r, card, line,
                             "surface " + fmt_i(sid, 0) + " is no " +
                                 (type == GratType::Grating ? "grating: its SURFACE line 2 field 2 is not GRT"
                                                            : "phase surface: its SURFACE line 2 field 2 is not POLPHA"));
    });
}

// The diffraction order of SURGRT and SURPHA field 3: 0 (or blank) leaves the card out.
bool orderzero(DeckReader& r, int order)
{
    if (order != 0) return false;
    ignoredafterdeck(r, r.card, r.lineno, "its diffraction order (field 3) is 0");
    return true;
}

void addgrating(DeckReader& r, std::size_t sk, std::string_view limitname)
{
    RunContext& ctx = r.ctx;
    if (roomfor(r, ctx.cardcounts.grating, kMaxSlots, limitname))
        ctx.gratlist[static_cast<std::size_t>(++ctx.cardcounts.grating)] = static_cast<int>(sk);
}

Next surgrt(DeckReader& r)
{
    bool large = r.cardbuf.large;
    int sid = refval(r, kSurgrtSid, large);
    const CardField orderf{"SURGRT", 1, 3}, spacingf{"SURGRT", 1, 4};
    int order = ival(r, orderf, large);
    if (orderzero(r, order)) return Next::Read;
    double spacing = rval(r, spacingf, large);
    if (spacing <= 0.0)
        badfieldvalue(r, spacingf, large, "the line spacing " + realtext(spacing) + " is not above 0",
                      "a grating's rulings stand a spacing above 0 apart");
    DifUnit unit = difunitword(r, kSurgrtUnit, large);
    Next next = Next::Read;
    bool have2 = large ? continuation(r, true, next) : true;
    Vec<3> normal{};
    int difoptic = 0;
    if (have2) {
        normal = {rval(r, CardField{"SURGRT", 1, 6}, large), rval(r, CardField{"SURGRT", 1, 7}, large),
                  rval(r, CardField{"SURGRT", 1, 8}, large)};
        difoptic = ival(r, CardField{"SURGRT", 1, 9}, large);
        if (normal[0] == 0.0 && normal[1] == 0.0 && normal[2] == 0.0)
            badfieldvalue(r, CardField{"SURGRT", 1, 6}, large, "the grating vector (fields 6-8) is 0",
                          "it gives the direction across the rulings");
    }
    diffractiveafterdeck(r, sid, GratType::Grating, [&r, order, spacing, unit, have2, normal, difoptic](std::size_t sk) {
        SurfTab& s = r.ctx.surftab;
        s.diforder[sk] = order;
        s.grspacing[sk] = spacing;
        setdifunit(r, sk, unit);
        if (have2) {
            s.grnormal[sk] = normal;
            s.difoptic[sk] = difoptic == 0 ? s.opticid[sk] : difoptic;
        }
        s.phasetype[sk] = polytype::NONE;
        setdifwave(r, sk, std::nullopt);
        addgrating(r, sk, "SURGRT");
    });
    return next;
}

Next surpha(DeckReader& r)
{
    bool large = r.cardbuf.large;
    int sid = refval(r, kSurphaSid, large);
    const CardField orderf{"SURPHA", 1, 3}, normf{"SURPHA", 1, 5};
    int order = ival(r, orderf, large);
    if (orderzero(r, order)) return Next::Read;
    std::optional<int> type = wordcode(r, kSurphaType, large);
    OptReal norm = optreal(r, normf, large);
    if (!norm.blank && norm.value <= 0.0)
        badfieldvalue(r, normf, large, "the normalisation radius " + realtext(norm.value) + " is not above 0",
                      "the phase polynomial's terms are taken over the radius divided by it");
    Next next = Next::Read;
    bool have2 = large ? continuation(r, true, next) : true;
    double norm2 = 0.0;
    DifUnit unit;
    OptReal wave;
    int difoptic = 0;
    if (have2) {
        norm2 = rval(r, CardField{"SURPHA", 1, 6}, large);
        unit = difunitword(r, kSurphaUnit, large);
        wave = optreal(r, CardField{"SURPHA", 1, 8}, large);
        difoptic = ival(r, CardField{"SURPHA", 1, 9}, large);
    }
    diffractiveafterdeck(r, sid, GratType::Phase, [&r, order, type, norm, have2, norm2, unit, wave, difoptic](std::size_t sk) {
        SurfTab& s = r.ctx.surftab;
        s.diforder[sk] = order;
        if (type) s.phasetype[sk] = *type;
        s.phasenorm[sk] = norm.blank ? 1.0 : norm.value;
        if (have2) {
            s.phasenorm2[sk] = norm2;
            setdifunit(r, sk, unit);
            setdifwave(r, sk, wave.value == 0.0 ? std::nullopt : std::optional<double>(wave.value));
            s.difoptic[sk] = difoptic == 0 ? s.opticid[sk] : difoptic;
        }
        addgrating(r, sk, "SURPHA");
    });
    return next;
}

constexpr CardRow kShapeRows[] = {
    {"SURGEOM", Match::Exact, surgeom, Large::Star},
    {"SURPOLY", Match::Exact, surpoly, Large::Star},
    {"SURTILT", Match::Exact, surtilt, Large::Star},
    {"SUROFF", Match::Exact, suroff, Large::AnyStar},
    {"SEGOFF", Match::Exact, suroff, Large::AnyStar},
    {"SURGRT", Match::Exact, surgrt, Large::Star},
    {"SURPHA", Match::Exact, surpha, Large::Star},
    {"SPHAPOL", Match::Exact, sphapol, Large::Star},
};

constexpr const RefRow* kShapeRefs[] = {&kSurgeomSid, &kSurpolySid, &kSurtiltSid, &kSuroffSid, &kSuroffFcid,
                                        &kSegoffSid,  &kSurgrtSid,  &kSurphaSid,  &kSphapolSid};
constexpr const WordField* kShapeWords[] = {&kSurgeomShape, &kSurgeomUnit, &kSuroffAxis, &kSuroffFrame, &kSuroffOrigin,
                                            &kSurgrtUnit,   &kSurphaType,  &kSurphaUnit};

}  // namespace

std::span<const CardRow> shapecards()
{
    return cardforms<kShapeRows>();
}

CardTables shapetables()
{
    return {kShapeRefs, kShapeWords};
}

}  // namespace marvex
