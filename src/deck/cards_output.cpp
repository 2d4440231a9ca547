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
#include "deck/cardvalues.hpp"
#include "run/csvmatrix.hpp"

#include <array>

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

// OUTDYN field 2 takes the dynsel words and YES and NO, which set field 3 as well.
constexpr int kOutputPeakNo = 10, kOutputPeakYes = 11;
constexpr WordCode kOutputPeak[] = {{"NO", kOutputPeakNo},         {"YES", kOutputPeakYes},
                                    {"NONE", codeof(DynSel::None)}, {"SURF", codeof(DynSel::Surf)},
                                    {"SYS", codeof(DynSel::Sys)},   {"ALL", codeof(DynSel::All)}};

constexpr Words kOutputNoYesWords = kNoYes;
constexpr Words kOutputDynselWords = kDynsel;
constexpr Words kOutputDynformWords = kDynform;
constexpr Words kOutputLoscompWords = kLoscomp;
constexpr Words kOutputLosrcompWords = kLosrcomp;
constexpr Words kOutputLosrWords = kLosr;
constexpr Words kOutputDataselWords = kDatasel;
constexpr Words kOutputVecselWords = kOutputVecsel;
constexpr Words kOutputSegWords = kSeg;
constexpr Words kOutputLevelWords = kLevel;
constexpr Words kOutputPeakWords = kOutputPeak;

// The simple switches: the card, the row of its field 2 and the switch it sets.
struct Switch {
    WordField row;
    int OutOpts::*field;
};

constexpr Switch output_switch(std::string_view card, int OutOpts::*field)
{
    return {{card, 1, 2, &kOutputNoYesWords}, field};
}

constexpr Switch kSwitches[] = {
    output_switch("OUTNOD", &OutOpts::nod),    output_switch("OUTNODX", &OutOpts::nodx),
    output_switch("OUTOPT", &OutOpts::opt),    output_switch("OUTDIS", &OutOpts::dis),
    output_switch("OUTSPCD", &OutOpts::spcd),  output_switch("OUTCORD", &OutOpts::cord),
    output_switch("OUTRSD", &OutOpts::rsd),    output_switch("OUTCOF1", &OutOpts::cof1),
    output_switch("OUTCOF2", &OutOpts::cof2),  output_switch("OUTCOF3", &OutOpts::cof3),
    output_switch("OUTCOF4", &OutOpts::cof4),  output_switch("OUTCOF5", &OutOpts::cof5),
    output_switch("OUTSUM1", &OutOpts::sum1),  output_switch("OUTSUM2", &OutOpts::sum2),
    output_switch("OUTCOR1", &OutOpts::cor1),  output_switch("OUTCOR2", &OutOpts::cor2),
    output_switch("OUTSUB", &OutOpts::sub),    output_switch("OUTSYS", &OutOpts::sys),
    output_switch("OUTGEOM", &OutOpts::geom),  output_switch("OUTJONES", &OutOpts::jones),
    output_switch("OUTSENS", &OutOpts::sens),
};

// The fields of the other cards, by the numbers of their page.
constexpr WordField kOutputActSwitch{"OUTACT", 1, 2, &kOutputNoYesWords};
constexpr CardField kOutputActCols{"OUTACT", 1, 3};
constexpr WordField kOutputRvizSwitch{"OUTRVIZ", 1, 2, &kOutputNoYesWords};
constexpr CardField kOutputRvizGrid{"OUTRVIZ", 1, 3};
constexpr WordField kOutputDynPeak{"OUTDYN", 1, 2, &kOutputPeakWords};
constexpr WordField kOutputDynPsd{"OUTDYN", 1, 3, &kOutputDynselWords};
constexpr WordField kOutputDynTf{"OUTDYN", 1, 4, &kOutputDynselWords};
constexpr WordField kOutputDynForm{"OUTDYN", 1, 5, &kOutputDynformWords};
constexpr WordField kOutputDynNsig{"OUTDYN", 1, 6, &kOutputDynselWords};  // small form only
constexpr WordField kOutputLossSwitch{"OUTLOSS", 1, 2, &yesnowords};
constexpr WordField kOutputLossComp{"OUTLOSS", 1, 3, &kOutputLoscompWords};
constexpr WordField kOutputLoscSwitch{"OUTLOSC", 1, 2, &yesnowords};
constexpr WordField kOutputLosrSplit{"OUTLOSR", 1, 2, &kOutputLosrWords};
constexpr WordField kOutputLosrComp{"OUTLOSR", 1, 3, &kOutputLosrcompWords};
constexpr WordField kOutputDataStage{"OUTDATA", 1, 2, &kOutputDataselWords};
constexpr CardField kOutputDataCols{"OUTDATA", 1, 3};
constexpr WordField kOutputVecFirst{"OUTVEC", 1, 2, &kOutputVecselWords};
constexpr WordField kOutputVecSecond{"OUTVEC", 1, 3, &kOutputVecselWords};
constexpr WordField kOutputSegSwitch{"OUTSEG", 1, 2, &kOutputSegWords};
constexpr CardField kOutputPlotFirst{"OUTPLOT", 1, 3};
constexpr CardField kOutputPlotLast{"OUTPLOT", 1, 4};
constexpr WordField kOutputPlotLevel{"OUTPLOT", 1, 5, &kOutputLevelWords};

