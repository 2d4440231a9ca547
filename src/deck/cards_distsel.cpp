// Disturbance case selection cards: DISTYP (which sources give disturbance cases),
// DFCASE, DFCASE1 and DFCASEN (FE subcase ranges with factors and step selections, and
// the step ranges on the lines after DFCASE1/DFCASEN), DFSTPD1 (the deck-wide default step
// selection), DFOPT with DFFILE%, DFFILE1%, DFFILE2% (the FE result files) and DVCASE
// (vector-file cases). The case readers apply these selections after the deck; the end
// of the deck gives entries without a step selection the deck-wide one.
#include <algorithm>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/deckplaces.hpp"
#include "run/runcontext.hpp"
#include "deck/caseforms.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

constexpr WordCode kComb[] = {{"", 0}, {"NO", 0}, {"YES", 1}};
constexpr WordCode kDistFea[] = {{"NONE", codeof(FeaSel::None)},     {"", codeof(FeaSel::All)},
                                 {"ALL", codeof(FeaSel::All)},       {"RANGES", codeof(FeaSel::Ranges)},
                                 {"NAMES", codeof(FeaSel::Names)}};
constexpr WordCode kVecsel[] = {{"", codeof(VecSel::None)}, {"NONE", codeof(VecSel::None)}, {"ALL", codeof(VecSel::All)},
                                {"RANGES", codeof(VecSel::Ranges)}};
constexpr WordCode kPolsel[] = {{"", codeof(DataSource::None)},     {"NONE", codeof(DataSource::None)}, {"DATA", codeof(DataSource::Data)},
                                {"FILE", codeof(DataSource::File)}, {"BOTH", codeof(DataSource::Both)}};
constexpr WordCode kFilesel[] = {{"", codeof(DataSource::None)}, {"NONE", codeof(DataSource::None)}, {"FILE", codeof(DataSource::File)}};
constexpr WordCode kStep[] = {{"", codeof(StepRule::Default)}, {"DEFAULT", codeof(StepRule::Default)},
                              {"ALL", codeof(StepRule::All)},    {"LAST", codeof(StepRule::Last)},
                              {"RANGES", codeof(StepRule::Ranges)}};
constexpr WordCode kDefaultStep[] = {{"", codeof(StepRule::All)},
                                     {"ALL", codeof(StepRule::All)},
                                     {"LAST", codeof(StepRule::Last)},
                                     {"RANGES", codeof(StepRule::Ranges)}};
constexpr WordCode kDfopt[] = {{"DFFILE", codeof(DfForm::Single)}, {"DFFILE1", codeof(DfForm::List)}, {"DFFILE2", codeof(DfForm::Offsets)}};
constexpr WordCode kDistCid[] = {{"", codeof(VecFrame::Fea)},
                                 {"FEA", codeof(VecFrame::Fea)},
                                 {"VCID", codeof(VecFrame::Vcid)},
                                 {"FCID", codeof(VecFrame::Fcid)},
                                 {"MCID", codeof(VecFrame::Mcid)},
                                 {"CID", codeof(VecFrame::Cid)}};

constexpr Words kDistselFeaW = kDistFea, kDistselStepW = kStep, kDistselDefaultStepW = kDefaultStep, kDistselDfoptW = kDfopt, kDistselCidW = kDistCid;

// The word fields.
constexpr WordField kDistypComb{"DISTYP", 1, 2, &combwords};
constexpr WordField kDistypFea{"DISTYP", 1, 3, &kDistselFeaW};
constexpr WordField kDistypVec{"DISTYP", 1, 4, &vecselwords};
constexpr WordField kDistypPol{"DISTYP", 1, 5, &polselwords};
constexpr WordField kDistypHit{"DISTYP", 1, 6, &fileselwords};
constexpr WordField kDistypZint{"DISTYP", 1, 7, &fileselwords};
constexpr WordField kDfcase1Step{"DFCASE1", 1, 6, &kDistselStepW};
constexpr WordField kDfcasenStep{"DFCASEN", 3, 4, &kDistselStepW};
constexpr WordField kDfstpd1Step{"DFSTPD1", 1, 2, &kDistselDefaultStepW};
constexpr WordField kDfoptForm{"DFOPT", 1, 2, &kDistselDfoptW};
constexpr WordField kDvcaseFrame{"DVCASE", 1, 7, &kDistselCidW};

