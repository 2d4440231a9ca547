// Actuator selection, bound and sensor cards: ACTTYP (which sources give actuator
// influence functions), ACTPRM (bounds, layout search, slope fraction, bounded-search
// method), AFCASE and AFCASEN (FE case ranges with stroke bounds, one list), AFFILE% (the
// FE result file), AVCASE (vector-file cases with bounds) and SENSOR (sensor nodes of a
// surface). The actuator readers and the correction use them after the deck.
#include "run/runcontext.hpp"
#include "deck/caseforms.hpp"
#include "deck/cards.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

constexpr WordCode kActFea[] = {{"NONE", codeof(FeaSel::None)}, {"", codeof(FeaSel::All)}, {"ALL", codeof(FeaSel::All)},
                                {"RANGES", codeof(FeaSel::Ranges)}};
constexpr WordCode kLimits[] = {{"", 0}, {"NOLIMIT", 0}, {"LIMIT", 1}};
constexpr WordCode kOptmeth[] = {{"", codeof(OptMeth::Adsopt)},
                                 {"MAXVAL", codeof(OptMeth::Maxval)},
                                 {"ADSOPT", codeof(OptMeth::Adsopt)},
                                 {"DOTOPT", codeof(OptMeth::Dotopt)}};
constexpr WordCode kActCid[] = {{"", codeof(VecFrame::Fea)},
                                {"FEA", codeof(VecFrame::Fea)},
                                {"VCID", codeof(VecFrame::Vcid)},
                                {"MCID", codeof(VecFrame::Mcid)},
                                {"CID", codeof(VecFrame::Cid)}};

constexpr std::size_t kMaxSensors = kMaxList;

Next acttyp(DeckReader& r)
{
    return sourcecard(r, r.ctx.actctl, kActFea);
}

Next actprm(DeckReader& r)
{
    ActCtl& a = r.ctx.actctl;
    bool large = r.cardbuf.large;
    wordfield(r, 1, large, kLimits, a.limits);
    a.genetic = ival(r, 2, large);
    a.slopefrac = rval(r, 3, large);
    wordfield(r, 4, large, kOptmeth, a.optmeth);
    return Next::Read;
}

// Fields 1-4 of AFCASE and AVCASE: the id range and the stroke bounds, blank bounds
// standing for none.
template <class L>
void boundedrange(DeckReader& r, L& list, std::size_t e, bool large)
{
    list.lo[e] = ival(r, 1, large);
    list.hi[e] = blankf(r, 2, large) ? list.lo[e] : ival(r, 2, large);
    list.lower[e] = blankf(r, 3, large) ? -1.0e20 : rval(r, 3, large);
    list.upper[e] = blankf(r, 4, large) ? 1.0e20 : rval(r, 4, large);
}

Next afcase(DeckReader& r)
{
    RunContext& c = r.ctx;
    std::size_t e = newentry(r, c.cardcounts.afcase, kMaxList, "AFCASE");
    boundedrange(r, c.afcase, e, r.cardbuf.large);
    return Next::Read;
}

Next afcasen(DeckReader& r)
{
    RunContext& c = r.ctx;
    AfCase& a = c.afcase;
    std::size_t e = newentry(r, c.cardcounts.afcase, kMaxList, "AFCASEN");
    a.lo[e] = a.hi[e] = intfield(r, r.cardbuf.f(1), 1, r.cardbuf.large);  // columns 9-16 in both forms
    // The card has no bound fields: the entry's stroke is unbounded, never held at 0.
    a.lower[e] = -1.0e20;
    a.upper[e] = 1.0e20;
    if (!nextline(r)) return Next::End;
    if (r.cardbuf.col1() != '%') return Next::Dispatch;
    a.name.set(e, r.cardbuf.cols(9, 72));
    return Next::Read;
}

Next avcase(DeckReader& r)
{
    RunContext& c = r.ctx;
    std::size_t e = newentry(r, c.cardcounts.avcase, kMaxList, "AVCASE");
    boundedrange(r, c.avcase, e, r.cardbuf.large);
    return vectorframe(r, c.avcase, e, kActCid);
}

Next sensor(DeckReader& r)
{
    RunContext& c = r.ctx;
    std::int64_t line = r.lineno;
    bool large = r.cardbuf.large;
    int sid = ival(r, 1, large);
    std::vector<int> nodes;
    Next next = Next::Read;
    if (!large) {
        for (int i = 2; i <= 8; ++i) nodes.push_back(ival(r, i));
    } else {
        for (int i = 2; i <= 4; ++i) nodes.push_back(ival(r, i, true));
        if (continuation(r, true, next))
            for (int i = 1; i <= 4; ++i) nodes.push_back(ival(r, i, true));
    }
    SensorTab& s = c.sensortab;
    for (int slot : surfacesof(r, line, sid)) {
        for (int node : nodes) {
            if (node == 0) continue;
            std::size_t e = newentry(r, s.npairs, kMaxSensors, "SENSOR");
            if (e == 0) continue;
            ++s.count[static_cast<std::size_t>(slot)];
            s.slot[e] = slot;
            s.node[e] = node;
        }
    }
    return next;
}

constexpr CardRow kActuatorRows[] = {
    {"ACTTYP", Match::Exact, acttyp, Large::AnyStar},
    {"ACTPRM", Match::Exact, actprm, Large::AnyStar},
    {"AFCASE", Match::Exact, afcase, Large::AnyStar},
    {"AFCASEN", Match::Exact, afcasen, Large::Star},
    {"AFFILE%", Match::Prefix, filenamecard},
    {"AFFILE %", Match::Exact, filenamecard},
    {"AVCASE", Match::Exact, avcase, Large::AnyStar},
    {"SENSOR", Match::Exact, sensor, Large::AnyStar},
};

}  // namespace

std::span<const CardRow> actuatorcards()
{
    return cardforms<kActuatorRows>();
}

CardTables actuatortables()
{
    return {};
}

}  // namespace marvex
