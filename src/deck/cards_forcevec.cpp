// Force vector and load table cards: spatial force vectors at grids or on named model
// components (VECTOR, VECTOR1), tabulated functions (TABLE), polynomial functions
// (TABLED4), windowed cosines of time (COSINE), and the files that hold vectors, OLOAD
// vectors and tables outside the deck (VECFILE%, OLDFILE%, TABFILE%). The excitation
// entries of the dynamics cards and the vector load cases name these entries by id; the
// stages that use them look them up after the deck.
#include "run/runcontext.hpp"
#include "deck/assynames.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

// The '%' line in hand names the model component of vector entry e; further '%' lines are
// its assembly selection.
Next vectorname(DeckReader& r, std::size_t e)
{
    VecTab& v = r.ctx.vectab;
    if (r.cardbuf.col1() != '%') return Next::Dispatch;
    v.name.set(e, r.cardbuf.cols(9, 72));
    v.asmset[e] = 0;
    return followselection(r, v.asmset[e]);
}

// VECTOR always takes the first '%' line after the card as the component name; VECTOR1
// does so only for a vector without a grid, and otherwise reads the '%' lines as its
// assembly selection at once.
Next vector(DeckReader& r, bool vector1)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    VecTab& v = ctx.vectab;
    std::size_t e = newentry(r, ctx.cardcounts.vector, kMaxBigList, vector1 ? "VECTOR1" : "VECTOR");
    v.name.set(e, "");
    v.text.set(e, "");
    v.id[e] = ival(r, 1, large);
    v.grid[e] = ival(r, 2, large);
    v.comp[e] = {};
    if (!large) {
        for (int i = 0; i < 6; ++i) v.comp[e][static_cast<std::size_t>(i)] = rval(r, 3 + i);
        if (!nextline(r)) return Next::End;
    } else {
        v.comp[e][0] = rval(r, 3, true);
        v.comp[e][1] = rval(r, 4, true);
        if (!nextline(r)) return Next::End;
        if (largecontinuation(r.cardbuf)) {
            for (int i = 0; i < 4; ++i) v.comp[e][static_cast<std::size_t>(2 + i)] = rval(r, 1 + i, true);
            if (!nextline(r)) return Next::End;
        }
    }
    if (!vector1 || v.grid[e] == 0) return vectorname(r, e);
    v.asmset[e] = 0;
    return selectioninhand(r, v.asmset[e]);
}

Next vector0(DeckReader& r)
{
    return vector(r, false);
}

Next vector1(DeckReader& r)
{
    return vector(r, true);
}

Next forcevec_table(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    // The large form reads its points with seven implied decimals.
    int id = ival(r, 1, large);
    double x = large ? realfield(r, r.cardbuf.lf(2), 2, true, 7) : rval(r, 2);
    double y = large ? realfield(r, r.cardbuf.lf(3), 3, true, 7) : rval(r, 3);
    std::size_t e = newentry(r, ctx.cardcounts.table, kMaxBigList, "TABLE");
    if (e == 0) return Next::Read;
    ctx.tabdata.id[e] = id;
    ctx.tabdata.x[e] = x;
    ctx.tabdata.y[e] = y;
    return Next::Read;
}

// A zero scale would divide the argument by zero and a zero upper limit would clamp every
// argument to 0, so both stand for "not given".
void tabled4defaults(TableD4& t, std::size_t e)
{
    if (t.x2[e] == 0.0) t.x2[e] = 1.0;
    if (t.x4[e] == 0.0) t.x4[e] = 1e20;
}

// TABLED4 takes the line after the card as its coefficient line, whatever that line holds.
Next tabled4small(DeckReader& r, std::size_t e)
{
    TableD4& t = r.ctx.tabled4;
    t.x1[e] = rval(r, 2);
    t.x2[e] = rval(r, 3);
    t.x3[e] = rval(r, 4);
    t.x4[e] = rval(r, 5);
    bool got = nextline(r);
    if (got)
        for (int i = 0; i < 8; ++i) t.a[e][static_cast<std::size_t>(i)] = rval(r, 1 + i);
    tabled4defaults(t, e);
    return got ? Next::Read : Next::End;
}

// TABLED4*: the line after the card (whatever it holds) gives X4; up to two '*' lines give
// the coefficients four at a time.
Next tabled4large(DeckReader& r, std::size_t e)
{
    TableD4& t = r.ctx.tabled4;
    t.x1[e] = rval(r, 2, true);
    t.x2[e] = rval(r, 3, true);
    t.x3[e] = rval(r, 4, true);
    bool got = nextline(r);
    if (got) t.x4[e] = rval(r, 1, true);
    tabled4defaults(t, e);
    if (!got) return Next::End;
    for (std::size_t first : {0, 4}) {
        Next next = Next::Read;
        if (!continuation(r, true, next)) return next;
        for (std::size_t i = 0; i < 4; ++i) t.a[e][first + i] = rval(r, static_cast<int>(1 + i), true);
    }
    return Next::Read;
}

Next tabled4(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    std::size_t e = newentry(r, ctx.cardcounts.tabled4, kMaxList, "TABLED4");
    ctx.tabled4.id[e] = ival(r, 1, large);
    ctx.tabled4.a[e] = {};
    return large ? tabled4large(r, e) : tabled4small(r, e);
}

Next cosine(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    CosFun& c = ctx.cosfun;
    std::size_t e = newentry(r, ctx.cardcounts.cosine, kMaxList, "COSINE");
    c.id[e] = ival(r, 1, large);
    c.freq[e] = rval(r, 2, large);
    c.phase[e] = rval(r, 3, large);
    c.tstart[e] = rval(r, 4, large);
    if (!large) {
        c.tend[e] = rval(r, 5);
        return Next::Read;
    }
    Next next = Next::Read;
    if (continuation(r, true, next)) c.tend[e] = rval(r, 1, true);
    return next;
}

constexpr CardRow kForcevecRows[] = {
    {"VECTOR", Match::Exact, vector0, Large::StarSpaced},
    {"VECTOR1", Match::Exact, vector1, Large::Star},
    {"TABLE", Match::Exact, forcevec_table, Large::Star},
    {"TABLED4", Match::Exact, tabled4, Large::Star},
    {"COSINE", Match::Exact, cosine, Large::Star},
    {"VECFILE%", Match::Exact, filenamecard},
    {"OLDFILE%", Match::Exact, filenamecard},
    {"TABFILE%", Match::Exact, filenamecard},
};

}  // namespace

std::span<const CardRow> forceveccards()
{
    return cardforms<kForcevecRows>();
}

CardTables forcevectables()
{
    return {};
}

}  // namespace marvex
