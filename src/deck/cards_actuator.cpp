// Actuator selection, bound and sensor cards: ACTTYP (which sources give actuator
// influence functions), ACTPRM (bounds, layout search, slope fraction, bounded-search
// method), AFCASE and AFCASEN (FE case ranges with stroke bounds, one list), AFFILE% (the
// FE result file), AVCASE (vector-file cases with bounds) and SENSOR (sensor nodes of a
// surface). The actuator readers and the correction use them after the deck.
#include <algorithm>

#include "common/fortran_format.hpp"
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

constexpr Words kActuatorFeaW = kActFea, kActuatorLimitsW = kLimits, kActuatorOptmethW = kOptmeth, kActuatorCidW = kActCid;

// The word fields.
constexpr WordField kActtypComb{"ACTTYP", 1, 2, &combwords};
constexpr WordField kActtypFea{"ACTTYP", 1, 3, &kActuatorFeaW};
constexpr WordField kActtypVec{"ACTTYP", 1, 4, &vecselwords};
constexpr WordField kActtypPol{"ACTTYP", 1, 5, &polselwords};
constexpr WordField kActtypHit{"ACTTYP", 1, 6, &fileselwords};
constexpr WordField kActtypZint{"ACTTYP", 1, 7, &fileselwords};
constexpr WordField kActprmLimits{"ACTPRM", 1, 2, &kActuatorLimitsW};
constexpr WordField kActprmMethod{"ACTPRM", 1, 5, &kActuatorOptmethW};
constexpr WordField kAvcaseFrame{"AVCASE", 1, 7, &kActuatorCidW};

constexpr CardField kActprmGenetic{"ACTPRM", 1, 3}, kActprmSlope{"ACTPRM", 1, 4};
constexpr CardField kAfcaseFirst{"AFCASE", 1, 2}, kAfcaseLast{"AFCASE", 1, 3}, kAfcaseLower{"AFCASE", 1, 4},
    kAfcaseUpper{"AFCASE", 1, 5};
constexpr CardField kAvcaseFirst{"AVCASE", 1, 2}, kAvcaseLast{"AVCASE", 1, 3}, kAvcaseLower{"AVCASE", 1, 4},
    kAvcaseUpper{"AVCASE", 1, 5};
constexpr CardField kAfcasenCase{"AFCASEN", 1, 2};
constexpr CardField kSensorSid{"SENSOR", 1, 2};

// Whether the run uses the fields that name cases or files: the FE subcase ranges with
// ACTTYP field 3 RANGES (a name selection of the assembly programs takes AFCASEN ids), the
// vector ranges with field 4 RANGES, the file cards of the sources switched on.
bool actuator_fearanges(const RunContext& c)
{
    return c.actctl.fea == FeaSel::Ranges && readsaffile(c.runcontrol.feaprog);
}
bool actuator_feanames(const RunContext& c)
{
    const FeaSel f = c.actctl.fea;
    const FeaProg p = c.runcontrol.feaprog;
    return readsaffile(p) && (f == FeaSel::Ranges || (f == FeaSel::All && assemblyprog(p)));
}
bool actuator_vecranges(const RunContext& c) { return c.actctl.vec == VecSel::Ranges; }
bool actuator_feafile(const RunContext& c) { return c.actctl.fea != FeaSel::None && readsaffile(c.runcontrol.feaprog); }
bool actuator_vecfile(const RunContext& c) { return c.actctl.vec != VecSel::None; }
bool actuator_polfile(const RunContext& c) { return c.actctl.pol == DataSource::File || c.actctl.pol == DataSource::Both; }

// The reference fields.
constexpr RefRow kActtypFeaFile{"ACTTYP", 1, 3, RefKind::FileCard, kActSols, RefMiss::Stop, 0, 0, actuator_feafile,
                                "the actuator cases are read from its file"};
constexpr RefRow kActtypVecFile{"ACTTYP", 1, 4, RefKind::FileCard, kActSols, RefMiss::Stop, 0, 0, actuator_vecfile,
                                "the vector actuator cases are read from its file"};
constexpr RefRow kActtypPolFile{"ACTTYP", 1, 5, RefKind::FileCard, kActSols, RefMiss::Stop, 0, 0, actuator_polfile,
                                "the polynomial actuator cases are read from its file"};
constexpr RefRow kAfcaseRange{"AFCASE", 1, 2, RefKind::ActSubcase, kActSols, RefMiss::Warn, 1, 0, actuator_fearanges,
                              "the range adds no actuator"};