// The fields of the ranges and factors.
constexpr CardField kDfcaseFirst{"DFCASE", 1, 2}, kDfcaseLast{"DFCASE", 1, 3}, kDfcaseFactor{"DFCASE", 1, 4};
constexpr CardField kDfcase1First{"DFCASE1", 1, 2}, kDfcase1Last{"DFCASE1", 1, 3}, kDfcase1Factor{"DFCASE1", 1, 4};
constexpr CardField kDvcaseFirst{"DVCASE", 1, 2}, kDvcaseLast{"DVCASE", 1, 3}, kDvcaseFactor{"DVCASE", 1, 4};
constexpr CardField kDfcasenCase{"DFCASEN", 1, 2}, kDfcasenFactor{"DFCASEN", 3, 2};

// Whether the run uses the fields that name cases: the FE subcase ranges with DISTYP
// field 3 RANGES (a name selection of the assembly programs takes DFCASEN ids too), the
// vector ranges with field 4 RANGES, the file cards of the sources switched on.
bool distsel_fearanges(const RunContext& c) { return c.distsel.fea == FeaSel::Ranges; }
bool distsel_feanames(const RunContext& c)
{
    const FeaSel f = c.distsel.fea;
    return f == FeaSel::Ranges || f == FeaSel::Names || (f == FeaSel::All && assemblyprog(c.runcontrol.feaprog));
}
bool distsel_vecranges(const RunContext& c) { return c.distsel.vec == VecSel::Ranges; }
bool distsel_feafile(const RunContext& c)
{
    return c.distsel.fea != FeaSel::None && readsdffile(c.runcontrol.feaprog, c.runcontrol.soltype);
}
bool distsel_vecfile(const RunContext& c) { return c.distsel.vec != VecSel::None; }
bool distsel_polfile(const RunContext& c) { return c.distsel.pol == DataSource::File || c.distsel.pol == DataSource::Both; }

// The reference fields.
constexpr RefRow kDistypFeaFile{"DISTYP", 1, 3, RefKind::FileCard, kFeSols, RefMiss::Stop, 0, 0, distsel_feafile,
                                "the disturbance cases are read from its file"};
constexpr RefRow kDistypVecFile{"DISTYP", 1, 4, RefKind::FileCard, kCaseSols, RefMiss::Stop, 0, 0, distsel_vecfile,
                                "the vector cases are read from its file"};
constexpr RefRow kDistypPolFile{"DISTYP", 1, 5, RefKind::FileCard, kCaseSols - SolSet{SolType::Eqngen}, RefMiss::Stop, 0,
                                0, distsel_polfile, "the polynomial cases are read from its file"};
constexpr RefRow kDfcaseRange{"DFCASE", 1, 2, RefKind::Subcase, kFeSols, RefMiss::Warn, 1, 0, distsel_fearanges,
                              "the range adds no case"};
constexpr RefRow kDfcase1Range{"DFCASE1", 1, 2, RefKind::Subcase, kFeSols, RefMiss::Warn, 1, 0, distsel_fearanges,
                               "the range adds no case"};
constexpr RefRow kDfcasenRange{"DFCASEN", 1, 2, RefKind::Subcase, kFeSols, RefMiss::Warn, 1, 0, distsel_feanames,
                               "the card adds no case"};
constexpr RefRow kDvcaseRange{"DVCASE", 1, 2, RefKind::DistVector, kCaseSols, RefMiss::Warn, 1, 0, distsel_vecranges,
                              "the range adds no case"};
constexpr RefRow kDvcaseCid{"DVCASE", 1, 8, RefKind::Cord, kCaseSols, RefMiss::Stop, 0, 0, distsel_vecranges,
                            "the vector components are taken in it (field 7 CID)"};

constexpr const RefRow* kDistselRefs[] = {&kDistypFeaFile, &kDistypVecFile, &kDistypPolFile, &kDfcaseRange, &kDfcase1Range,
                                          &kDfcasenRange,  &kDvcaseRange,   &kDvcaseCid};
constexpr const WordField* kDistselWords[] = {&kDistypComb,  &kDistypFea,   &kDistypVec,   &kDistypPol,
                                              &kDistypHit,   &kDistypZint,  &kDfcase1Step, &kDfcasenStep,
                                              &kDfstpd1Step, &kDfoptForm,   &kDvcaseFrame};

// Fields 2-4 of DFCASE, DFCASE1 and DVCASE: the id range (a blank last id is the first)
// and the factor, kept twice; the range is noted as naming cases.
template <class L>
void caserange(DeckReader& r, L& list, std::size_t e, bool large, const CardField (&f)[3], const RefRow& row)
{
    list.lo[e] = ival(r, f[0], large);
    list.hi[e] = ivalor(r, f[1], large, list.lo[e]);
    list.factor[e] = list.factor2[e] = rvalor(r, f[2], large, 1.0);
    noteref(r, row, large, list.lo[e], list.hi[e]);
}