// The surface of a plot request: one that no SURFACE, SEGMENT or DATUMS card gives plots
// nothing, and the card is ignored. Its case numbers: a range that holds none of the run's
// cases plots nothing, beside the requests that do.
constexpr RefRow kOutputPlotSurface{"OUTPLOT", 1, 2, RefKind::Surface, sols::fitting | sols::path, RefMiss::Ignored,
                                    1, 0};
constexpr RefRow kOutputPlotCases{"OUTPLOT", 1, 3, RefKind::CaseNumber, sols::fitting | sols::path, RefMiss::Warn,
                                  1, 0, nullptr, "the request plots nothing"};

constexpr RefRow kOutputPlotLastRow{"OUTPLOT", 1, 4, RefKind::None, sols::fitting | sols::path, RefMiss::Stop, 1, 0,
                                  nullptr, "the end of the range that field 3 starts: the range is judged as one"};

constexpr const RefRow* kOutputRefs[] = {&kOutputPlotSurface, &kOutputPlotCases, &kOutputPlotLastRow};

constexpr std::array<const WordField*, std::size(kSwitches) + 17> output_words()
{
    std::array<const WordField*, std::size(kSwitches) + 17> out{};
    std::size_t n = 0;
    for (const Switch& s : kSwitches) out[n++] = &s.row;
    for (const WordField* w :
         {&kOutputActSwitch, &kOutputRvizSwitch, &kOutputDynPeak, &kOutputDynPsd, &kOutputDynTf, &kOutputDynForm,
          &kOutputDynNsig, &kOutputLossSwitch, &kOutputLossComp, &kOutputLoscSwitch, &kOutputLosrSplit,
          &kOutputLosrComp, &kOutputDataStage, &kOutputVecFirst, &kOutputVecSecond, &kOutputSegSwitch,
          &kOutputPlotLevel})
        out[n++] = w;
    // Every place filled: a row short of the count would be a null row.
    if (n != out.size()) throw "output_words: the count of the rows is wrong";
    return out;
}
constexpr auto kOutputWords = output_words();

std::string_view output_cardname(std::string_view kw)
{
    return kw.substr(0, std::min(kw.find_first_of("* "), kw.size()));
}

Next outswitch(DeckReader& r)
{
    std::string_view name = output_cardname(r.cardbuf.kw());
    for (const Switch& s : kSwitches) {
        if (s.row.card != name) continue;
        wordfield(r, s.row, r.cardbuf.large, r.ctx.outopts.*(s.field));
        break;
    }
    return Next::Read;
}

Next outact(DeckReader& r)
{
    bool large = r.cardbuf.large;
    wordfield(r, kOutputActSwitch, large, r.ctx.outopts.act);
    r.ctx.outopts.actcols = ival(r, kOutputActCols, large);
    return Next::Read;
}

Next outrviz(DeckReader& r)
{
    bool large = r.cardbuf.large;
    wordfield(r, kOutputRvizSwitch, large, r.ctx.outopts.rviz);
    r.ctx.outopts.rvizgrid = ival(r, kOutputRvizGrid, large);
    return Next::Read;
}

// OUTDYN field 2 in the small form: YES asks for the peak transfer functions and the PSD
// responses of surfaces and system; the large form's YES asks for the surfaces' peaks.
// The large form reads NONE from the first eight columns of its field.
void dynpeak(DeckReader& r, bool large, OutOpts& o)
{
    WordAt w = wordat(r, kOutputDynPeak.at(), large);
    if (large && std::string_view(w.text).substr(0, 8) == "NONE    ") w.text = padto("NONE", w.text.size());
    const std::optional<int> code = wordcode(r, w, *kOutputDynPeak.words);
    if (!code) return;
    if (*code == kOutputPeakNo) {
        o.dynmaxtf = DynSel::None;
        o.outdyn = DynSel::None;
    } else if (*code == kOutputPeakYes) {
        o.dynmaxtf = large ? DynSel::Surf : DynSel::All;
        o.outdyn = DynSel::All;
    } else {
        o.dynmaxtf = static_cast<DynSel>(*code);
    }
}