constexpr RefRow kAfcasenRange{"AFCASEN", 1, 2, RefKind::ActSubcase, kActSols, RefMiss::Warn, 1, 0, actuator_feanames,
                               "the card adds no actuator"};
constexpr RefRow kAvcaseRange{"AVCASE", 1, 2, RefKind::ActVector, kActSols, RefMiss::Warn, 1, 0, actuator_vecranges,
                              "the range adds no actuator"};
constexpr RefRow kAvcaseCid{"AVCASE", 1, 8, RefKind::Cord, kActSols, RefMiss::Stop, 0, 0, actuator_vecranges,
                            "the vector components are taken in it (field 7 CID)"};
constexpr RefRow kSensorSurface{"SENSOR", 1, 2, RefKind::Surface, kActSols, RefMiss::Ignored, 1, 0, nullptr, {}};
// The sensor nodes: grids of the model (0 names none).
constexpr RefRow kSensorNode[] = {
    {"SENSOR", 1, 3, RefKind::Grid, kActSols, RefMiss::Stop, 0, 0, nullptr, "the surface is corrected at its sensor nodes"},
    {"SENSOR", 1, 4, RefKind::Grid, kActSols, RefMiss::Stop, 0, 0, nullptr, "the surface is corrected at its sensor nodes"},
    {"SENSOR", 1, 5, RefKind::Grid, kActSols, RefMiss::Stop, 0, 0, nullptr, "the surface is corrected at its sensor nodes"},
    {"SENSOR", 1, 6, RefKind::Grid, kActSols, RefMiss::Stop, 0, 0, nullptr, "the surface is corrected at its sensor nodes"},
    {"SENSOR", 1, 7, RefKind::Grid, kActSols, RefMiss::Stop, 0, 0, nullptr, "the surface is corrected at its sensor nodes"},
    {"SENSOR", 1, 8, RefKind::Grid, kActSols, RefMiss::Stop, 0, 0, nullptr, "the surface is corrected at its sensor nodes"},
    {"SENSOR", 1, 9, RefKind::Grid, kActSols, RefMiss::Stop, 0, 0, nullptr, "the surface is corrected at its sensor nodes"},
};

constexpr const RefRow* kActuatorRefs[] = {&kActtypFeaFile, &kActtypVecFile, &kActtypPolFile, &kAfcaseRange,
                                           &kAfcasenRange,  &kAvcaseRange,   &kAvcaseCid,     &kSensorSurface,
                                           &kSensorNode[0], &kSensorNode[1], &kSensorNode[2], &kSensorNode[3],
                                           &kSensorNode[4], &kSensorNode[5], &kSensorNode[6]};
constexpr const WordField* kActuatorWords[] = {&kActtypComb, &kActtypFea,    &kActtypVec,    &kActtypPol,  &kActtypHit,
                                               &kActtypZint, &kActprmLimits, &kActprmMethod, &kAvcaseFrame};

Next acttyp(DeckReader& r)
{
    static const SourceRows rows{kActtypComb,    kActtypFea,     kActtypVec,     kActtypPol, kActtypHit, kActtypZint,
                                 kActtypFeaFile, kActtypVecFile, kActtypPolFile, "AFFILE%",  "APFILE%"};
    return sourcecard(r, r.ctx.actctl, rows);
}

Next actprm(DeckReader& r)
{
    ActCtl& a = r.ctx.actctl;
    bool large = r.cardbuf.large;
    wordfield(r, kActprmLimits, large, a.limits);
    a.genetic = ival(r, kActprmGenetic, large);
    a.slopefrac = rval(r, kActprmSlope, large);
    wordfield(r, kActprmMethod, large, a.optmeth);
    return Next::Read;
}

// Fields 2-5 of AFCASE and AVCASE: the id range and the stroke bounds, blank bounds
// standing for none.
template <class L>
void boundedrange(DeckReader& r, L& list, std::size_t e, bool large, const CardField (&f)[4])
{
    list.lo[e] = ival(r, f[0], large);
    list.hi[e] = ivalor(r, f[1], large, list.lo[e]);
    list.lower[e] = rvalor(r, f[2], large, -1.0e20);
    list.upper[e] = rvalor(r, f[3], large, 1.0e20);
}

Next afcase(DeckReader& r)
{
    RunContext& c = r.ctx;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.afcase, kMaxList, "AFCASE");
    boundedrange(r, c.afcase, e, large, {kAfcaseFirst, kAfcaseLast, kAfcaseLower, kAfcaseUpper});
    noteref(r, kAfcaseRange, large, c.afcase.lo[e], c.afcase.hi[e]);
    return Next::Read;
}

