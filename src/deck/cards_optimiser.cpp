// Actuator constraint and optimiser cards: ACEPRM (where constraint equations come from),
// ACEFILE% (the constraint file), ACEQN and ACEGEN1 (constraint cards, only counted here:
// the constraint readers read them again from the deck) and ADSPRM (optimiser settings by
// name). The counts size the constraint arrays before those readers run, so the lines
// each card steps over must be the lines they read.
#include <algorithm>

#include "run/runcontext.hpp"
#include "deck/caseforms.hpp"
#include "deck/cards.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

constexpr WordCode kEqsource[] = {{"", codeof(DataSource::None)},     {"NONE", codeof(DataSource::None)},
                                  {"DATA", codeof(DataSource::Data)},   {"FILE", codeof(DataSource::File)},
                                  {"BOTH", codeof(DataSource::Both)}};
constexpr WordCode kGen[] = {{"", 0}, {"NONE", 0}, {"GEN", 1}};
constexpr WordCode kCsv[] = {{"", 0}, {"NONE", 0}, {"CSV", 1}};
// ACEQN field 3 is read by its first two letters; a word of none of them is LT.
constexpr WordCode kOptimiserRelation[] = {{"", 0}, {"LT", 0}, {"GT", 1}, {"EQ", 2}};
// The source of an ACEQN term's actuator cases (the case source codes).
constexpr WordCode kOptimiserTermSource[] = {{"", 1}, {"FEA", 1}, {"VEC", 2}, {"POL", 3}, {"HIT", 4}, {"ZINT", 5}};
constexpr WordCode kOptimiserRegion[] = {{"", 0}, {"NONE", 0}, {"ELLI", 1}, {"RECT", 2}};
// The settings of ADSPRM by name, numbered as the optimiser settings are.
constexpr WordCode kOptimiserSettings[] = {{"ISTRAT", 1}, {"IOPT", 2},   {"IONED", 3},  {"IPRINT", 4}, {"ITMAX", 5},
                                  {"JTMAX", 6},  {"DABOBJ", 7}, {"DELOBJ", 8}, {"ZRO", 9},    {"CTLMIN", 10}};

constexpr Words kOptimiserEqsourceW = kEqsource, kOptimiserGenW = kGen, kOptimiserCsvW = kCsv, kOptimiserRelationW = kOptimiserRelation, kOptimiserTermSourceW = kOptimiserTermSource,
                kOptimiserRegionW = kOptimiserRegion, kOptimiserSettingsW = kOptimiserSettings;

constexpr int kMaxAceqn = static_cast<int>(kMaxBigList);

// The word fields.
constexpr WordField kAceprmSource{"ACEPRM", 1, 2, &kOptimiserEqsourceW};
constexpr WordField kAceprmGen{"ACEPRM", 1, 3, &kOptimiserGenW};
constexpr WordField kAceprmCsv{"ACEPRM", 1, 4, &kOptimiserCsvW};
constexpr WordField kAceqnRelation{"ACEQN", 1, 3, &kOptimiserRelationW};
constexpr WordField kAceqnSource{"ACEQN", 2, 5, &kOptimiserTermSourceW};
constexpr WordField kAcegenRegion{"ACEGEN1", 1, 3, &kOptimiserRegionW};
constexpr WordField kAdsprmName[] = {{"ADSPRM", 1, 2, &kOptimiserSettingsW}, {"ADSPRM", 1, 4, &kOptimiserSettingsW},
                                     {"ADSPRM", 1, 6, &kOptimiserSettingsW}, {"ADSPRM", 1, 8, &kOptimiserSettingsW}};

// The constraint equations of the deck and of the file take part in the correction of the
// linear path (the nonlinear path has none) when ACEPRM's source says so.
bool optimiser_linear(const RunContext& c) { return c.runcontrol.radcor <= kRadcorLin; }
bool optimiser_data(const RunContext& c)
{
    const DataSource s = c.aceopt.eqsource;
    return optimiser_linear(c) && (s == DataSource::Data || s == DataSource::Both);
}
bool optimiser_file(const RunContext& c)
{
    const DataSource s = c.aceopt.eqsource;
    return optimiser_linear(c) && (s == DataSource::File || s == DataSource::Both);
}

// The constraint file, and the actuator cases of an ACEQN term (of the term's source).
constexpr RefRow kAceprmFile{"ACEPRM", 1, 2, RefKind::FileCard, kActSols, RefMiss::Stop, 0, 0, optimiser_file,
                             "the constraint equations are read from its file"};
constexpr RefRow kAceqnCases{"ACEQN", 2, 2, RefKind::ActSubcase, kActSols, RefMiss::Stop, 1, 0, optimiser_data,
                             "the term would constrain nothing"};

constexpr const RefRow* kOptimiserRefs[] = {&kAceprmFile, &kAceqnCases};
constexpr const WordField* kOptimiserWords[] = {&kAceprmSource,  &kAceprmGen,     &kAceprmCsv,     &kAceqnRelation,
                                                &kAceqnSource,   &kAcegenRegion,  &kAdsprmName[0], &kAdsprmName[1],
                                                &kAdsprmName[2], &kAdsprmName[3]};

Next aceprm(DeckReader& r)
{
    AceOpt& a = r.ctx.aceopt;
    bool large = r.cardbuf.large;
    if (wordfield(r, kAceprmSource, large, a.eqsource) && (a.eqsource == DataSource::File || a.eqsource == DataSource::Both))
        noterefname(r, kAceprmFile, large, "ACEFILE%");
    wordfield(r, kAceprmGen, large, a.gen);
    wordfield(r, kAceprmCsv, large, a.csv);
    return Next::Read;
}

