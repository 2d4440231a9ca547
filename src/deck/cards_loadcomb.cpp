// Load combination and rigid-body augmentation cards: DLCOMB and DLCOMB1 add terms of
// combined disturbance cases (one list, one capacity), ALCOMB terms of combined actuator
// cases, and ARBAUG augments the actuators with rigid-body motions of a surface. The
// combination stages build the cases from them once every source is read.
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/caseforms.hpp"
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
// ARBAUG: YES adds the degree of freedom; NO or a blank field does not.
constexpr WordCode kLoadcombAugment[] = {{"", 0}, {"NO", 0}, {"YES", 1}};

constexpr Words kLoadcombSourceW = kSource, kLoadcombKindW = kKind, kLoadcombAugmentW = kLoadcombAugment;

// The word fields.
constexpr WordField kDlcombSource{"DLCOMB", 1, 5, &kLoadcombSourceW};
constexpr WordField kDlcomb1Source{"DLCOMB1", 1, 6, &kLoadcombSourceW};
constexpr WordField kDlcomb1Kind{"DLCOMB1", 1, 7, &kLoadcombKindW};
constexpr WordField kAlcombSource{"ALCOMB", 1, 5, &kLoadcombSourceW};
constexpr WordField kArbaugDof[] = {{"ARBAUG", 1, 3, &kLoadcombAugmentW}, {"ARBAUG", 1, 4, &kLoadcombAugmentW}, {"ARBAUG", 1, 5, &kLoadcombAugmentW},
                                    {"ARBAUG", 1, 6, &kLoadcombAugmentW}, {"ARBAUG", 1, 7, &kLoadcombAugmentW}, {"ARBAUG", 1, 8, &kLoadcombAugmentW}};

constexpr CardField kDlcombLid{"DLCOMB", 1, 2}, kDlcombFactor{"DLCOMB", 1, 4};
constexpr CardField kDlcomb1Lid{"DLCOMB1", 1, 2}, kDlcomb1Step{"DLCOMB1", 1, 4}, kDlcomb1Factor{"DLCOMB1", 1, 5};
constexpr CardField kAlcombLid{"ALCOMB", 1, 2}, kAlcombFactor{"ALCOMB", 1, 4};

bool loadcomb_dist(const RunContext& c) { return c.distsel.comb > 0; }
bool loadcomb_act(const RunContext& c) { return c.actctl.comb > 0; }

// The input cases of the terms, of the source the card's source field names, and the
// surface of the augmentation.
constexpr RefRow kDlcombCase{"DLCOMB", 1, 3, RefKind::Subcase, kCaseSols, RefMiss::Stop, 1, 0, loadcomb_dist,
                             "the combined case would lack the term"};
constexpr RefRow kDlcomb1Case{"DLCOMB1", 1, 3, RefKind::Subcase, kCaseSols, RefMiss::Stop, 1, 0, loadcomb_dist,
                              "the combined case would lack the term"};
constexpr RefRow kAlcombCase{"ALCOMB", 1, 3, RefKind::ActSubcase, kActSols, RefMiss::Stop, 1, 0, loadcomb_act,
                             "the combined actuator would lack the term"};
constexpr RefRow kArbaugSurface{"ARBAUG", 1, 2, RefKind::Surface, kActSols, RefMiss::Ignored, 1, 0, nullptr, {}};

constexpr const RefRow* kLoadcombRefs[] = {&kDlcombCase, &kDlcomb1Case, &kAlcombCase, &kArbaugSurface};
constexpr const WordField* kLoadcombWords[] = {&kDlcombSource, &kDlcomb1Source, &kDlcomb1Kind, &kAlcombSource,
                                               &kArbaugDof[0], &kArbaugDof[1],  &kArbaugDof[2], &kArbaugDof[3],
                                               &kArbaugDof[4], &kArbaugDof[5]};

Next dlcomb(DeckReader& r)
{
    RunContext& c = r.ctx;
    DlComb& d = c.dlcomb;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.dlcomb, kMaxDlcomb, "DLCOMB");
    d.lid[e] = ival(r, kDlcombLid, large);
    d.caseid[e] = refval(r, kDlcombCase, large);
    d.step[e] = 0.0;
    d.factor[e] = rvalor(r, kDlcombFactor, large, 1.0);
    wordfield(r, kDlcombSource, large, d.source[e]);
    return Next::Read;
}

