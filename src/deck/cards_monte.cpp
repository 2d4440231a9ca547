// Monte Carlo cards: the stage's switch and settings (MONTE), its random variables
// (MCVAR) and its constraints (MCCON). The constraints are only counted here: the Monte
// Carlo stage reads the MCCON cards from the deck itself when it runs.
#include "run/runcontext.hpp"
#include "deck/caseforms.hpp"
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

constexpr WordCode kMonteRelation[] = {{"", 0}, {"LT", 0}, {"GT", 1}};

constexpr Words kMonteOnOffW = kOnOff, kMonteNominalKindW = kNominalKind, kMonteWritecsvW = kWritecsv, kMonteBlankYesW = kBlankYes,
                kMonteDistW = kDist, kMonteVariableKindW = kVariableKind, kMonteKind2W = kKind2, kMonteRelationW = kMonteRelation;

// The word fields.
constexpr WordField kMonteOn{"MONTE", 1, 2, &kMonteOnOffW};
constexpr WordField kMonteNomKind{"MONTE", 1, 5, &kMonteNominalKindW};
constexpr WordField kMonteCsv{"MONTE", 1, 7, &kMonteWritecsvW};
constexpr WordField kMonteOptFiles{"MONTE", 1, 8, &yesnowords};
constexpr WordField kMonteNomRb{"MONTE", 1, 9, &yesnowords};
constexpr WordField kMonteUseCon{"MONTE", 2, 2, &kMonteBlankYesW};
constexpr WordField kMonteCump{"MONTE", 2, 4, &kMonteBlankYesW};
constexpr WordField kMcvarDist{"MCVAR", 1, 6, &kMonteDistW};
constexpr WordField kMcvarKind{"MCVAR", 1, 9, &kMonteVariableKindW};
constexpr WordField kMcvarKind2{"MCVAR", 2, 2, &kMonteKind2W};
constexpr WordField kMcconRelation{"MCCON", 1, 3, &kMonteRelationW};

constexpr CardField kMonteTrials{"MONTE", 1, 3}, kMontePctile{"MONTE", 1, 6}, kMonteTryMult{"MONTE", 2, 3},
    kMonteCumpSteps{"MONTE", 2, 5};
constexpr CardField kMcvarId{"MCVAR", 1, 2}, kMcvarName{"MCVAR", 1, 3}, kMcvarNom{"MCVAR", 1, 4}, kMcvarVar{"MCVAR", 1, 5},
    kMcvarUncert{"MCVAR", 1, 7};

// The Monte Carlo stage runs in fitting and actuator runs with MONTE YES and trials.
bool monte_runs(const RunContext& c) { return c.mcprm.on > 0 && c.mcprm.ntrials > 0; }
bool monte_nominal(const RunContext& c)
{
    const McCaseType k = mcnominaltype(c.mcprm.nomkind);
    return monte_runs(c) && k != McCaseType::None && k != McCaseType::All;
}
bool monte_constrained(const RunContext& c) { return monte_runs(c) && c.mcprm.usecon == 1; }

// The load cases the nominal case and the variables name (of the kind their type field
// gives), and the variables of the constraint terms.
constexpr RefRow kMonteNominal{"MONTE", 1, 4, RefKind::Subcase, kMonteSols, RefMiss::Stop, 1, 0, monte_nominal,
                               "the nominal state would be left at zero (NONE in field 5 takes no nominal case)"};
constexpr RefRow kMcvarCase{"MCVAR", 1, 8, RefKind::Subcase, kMonteSols, RefMiss::Stop, 1, 0, monte_runs,
                            "the variable would be left out of every trial (field 9 gives the case's kind)"};
constexpr RefRow kMcvarActCase{"MCVAR", 1, 8, RefKind::ActSubcase, kActSols, RefMiss::Stop, 1, 0, monte_runs,
                               "the variable would be left out of every trial (field 9 gives the case's kind)"};
constexpr std::string_view kMcconNote = "the term would constrain nothing";
constexpr RefRow kMcconVariable[] = {
    {"MCCON", 2, 2, RefKind::McVar, kMonteSols, RefMiss::Stop, 1, 0, monte_constrained, kMcconNote},
    {"MCCON", 2, 4, RefKind::McVar, kMonteSols, RefMiss::Stop, 1, 0, monte_constrained, kMcconNote},
    {"MCCON", 2, 6, RefKind::McVar, kMonteSols, RefMiss::Stop, 1, 0, monte_constrained, kMcconNote},
    {"MCCON", 2, 8, RefKind::McVar, kMonteSols, RefMiss::Stop, 1, 0, monte_constrained, kMcconNote},
};

constexpr const RefRow* kMonteRefs[] = {&kMonteNominal,     &kMcvarCase,        &kMcvarActCase,     &kMcconVariable[0],
                                        &kMcconVariable[1], &kMcconVariable[2], &kMcconVariable[3]};
constexpr const WordField* kMonteWords[] = {&kMonteOn,    &kMonteNomKind, &kMonteCsv,  &kMonteOptFiles,
                                            &kMonteNomRb, &kMonteUseCon,  &kMonteCump, &kMcvarDist,
                                            &kMcvarKind,  &kMcvarKind2,   &kMcconRelation};

// Fields 2-5 of MONTE (either form): the switch, the trials and the nominal case, noted
// unless its kind names none.
void montehead(DeckReader& r, bool large)
{
    McPrm& m = r.ctx.mcprm;
    wordfield(r, kMonteOn, large, m.on);
    m.ntrials = ival(r, kMonteTrials, large);
    m.nomsid = ival(r, CardField{"MONTE", 1, 4}, large);
    wordfield(r, kMonteNomKind, large, m.nomkind);
    const McCaseType kind = mcnominaltype(m.nomkind);
    if (kind != McCaseType::None && kind != McCaseType::All) noteref(r, kMonteNominal, large, m.nomsid);
}

