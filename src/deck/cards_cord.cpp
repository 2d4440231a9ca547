// Coordinate-system cards: CORD2R/C/S (three points), CORDMR/C/S (four points),
// CORDER/C/S (origin and rotation angles) and CORDN (a system the model names). Only the
// raw definitions are kept; the FE model reader resolves them into cordtab.
#include "run/runcontext.hpp"
#include "deck/assynames.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"
#include "deck/cardtables.hpp"
#include "deck/cardvalues.hpp"
#include "common/fortran_format.hpp"

namespace marvex {

namespace {

// The fields, by the numbers of the cards' page: the nine definition cards share the
// layout of their family's first card (CORD2R, CORDMR, CORDER), and their large forms
// the standard one (the card line fields 2-5, '*' lines the fields after them).
constexpr CardField kCordCid{"CORD2R", 1, 2};
constexpr CardField kCordRid{"CORD2R", 1, 3};
constexpr CardField kCordA{"CORD2R", 1, 4};          // A1; A2, A3 follow it
constexpr CardField kCordB{"CORD2R", 1, 7};          // B1; B2, B3 follow it
constexpr CardField kCordC{"CORD2R", 2, 2};          // C1; C2, C3 follow it
constexpr CardField kCordD{"CORDMR", 2, 5};          // D1; D2, D3 follow it
constexpr CardField kCordTranspose{"CORDMR", 2, 8};  // the T option
constexpr CardField kCordnCid{"CORDN", 1, 2};

// CORDEx line 2: the rotation order and the angle unit, each read by its first three
// letters.
constexpr WordCode kCordSequences[] = {{"XYZ", codeof(CordForm::AnglesXyz)}, {"XZY", codeof(CordForm::AnglesXzy)},
                                       {"YXZ", codeof(CordForm::AnglesYxz)}, {"YZX", codeof(CordForm::AnglesYzx)},
                                       {"ZXY", codeof(CordForm::AnglesZxy)}, {"ZYX", codeof(CordForm::AnglesZyx)}};
constexpr WordCode kCordUnits[] = {{"", codeof(AngUnit::Deg)}, {"DEG", codeof(AngUnit::Deg)}, {"RAD", codeof(AngUnit::Rad)}};
constexpr Words kCordSequenceWords = kCordSequences;
constexpr Words kCordUnitWords = kCordUnits;
constexpr WordField kCorderSequence{"CORDER", 2, 2, &kCordSequenceWords};
constexpr WordField kCorderUnit{"CORDER", 2, 3, &kCordUnitWords};

constexpr const WordField* kCordWords[] = {&kCorderSequence, &kCorderUnit};

// RID, the system the points or the origin are given in: a system of the model or of a
// CORD card (0 the basic system). The FE model reader resolves the chain.
constexpr RefRow cord_ridof(std::string_view card)
{
    return {card, 1, 3, RefKind::Cord, sols::all, RefMiss::Stop, 0, 0, nullptr, "the card's points are given in it"};
}
constexpr RefRow kCord2rRid = cord_ridof("CORD2R");
constexpr RefRow kCord2cRid = cord_ridof("CORD2C");
constexpr RefRow kCord2sRid = cord_ridof("CORD2S");
constexpr RefRow kCordmrRid = cord_ridof("CORDMR");
constexpr RefRow kCordmcRid = cord_ridof("CORDMC");
constexpr RefRow kCordmsRid = cord_ridof("CORDMS");
constexpr RefRow kCorderRid = cord_ridof("CORDER");
constexpr RefRow kCordecRid = cord_ridof("CORDEC");
constexpr RefRow kCordesRid = cord_ridof("CORDES");

constexpr const RefRow* kCordRefs[] = {&kCord2rRid, &kCord2cRid, &kCord2sRid, &kCordmrRid, &kCordmcRid,
                                       &kCordmsRid, &kCorderRid, &kCordecRid, &kCordesRid};

// The RID row of the card in hand: its family (columns 1-5) and its kind (column 6).
const RefRow& cord_ridrow(const DeckReader& r)
{
    const std::string_view kw = r.cardbuf.kw();
    const int kind = kw[5] == 'C' ? 1 : kw[5] == 'S' ? 2 : 0;
    if (kw.substr(0, 5) == "CORD2") return *kCordRefs[kind];
    if (kw.substr(0, 5) == "CORDM") return *kCordRefs[3 + kind];
    return *kCordRefs[6 + kind];
}

// One definition as read; stored after all its lines are consumed.
struct CordDef {
    int cid = 0;
    CordKind type = CordKind::Rect;
    int rid = 0;
    AngUnit angunit = AngUnit::Deg;
    CordForm form = CordForm::ThreePoints;
    Vec<3> a{}, b{}, c{}, d{};
};

CordKind typeletter(char c)
{
    return c == 'C' ? CordKind::Cyl : c == 'S' ? CordKind::Sph : CordKind::Rect;
}

void storecord(DeckReader& r, bool room, const CordDef& def)
{
    if (!room) return;
    RunContext& ctx = r.ctx;
    auto e = static_cast<std::size_t>(++ctx.cardcounts.cord);
    CordCards& t = ctx.cordcards;
    t.cid[e] = def.cid;
    t.type[e] = def.type;
    t.rid[e] = def.rid;
    t.form[e] = def.form;
    t.angunit[e] = def.angunit;
    t.a[e] = def.a;
    t.b[e] = def.b;
    t.c[e] = def.c;
    t.d[e] = def.d;
}

// Three reals from field `first` on: the standard layout puts those of a large form on
// the card line and the '*' line after it; `from` gives the ones still to read.
Vec<3> point(DeckReader& r, const CardField& first, bool large, int from = 0, int to = 3)
{
    Vec<3> p{};
    for (int i = from; i < to; ++i)
        p[static_cast<std::size_t>(i)] = rval(r, CardField{first.card, first.line, first.field + i}, large);
    return p;
}

// The identity of a system of the deck's own: 0 is the basic system and the negative ids
// are those of the systems the run creates (the offset frames), so a card that gave one
// would stand in for it.
int cord_cid(DeckReader& r, const CardField& f, bool large)
{
    const int cid = ival(r, f, large);
    if (cid < 1)
        badvalue(r, f, large, "CID " + valuetext(std::int64_t{cid}),
                 "a system defined in the deck has an id of 1 or more (0 is the basic system)");
    return cid;
}

// Line 1 of the small forms: cid, rid, A in fields 4-6, B in fields 7-9.
CordDef smallline1(DeckReader& r)
{
    CordDef def;
    def.type = typeletter(r.cardbuf.line[5]);
    def.cid = cord_cid(r, kCordCid, false);
    def.rid = refval(r, cord_ridrow(r), false);
    def.a = point(r, kCordA, false);
    def.b = point(r, kCordB, false);
    return def;
}

// Line 1 of the large forms: cid, rid, A1, A2.
CordDef largeline1(DeckReader& r)
{
    CordDef def;
    def.type = typeletter(r.cardbuf.line[5]);
    def.cid = cord_cid(r, kCordCid, true);
    def.rid = refval(r, cord_ridrow(r), true);
    Vec<3> a = point(r, kCordA, true, 0, 2);
    def.a[0] = a[0];
    def.a[1] = a[1];
    return def;
}

// Continuation 1 of the large forms: A3, B1, B2, B3.
void largeline2(DeckReader& r, CordDef& def)
{
    def.a[2] = point(r, kCordA, true, 2, 3)[2];
    def.b = point(r, kCordB, true);
}

bool roomforcord(DeckReader& r)
{
    return roomfor(r, r.ctx.cardcounts.cord, kMaxCord, "CORD");
}

Next cord2(DeckReader& r)
{
    bool room = roomforcord(r);
    if (!r.cardbuf.large) {
        CordDef def = smallline1(r);
        bool got = nextline(r);  // the second line is the continuation, whatever it holds
        if (got) def.c = point(r, kCordC, false);
        storecord(r, room, def);
        return got ? Next::Read : Next::End;
    }
    CordDef def = largeline1(r);
    Next next = Next::Read;
    if (continuation(r, true, next)) {
        largeline2(r, def);
        if (continuation(r, true, next)) def.c = point(r, kCordC, true);
    }
    storecord(r, room, def);
    return next;
}

bool cord_transposed(const DeckReader& r, bool large)
{
    return fieldof(r, kCordTranspose, large)[0] == 'T';
}

Next cordm(DeckReader& r)
{
    bool room = roomforcord(r);
    if (!r.cardbuf.large) {
        CordDef def = smallline1(r);
        bool got = nextline(r);
        if (got) {
            def.c = point(r, kCordC, false);
            def.d = point(r, kCordD, false);
            def.form = cord_transposed(r, false) ? CordForm::AxisRows : CordForm::AxisColumns;
        }
        storecord(r, room, def);
        return got ? Next::Read : Next::End;
    }
    CordDef def = largeline1(r);
    Next next = Next::Read;
    if (continuation(r, true, next)) {
        largeline2(r, def);
        if (continuation(r, true, next)) {
            def.c = point(r, kCordC, true);
            def.d[0] = point(r, kCordD, true, 0, 1)[0];
            if (continuation(r, true, next)) {
                const Vec<3> d = point(r, kCordD, true, 1, 3);
                def.d[1] = d[1];
                def.d[2] = d[2];
                def.form = cord_transposed(r, true) ? CordForm::AxisRows : CordForm::AxisColumns;
            }
        }
    }
    storecord(r, room, def);
    return next;
}

// The rotation sequence and the angle unit of CORDEx (line 2 fields 2 and 3).
void sequence(DeckReader& r, bool large, CordDef& def)
{
    // A blank order names none and is warned: the angles would be read as points.
    if (std::optional<int> form = wordhead(r, kCorderSequence, large, 3, ": the card is read as three points", true))
        def.form = static_cast<CordForm>(*form);
    std::optional<int> unit = wordhead(r, kCorderUnit, large, 3, "read as degrees");
    def.angunit = unit ? static_cast<AngUnit>(*unit) : AngUnit::Deg;
}

Next corde(DeckReader& r)
{
    bool room = roomforcord(r);
    if (!r.cardbuf.large) {
        CordDef def = smallline1(r);
        bool got = nextline(r);
        if (got) sequence(r, false, def);
        storecord(r, room, def);
        return got ? Next::Read : Next::End;
    }
    CordDef def = largeline1(r);
    Next next = Next::Read;
    bool complete = false;
    if (continuation(r, true, next)) {
        largeline2(r, def);
        if (continuation(r, true, next)) {
            sequence(r, true, def);
            complete = true;
        }
    }
    storecord(r, room, def);
    if (!complete) return next;
    // One more line closes the card: a '*' line is passed over.
    continuation(r, true, next);
    return next;
}

Next cordn(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    int cid = cord_cid(r, kCordnCid, r.cardbuf.large);
    if (!roomfor(r, ctx.cardcounts.cordn, kMaxList, "CORDN")) return passnamelines(r);
    auto e = static_cast<std::size_t>(++ctx.cardcounts.cordn);
    ctx.cordnames.cid[e] = cid;
    ctx.cordnames.asmset[e] = 0;
    std::string name;
    Next next = namethenselection(r, name, ctx.cordnames.asmset[e]);
    if (!name.empty()) ctx.cordnames.name.set(e, name);
    return next;
}

constexpr CardRow kCordRows[] = {
    {"CORD2R", Match::Exact, cord2, Large::AnyStar},
    {"CORD2C", Match::Exact, cord2, Large::AnyStar},
    {"CORD2S", Match::Exact, cord2, Large::AnyStar},
    {"CORDMR", Match::Exact, cordm, Large::StarSpaced},
    {"CORDMC", Match::Exact, cordm, Large::StarSpaced},
    {"CORDMS", Match::Exact, cordm, Large::StarSpaced},
    {"CORDER", Match::Exact, corde, Large::StarSpaced},
    {"CORDEC", Match::Exact, corde, Large::StarSpaced},
    {"CORDES", Match::Exact, corde, Large::StarSpaced},
    {"CORDN", Match::Exact, cordn, Large::Star},
};

}  // namespace

std::span<const CardRow> cordcards()
{
    return cardforms<kCordRows>();
}

CardTables cordtables()
{
    return {kCordRefs, kCordWords};
}

}  // namespace marvex
