// Lens cards: LENS declares a lens solid with its entrance and exit surfaces and the
// integration settings; LENDEF (identity ranges) and LENDEF1 (named components) say
// which FE elements form it, optionally restricted by an assembly selection; LENBND
// bounds it by a box, LENMESH asks for an internal mesh, LENXO for an extra output layer.
// The cards after LENS name a lens by its identity and act on every lens holding it.
#include "run/runcontext.hpp"
#include "deck/assynames.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/setdefaults.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

// Fields 6-8 of LENS (steps, reference temperature, tolerance) at fields first..first+2.
void lenssteps(DeckReader& r, std::size_t e, int first, bool large)
{
    LensTable& l = r.ctx.lenstab;
    l.nstep[e] = blankf(r, first, large) ? 10 : ival(r, first, large);
    l.tref[e] = rval(r, first + 1, large);
    l.stol[e] = blankf(r, first + 2, large) ? sp(0.01f) : rval(r, first + 2, large);
}

void grinparm(DeckReader& r, std::size_t e, bool large)
{
    r.ctx.lenstab.grinparm[e] = blankf(r, 1, large) ? sp(0.1f) : rval(r, 1, large);
}

Next lenscards_lens(DeckReader& r)
{
    RunContext& c = r.ctx;
    LensTable& l = c.lenstab;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.lens, kMaxLens, "LENS");
    l.id[e] = ival(r, 1, large);
    l.name.set(e, r.cardbuf.field(2, large));
    wordfield(r, 3, large, segseltypewords, l.sel[e]);
    l.sid1[e] = ival(r, 4, large);
    Next next;
    if (!large) {
        l.sid2[e] = ival(r, 5);
        lenssteps(r, e, 6, false);
        if (!continuation(r, false, next)) return next;
        grinparm(r, e, false);
        return Next::Read;
    }
    if (!continuation(r, true, next)) return next;
    l.sid2[e] = ival(r, 1, true);
    lenssteps(r, e, 2, true);
    if (!continuation(r, true, next)) return next;
    grinparm(r, e, true);
    return Next::Read;
}

Next lendef(DeckReader& r)
{
    RunContext& c = r.ctx;
    std::int64_t line = r.lineno;
    bool large = r.cardbuf.large;
    int id = ival(r, 1, large);
    int first = ival(r, 2, large);
    int last = blankf(r, 3, large) ? first : ival(r, 3, large);
    if (lensesof(r, line, id).empty()) return Next::Read;
    std::size_t e = newentry(r, c.cardcounts.lendef, kMaxList, "LENDEF");
    LensRange& lr = c.lensrange;
    lr.lensid[e] = id;
    lr.first[e] = first;
    lr.last[e] = last;
    lr.asmset[e] = 0;
    return followselection(r, lr.asmset[e]);
}

Next lendef1(DeckReader& r)
{
    RunContext& c = r.ctx;
    std::int64_t line = r.lineno;
    int id = ival(r, 1, r.cardbuf.large);
    if (lensesof(r, line, id).empty()) return Next::Read;
    std::size_t e = newentry(r, c.cardcounts.lendef1, kMaxList, "LENDEF1");
    LensComp& lc = c.lenscomp;
    lc.lensid[e] = id;
    lc.asmset[e] = 0;
    std::string name;
    Next next = namethenselection(r, name, lc.asmset[e]);
    if (!name.empty()) lc.name.set(e, name);
    return next;
}

Next lenbnd(DeckReader& r)
{
    std::int64_t line = r.lineno;
    bool large = r.cardbuf.large;
    int id = ival(r, 1, large);
    // x min, x max, y min, y max, z min, z max in card order; the large form's
    // continuation may be missing, and then the values it carries are not set.
    double v[6] = {};
    int nv = large ? 3 : 6;
    for (int i = 0; i < nv; ++i) v[i] = rval(r, 2 + i, large);
    int boxcid = 0;
    bool complete = true;
    Next next = Next::Read;
    if (!large) {
        boxcid = ival(r, 8);
    } else if (continuation(r, true, next)) {
        for (int i = 0; i < 3; ++i) v[3 + i] = rval(r, 1 + i, true);
        boxcid = ival(r, 4, true);
    } else {
        complete = false;
    }
    LensTable& l = r.ctx.lenstab;
    for (std::size_t e : lensesof(r, line, id)) {
        l.box[e] = kLensBoxGiven;
        l.boxmin[e][0] = v[0];
        l.boxmax[e][0] = v[1];
        l.boxmin[e][1] = v[2];
        if (!complete) continue;
        l.boxmax[e][1] = v[3];
        l.boxmin[e][2] = v[4];
        l.boxmax[e][2] = v[5];
        l.boxcid[e] = boxcid;
    }
    return next;
}

