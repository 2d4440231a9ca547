// Surface shape and optical-extra cards: SURGEOM (prescribed shape), SURPOLY and SURTILT
// (prescribed coefficients), SUROFF and SEGOFF (decenters and frames), SURGRT (gratings),
// SURPHA and SPHAPOL (phase surfaces). Each names its surface by id and acts on every
// slot holding that id when the card is read.
#include <optional>

#include "run/runcontext.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"
#include "records/polytype.hpp"

namespace marvex {

namespace {

// A real field that may be blank.
struct OptReal {
    double value = 0.0;
    bool blank = true;
};

OptReal optreal(DeckReader& r, int i, bool large)
{
    return {rval(r, i, large), blankf(r, i, large)};
}

Next surgeom(DeckReader& r)
{
    bool large = r.cardbuf.large;
    std::vector<int> slots = surfacesof(r, r.lineno, ival(r, 1, large));
    if (slots.empty()) return Next::Read;
    std::optional<int> shape = wordcode(r, wordat(r, 2, large), shapewords);
    double roc = rval(r, 3, large), conic = rval(r, 4, large);
    OptReal rocy, conicy, norm1, norm2;
    bool have2 = true;  // the values of fields 5-8 were read
    if (!large) {
        rocy = optreal(r, 5, false);
        conicy = optreal(r, 6, false);
        norm1 = optreal(r, 7, false);
        norm2 = optreal(r, 8, false);
    }
    Next next = Next::Read;
    std::optional<int> unit;
    std::optional<double> nodeoffset;
    if (large) {
        have2 = continuation(r, true, next);
        if (have2) {
            rocy = optreal(r, 1, true);
            conicy = optreal(r, 2, true);
            norm1 = optreal(r, 3, true);
            norm2 = optreal(r, 4, true);
        }
    }
    if (have2 && continuation(r, large, next)) {
        unit = wordcode(r, wordat(r, 1, large), geomunitwords);
        nodeoffset = rval(r, 2, large);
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
Next polycard(DeckReader& r, PolyList<N>& list, int& count, std::string_view limitname)
{
    bool large = r.cardbuf.large;
    int sid = ival(r, 1, large), n = ival(r, 2, large), m = ival(r, 3, large);
    double coef = rval(r, 4, large);
    double coef2 = large ? 0.0 : rval(r, 5);
    surfacelater(r, r.lineno, sid);
    std::size_t e = shapecard_polyentry(r, list, count, limitname, sid, n, m, coef, coef2);
    if (!large) return Next::Read;
    if (!nextline(r)) return Next::End;
    if (!largecontinuation(r.cardbuf)) return Next::Dispatch;
    if (e != 0) list.coef2[e] = rval(r, 1, true);  // a dropped entry's line is passed over with it
    return Next::Read;
}

Next surpoly(DeckReader& r)
{
    return polycard(r, r.ctx.surfpoly, r.ctx.cardcounts.surpoly, "SURPOLY");
}

Next sphapol(DeckReader& r)
{
    return polycard(r, r.ctx.phasepoly, r.ctx.cardcounts.sphapol, "SPHAPOL");
}

Next surtilt(DeckReader& r)
{
    bool large = r.cardbuf.large;
    int sid = ival(r, 1, large);
    double tx = rval(r, 2, large), ty = rval(r, 3, large);
    surfacelater(r, r.lineno, sid);
    RunContext& ctx = r.ctx;
    shapecard_polyentry(r, ctx.surfpoly, ctx.cardcounts.surpoly, "SURPOLY", sid, 1, 0, tx, 0.0);
    shapecard_polyentry(r, ctx.surfpoly, ctx.cardcounts.surpoly, "SURPOLY", sid, 0, 1, ty, 0.0);
    return Next::Read;
}

Next suroff(DeckReader& r)
{
    bool large = r.cardbuf.large;
    std::vector<int> slots = surfacesof(r, r.lineno, ival(r, 1, large));
    if (slots.empty()) return Next::Read;
    double offx = rval(r, 2, large), offy = rval(r, 3, large);
    std::optional<int> axis = wordcode(r, wordat(r, 4, large), segaxiswords);
    // fields 5-8: the small card's own fields or the large card's '*' line
    bool have2 = true;
    Next next = Next::Read;
    if (large) have2 = continuation(r, true, next);
    int fcid = 0;
    double clock = 0.0;
    std::optional<int> frame, origin;
    if (have2) {
        int b = large ? 1 : 5;
        fcid = ival(r, b, large);
        frame = wordcode(r, wordat(r, b + 1, large), offframewords);
        clock = rval(r, b + 2, large);
        origin = wordcode(r, wordat(r, b + 3, large), segframewords);
    }
    SurfTab& s = r.ctx.surftab;
    for (int k : slots) {
        auto sk = static_cast<std::size_t>(k);
        s.offx[sk] = offx;
        s.offy[sk] = offy;
        if (axis) s.segaxis[sk] = static_cast<SegAxis>(*axis);
        if (!have2) continue;
        s.fcid[sk] = fcid;
        if (frame) s.offframe[sk] = static_cast<OffFrame>(*frame);
        s.clockang[sk] = clock;
        if (origin) s.segframe[sk] = static_cast<SegOrigin>(*origin);
        if (origin && fromnodes(static_cast<SegOrigin>(*origin))) {
            s.refcid[sk] = fcid;
            s.fcid[sk] = s.vcid[sk];
        }
    }
    return next;
}

// The unit word of SURGRT field 4 and SURPHA field 6: blank and OPT stand for the optics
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

struct DifUnit {
    UnitFrom from = UnitFrom::None;  // None: a word the field does not take
    int code = 0;                    // the unit of a Word
};

DifUnit difunitword(DeckReader& r, const WordAt& w, bool phase)
{
    std::optional<int> code = wordcode(r, w, phase ? Words(kPhaseUnit) : Words(kDifUnit));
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

Next surgrt(DeckReader& r)
{
    std::int64_t line = r.lineno;
    bool large = r.cardbuf.large;
    int sid = ival(r, 1, large);
    int order = ival(r, 2, large);
    if (order == 0) return Next::Read;
    double spacing = rval(r, 3, large);
    DifUnit unit = difunitword(r, wordat(r, 4, large), false);
    Next next = Next::Read;
    bool have2 = large ? continuation(r, true, next) : true;
    Vec<3> normal{};
    int difoptic = 0;
    if (have2) {
        int b = large ? 1 : 5;
        normal = {rval(r, b, large), rval(r, b + 1, large), rval(r, b + 2, large)};
        difoptic = ival(r, b + 3, large);
    }
    RunContext& ctx = r.ctx;
    SurfTab& s = ctx.surftab;
    for (int k : surfacesof(r, line, sid)) {
        auto sk = static_cast<std::size_t>(k);
        if (s.gratype[sk] != GratType::Grating) continue;
        s.diforder[sk] = order;
        s.grspacing[sk] = spacing;
        setdifunit(r, sk, unit);
        if (have2) {
            s.grnormal[sk] = normal;
            s.difoptic[sk] = difoptic == 0 ? s.opticid[sk] : difoptic;
        }
        s.phasetype[sk] = polytype::NONE;
        setdifwave(r, sk, std::nullopt);
        if (roomfor(r, ctx.cardcounts.grating, kMaxSlots, "SURGRT"))
            ctx.gratlist[static_cast<std::size_t>(++ctx.cardcounts.grating)] = k;
    }
    return next;
}

Next surpha(DeckReader& r)
{
    std::int64_t line = r.lineno;
    bool large = r.cardbuf.large;
    int sid = ival(r, 1, large);
    int order = ival(r, 2, large);
    if (order == 0) return Next::Read;
    std::optional<int> type = wordcode(r, wordat(r, 3, large), phasetypewords);
    OptReal norm = optreal(r, 4, large);
    Next next = Next::Read;
    bool have2 = large ? continuation(r, true, next) : true;
    double norm2 = 0.0;
    DifUnit unit;
    OptReal wave;
    int difoptic = 0;
    if (have2) {
        int b = large ? 1 : 5;
        norm2 = rval(r, b, large);
        unit = difunitword(r, wordat(r, b + 1, large), true);
        wave = optreal(r, b + 2, large);
        difoptic = ival(r, b + 3, large);
    }
    RunContext& ctx = r.ctx;
    SurfTab& s = ctx.surftab;
    for (int k : surfacesof(r, line, sid)) {
        auto sk = static_cast<std::size_t>(k);
        if (s.gratype[sk] != GratType::Phase) continue;
        s.diforder[sk] = order;
        if (type) s.phasetype[sk] = *type;
        s.phasenorm[sk] = norm.blank ? 1.0 : norm.value;
        if (have2) {
            s.phasenorm2[sk] = norm2;
            setdifunit(r, sk, unit);
            setdifwave(r, sk, wave.value == 0.0 ? std::nullopt : std::optional<double>(wave.value));
            s.difoptic[sk] = difoptic == 0 ? s.opticid[sk] : difoptic;
        }
        if (roomfor(r, ctx.cardcounts.grating, kMaxSlots, "SURPHA"))
            ctx.gratlist[static_cast<std::size_t>(++ctx.cardcounts.grating)] = k;
    }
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

}  // namespace

std::span<const CardRow> shapecards()
{
    return cardforms<kShapeRows>();
}

CardTables shapetables()
{
    return {};
}

}  // namespace marvex
