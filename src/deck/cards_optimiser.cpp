// Actuator constraint and optimiser cards: ACEPRM (where constraint equations come from),
// ACEFILE% (the constraint file), ACEQN and ACEGEN1 (constraint cards, only counted here:
// the constraint readers read them again from the deck) and ADSPRM (optimiser settings by
// name). The counts size the constraint arrays before those readers run, so the lines
// each card steps over must be the lines they read.
#include "run/runcontext.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"

namespace marvex {

namespace {

constexpr WordCode kEqsource[] = {{"", 0}, {"NONE", 0}, {"DATA", 1}, {"FILE", 2}, {"BOTH", 3}};
constexpr WordCode kGen[] = {{"", 0}, {"NONE", 0}, {"GEN", 1}};
constexpr WordCode kCsv[] = {{"", 0}, {"NONE", 0}, {"CSV", 1}};

constexpr int kMaxAceqn = static_cast<int>(kMaxBigList);

Next aceprm(DeckReader& r)
{
    AceOpt& a = r.ctx.aceopt;
    bool large = r.cardbuf.large;
    setword(r.cardbuf.field(1, large), kEqsource, a.eqsource);
    setword(r.cardbuf.field(2, large), kGen, a.gen);
    setword(r.cardbuf.field(3, large), kCsv, a.csv);
    return Next::Read;
}

Next acefile(DeckReader& r)
{
    AceOpt& a = r.ctx.aceopt;
    a.filegiven = 1;
    a.file = filecolumns(r);
    return Next::Read;
}

Next aceqn(DeckReader& r)
{
    bool large = r.cardbuf.large;
    int& rows = r.ctx.cardcounts.aceqn;
    rows += r.cardbuf.field(2, large).substr(0, 2) == "EQ" ? 2 : 1;
    if (rows > kMaxAceqn) roomfor(r, rows - 1, kMaxBigList, "ACEQN");
    std::string_view marker = large ? "*" : "+";
    while (true) {
        if (!nextline(r)) return Next::End;
        std::string_view kw = r.cardbuf.kw();
        if (!allblank(kw) && !isword(kw, marker)) return Next::Dispatch;
    }
}

Next acegen1(DeckReader& r)
{
    ++r.ctx.cardcounts.acegen1;
    if (!r.cardbuf.large) return nextline(r) ? Next::Read : Next::End;
    Next next;
    if (!continuation(r, true, next)) return next;
    return nextline(r) ? Next::Read : Next::End;
}

// One name/value pair of ADSPRM: the name is the first 8 columns of `name`; the value is
// read as the setting's kind from `value` (field `fieldno` of the line, for messages).
void setting(DeckReader& r, std::string_view name, std::string_view value, int fieldno, bool large)
{
    OptPrm& p = r.ctx.optprm;
    std::string_view key = name.substr(0, 8);
    for (int k = 1; k <= kOptPrmCount; ++k) {
        auto sk = static_cast<std::size_t>(k);
        if (key != p.name[sk]) continue;
        if (k <= kOptPrmInts)
            p.ivalue[sk] = intfield(r, value, fieldno, large);
        else
            p.rvalue[sk] = realfield(r, value, fieldno, large);
        return;
    }
}

void settings(DeckReader& r, bool large)
{
    const CardBuf& b = r.cardbuf;
    if (!large) {
        for (int i = 1; i <= 7; i += 2) setting(r, b.f(i), b.f(i + 1), i + 1, false);
        return;
    }
    setting(r, b.lf(1), b.lf(2), 2, true);
    setting(r, b.lf(3), b.lf(4), 4, true);
}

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
    {"ACEPRM", Match::Exact, aceprm},    {"ACEPRM", Match::PrefixStar, aceprm},
    {"ACEFILE%", Match::Exact, acefile}, {"ACEQN", Match::Exact, aceqn},
    {"ACEQN", Match::PrefixStar, aceqn}, {"ACEGEN1", Match::Exact, acegen1},
    {"ACEGEN1*", Match::Exact, acegen1}, {"ADSPRM", Match::Exact, adsprm},
    {"ADSPRM", Match::PrefixStar, adsprm},
};

}  // namespace

std::span<const CardRow> optimisercards()
{
    return kOptimiserRows;
}

}  // namespace marvex
