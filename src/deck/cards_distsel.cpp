// Disturbance case selection cards: DISTYP (which sources give disturbance cases),
// DFCASE, DFCASE1 and DFCASEN (FE subcase ranges with factors and step selections, and
// the step ranges on the lines after DFCASE1/DFCASEN), DFSTPD1 (the deck-wide default step
// selection), DFOPT with DFFILE%, DFFILE1%, DFFILE2% (the FE result files) and DVCASE
// (vector-file cases). The case readers apply these selections after the deck; the end
// of the deck gives entries without a step selection the deck-wide one.
#include "common/fortran_read.hpp"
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

// Fields 1-3 of DFCASE, DFCASE1 and DVCASE: the id range (a blank last id is the first)
// and the factor, kept twice.
template <class L>
void caserange(DeckReader& r, L& list, std::size_t e, bool large)
{
    list.lo[e] = ival(r, 1, large);
    list.hi[e] = blankf(r, 2, large) ? list.lo[e] : ival(r, 2, large);
    list.factor[e] = list.factor2[e] = rvalor(r, 3, large, 1.0);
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

Next distyp(DeckReader& r)
{
    return sourcecard(r, r.ctx.distsel, kDistFea);
}

Next dfcase(DeckReader& r)
{
    RunContext& c = r.ctx;
    std::size_t e = newentry(r, c.cardcounts.dfcase, kMaxList, "DFCASE");
    caserange(r, c.dfcase, e, false);
    return Next::Read;
}

Next dfcase1(DeckReader& r)
{
    RunContext& c = r.ctx;
    DfCase1& d = c.dfcase1;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.dfcase1, kMaxList, "DFCASE1");
    caserange(r, d, e, large);
    if (large && !nextline(r)) return Next::End;
    wordfield(r, large ? 1 : 5, large, kStep, d.step[e]);
    return ownedranges(r, large, e, "DFCASE1");
}

Next dfcasen(DeckReader& r)
{
    RunContext& c = r.ctx;
    DfCase1& d = c.dfcase1;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.dfcase1, kMaxList, "DFCASEN");
    d.lo[e] = d.hi[e] = intfield(r, r.cardbuf.f(1), 1, large);  // columns 9-16 in both forms
    if (large && !nextline(r)) return Next::End;  // the large form's second line is not read
    if (!nextline(r)) return Next::End;
    if (r.cardbuf.col1() != '%') return Next::Dispatch;
    d.name.set(e, r.cardbuf.cols(9, 72));
    if (!nextline(r)) return Next::End;
    if (!large && !smallcontinuation(r.cardbuf)) return Next::Dispatch;
    d.factor[e] = d.factor2[e] = rvalor(r, 1, large, 1.0);
    wordfield(r, 3, large, kStep, d.step[e]);
    if (large && !nextline(r)) return Next::End;  // and neither is the line after the factors
    return ownedranges(r, large, e, "DFCASEN");
}

Next dfstpd1(DeckReader& r)
{
    RunContext& c = r.ctx;
    DfStep& s = c.dfstep;
    bool large = r.cardbuf.large;
    wordfield(r, 1, large, kDefaultStep, s.step);
    if (large && !nextline(r)) return Next::End;
    return distsel_rangelines(r, large, [&](double lo, double hi) {
        std::size_t e = newentry(r, s.count, kMaxList, "DFSTPD1", 7);
        s.lo[e] = lo;
        s.hi[e] = hi;
    });
}

Next dfopt(DeckReader& r)
{
    wordfield(r, 1, false, kDfopt, r.dfopt);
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
    caserange(r, d, e, large);
    return vectorframe(r, d, e, kDistCid);
}

constexpr CardRow kDistselRows[] = {
    {"DISTYP", Match::Exact, distyp, Large::AnyStar},
    {"DFCASE", Match::Exact, dfcase},
    {"DFCASE1", Match::Exact, dfcase1, Large::AnyStar},
    {"DFCASEN", Match::Exact, dfcasen, Large::Star},
    {"DFSTPD1", Match::Exact, dfstpd1, Large::AnyStar},
    {"DFOPT", Match::Exact, dfopt},
    {"DFFILE%", Match::Prefix, dffile},
    {"DFFILE %", Match::Exact, dffile},
    {"DFFILE1%", Match::Exact, dffile1},
    {"DFFILE2%", Match::Exact, dffile2},
    {"DVCASE", Match::Exact, dvcase, Large::AnyStar},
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
    return {};
}

}  // namespace marvex
