// Coordinate-system cards: CORD2R/C/S (three points), CORDMR/C/S (four points),
// CORDER/C/S (origin and rotation angles) and CORDN (a system the model names). Only the
// raw definitions are kept; the FE model reader resolves them into cordtab.
#include "run/runcontext.hpp"
#include "deck/assynames.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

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

// Small fields first..first+2 (or large fields) as a point.
Vec<3> point(DeckReader& r, int first, bool large = false)
{
    return {rval(r, first, large), rval(r, first + 1, large), rval(r, first + 2, large)};
}

// Line 1 of the small forms: cid, rid, A in fields 3-5, B in fields 6-8.
CordDef smallline1(DeckReader& r)
{
    CordDef def;
    def.type = typeletter(r.cardbuf.line[5]);
    def.cid = ival(r, 1);
    def.rid = ival(r, 2);
    def.a = point(r, 3);
    def.b = point(r, 6);
    return def;
}

// Line 1 of the large forms: cid, rid, A1, A2.
CordDef largeline1(DeckReader& r)
{
    CordDef def;
    def.type = typeletter(r.cardbuf.line[5]);
    def.cid = ival(r, 1, true);
    def.rid = ival(r, 2, true);
    def.a[0] = rval(r, 3, true);
    def.a[1] = rval(r, 4, true);
    return def;
}

// Continuation 1 of the large forms: A3, B1, B2, B3.
void largeline2(DeckReader& r, CordDef& def)
{
    def.a[2] = rval(r, 1, true);
    def.b = point(r, 2, true);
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
        if (got) def.c = point(r, 1);
        storecord(r, room, def);
        return got ? Next::Read : Next::End;
    }
    CordDef def = largeline1(r);
    Next next = Next::Read;
    if (continuation(r, true, next)) {
        largeline2(r, def);
        if (continuation(r, true, next)) def.c = point(r, 1, true);
    }
    storecord(r, room, def);
    return next;
}

Next cordm(DeckReader& r)
{
    bool room = roomforcord(r);
    if (!r.cardbuf.large) {
        CordDef def = smallline1(r);
        bool got = nextline(r);
        if (got) {
            def.c = point(r, 1);
            def.d = point(r, 4);
            def.form = r.cardbuf.f(7)[0] == 'T' ? CordForm::AxisRows : CordForm::AxisColumns;
        }
        storecord(r, room, def);
        return got ? Next::Read : Next::End;
    }
    CordDef def = largeline1(r);
    Next next = Next::Read;
    if (continuation(r, true, next)) {
        largeline2(r, def);
        if (continuation(r, true, next)) {
            def.c = point(r, 1, true);
            def.d[0] = rval(r, 4, true);
            if (continuation(r, true, next)) {
                def.d[1] = rval(r, 1, true);
                def.d[2] = rval(r, 2, true);
                def.form = r.cardbuf.lf(3)[0] == 'T' ? CordForm::AxisRows : CordForm::AxisColumns;
            }
        }
    }
    storecord(r, room, def);
    return next;
}

// The rotation sequence (first three characters) and the angle unit of CORDEx (fields 1
// and 2 of the line in cardbuf): RAD gives radians, DEG, blank or any other word degrees,
// the warnings naming a word that is neither.
void sequence(DeckReader& r, bool large, CordDef& def)
{
    static constexpr std::string_view kSeq[] = {"XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX"};
    WordAt seq = wordat(r, 1, large), unit = wordat(r, 2, large);
    bool known = false;
    for (int i = 0; i < 6; ++i) {
        if (seq.text.compare(0, 3, kSeq[i]) != 0) continue;
        def.form = angleformat(i);
        known = true;
    }
    if (!known && !allblank(seq.text)) unknownword(r, seq);
    def.angunit = unit.text.compare(0, 3, "RAD") == 0 ? AngUnit::Rad : AngUnit::Deg;
    if (def.angunit == AngUnit::Deg && !allblank(unit.text) && unit.text.compare(0, 3, "DEG") != 0)
        unknownword(r, unit, "read as degrees");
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
    int cid = ival(r, 1, r.cardbuf.large);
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
    return {};
}

}  // namespace marvex
