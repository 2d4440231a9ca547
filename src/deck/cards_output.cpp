// Output request cards: the switches that choose which optional files and tables a run
// writes (the OUTxxx cards), the plot requests (OUTPLOT) and the degree-of-freedom labels
// of the ANSYS nodal command files (APLTDOF). Nothing is written while the deck is read;
// the writers test `outopts`, `plotreq` and `apltdof` when their turn comes.
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

constexpr WordCode kNoYes[] = {{"NO", 0}, {"YES", 1}};  // a blank field changes nothing
constexpr WordCode kDynsel[] = {
    {"NONE", codeof(DynSel::None)}, {"SURF", codeof(DynSel::Surf)}, {"SYS", codeof(DynSel::Sys)}, {"ALL", codeof(DynSel::All)}};
constexpr WordCode kDynform[] = {
    {"", codeof(DynForm::Mag)}, {"MAG", codeof(DynForm::Mag)}, {"IMAG", codeof(DynForm::Imag)}};
constexpr WordCode kLoscomp[] = {
    {"", codeof(LossComp::LiTv)},         {"LITX", codeof(LossComp::LiTx)},     {"LITY", codeof(LossComp::LiTy)},
    {"LITV", codeof(LossComp::LiTv)},     {"LIRX", codeof(LossComp::LiRx)},     {"LIRY", codeof(LossComp::LiRy)},
    {"LIRV", codeof(LossComp::LiRv)},     {"LORX", codeof(LossComp::LoRx)},     {"LORY", codeof(LossComp::LoRy)},
    {"LORV", codeof(LossComp::LoRv)},     {"LITALL", codeof(LossComp::LiTall)}, {"LIRALL", codeof(LossComp::LiRall)},
    {"LORALL", codeof(LossComp::LoRall)}, {"ALL", codeof(LossComp::All)}};
constexpr WordCode kLosrcomp[] = {{"", codeof(LosComp::LiTx)}, {"LITX", codeof(LosComp::LiTx)}, {"LITY", codeof(LosComp::LiTy)}, {"LITV", codeof(LosComp::LiTv)}, {"LIRX", codeof(LosComp::LiRx)},
    {"LIRY", codeof(LosComp::LiRy)}, {"LIRV", codeof(LosComp::LiRv)}, {"LORX", codeof(LosComp::LoRx)}, {"LORY", codeof(LosComp::LoRy)}, {"LORV", codeof(LosComp::LoRv)}};
constexpr WordCode kLosr[] = {{"", codeof(LosrSel::None)},    {"NONE", codeof(LosrSel::None)}, {"MODE", codeof(LosrSel::Mode)},
                              {"SURF", codeof(LosrSel::Surf)}, {"ALL", codeof(LosrSel::All)}};
constexpr WordCode kDatasel[] = {{"", datakind::kNone},          {"NO", datakind::kNone},
                                 {"NONE", datakind::kNone},      {"INPUT", datakind::kInput},
                                 {"MOD", datakind::kModified},   {"ACT", datakind::kCorrected},
                                 {"ADAPT", datakind::kCorrected}, {"RSD", datakind::kCorrResidual},
                                 {"OPD", datakind::kOpd}};
// No vector table exists for the optical path difference, so OUTVEC does not take OPD.
constexpr WordCode kOutputVecsel[] = {{"", datakind::kNone},           {"NO", datakind::kNone},
                                      {"NONE", datakind::kNone},       {"INPUT", datakind::kInput},
                                      {"MOD", datakind::kModified},    {"ACT", datakind::kCorrected},
                                      {"ADAPT", datakind::kCorrected}, {"RSD", datakind::kCorrResidual}};
constexpr WordCode kSeg[] = {{"", 0}, {"NO", 0}, {"NONE", 0}, {"YES", 1}};
constexpr WordCode kLevel[] = {{"MIN", 1}, {"MID", 2}, {"MAX", 3}};

// The simple switches: the card's name (its keyword without the '*' of the large form)
// and the switch it sets.
struct Switch {
    std::string_view name;
    int OutOpts::*field;
};

constexpr Switch kSwitches[] = {
    {"OUTNOD", &OutOpts::nod},   {"OUTNODX", &OutOpts::nodx}, {"OUTOPT", &OutOpts::opt},
    {"OUTDIS", &OutOpts::dis},   {"OUTSPCD", &OutOpts::spcd}, {"OUTCORD", &OutOpts::cord},
    {"OUTRSD", &OutOpts::rsd},   {"OUTCOF1", &OutOpts::cof1}, {"OUTCOF2", &OutOpts::cof2},
    {"OUTCOF3", &OutOpts::cof3}, {"OUTCOF4", &OutOpts::cof4}, {"OUTCOF5", &OutOpts::cof5},
    {"OUTSUM1", &OutOpts::sum1}, {"OUTSUM2", &OutOpts::sum2}, {"OUTCOR1", &OutOpts::cor1},
    {"OUTCOR2", &OutOpts::cor2}, {"OUTSUB", &OutOpts::sub},   {"OUTSYS", &OutOpts::sys},
    {"OUTGEOM", &OutOpts::geom}, {"OUTJONES", &OutOpts::jones}, {"OUTSENS", &OutOpts::sens},
};

