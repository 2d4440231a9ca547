// Load combination and rigid-body augmentation cards: DLCOMB and DLCOMB1 add terms of
// combined disturbance cases (one list, one capacity), ALCOMB terms of combined actuator
// cases, and ARBAUG augments the actuators with rigid-body motions of a surface. The
// combination stages build the cases from them once every source is read.
#include "run/runcontext.hpp"
#include "deck/cardentry.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

constexpr WordCode kSource[] = {{"", srctype::kFea},  {"FEA", srctype::kFea},
                                {"VEC", srctype::kVec}, {"POL", srctype::kPol},
                                {"HIT", srctype::kHit}, {"ZINT", srctype::kZint}};
constexpr WordCode kKind[] = {{"", 1}, {"DISP", 1}, {"TEMP", 5}, {"STRESS", 6}, {"STRAIN", 8}};

Next dlcomb(DeckReader& r)
{
    RunContext& c = r.ctx;
    DlComb& d = c.dlcomb;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.dlcomb, kMaxDlcomb, "DLCOMB");
    d.lid[e] = ival(r, 1, large);
    d.caseid[e] = ival(r, 2, large);
    d.step[e] = 0.0;
    d.factor[e] = rvalor(r, 3, large, 1.0);
    wordfield(r, 4, large, kSource, d.source[e]);
    return Next::Read;
}

Next dlcomb1(DeckReader& r)
{
    RunContext& c = r.ctx;
    DlComb& d = c.dlcomb;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.dlcomb, kMaxDlcomb, "DLCOMB1");
    d.lid[e] = ival(r, 1, large);
    d.caseid[e] = ival(r, 2, large);
    d.step[e] = rval(r, 3, large);
    d.factor[e] = rvalor(r, 4, large, 1.0);
    Next next;
    int f = fieldfive(r, large, next);
    if (f == 0) return next;
    wordfield(r, f, large, kSource, d.source[e]);
    wordfield(r, f + 1, large, kKind, d.kind[e]);
    return next;
}

Next alcomb(DeckReader& r)
{
    RunContext& c = r.ctx;
    AlComb& a = c.alcomb;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.alcomb, kMaxList, "ALCOMB");
    a.lid[e] = ival(r, 1, large);
    a.caseid[e] = ival(r, 2, large);
    a.factor[e] = rvalor(r, 3, large, 1.0);
    wordfield(r, 4, large, kSource, a.source[e]);
    return Next::Read;
}

void augmented(DeckReader& r, int i, bool large, int& yes)
{
    WordAt w = wordat(r, i, large);
    if (!setword(w.text, yesnowords, yes)) unknownword(r, w, "adds nothing");
}

Next arbaug(DeckReader& r)
{
    RunContext& c = r.ctx;
    std::int64_t line = r.lineno;
    bool large = r.cardbuf.large;
    int sid = ival(r, 1, large);
    // yes[k] for the degrees of freedom 1..6 (card fields 2..7): YES adds the degree of
    // freedom, NO or a blank field does not, and so does any other word, with a warning.
    int yes[7] = {};
    for (int f = 2; f <= (large ? 4 : 7); ++f) augmented(r, f, large, yes[f - 1]);
    Next next = Next::Read;
    if (large && continuation(r, true, next))
        for (int f = 5; f <= 7; ++f) augmented(r, f - 4, true, yes[f - 1]);
    for (int slot : surfacesof(r, line, sid)) {
        for (int dof = 1; dof <= 6; ++dof) {
            if (!yes[dof]) continue;
            std::size_t e = newentry(r, c.cardcounts.arbaug, kMaxList, "ARBAUG");
            if (e == 0) continue;
            c.arbaug.slot[e] = slot;
            c.arbaug.dof[e] = dof;
        }
    }
    return next;
}

constexpr CardRow kLoadcombRows[] = {
    {"DLCOMB", Match::Exact, dlcomb, Large::AnyStar},
    {"DLCOMB1", Match::Exact, dlcomb1, Large::AnyStar},
    {"ALCOMB", Match::Exact, alcomb, Large::AnyStar},
    {"ARBAUG", Match::Exact, arbaug, Large::Star},
};

}  // namespace

std::span<const CardRow> loadcombcards()
{
    return cardforms<kLoadcombRows>();
}

CardTables loadcombtables()
{
    return {};
}

}  // namespace marvex
