// Force vector and load table cards: spatial force vectors at grids or on named model
// components (VECTOR, VECTOR1), tabulated functions (TABLE), polynomial functions
// (TABLED4), windowed cosines of time (COSINE), and the files that hold vectors, OLOAD
// vectors and tables outside the deck (VECFILE%, OLDFILE%, TABFILE%). The excitation
// entries of the dynamics cards and the vector load cases name these entries by id; the
// stages that use them look them up after the deck.
//
// What the fields name: the grid of a force vector, or the model component of its name
// line, both judged once the model is read. VECTOR1 has the fields of VECTOR and notes
// them through VECTOR's rows (its messages name VECTOR1).
#include "run/runcontext.hpp"
#include "deck/assynames.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

// The fields by the numbers of their pages (VECTOR1's are VECTOR's).
constexpr CardField kVectorId{"VECTOR", 1, 2}, kVectorGrid{"VECTOR", 1, 3};
constexpr int kVectorFirstComp = 4;  // components 1-6 in fields 4-9
constexpr CardField kTableId{"TABLE", 1, 2}, kTableX{"TABLE", 1, 3}, kTableY{"TABLE", 1, 4};
constexpr CardField kTabled4Id{"TABLED4", 1, 2}, kTabled4X1{"TABLED4", 1, 3}, kTabled4X2{"TABLED4", 1, 4},
    kTabled4X3{"TABLED4", 1, 5}, kTabled4X4{"TABLED4", 1, 6};
constexpr int kTabled4FirstCoef = 2;  // A0..A7 in fields 2-9 of line 2
constexpr CardField kCosineId{"COSINE", 1, 2}, kCosineFreq{"COSINE", 1, 3}, kCosinePhase{"COSINE", 1, 4},
    kCosineStart{"COSINE", 1, 5}, kCosineEnd{"COSINE", 1, 6};

constexpr SolSet kForcevecVectorSols = {SolType::Harm, SolType::Rand, SolType::Tran};

// The force vectors are read by the modal set-up, which runs when the modal factors are
// computed (MODFAC CALC).
bool forcevec_calc(const RunContext& ctx)
{
    return ctx.dyninp.modfac == ModFac::Calc;
}

// The reference rows: the grid of a vector part (0: the nodes of its component), and the
// component that its name line names.
constexpr RefRow kVectorGridRef{"VECTOR", 1, 3, RefKind::Grid, kForcevecVectorSols, RefMiss::Stop, 0, 0, forcevec_calc,
                                "the force acts at it"};
constexpr RefRow kVectorComponentRef{"VECTOR", 2, 2, RefKind::Component, kForcevecVectorSols, RefMiss::Stop, 1, 0,
                                     forcevec_calc, "the force acts at its nodes"};