Next outdyn(DeckReader& r)
{
    bool large = r.cardbuf.large;
    OutOpts& o = r.ctx.outopts;
    dynpeak(r, large, o);
    wordfield(r, kOutputDynPsd, large, o.outdyn);
    wordfield(r, kOutputDynTf, large, o.dyntf);
    wordfield(r, kOutputDynForm, large, o.dynform);
    if (!large) wordfield(r, kOutputDynNsig, false, o.dynnsig);
    return Next::Read;
}

Next outloss(DeckReader& r)
{
    bool large = r.cardbuf.large;
    wordfield(r, kOutputLossSwitch, large, r.ctx.outopts.los);
    wordfield(r, kOutputLossComp, large, r.ctx.outopts.loscomp);
    return Next::Read;
}

Next outlosc(DeckReader& r)
{
    wordfield(r, kOutputLoscSwitch, r.cardbuf.large, r.ctx.outopts.losc);
    return Next::Read;
}

// The line-of-sight response writers test the two derived flags only; a later card never
// clears them.
Next outlosr(DeckReader& r)
{
    bool large = r.cardbuf.large;
    OutOpts& o = r.ctx.outopts;
    wordfield(r, kOutputLosrSplit, large, o.losr);
    if (o.losr == LosrSel::Mode || o.losr == LosrSel::All) o.losrmode = 1;
    if (o.losr == LosrSel::Surf || o.losr == LosrSel::All) o.losrsurf = 1;
    wordfield(r, kOutputLosrComp, large, o.losrcomp);
    return Next::Read;
}

Next outdata(DeckReader& r)
{
    bool large = r.cardbuf.large;
    wordfield(r, kOutputDataStage, large, r.ctx.outopts.datasel);
    r.ctx.outopts.csvcols = ival(r, kOutputDataCols, large);
    return Next::Read;
}

Next outvec(DeckReader& r)
{
    bool large = r.cardbuf.large;
    wordfield(r, kOutputVecFirst, large, r.ctx.outopts.vecsel1);
    wordfield(r, kOutputVecSecond, large, r.ctx.outopts.vecsel2);
    return Next::Read;
}

Next outseg(DeckReader& r)
{
    wordfield(r, kOutputSegSwitch, r.cardbuf.large, r.ctx.outopts.seg);
    return Next::Read;
}

// A surface plot is made for surface S and case C when a request has sid S and
// first <= C <= last; of several, the last request gives the level. A range whose first
// case lies above its last holds none (the option checks refuse it).
Next outplot(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    std::size_t e = newentry(r, ctx.outopts.nplot, kMaxList, "OUTPLOT");
    PlotReq& p = ctx.plotreq;
    p.sid[e] = refval(r, kOutputPlotSurface, large);
    p.first[e] = ival(r, kOutputPlotFirst, large);
    p.last[e] = ivalor(r, kOutputPlotLast, large, p.first[e]);
    if (p.first[e] <= p.last[e]) noteref(r, kOutputPlotCases, large, p.first[e], p.last[e]);
    p.level[e] = 1;
    wordfield(r, kOutputPlotLevel, large, p.level[e]);
    return Next::Read;
}

constexpr std::size_t kDofLabels = 25;

void setlabel(RunContext& ctx, std::size_t k, std::string_view field)
{
    ctx.apltdof[k] = padto(field.substr(0, 8), 9);
}

// APLTDOF takes the three lines after the card as its own, whatever they hold: labels
// 9-16, 17-24 and 25. Its labels are read by their positions: the large form holds four
// labels on each of up to six '*' lines, not the layout of the small form's lines.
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

// The runs that come to the system outputs: the line of sight and the system wavefront,
// which every run but the heat-load runs reaches (an equation or mesh run with PARAM
// DR3TEST YES); the actuator correction.
constexpr SolSet kOutputSystem = sols::all - sols::heatload;
constexpr SolSet kOutputAct{SolType::Act};