// A step-range pair: the two fields read together as one list-directed record; a blank
// second value repeats the first.
void rangepair(DeckReader& r, int field, bool large, double& lo, double& hi)
{
    std::size_t width = large ? 16 : 8;
    std::size_t col = 9 + width * static_cast<std::size_t>(field - 1);
    std::vector<std::string> values = listvalues(r.cardbuf.cols(col, col + 2 * width - 1));
    lo = values.empty() ? 0.0 : realfield(r, values[0], field, large, 0);
    hi = values.size() > 1 && !values[1].empty() ? realfield(r, values[1], field + 1, large, 0) : lo;
}

// The range lines after DFCASE1, DFCASEN and DFSTPD1: small-form lines have a blank keyword
// field and carry four pairs, large-form lines have a keyword field of '*' and blanks and
// carry two; a wholly blank line is none of them. A pair whose first field is blank ends
// its line. `store` keeps one range.
template <class Store>
Next distsel_rangelines(DeckReader& r, bool large, Store store)
{
    while (true) {
        if (!nextline(r)) return Next::End;
        const CardBuf& b = r.cardbuf;
        bool cont = large ? starkeyword(b) : smallcontinuation(b);
        if (!cont || allblank(b.line)) return Next::Dispatch;
        for (int field = 1; field < (large ? 4 : 8); field += 2) {
            if (allblank(b.field(field, large))) break;
            double lo, hi;
            rangepair(r, field, large, lo, hi);
            store(lo, hi);
        }
    }
}

// A DFCASE1 or DFCASEN entry whose steps are RANGES (its own word, or DFSTPD1's for the
// word DEFAULT) with no range line selects no step of its subcases: warned once the deck
// is read, when the deck-wide choice is known.
void distsel_norangesteps(DeckReader& r)
{
    RunContext& c = r.ctx;
    std::vector<int> owned(static_cast<std::size_t>(std::max(c.cardcounts.dfcase1, 0)) + 1, 0);
    for (int k = 1; k <= std::min(c.cardcounts.dfrange, static_cast<int>(kMaxList)); ++k) {
        const int owner = c.dfrange.owner[static_cast<std::size_t>(k)];
        if (owner >= 1 && static_cast<std::size_t>(owner) < owned.size()) ++owned[static_cast<std::size_t>(owner)];
    }
    const bool deckwide = c.dfstep.step == StepRule::Ranges;
    for (int e = 1; e <= std::min(c.cardcounts.dfcase1, static_cast<int>(kMaxList)); ++e) {
        const StepRule rule = c.dfcase1.step[static_cast<std::size_t>(e)];
        const bool ranges = rule == StepRule::Ranges || (rule == StepRule::Default && deckwide);
        if (!ranges || owned[static_cast<std::size_t>(e)] > 0 || (rule == StepRule::Default && c.dfstep.count > 0)) continue;
        const std::string head = " **Warning: " + cardat(c, c.cardcounts.dfcase1, e, "DFCASE1") + " selects no step:";
        if (rule == StepRule::Ranges)
            writewarn(c, {head, "   its steps are RANGES and no range line gives one; the entry adds no case"});
        else
            writewarn(c, {head, "   its steps are DFSTPD1's RANGES and no range line gives one;", "   the entry adds no case"});
    }
}

// The ranges of dfcase1 entry `owner` (none kept for a dropped entry, 0).
Next ownedranges(DeckReader& r, bool large, std::size_t owner, std::string_view limitname)
{
    RunContext& c = r.ctx;
    return distsel_rangelines(r, large, [&](double lo, double hi) {
        if (owner == 0) return;
        std::size_t e = newentry(r, c.cardcounts.dfrange, kMaxList, limitname, 7);
        c.dfrange.lo[e] = lo;
        c.dfrange.hi[e] = hi;
        c.dfrange.owner[e] = static_cast<int>(owner);
    });
}

// The file card of the FE results that DFOPT chooses, wherever DFOPT stands.
std::string_view distsel_dffilecard(DfForm form)
{
    return form == DfForm::List ? "DFFILE1%" : form == DfForm::Offsets ? "DFFILE2%" : "DFFILE%";
}