// Fields 6-9 of MONTE. Optics files for every trial need the per-trial case files, so YES
// there keeps them.
void montetail(DeckReader& r, bool large)
{
    McPrm& m = r.ctx.mcprm;
    m.pctile = rvalor(r, kMontePctile, large, m.pctile);
    wordfield(r, kMonteCsv, large, m.writecsv);
    if (wordfield(r, kMonteOptFiles, large, m.optfiles) && m.optfiles == 1) m.writecsv = McWriteCsv::Yes;
    wordfield(r, kMonteNomRb, large, m.nomrb);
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

// The constraint line of MONTE (either form): the card's line 2.
void montecontinuation(DeckReader& r, bool large)
{
    McPrm& m = r.ctx.mcprm;
    wordfield(r, kMonteUseCon, large, m.usecon);
    m.trymult = ival(r, kMonteTryMult, large);
    wordfield(r, kMonteCump, large, m.writecump);
    m.cumpsteps = ivalor(r, kMonteCumpSteps, large, 20);
}

Next monte(DeckReader& r)
{
    bool large = r.cardbuf.large;
    montehead(r, large);
    Next next = Next::Read;
    if (large) {
        if (!continuation(r, true, next)) return next;
        montetail(r, true);
        montereset(r.ctx.mcprm);
        if (continuation(r, true, next)) montecontinuation(r, true);
        return next;
    }
    montetail(r, false);
    montereset(r.ctx.mcprm);
    if (!nextline(r)) return Next::End;
    if (!allblank(r.cardbuf.kw()) || allblank(r.cardbuf.line)) return Next::Dispatch;
    montecontinuation(r, false);
    return Next::Read;
}

// Fields 6-9 of MCVAR: the distribution, the uncertainty and the load case with its kind,
// noted as a disturbance or an actuator case by the kind.
void mcvar_case(DeckReader& r, McVar& v, std::size_t e, bool large)
{
    wordfield(r, kMcvarDist, large, v.dist[e]);
    v.uncert[e] = rval(r, kMcvarUncert, large);
    v.caseid[e] = ival(r, CardField{"MCVAR", 1, 8}, large);
    wordfield(r, kMcvarKind, large, v.kind[e]);
    noteref(r, isactcasetype(v.kind[e]) ? kMcvarActCase : kMcvarCase, large, v.caseid[e]);
}

Next mcvar(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    McVar& v = ctx.mcvar;
    std::size_t e = newentry(r, ctx.cardcounts.mcvar, kMaxMcvar, "MCVAR");
    v.id[e] = ival(r, kMcvarId, large);
    v.name.set(e, fieldof(r, kMcvarName, large));
    v.nomval[e] = rval(r, kMcvarNom, large);
    v.varval[e] = rval(r, kMcvarVar, large);
    v.kind2[e] = McVarRef::Diff;
    Next next = Next::Read;
    if (!large) {
        mcvar_case(r, v, e, false);
        if (!continuation(r, false, next)) return next;
        wordfield(r, kMcvarKind2, false, v.kind2[e]);
        return Next::Read;
    }
    if (!continuation(r, true, next)) return next;
    v.dist[e] = McDist::Unif;
    mcvar_case(r, v, e, true);
    if (continuation(r, true, next)) wordfield(r, kMcvarKind2, true, v.kind2[e]);
    return next;
}

// MCCON is counted, its relation word read and the variables of its term lines noted; the
// Monte Carlo stage reads the card again from the deck. Term lines are blank-keyword lines
// and "+" lines after the small form (four pairs each), blank-keyword lines and "*" lines
// after the large form (two pairs of 16-column fields each, which the layout of the large
// form does not number as the page does: they are named as the page's line 2).
Next mccon(DeckReader& r)
{
    bool large = r.cardbuf.large;
    int& count = r.ctx.cardcounts.mccon;
    if (roomfor(r, count, kMaxMccon, "MCCON")) ++count;
    // GT is at least; LT, a blank and any other word at most (the Monte Carlo stage reads
    // the card again).
    int gt = 0;
    const WordAt relation = wordat(r, kMcconRelation.at(), large);
    if (!setword(relation.text, *kMcconRelation.words, gt) && !allblank(relation.text))
        unknownword(r, relation, "taken as LT (at most)", *kMcconRelation.words);
    std::string_view marker = large ? "*" : "+";
    const int npairs = large ? 2 : 4;
    while (nextline(r)) {
        std::string_view kw = r.cardbuf.kw();
        if (!allblank(kw) && !isword(kw, marker)) return Next::Dispatch;
        for (int p = 0; p < npairs; ++p) {
            const int pos = 2 * p + 1;
            if (allblank(r.cardbuf.field(pos, large))) continue;
            const int id = ival(r, pos, large);
            noterefat(r, kMcconVariable[p], r.lineno, fieldplace(CardField{"MCCON", 2, 2 * p + 2}, large), id, id);
        }
    }
    return Next::End;
}

constexpr CardRow kMonteRows[] = {
    {"MONTE", Match::Exact, monte, Large::Star, kMonteSols},
    {"MCVAR", Match::Exact, mcvar, Large::AnyStar, kMonteSols},
    {"MCCON", Match::Exact, mccon, Large::AnyStar, kMonteSols},
};

}  // namespace

std::span<const CardRow> montecards()
{
    return cardforms<kMonteRows>();
}

CardTables montetables()
{
    return {kMonteRefs, kMonteWords};
}

}  // namespace marvex
