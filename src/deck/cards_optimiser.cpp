// Actuator constraint and optimiser cards: ACEPRM (where constraint equations come from),
// ACEFILE% (the constraint file), ACEQN and ACEGEN1 (constraint cards, only counted here:
// the constraint readers read them again from the deck) and ADSPRM (optimiser settings by
// name). The counts size the constraint arrays before those readers run, so the lines
// each card steps over must be the lines they read.
#include "run/runcontext.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

constexpr WordCode kEqsource[] = {{"", codeof(DataSource::None)},     {"NONE", codeof(DataSource::None)},
                                  {"DATA", codeof(DataSource::Data)},   {"FILE", codeof(DataSource::File)},
                                  {"BOTH", codeof(DataSource::Both)}};
constexpr WordCode kGen[] = {{"", 0}, {"NONE", 0}, {"GEN", 1}};
constexpr WordCode kCsv[] = {{"", 0}, {"NONE", 0}, {"CSV", 1}};

constexpr int kMaxAceqn = static_cast<int>(kMaxBigList);

Next aceprm(DeckReader& r)
{
    AceOpt& a = r.ctx.aceopt;
    bool large = r.cardbuf.large;
    wordfield(r, 1, large, kEqsource, a.eqsource);
    wordfield(r, 2, large, kGen, a.gen);
    wordfield(r, 3, large, kCsv, a.csv);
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

// One name/value pair of ADSPRM: the name is the first 8 columns of field `namefield` of
// the line; the value, field namefield + 1, is read as the setting's kind. A name that is
// no setting is named in the warnings and its pair ignored.
void setting(DeckReader& r, int namefield, bool large)
{
    OptPrm& p = r.ctx.optprm;
    WordAt name = wordat(r, namefield, large);
    std::string_view key = std::string_view(name.text).substr(0, 8);
    std::string_view value = r.cardbuf.field(namefield + 1, large);
    for (int k = 1; k <= kOptPrmCount; ++k) {
        auto sk = static_cast<std::size_t>(k);
        if (key != p.name[sk]) continue;
        if (k <= kOptPrmInts)
            p.ivalue[sk] = intfield(r, value, namefield + 1, large);
        else
            p.rvalue[sk] = realfield(r, value, namefield + 1, large);
        return;
    }
    if (!allblank(key)) unknownword(r, name);
}

void settings(DeckReader& r, bool large)
{
    if (!large) {
        for (int i = 1; i <= 7; i += 2) setting(r, i, false);
        return;
    }
    setting(r, 1, true);
    setting(r, 3, true);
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
    {"ACEPRM", Match::Exact, aceprm, Large::AnyStar},
    {"ACEFILE%", Match::Exact, filenamecard},
    {"ACEQN", Match::Exact, aceqn, Large::AnyStar},
    {"ACEGEN1", Match::Exact, acegen1, Large::Star},
    {"ADSPRM", Match::Exact, adsprm, Large::AnyStar},
};

}  // namespace

std::span<const CardRow> optimisercards()
{
    return cardforms<kOptimiserRows>();
}

CardTables optimisertables()
{
    return {};
}

}  // namespace marvex