// AFCASEN's id is read from columns 9-16 in both forms (the large form's first field is
// not read whole), so it is named as the small form's field 2.
Next afcasen(DeckReader& r)
{
    RunContext& c = r.ctx;
    AfCase& a = c.afcase;
    std::size_t e = newentry(r, c.cardcounts.afcase, kMaxList, "AFCASEN");
    a.lo[e] = a.hi[e] = intfield(r, r.cardbuf.f(1), 1, false);  // columns 9-16 in both forms
    noterefat(r, kAfcasenRange, r.lineno, fieldplace(kAfcasenCase, false), a.lo[e], a.hi[e]);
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
    bool large = r.cardbuf.large;
    AvCase& a = c.avcase;
    std::size_t e = newentry(r, c.cardcounts.avcase, kMaxList, "AVCASE");
    boundedrange(r, a, e, large, {kAvcaseFirst, kAvcaseLast, kAvcaseLower, kAvcaseUpper});
    // The vector reader takes a last id below the first as the first.
    noteref(r, kAvcaseRange, large, a.lo[e], std::max(a.hi[e], a.lo[e]));
    return vectorframe(r, a, e, kAvcaseFrame, kAvcaseCid);
}

// One SENSOR card: its deck line, its SID and its nodes.
struct ActuatorSensor {
    std::int64_t line = 0;
    int sid = 0;
    std::vector<int> nodes;
};

// Every node of each SENSOR card becomes a sensor of each slot with the card's SID, once
// the deck's slots are known.
void actuator_sensors(DeckReader& r, const std::vector<ActuatorSensor>& cards)
{
    SensorTab& s = r.ctx.sensortab;
    const std::int64_t end = r.lineno;
    for (const ActuatorSensor& card : cards) {
        r.lineno = card.line;  // the entries' place in the deck
        for (int slot : slotsof(r, card.sid)) {
            for (int id : card.nodes) {
                std::size_t e = newentry(r, s.npairs, kMaxSensors, "SENSOR");
                if (e == 0) continue;
                ++s.count[static_cast<std::size_t>(slot)];
                s.slot[e] = slot;
                s.node[e] = id;
            }
        }
    }
    r.lineno = end;
}

// SENSOR* carries the SID and three nodes on its card line and four more on a '*' line:
// the page's fields 2-5 and 6-9, as the 16-column layout has them.
Next sensor(DeckReader& r)
{
    RunContext& c = r.ctx;
    bool large = r.cardbuf.large;
    ActuatorSensor card;
    card.line = r.lineno;
    card.sid = refval(r, kSensorSurface, large);
    auto node = [&](const RefRow& row) {
        const int id = ival(r, CardField{row.card, row.line, row.field}, large);
        if (id == 0) return;
        noteref(r, row, large, id);
        card.nodes.push_back(id);
    };
    Next next = Next::Read;
    for (int f = 3; f <= 5; ++f) node(kSensorNode[f - 3]);
    if (!large || continuation(r, true, next))
        for (int f = 6; f <= 9; ++f) node(kSensorNode[f - 3]);
    if (card.nodes.empty()) {
        writewarn(c, {" **Warning: SENSOR card on deck line " + fmt_i(card.line, 0) + " adds no sensor:",
                      "   fields 3-9 name no node (0 or blank names none)"});
        return next;
    }
    afterdecklist<ActuatorSensor>(r, &kSensorSurface, actuator_sensors).push_back(std::move(card));
    return next;
}

constexpr CardRow kActuatorRows[] = {
    {"ACTTYP", Match::Exact, acttyp, Large::AnyStar, kActSols},
    {"ACTPRM", Match::Exact, actprm, Large::AnyStar, kActSols},
    {"AFCASE", Match::Exact, afcase, Large::AnyStar, kActSols},
    {"AFCASEN", Match::Exact, afcasen, Large::Star, kActSols},
    {"AFFILE%", Match::Prefix, filenamecard, Large::None, kActSols},
    {"AFFILE %", Match::Exact, filenamecard, Large::None, kActSols},
    {"AVCASE", Match::Exact, avcase, Large::AnyStar, kActSols},
    {"SENSOR", Match::Exact, sensor, Large::AnyStar, kActSols},
};

}  // namespace

std::span<const CardRow> actuatorcards()
{
    return cardforms<kActuatorRows>();
}

CardTables actuatortables()
{
    return {kActuatorRefs, kActuatorWords};
}

}  // namespace marvex