constexpr CardRow kOutputRows[] = {
    {"OUTNOD", Match::Exact, outswitch, Large::Star, sols::fitting | sols::path},
    {"OUTNODX", Match::Exact, outswitch, Large::Star, sols::fitting | sols::path},
    {"OUTOPT", Match::Exact, outswitch, Large::Star, sols::cases},
    {"OUTDIS", Match::Exact, outswitch, Large::Star, sols::fitting},
    {"OUTSPCD", Match::Exact, outswitch, Large::Star, sols::fitting},
    {"OUTCORD", Match::Exact, outswitch, Large::Star, sols::all},
    {"OUTRSD", Match::Exact, outswitch, Large::Star, sols::fitting},
    {"OUTCOF1", Match::Exact, outswitch, Large::Star, sols::fitting | sols::path},
    {"OUTCOF2", Match::Exact, outswitch, Large::Star, sols::fitting | sols::path},
    {"OUTCOF3", Match::Exact, outswitch, Large::Star, sols::fitting | sols::path},
    {"OUTCOF4", Match::Exact, outswitch, Large::Star, sols::fitting | sols::path},
    {"OUTCOF5", Match::Exact, outswitch, Large::Star, sols::fitting | sols::path},
    {"OUTSUM1", Match::Exact, outswitch, Large::Star, kOutputSystem},
    {"OUTSUM2", Match::Exact, outswitch, Large::Star, kOutputSystem},
    {"OUTCOR1", Match::Exact, outswitch, Large::Star, kOutputAct},
    {"OUTCOR2", Match::Exact, outswitch, Large::Star, kOutputAct},
    {"OUTSUB", Match::Exact, outswitch, Large::Star, kOutputAct},
    {"OUTSYS", Match::Exact, outswitch, Large::Star, kOutputSystem},
    {"OUTGEOM", Match::Exact, outswitch, Large::Star, sols::all},
    {"OUTJONES", Match::Exact, outswitch, Large::None, SolSet{SolType::Bire}},
    {"OUTSENS", Match::Exact, outswitch, Large::Star, kOutputSystem},
    {"OUTACT", Match::Exact, outact, Large::Star, kOutputAct},
    {"OUTRVIZ", Match::Exact, outrviz, Large::Star, kOutputSystem},
    {"OUTDYN", Match::Exact, outdyn, Large::Star, sols::dynamics},
    {"OUTLOSS", Match::Exact, outloss, Large::Star, kOutputSystem},
    {"OUTLOSC", Match::Exact, outlosc, Large::Star, kOutputSystem},
    {"OUTLOSR", Match::Exact, outlosr, Large::Star, sols::dynamics},
    {"OUTDATA", Match::Exact, outdata, Large::Star, sols::cases},
    {"OUTVEC", Match::Exact, outvec, Large::Star, sols::cases},
    {"OUTSEG", Match::Exact, outseg, Large::Star, sols::cases},
    {"OUTPLOT", Match::Exact, outplot, Large::AnyStar, sols::fitting | sols::path},
    {"APLTDOF", Match::Exact, apltdof, Large::Star, sols::fitting | sols::path},
};

}  // namespace

std::span<const CardRow> outputcards()
{
    return cardforms<kOutputRows>();
}

CardTables outputtables()
{
    return {kOutputRefs, kOutputWords};
}

namespace {

// A count of columns per file: 0 (or blank) the writer's 200, at most the 500 a file of
// the matrix writer holds.
void output_columns(RunContext& ctx, std::string_view card, const CardField& f, int cols)
{
    if (cols >= 0 && cols <= kCsvMaxColumns) return;
    badvalue(ctx, lastcard(ctx, card), f, valuetext(std::int64_t{cols}) + " columns per file",
             "a file holds at most " + valuetext(std::int64_t{kCsvMaxColumns}) + " columns (0 or blank: 200)");
}

}  // namespace

void outputvalues(RunContext& ctx)
{
    const OutOpts& o = ctx.outopts;
    if (runreads(ctx, "OUTPLOT")) {
        const PlotReq& p = ctx.plotreq;
        for (int e = 1; e <= std::min(o.nplot, static_cast<int>(kMaxList)); ++e) {
            const auto ue = static_cast<std::size_t>(e);
            if (p.first[ue] <= p.last[ue]) continue;
            badvalue(ctx, entryplace(ctx, o.nplot, e, "OUTPLOT"), kOutputPlotLast,
                     "the last case number " + valuetext(std::int64_t{p.last[ue]}) + " lies below the first, " +
                         valuetext(std::int64_t{p.first[ue]}),
                     "a request plots the cases from field 3 to field 4 (blank: field 3 alone)");
        }
    }
    if (runreads(ctx, "OUTACT") && o.act == 1) output_columns(ctx, "OUTACT", kOutputActCols, o.actcols);
    if (runreads(ctx, "OUTDATA") && o.datasel != datakind::kNone) output_columns(ctx, "OUTDATA", kOutputDataCols, o.csvcols);
}

}  // namespace marvex