// A word read by its first `n` letters (ACEQN's relation): a word whose first letters are
// none of the row's words gets the warning, saying what the card takes it as.
void optimiser_prefixword(DeckReader& r, WordAt w, const WordField& row, std::size_t n, std::string_view taken)
{
    int code = 0;
    const std::string head = w.text.substr(0, std::min(n, w.text.size()));
    if (allblank(w.text) || setword(head, *row.words, code)) return;
    unknownword(r, w, taken, *row.words);
}

// One term line of ACEQN: the first and last actuator case identity (a blank or 0 last is
// the first) and the source, noted as naming the actuator cases. The large form's term
// lines carry the four fields of the page's line 2 in 16-column fields on '*' lines,
// which the layout of the large form would number otherwise: they are read by position
// and named as the page numbers them; the source is the first 8 columns of its field.
void optimiser_term(DeckReader& r, bool large)
{
    auto place = [&](int field) { return fieldplace(CardField{"ACEQN", 2, field}, large); };
    const int first = ival(r, 1, large);
    const int last = ival(r, 2, large);
    noterefat(r, kAceqnCases, r.lineno, place(2), first, last == 0 ? first : last);
    WordAt w = wordatfield(r, 4, large, kAceqnSource.at());
    w.text = w.text.substr(0, std::min<std::size_t>(8, w.text.size()));
    int code = 0;
    if (!allblank(w.text) && !setword(w.text, *kAceqnSource.words, code))
        unknownword(r, w, "keeps the source of the term before it", *kAceqnSource.words);
}

Next aceqn(DeckReader& r)
{
    bool large = r.cardbuf.large;
    int& rows = r.ctx.cardcounts.aceqn;
    rows += r.cardbuf.field(2, large).substr(0, 2) == "EQ" ? 2 : 1;
    if (rows > kMaxAceqn) roomfor(r, rows - 1, kMaxBigList, "ACEQN");
    optimiser_prefixword(r, wordat(r, kAceqnRelation.at(), large), kAceqnRelation, 2, "taken as LT (at most)");
    std::string_view marker = large ? "*" : "+";
    while (true) {
        if (!nextline(r)) return Next::End;
        std::string_view kw = r.cardbuf.kw();
        if (!allblank(kw) && !isword(kw, marker)) return Next::Dispatch;
        if (!allblank(r.cardbuf.line)) optimiser_term(r, large);
    }
}

Next acegen1(DeckReader& r)
{
    ++r.ctx.cardcounts.acegen1;
    const bool large = r.cardbuf.large;
    // The region word is read again with the card by the constraint generation, which keeps
    // the region of the card before for a word it does not take.
    int region = 0;
    WordAt w = wordat(r, kAcegenRegion.at(), large);
    if (!allblank(w.text) && !setword(w.text, *kAcegenRegion.words, region))
        unknownword(r, w, "keeps the region of the ACEGEN1 card before it", *kAcegenRegion.words);
    if (!large) return nextline(r) ? Next::Read : Next::End;
    Next next;
    if (!continuation(r, true, next)) return next;
    return nextline(r) ? Next::Read : Next::End;
}

// One name/value pair of ADSPRM: the name is the first 8 columns of the pair's first
// field; the value, the field after it, is read as the setting's kind. A name that is no
// setting is named in the warnings and its pair ignored; a blank name is no pair.
void setting(DeckReader& r, int position, bool large, const WordField& row)
{
    OptPrm& p = r.ctx.optprm;
    WordAt name = r.cardline == 0 ? wordat(r, row.at(), large) : wordat(r, position, large);
    name.text = name.text.substr(0, std::min<std::size_t>(8, name.text.size()));
    std::optional<int> k = wordcode(r, name, *row.words);
    if (!k) return;
    const auto sk = static_cast<std::size_t>(*k);
    std::string_view value = r.cardbuf.field(position + 1, large);
    if (*k <= kOptPrmInts)
        p.ivalue[sk] = intfield(r, value, position + 1, large);
    else
        p.rvalue[sk] = realfield(r, value, position + 1, large);
}

// The pairs of a line: four in the small form (fields 2-3 .. 8-9), two in the large form.
void settings(DeckReader& r, bool large)
{
    const int npairs = large ? 2 : 4;
    for (int p = 0; p < npairs; ++p) setting(r, 2 * p + 1, large, kAdsprmName[p]);
}

// Lines that continue the card: in the small form lines with a blank keyword field that
// are not wholly blank, in the large form '*' lines.
Next adsprm(DeckReader& r)
{
    bool large = r.cardbuf.large;
    settings(r, large);
    while (true) {
        if (!nextline(r)) return Next::End;
        bool more = large ? largecontinuation(r.cardbuf)
                          : smallcontinuation(r.cardbuf) && !allblank(r.cardbuf.line);
        if (!more) return Next::Dispatch;
        settings(r, large);
    }
}

constexpr CardRow kOptimiserRows[] = {
    {"ACEPRM", Match::Exact, aceprm, Large::AnyStar, kActSols},
    {"ACEFILE%", Match::Exact, filenamecard, Large::None, kActSols},
    {"ACEQN", Match::Exact, aceqn, Large::AnyStar, kActSols},
    {"ACEGEN1", Match::Exact, acegen1, Large::Star, kActSols},
    {"ADSPRM", Match::Exact, adsprm, Large::AnyStar, kActSols},
};

}  // namespace

std::span<const CardRow> optimisercards()
{
    return cardforms<kOptimiserRows>();
}

CardTables optimisertables()
{
    return {kOptimiserRefs, kOptimiserWords};
}

}  // namespace marvex