Next dlcomb1(DeckReader& r)
{
    RunContext& c = r.ctx;
    DlComb& d = c.dlcomb;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.dlcomb, kMaxDlcomb, "DLCOMB1");
    d.lid[e] = ival(r, kDlcomb1Lid, large);
    d.caseid[e] = refval(r, kDlcomb1Case, large);
    d.step[e] = rval(r, kDlcomb1Step, large);
    d.factor[e] = rvalor(r, kDlcomb1Factor, large, 1.0);
    Next next;
    if (fieldfive(r, large, next) == 0) return next;
    wordfield(r, kDlcomb1Source, large, d.source[e]);
    wordfield(r, kDlcomb1Kind, large, d.kind[e]);
    return next;
}

Next alcomb(DeckReader& r)
{
    RunContext& c = r.ctx;
    AlComb& a = c.alcomb;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.alcomb, kMaxList, "ALCOMB");
    a.lid[e] = ival(r, kAlcombLid, large);
    a.caseid[e] = refval(r, kAlcombCase, large);
    a.factor[e] = rvalor(r, kAlcombFactor, large, 1.0);
    wordfield(r, kAlcombSource, large, a.source[e]);
    return Next::Read;
}

// One ARBAUG card: its deck line, its SID and the degrees of freedom it adds (1..6).
struct LoadcombAugment {
    std::int64_t line = 0;
    int sid = 0;
    std::vector<int> dofs;
};

// The rows of each ARBAUG card for every slot with its SID, slot by slot, once the deck's
// slots are known; the limit is tested after each slot's degrees of freedom.
void loadcomb_augments(DeckReader& r, const std::vector<LoadcombAugment>& cards)
{
    RunContext& c = r.ctx;
    const std::int64_t end = r.lineno;
    for (const LoadcombAugment& card : cards) {
        r.lineno = card.line;  // the rows' place in the deck
        for (int slot : slotsof(r, card.sid)) {
            for (int dof : card.dofs) {
                std::size_t e = newentry(r, c.cardcounts.arbaug, kMaxList, "ARBAUG");
                if (e == 0) continue;
                c.arbaug.slot[e] = slot;
                c.arbaug.dof[e] = dof;
            }
        }
    }
    r.lineno = end;
}

Next arbaug(DeckReader& r)
{
    bool large = r.cardbuf.large;
    LoadcombAugment card;
    card.line = r.lineno;
    card.sid = refval(r, kArbaugSurface, large);
    // Fields 3..8 for the degrees of freedom 1..6: YES adds it; NO, a blank field and any
    // other word (warned) do not.
    int yes[7] = {};
    for (int f = 3; f <= (large ? 5 : 8); ++f) wordfield(r, kArbaugDof[f - 3], large, yes[f - 2]);
    Next next = Next::Read;
    if (large && continuation(r, true, next))
        for (int f = 6; f <= 8; ++f) wordfield(r, kArbaugDof[f - 3], large, yes[f - 2]);
    for (int dof = 1; dof <= 6; ++dof)
        if (yes[dof]) card.dofs.push_back(dof);
    if (card.dofs.empty()) {
        writewarn(r.ctx, {" **Warning: ARBAUG card on deck line " + fmt_i(card.line, 0) + " adds no actuator:",
                          "   none of fields 3-8 holds YES"});
        return next;
    }
    afterdecklist<LoadcombAugment>(r, &kArbaugSurface, loadcomb_augments).push_back(std::move(card));
    return next;
}

constexpr CardRow kLoadcombRows[] = {
    {"DLCOMB", Match::Exact, dlcomb, Large::AnyStar, kCaseSols},
    {"DLCOMB1", Match::Exact, dlcomb1, Large::AnyStar, kCaseSols},
    {"ALCOMB", Match::Exact, alcomb, Large::AnyStar, kActSols},
    {"ARBAUG", Match::Exact, arbaug, Large::Star, kActSols},
};

}  // namespace

std::span<const CardRow> loadcombcards()
{
    return cardforms<kLoadcombRows>();
}

CardTables loadcombtables()
{
    return {kLoadcombRefs, kLoadcombWords};
}

}  // namespace marvex