std::string_view output_cardname(std::string_view kw)
{
    return kw.substr(0, std::min(kw.find_first_of("* "), kw.size()));
}

Next outswitch(DeckReader& r)
{
    std::string_view name = output_cardname(r.cardbuf.kw());
    for (const Switch& s : kSwitches) {
        if (s.name != name) continue;
        wordfield(r, 1, r.cardbuf.large, kNoYes, r.ctx.outopts.*(s.field));
        break;
    }
    return Next::Read;
}

Next outact(DeckReader& r)
{
    bool large = r.cardbuf.large;
    wordfield(r, 1, large, kNoYes, r.ctx.outopts.act);
    r.ctx.outopts.actcols = ival(r, 2, large);
    return Next::Read;
}

Next outrviz(DeckReader& r)
{
    bool large = r.cardbuf.large;
    wordfield(r, 1, large, kNoYes, r.ctx.outopts.rviz);
    r.ctx.outopts.rvizgrid = ival(r, 2, large);
    return Next::Read;
}

// OUTDYN field 1 in the small form: YES asks for the peak transfer functions and the PSD
// responses of surfaces and system; the large form's YES asks for the surfaces' peaks.
void dynpeak(DeckReader& r, bool large, OutOpts& o)
{
    std::string_view f1 = r.cardbuf.field(1, large);
    if (isword(f1, "NO")) {
        o.dynmaxtf = DynSel::None;
        o.outdyn = DynSel::None;
    } else if (isword(f1, "YES")) {
        o.dynmaxtf = large ? DynSel::Surf : DynSel::All;
        o.outdyn = DynSel::All;
    } else if (large && isword(f1.substr(0, 8), "NONE")) {
        o.dynmaxtf = DynSel::None;
    } else {
        wordfield(r, 1, large, kDynsel, o.dynmaxtf);
    }
}

Next outdyn(DeckReader& r)
{
    bool large = r.cardbuf.large;
    OutOpts& o = r.ctx.outopts;
    dynpeak(r, large, o);
    wordfield(r, 2, large, kDynsel, o.outdyn);
    wordfield(r, 3, large, kDynsel, o.dyntf);
    wordfield(r, 4, large, kDynform, o.dynform);
    if (!large) wordfield(r, 5, false, kDynsel, o.dynnsig);
    return Next::Read;
}

Next outloss(DeckReader& r)
{
    bool large = r.cardbuf.large;
    wordfield(r, 1, large, yesnowords, r.ctx.outopts.los);
    wordfield(r, 2, large, kLoscomp, r.ctx.outopts.loscomp);
    return Next::Read;
}

Next outlosc(DeckReader& r)
{
    wordfield(r, 1, r.cardbuf.large, yesnowords, r.ctx.outopts.losc);
    return Next::Read;
}

// The line-of-sight response writers test the two derived flags only; a later card never
// clears them.
Next outlosr(DeckReader& r)
{
    bool large = r.cardbuf.large;
    OutOpts& o = r.ctx.outopts;
    wordfield(r, 1, large, kLosr, o.losr);
    if (o.losr == LosrSel::Mode || o.losr == LosrSel::All) o.losrmode = 1;
    if (o.losr == LosrSel::Surf || o.losr == LosrSel::All) o.losrsurf = 1;
    wordfield(r, 2, large, kLosrcomp, o.losrcomp);
    return Next::Read;
}

Next outdata(DeckReader& r)
{
    bool large = r.cardbuf.large;
    wordfield(r, 1, large, kDatasel, r.ctx.outopts.datasel);
    r.ctx.outopts.csvcols = ival(r, 2, large);
    return Next::Read;
}

Next outvec(DeckReader& r)
{
    bool large = r.cardbuf.large;
    wordfield(r, 1, large, kOutputVecsel, r.ctx.outopts.vecsel1);
    wordfield(r, 2, large, kOutputVecsel, r.ctx.outopts.vecsel2);
    return Next::Read;
}

Next outseg(DeckReader& r)
{
    wordfield(r, 1, r.cardbuf.large, kSeg, r.ctx.outopts.seg);
    return Next::Read;
}

