// Monte Carlo cards: the stage's switch and settings (MONTE), its random variables
// (MCVAR) and its constraints (MCCON). The constraints are only counted here: the Monte
// Carlo stage reads the MCCON cards from the deck itself when it runs.
#include "run/runcontext.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

constexpr std::size_t kMaxMcvar = kMaxList;
constexpr std::size_t kMaxMccon = kMaxBigList;

// Case kinds (`mctype`): the nominal case of MONTE, the load case of an MCVAR variable.
constexpr WordCode kNominalKind[] = {
    {"", codeof(McCaseType::Fea)},    {"FEA", codeof(McCaseType::Fea)},   {"VEC", codeof(McCaseType::Vec)},
    {"POL", codeof(McCaseType::Pol)}, {"HIT", codeof(McCaseType::Hit)},   {"ZINT", codeof(McCaseType::Zint)},
    {"COMB", codeof(McCaseType::Comb)}, {"NONE", codeof(McCaseType::None)}, {"ALL", codeof(McCaseType::All)}};
constexpr WordCode kVariableKind[] = {
    {"", codeof(McCaseType::Fea)},           {"FEA", codeof(McCaseType::Fea)},         {"VEC", codeof(McCaseType::Vec)},
    {"POL", codeof(McCaseType::Pol)},        {"HIT", codeof(McCaseType::Hit)},         {"ZINT", codeof(McCaseType::Zint)},
    {"COMB", codeof(McCaseType::Comb)},      {"FEAACT", codeof(McCaseType::FeaAct)},   {"VECACT", codeof(McCaseType::VecAct)},
    {"POLACT", codeof(McCaseType::PolAct)},  {"HITACT", codeof(McCaseType::HitAct)},   {"ZINTACT", codeof(McCaseType::ZintAct)},
    {"COMBACT", codeof(McCaseType::CombAct)}};
constexpr WordCode kOnOff[] = {{"NO", 0}, {"YES", 1}};
constexpr WordCode kBlankYes[] = {{"", 1}, {"NO", 0}, {"YES", 1}};
constexpr WordCode kWritecsv[] = {
    {"", codeof(McWriteCsv::Yes)}, {"NO", codeof(McWriteCsv::No)}, {"YES", codeof(McWriteCsv::Yes)}};
constexpr WordCode kDist[] = {{"", codeof(McDist::Unif)}, {"UNIF", codeof(McDist::Unif)}, {"NORM", codeof(McDist::Norm)}};
constexpr WordCode kKind2[] = {{"", codeof(McVarRef::Diff)}, {"DIFF", codeof(McVarRef::Diff)}, {"ABS", codeof(McVarRef::Abs)}};

// Fields 1-4 of MONTE (either form).
void montehead(DeckReader& r, bool large)
{
    McPrm& m = r.ctx.mcprm;
    wordfield(r, 1, large, kOnOff, m.on);
    m.ntrials = ival(r, 2, large);
    m.nomsid = ival(r, 3, large);
    wordfield(r, 4, large, kNominalKind, m.nomkind);
}

// Fields 5-8 of MONTE, field 5 being field `at` of the line. Optics files for every trial
// need the per-trial case files, so YES there keeps them.
void montetail(DeckReader& r, bool large, int at)
{
    McPrm& m = r.ctx.mcprm;
    if (!blankf(r, at, large)) m.pctile = rval(r, at, large);
    wordfield(r, at + 1, large, kWritecsv, m.writecsv);
    if (wordfield(r, at + 2, large, yesnowords, m.optfiles) && m.optfiles == 1) m.writecsv = McWriteCsv::Yes;
    wordfield(r, at + 3, large, yesnowords, m.nomrb);
}

// What a MONTE card sets before it looks for its constraint line, so that a card without
// that line applies the constraints, tries up to 100 times the trials and keeps the
// cumulative-probability file.
void montereset(McPrm& m)
{
    m.usecon = 1;
    m.trymult = 100;
    m.writecump = 1;
}

// The constraint line of MONTE (either form).
void montecontinuation(DeckReader& r, bool large)
{
    McPrm& m = r.ctx.mcprm;
    wordfield(r, 1, large, kBlankYes, m.usecon);
    m.trymult = ival(r, 2, large);
    wordfield(r, 3, large, kBlankYes, m.writecump);
    m.cumpsteps = ivalor(r, 4, large, 20);
}

Next monte(DeckReader& r)
{
    bool large = r.cardbuf.large;
    montehead(r, large);
    Next next = Next::Read;
    if (large) {
        if (!continuation(r, true, next)) return next;
        montetail(r, true, 1);
        montereset(r.ctx.mcprm);
        if (continuation(r, true, next)) montecontinuation(r, true);
        return next;
    }
    montetail(r, false, 5);
    montereset(r.ctx.mcprm);
    if (!nextline(r)) return Next::End;
    if (!allblank(r.cardbuf.kw()) || allblank(r.cardbuf.line)) return Next::Dispatch;
    montecontinuation(r, false);
    return Next::Read;
}

Next mcvar(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    McVar& v = ctx.mcvar;
    std::size_t e = newentry(r, ctx.cardcounts.mcvar, kMaxMcvar, "MCVAR");
    v.id[e] = ival(r, 1, large);
    v.name.set(e, r.cardbuf.field(2, large));
    v.nomval[e] = rval(r, 3, large);
    v.varval[e] = rval(r, 4, large);
    v.kind2[e] = McVarRef::Diff;
    Next next = Next::Read;
    if (!large) {
        wordfield(r, 5, false, kDist, v.dist[e]);
        v.uncert[e] = rval(r, 6);
        v.caseid[e] = ival(r, 7);
        wordfield(r, 8, false, kVariableKind, v.kind[e]);
        if (!continuation(r, false, next)) return next;
        wordfield(r, 1, false, kKind2, v.kind2[e]);
        return Next::Read;
    }
    if (!continuation(r, true, next)) return next;
    v.dist[e] = McDist::Unif;
    wordfield(r, 1, true, kDist, v.dist[e]);
    v.uncert[e] = rval(r, 2, true);
    v.caseid[e] = ival(r, 3, true);
    wordfield(r, 4, true, kVariableKind, v.kind[e]);
    if (continuation(r, true, next)) wordfield(r, 1, true, kKind2, v.kind2[e]);
    return next;
}

// MCCON is counted and its lines are passed over: blank-keyword lines and "+" lines after
// the small form, blank-keyword lines and "*" lines after the large form.
Next mccon(DeckReader& r)
{
    bool large = r.cardbuf.large;
    int& count = r.ctx.cardcounts.mccon;
    if (roomfor(r, count, kMaxMccon, "MCCON")) ++count;
    std::string_view marker = large ? "*" : "+";
    while (nextline(r)) {
        std::string_view kw = r.cardbuf.kw();
        if (!allblank(kw) && !isword(kw, marker)) return Next::Dispatch;
    }
    return Next::End;
}

constexpr CardRow kMonteRows[] = {
    {"MONTE", Match::Exact, monte, Large::Star},
    {"MCVAR", Match::Exact, mcvar, Large::AnyStar},
    {"MCCON", Match::Exact, mccon, Large::AnyStar},
};

}  // namespace

std::span<const CardRow> montecards()
{
    return cardforms<kMonteRows>();
}

CardTables montetables()
{
    return {};
}

}  // namespace marvex