// The '%' line in hand names the model component of vector entry e; further '%' lines are
// its assembly selection.
Next vectorname(DeckReader& r, std::size_t e)
{
    VecTab& v = r.ctx.vectab;
    if (r.cardbuf.col1() != '%') return Next::Dispatch;
    v.name.set(e, r.cardbuf.cols(9, 72));
    // A part with a grid acts at the grid: its name line names nothing the run looks up.
    if (v.grid[e] == 0) {
        noterefat(r, kVectorComponentRef, r.lineno, fieldplace(CardField{"VECTOR", 2, 2}, false), 0, 0);
        r.ctx.deckrefs.notes.back().name = std::string(rtrim(r.cardbuf.cols(9, 72)));
    }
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
    v.id[e] = ival(r, kVectorId, large);
    v.grid[e] = ival(r, kVectorGrid, large);
    noteref(r, kVectorGridRef, large, v.grid[e]);
    v.comp[e] = {};
    auto comp = [&](int i) { return rval(r, CardField{"VECTOR", 1, kVectorFirstComp + i}, large); };
    if (!large) {
        for (int i = 0; i < 6; ++i) v.comp[e][static_cast<std::size_t>(i)] = comp(i);
        if (!nextline(r)) return Next::End;
    } else {
        v.comp[e][0] = comp(0);
        v.comp[e][1] = comp(1);
        if (!nextline(r)) return Next::End;
        if (largecontinuation(r.cardbuf)) {
            for (int i = 2; i < 6; ++i) v.comp[e][static_cast<std::size_t>(i)] = comp(i);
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
    int id = ival(r, kTableId, large);
    auto point = [&](const CardField& f) {
        return large ? realfield(r, fieldof(r, f, true), fieldposition(f, true), true, 7) : rval(r, f, false);
    };
    double x = point(kTableX);
    double y = point(kTableY);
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
    t.x1[e] = rval(r, kTabled4X1, false);
    t.x2[e] = rval(r, kTabled4X2, false);
    t.x3[e] = rval(r, kTabled4X3, false);
    t.x4[e] = rval(r, kTabled4X4, false);
    bool got = nextline(r);
    if (got)
        for (int i = 0; i < 8; ++i)
            t.a[e][static_cast<std::size_t>(i)] = rval(r, CardField{"TABLED4", 2, kTabled4FirstCoef + i}, false);
    tabled4defaults(t, e);
    return got ? Next::Read : Next::End;
}

// TABLED4*: the line after the card (whatever it holds) gives X4; up to two '*' lines give
// the coefficients four at a time.
Next tabled4large(DeckReader& r, std::size_t e)
{
    TableD4& t = r.ctx.tabled4;
    t.x1[e] = rval(r, kTabled4X1, true);
    t.x2[e] = rval(r, kTabled4X2, true);
    t.x3[e] = rval(r, kTabled4X3, true);
    bool got = nextline(r);
    if (got) t.x4[e] = rval(r, kTabled4X4, true);
    tabled4defaults(t, e);
    if (!got) return Next::End;
    for (int first : {0, 4}) {
        Next next = Next::Read;
        if (!continuation(r, true, next)) return next;
        for (int i = first; i < first + 4; ++i)
            t.a[e][static_cast<std::size_t>(i)] = rval(r, CardField{"TABLED4", 2, kTabled4FirstCoef + i}, true);
    }
    return Next::Read;
}

Next tabled4(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    std::size_t e = newentry(r, ctx.cardcounts.tabled4, kMaxList, "TABLED4");
    ctx.tabled4.id[e] = ival(r, kTabled4Id, large);
    ctx.tabled4.a[e] = {};
    return large ? tabled4large(r, e) : tabled4small(r, e);
}

Next cosine(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    CosFun& c = ctx.cosfun;
    std::size_t e = newentry(r, ctx.cardcounts.cosine, kMaxList, "COSINE");
    c.id[e] = ival(r, kCosineId, large);
    c.freq[e] = rval(r, kCosineFreq, large);
    c.phase[e] = rval(r, kCosinePhase, large);
    c.tstart[e] = rval(r, kCosineStart, large);
    if (!large) {
        c.tend[e] = rval(r, kCosineEnd, false);
        return Next::Read;
    }
    Next next = Next::Read;
    if (continuation(r, true, next)) c.tend[e] = rval(r, kCosineEnd, true);
    return next;
}

constexpr CardRow kForcevecRows[] = {
    {"VECTOR", Match::Exact, vector0, Large::StarSpaced, kForcevecVectorSols},
    {"VECTOR1", Match::Exact, vector1, Large::Star, kForcevecVectorSols},
    {"TABLE", Match::Exact, forcevec_table, Large::Star, sols::all},
    {"TABLED4", Match::Exact, tabled4, Large::Star, {SolType::Harm, SolType::Rand}},
    {"COSINE", Match::Exact, cosine, Large::Star, {SolType::Tran}},
    {"VECFILE%", Match::Exact, filenamecard, Large::None, sols::all},
    {"OLDFILE%", Match::Exact, filenamecard, Large::None, sols::all},
    {"TABFILE%", Match::Exact, filenamecard, Large::None, sols::all},
};

constexpr const RefRow* kForcevecRefs[] = {&kVectorGridRef, &kVectorComponentRef};

}  // namespace

std::span<const CardRow> forceveccards()
{
    return cardforms<kForcevecRows>();
}

CardTables forcevectables()
{
    return {kForcevecRefs, {}};
}

}  // namespace marvex