// What a LENMESH card gives; `have` counts the values its lines carried (the large form
// may end early): pattern and first id (2), counts (4), entrance sizes (6), exit sizes (8).
struct LensMesh {
    WordAt pattern;
    int meshid0 = 0, n = 0, m = 0, l = 0;
    double a = 0.0, b = 0.0, exita = 0.0, exitb = 0.0;
    bool bblank = false;
    int have = 0;
};

void entrancesizes(DeckReader& r, LensMesh& mesh, int first, bool large)
{
    mesh.a = rval(r, first, large);
    mesh.b = rval(r, first + 1, large);
    mesh.bblank = blankf(r, first + 1, large);
}

Next readlenmesh(DeckReader& r, LensMesh& mesh)
{
    bool large = r.cardbuf.large;
    mesh.pattern = wordat(r, 2, large);
    mesh.meshid0 = ival(r, 3, large);
    mesh.n = ival(r, 4, large);
    mesh.have = 2;
    Next next;
    if (!large) {
        mesh.m = ival(r, 5);
        mesh.l = ival(r, 6);
        entrancesizes(r, mesh, 7, false);
        mesh.have = 6;
        if (!continuation(r, false, next)) return next;
        // A wholly blank line spaces the deck out; taken as the exit line it would give
        // the exit surface a mesh of size 0. The exit sizes stay those of the entrance.
        if (allblank(r.cardbuf.line)) return Next::Dispatch;
    } else {
        if (!continuation(r, true, next)) return next;
        mesh.m = ival(r, 1, true);
        mesh.l = ival(r, 2, true);
        entrancesizes(r, mesh, 3, true);
        mesh.have = 6;
        if (!continuation(r, true, next)) return next;
    }
    mesh.exita = rval(r, 1, large);
    mesh.exitb = rval(r, 2, large);
    mesh.have = 8;
    return Next::Read;
}

Next lenmesh(DeckReader& r)
{
    std::int64_t line = r.lineno;
    int id = ival(r, 1, r.cardbuf.large);
    LensMesh mesh;
    Next next = readlenmesh(r, mesh);
    LensTable& l = r.ctx.lenstab;
    std::optional<int> pattern = wordcode(r, mesh.pattern, meshshapewords);
    for (std::size_t e : lensesof(r, line, id)) {
        if (pattern) l.meshshape[e] = *pattern;
        l.meshid0[e] = mesh.meshid0;
        l.meshn[e] = mesh.n;
        if (mesh.have < 6) continue;
        l.meshm[e] = mesh.m;
        l.meshl[e] = mesh.l;
        int shape = l.meshshape[e];
        bool square = shape == meshcode::kElli || shape >= meshcode::kRectq;
        l.meshsize1[e] = {mesh.a, mesh.bblank && square ? mesh.a : mesh.b};
        l.meshsize2[e] = mesh.have == 8 ? Vec<2>{mesh.exita, mesh.exitb} : l.meshsize1[e];
    }
    return next;
}

Next lenxo(DeckReader& r)
{
    std::int64_t line = r.lineno;
    bool large = r.cardbuf.large;
    int id = ival(r, 1, large);
    int xo = ival(r, 2, large);
    for (std::size_t e : lensesof(r, line, id)) {
        r.ctx.lenstab.xo[e] = xo;
        ++r.ctx.cardcounts.lenxo;
    }
    return Next::Read;
}

constexpr CardRow kLensRows[] = {
    {"LENS", Match::Exact, lenscards_lens, Large::AnyStar},
    {"LENDEF", Match::Exact, lendef, Large::StarSpaced},
    {"LENDEF1", Match::Exact, lendef1, Large::Star},
    {"LENBND", Match::Exact, lenbnd, Large::Star},
    {"LENMESH", Match::Exact, lenmesh, Large::Star},
    {"LENXO", Match::Exact, lenxo, Large::AnyStar},
};

}  // namespace

std::span<const CardRow> lenscards()
{
    return cardforms<kLensRows>();
}

CardTables lenstables()
{
    return {};
}

}  // namespace marvex