Next distyp(DeckReader& r)
{
    static const SourceRows rows{kDistypComb,    kDistypFea,     kDistypVec,     kDistypPol, kDistypHit, kDistypZint,
                                 kDistypFeaFile, kDistypVecFile, kDistypPolFile, "DFFILE%",  "DPFILE%"};
    Next next = sourcecard(r, r.ctx.distsel, rows);
    // The FE results come from the file card of the form DFOPT gives, which may stand
    // anywhere in the deck: the notes name it once the deck is read.
    defaultafterdeck(r, &kDistypFeaFile, [&r] {
        for (RefNote& n : r.ctx.deckrefs.notes)
            if (n.row == &kDistypFeaFile) n.name = std::string(distsel_dffilecard(r.dfopt));
    });
    return next;
}

Next dfcase(DeckReader& r)
{
    RunContext& c = r.ctx;
    std::size_t e = newentry(r, c.cardcounts.dfcase, kMaxList, "DFCASE");
    caserange(r, c.dfcase, e, false, {kDfcaseFirst, kDfcaseLast, kDfcaseFactor}, kDfcaseRange);
    return Next::Read;
}

Next dfcase1(DeckReader& r)
{
    RunContext& c = r.ctx;
    DfCase1& d = c.dfcase1;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.dfcase1, kMaxList, "DFCASE1");
    caserange(r, d, e, large, {kDfcase1First, kDfcase1Last, kDfcase1Factor}, kDfcase1Range);
    if (large && !nextline(r)) return Next::End;
    wordfield(r, kDfcase1Step, large, d.step[e]);
    defaultafterdeck(r, &kDfcase1Step, [&r] { distsel_norangesteps(r); });
    return ownedranges(r, large, e, "DFCASE1");
}

// DFCASEN's large form does not follow the layout of 16-column fields: its id is read from
// columns 9-16 alone, a line is passed over after the card line and after the factor line,
// so its fields are read by their position and named by their page numbers.
Next dfcasen(DeckReader& r)
{
    RunContext& c = r.ctx;
    DfCase1& d = c.dfcase1;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.dfcase1, kMaxList, "DFCASEN");
    d.lo[e] = d.hi[e] = intfield(r, r.cardbuf.f(1), 1, false);  // columns 9-16 in both forms
    noterefat(r, kDfcasenRange, r.lineno, fieldplace(kDfcasenCase, false), d.lo[e], d.hi[e]);
    if (large && !nextline(r)) return Next::End;  // the large form's second line is not read
    if (!nextline(r)) return Next::End;
    if (r.cardbuf.col1() != '%') return Next::Dispatch;
    d.name.set(e, r.cardbuf.cols(9, 72));
    if (!nextline(r)) return Next::End;
    if (!large && !smallcontinuation(r.cardbuf)) return Next::Dispatch;
    d.factor[e] = d.factor2[e] = rvalor(r, 1, large, 1.0);
    wordfield(r, wordatfield(r, 3, large, kDfcasenStep.at()), *kDfcasenStep.words, d.step[e]);
    defaultafterdeck(r, &kDfcase1Step, [&r] { distsel_norangesteps(r); });
    if (large && !nextline(r)) return Next::End;  // and neither is the line after the factors
    return ownedranges(r, large, e, "DFCASEN");
}

Next dfstpd1(DeckReader& r)
{
    RunContext& c = r.ctx;
    DfStep& s = c.dfstep;
    bool large = r.cardbuf.large;
    wordfield(r, kDfstpd1Step, large, s.step);
    if (large && !nextline(r)) return Next::End;
    return distsel_rangelines(r, large, [&](double lo, double hi) {
        std::size_t e = newentry(r, s.count, kMaxList, "DFSTPD1", 7);
        s.lo[e] = lo;
        s.hi[e] = hi;
    });
}

Next dfopt(DeckReader& r)
{
    wordfield(r, kDfoptForm, false, r.dfopt);
    return Next::Read;
}

// The file-list form a DFOPT card chose, for the warning of a DFFILE card of another form.
std::string formchosen(const DeckReader& r)
{
    return "the DFOPT card before it asks for DFFILE" + std::string(r.dfopt == DfForm::List ? "1%" : r.dfopt == DfForm::Offsets ? "2%" : "%");
}

Next dffile(DeckReader& r)
{
    DfFile& f = r.ctx.dffile;
    if (r.dfopt != DfForm::None && r.dfopt != DfForm::Single) {
        cardignored(r, formchosen(r));
        return Next::Read;
    }
    f.form = DfForm::Single;
    f.offset[0] = 0;
    f.name = filecardname(r);
    return Next::Read;
}

// A further file of a DFFILE1% or DFFILE2% list (entry 0 when the list is full).
std::size_t listfile(DeckReader& r, std::string_view limitname)
{
    DfFile& f = r.ctx.dffile;
    std::size_t e = newentry(r, f.count, kMaxList, limitname, 7);
    f.list.set(e, filecolumns(r));
    return e;
}