// A surface plot is made for surface S and case C when a request has sid S and
// first <= C <= last; of several, the last request gives the level.
Next outplot(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    std::size_t e = newentry(r, ctx.outopts.nplot, kMaxList, "OUTPLOT");
    PlotReq& p = ctx.plotreq;
    p.sid[e] = ival(r, 1, large);
    surfacelater(r, r.lineno, p.sid[e]);
    p.first[e] = ival(r, 2, large);
    p.last[e] = ivalor(r, 3, large, p.first[e]);
    p.level[e] = 1;
    wordfield(r, 4, large, kLevel, p.level[e]);
    return Next::Read;
}

constexpr std::size_t kDofLabels = 25;

void setlabel(RunContext& ctx, std::size_t k, std::string_view field)
{
    ctx.apltdof[k] = padto(field.substr(0, 8), 9);
}

// APLTDOF takes the three lines after the card as its own, whatever they hold: labels
// 9-16, 17-24 and 25.
Next apltdofsmall(DeckReader& r)
{
    for (std::size_t i = 1; i <= 8; ++i) setlabel(r.ctx, i, r.cardbuf.f(static_cast<int>(i)));
    for (std::size_t line = 1; line <= 3; ++line) {
        if (!nextline(r)) return Next::End;
        std::size_t n = line < 3 ? 8 : 1;
        for (std::size_t i = 1; i <= n; ++i) setlabel(r.ctx, 8 * line + i, r.cardbuf.f(static_cast<int>(i)));
    }
    return Next::Read;
}

// APLTDOF*: four labels on the card and on each following '*' line, up to label 25.
Next apltdoflarge(DeckReader& r)
{
    std::size_t k = 0;
    while (true) {
        for (int i = 1; i <= 4 && k < kDofLabels; ++i) setlabel(r.ctx, ++k, r.cardbuf.lf(i));
        if (k == kDofLabels) return Next::Read;
        Next next = Next::Read;
        if (!continuation(r, true, next)) return next;
    }
}

Next apltdof(DeckReader& r)
{
    return r.cardbuf.large ? apltdoflarge(r) : apltdofsmall(r);
}

constexpr CardRow kOutputRows[] = {
    {"OUTNOD", Match::Exact, outswitch, Large::Star},
    {"OUTNODX", Match::Exact, outswitch, Large::Star},
    {"OUTOPT", Match::Exact, outswitch, Large::Star},
    {"OUTDIS", Match::Exact, outswitch, Large::Star},
    {"OUTSPCD", Match::Exact, outswitch, Large::Star},
    {"OUTCORD", Match::Exact, outswitch, Large::Star},
    {"OUTRSD", Match::Exact, outswitch, Large::Star},
    {"OUTCOF1", Match::Exact, outswitch, Large::Star},
    {"OUTCOF2", Match::Exact, outswitch, Large::Star},
    {"OUTCOF3", Match::Exact, outswitch, Large::Star},
    {"OUTCOF4", Match::Exact, outswitch, Large::Star},
    {"OUTCOF5", Match::Exact, outswitch, Large::Star},
    {"OUTSUM1", Match::Exact, outswitch, Large::Star},
    {"OUTSUM2", Match::Exact, outswitch, Large::Star},
    {"OUTCOR1", Match::Exact, outswitch, Large::Star},
    {"OUTCOR2", Match::Exact, outswitch, Large::Star},
    {"OUTSUB", Match::Exact, outswitch, Large::Star},
    {"OUTSYS", Match::Exact, outswitch, Large::Star},
    {"OUTGEOM", Match::Exact, outswitch, Large::Star},
    {"OUTJONES", Match::Exact, outswitch},
    {"OUTSENS", Match::Exact, outswitch, Large::Star},
    {"OUTACT", Match::Exact, outact, Large::Star},
    {"OUTRVIZ", Match::Exact, outrviz, Large::Star},
    {"OUTDYN", Match::Exact, outdyn, Large::Star},
    {"OUTLOSS", Match::Exact, outloss, Large::Star},
    {"OUTLOSC", Match::Exact, outlosc, Large::Star},
    {"OUTLOSR", Match::Exact, outlosr, Large::Star},
    {"OUTDATA", Match::Exact, outdata, Large::Star},
    {"OUTVEC", Match::Exact, outvec, Large::Star},
    {"OUTSEG", Match::Exact, outseg, Large::Star},
    {"OUTPLOT", Match::Exact, outplot, Large::AnyStar},
    {"APLTDOF", Match::Exact, apltdof, Large::Star},
};

}  // namespace

std::span<const CardRow> outputcards()
{
    return cardforms<kOutputRows>();
}

CardTables outputtables()
{
    return {};
}

}  // namespace marvex