Next dffile1(DeckReader& r)
{
    DfFile& f = r.ctx.dffile;
    if (r.dfopt != DfForm::List) {
        cardignored(r, r.dfopt == DfForm::None ? "no DFOPT card with DFFILE1 stands before it" : formchosen(r));
        return Next::Read;
    }
    f.form = DfForm::List;
    f.name = filecardname(r);
    while (true) {
        if (!nextline(r)) return Next::End;
        if (r.cardbuf.col1() != '%') return Next::Dispatch;
        listfile(r, "DFFILE1");
    }
}

// The offset line after a DFFILE2% name: an integer in columns 9-16, whatever the
// line's keyword field holds.
Next offsetline(DeckReader& r, std::size_t e)
{
    if (!nextline(r)) return Next::End;
    r.ctx.dffile.offset[e] = intfield(r, r.cardbuf.f(1), 1, false);
    return Next::Read;
}

Next dffile2(DeckReader& r)
{
    DfFile& f = r.ctx.dffile;
    if (r.dfopt != DfForm::Offsets) {
        cardignored(r, r.dfopt == DfForm::None ? "no DFOPT card with DFFILE2 stands before it" : formchosen(r));
        return Next::Read;
    }
    f.form = DfForm::Offsets;
    f.name = filecardname(r);
    if (offsetline(r, 0) == Next::End) return Next::End;
    while (true) {
        if (!nextline(r)) return Next::End;
        if (r.cardbuf.col1() != '%') return Next::Dispatch;
        std::size_t e = listfile(r, "DFFILEX");
        if (offsetline(r, e) == Next::End) return Next::End;
    }
}

Next dvcase(DeckReader& r)
{
    RunContext& c = r.ctx;
    DvCase& d = c.dvcase;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.dvcase, kMaxList, "DVCASE");
    d.lo[e] = ival(r, kDvcaseFirst, large);
    d.hi[e] = ivalor(r, kDvcaseLast, large, d.lo[e]);
    d.factor[e] = d.factor2[e] = rvalor(r, kDvcaseFactor, large, 1.0);
    // The vector reader takes a last id below the first as the first.
    noteref(r, kDvcaseRange, large, d.lo[e], std::max(d.hi[e], d.lo[e]));
    return vectorframe(r, d, e, kDvcaseFrame, kDvcaseCid);
}

constexpr CardRow kDistselRows[] = {
    {"DISTYP", Match::Exact, distyp, Large::AnyStar, kCaseSols},
    {"DFCASE", Match::Exact, dfcase, Large::None, kFeSols},
    {"DFCASE1", Match::Exact, dfcase1, Large::AnyStar, kFeSols},
    {"DFCASEN", Match::Exact, dfcasen, Large::Star, kFeSols},
    {"DFSTPD1", Match::Exact, dfstpd1, Large::AnyStar, kFeSols},
    {"DFOPT", Match::Exact, dfopt, Large::None, kFeSols},
    {"DFFILE%", Match::Prefix, dffile, Large::None, kFeSols},
    {"DFFILE %", Match::Exact, dffile, Large::None, kFeSols},
    {"DFFILE1%", Match::Exact, dffile1, Large::None, kFeSols},
    {"DFFILE2%", Match::Exact, dffile2, Large::None, kFeSols},
    {"DVCASE", Match::Exact, dvcase, Large::AnyStar, kCaseSols},
};

}  // namespace

const Words combwords = kComb;
const Words vecselwords = kVecsel;
const Words polselwords = kPolsel;
const Words fileselwords = kFilesel;

std::span<const CardRow> distselcards()
{
    return cardforms<kDistselRows>();
}

CardTables distseltables()
{
    return {kDistselRefs, kDistselWords};
}

bool readsdffile(FeaProg fea, SolType sol)
{
    const bool disp = generatesol(sol) || surfacesol(sol) || sol == SolType::Rack || sol == SolType::State;
    if (disp) return fea == FeaProg::Nastran || fea == FeaProg::Ansys || fea == FeaProg::Cosmos || fea == FeaProg::Marc;
    if (sol == SolType::Dndt) return fea == FeaProg::Nastran || fea == FeaProg::Ansys;
    if (sol == SolType::Dnds || sol == SolType::Bire) return fea == FeaProg::Nastran || fea == FeaProg::Ansys || fea == FeaProg::Marc;
    if (sol == SolType::Dnde) return fea == FeaProg::Nastran;
    return false;
}

}  // namespace marvex
