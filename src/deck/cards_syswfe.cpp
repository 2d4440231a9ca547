// System wavefront-error cards: whether the analysis runs, where its linear optics model
// comes from and what it writes (SYSWFE), the polynomial fitted to the system wavefront
// (FITWFE), the field points and wavelengths used (SYSFLDN, SYSWVLN), the perturbation
// sizes of the sensitivity calculation (WFEDATA), the jitter split time and the curvature
// motion (SYSDATA), and the linear optics model file (WFEFILE%).
#include "run/runcontext.hpp"
#include "records/polytype.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/setdefaults.hpp"
#include "deck/cardtables.hpp"
#include "deck/cardvalues.hpp"

#include <utility>

namespace marvex {

namespace {

constexpr int kWfSampling = 128;
constexpr std::size_t kMaxSysList = kMaxList;

constexpr WordCode kLomsrc[] = {{"", codeof(LomSource::None)},
                                {"NONE", codeof(LomSource::None)},
                                {"OPTMOD", codeof(LomSource::Optmod)},
                                {"FILE", codeof(LomSource::File)}};
constexpr WordCode kLomsrcLarge[] = {{"", codeof(LomSource::Optmod)},
                                     {"OPTMOD", codeof(LomSource::Optmod)},
                                     {"FILE", codeof(LomSource::File)}};
constexpr WordCode kWfeout[] = {{"", codeof(WfeOut::No)},   {"NO", codeof(WfeOut::No)},   {"YES", codeof(WfeOut::Png)},
                                {"PNG", codeof(WfeOut::Png)}, {"FEA", codeof(WfeOut::Fea)}, {"BOTH", codeof(WfeOut::Both)}};
constexpr WordCode kFitwfe[] = {{"", polytype::NONE},    {"NONE", polytype::NONE}, {"ZRN", polytype::ZRN},
                                {"ZRN1", polytype::ZRN1}, {"ZFR", polytype::ZFR}};
constexpr WordCode kRoc3d[] = {{"", 0}, {"NONE", 0}, {"3DROC", 1}};

constexpr Words kSyswfeLomsrcWords = kLomsrc;
constexpr Words kSyswfeLomsrcLargeWords = kLomsrcLarge;
constexpr Words kSyswfeWfeoutWords = kWfeout;
constexpr Words kSyswfeFitwfeWords = kFitwfe;
constexpr Words kSyswfeRoc3dWords = kRoc3d;

// The fields, by the numbers of the cards' page. SYSWFE* takes another table for field 3
// (a blank field is OPTMOD there, and NONE no word): its row is the small form's.
constexpr WordField kSyswfeSwitch{"SYSWFE", 1, 2, &yesnowords};
constexpr WordField kSyswfeSource{"SYSWFE", 1, 3, &kSyswfeLomsrcWords};
constexpr WordField kSyswfeSourceLarge{"SYSWFE", 1, 3, &kSyswfeLomsrcLargeWords};
constexpr WordField kSyswfeOut{"SYSWFE", 1, 4, &kSyswfeWfeoutWords};
constexpr WordField kSyswfeMesh{"SYSWFE", 1, 5, &yesnowords};
constexpr WordField kSyswfeFitType{"FITWFE", 1, 2, &kSyswfeFitwfeWords};
constexpr CardField kSyswfeFitN{"FITWFE", 1, 3};
constexpr CardField kSyswfeFitM{"FITWFE", 1, 4};
constexpr CardField kSyswfeDelta{"WFEDATA", 1, 2};     // the first of four
constexpr CardField kSyswfeSampling{"WFEDATA", 1, 6};
constexpr CardField kSyswfeIntTime{"SYSDATA", 1, 2};
constexpr WordField kSyswfeRoc3d{"SYSDATA", 1, 3, &kSyswfeRoc3dWords};

constexpr const WordField* kSyswfeWords[] = {&kSyswfeSwitch, &kSyswfeSource, &kSyswfeOut,
                                             &kSyswfeMesh,   &kSyswfeFitType, &kSyswfeRoc3d};

// The system wavefront analysis runs in every run but the heat-load runs (an equation or
// mesh run with PARAM DR3TEST YES writes its equations).
constexpr SolSet kSyswfeUses = sols::all - sols::heatload;

// The models of the source FILE are read from the file of the WFEFILE% card.
bool syswfe_runs(const RunContext& ctx)
{
    return ctx.sysopt.syswfe == 1;
}
bool syswfe_fromfile(const RunContext& ctx)
{
    return syswfe_runs(ctx) && ctx.sysopt.lomsrc == LomSource::File;
}
constexpr RefRow kSyswfeLomFile{"SYSWFE", 1, 3, RefKind::FileCard, kSyswfeUses, RefMiss::Stop, 1, 0, syswfe_fromfile,
                                "the linear optics models are read from the file it names"};

constexpr const RefRow* kSyswfeRefs[] = {&kSyswfeLomFile};

Next syswfe(DeckReader& r)
{
    bool large = r.cardbuf.large;
    SysOpt& s = r.ctx.sysopt;
    wordfield(r, kSyswfeSwitch, large, s.syswfe);
    if (wordfield(r, large ? kSyswfeSourceLarge : kSyswfeSource, large, s.lomsrc) && s.lomsrc == LomSource::File)
        noterefname(r, kSyswfeLomFile, large, "WFEFILE%");
    wordfield(r, kSyswfeOut, large, s.wfeout);
    wordfield(r, kSyswfeMesh, large, s.wfemesh);
    return Next::Read;
}

// The Fringe Zernike fit has a fixed set of 37 terms: orders 12 and 5.
Next fitwfe(DeckReader& r)
{
    SysOpt& s = r.ctx.sysopt;
    wordfield(r, kSyswfeFitType, false, s.fitwfe);
    s.fitn = ivalor(r, kSyswfeFitN, false, 8);
    s.fitm = ivalor(r, kSyswfeFitM, false, 6);
    if (s.fitwfe == polytype::ZFR) {
        s.fitn = 12;
        s.fitm = 5;
    }
    return Next::Read;
}

// SYSFLDN and SYSWVLN start their list afresh and take the non-zero numbers of the card
// and of the lines after it: lines with blank columns 1-8 after the small form, "*" lines
// after the large form (four numbers a line), each line's fields read by their position.
Next numberlist(DeckReader& r, int& count, ListTab<int>& list, std::string_view name)
{
    bool large = r.cardbuf.large;
    int n = large ? 4 : 8;
    count = 0;
    do {
        for (int i = 1; i <= n; ++i) {
            int v = ival(r, i, large);
            if (v != 0 && roomfor(r, count, kMaxSysList, name, 10)) list[static_cast<std::size_t>(++count)] = v;
        }
        if (!nextline(r)) return Next::End;
    } while (large ? starkeyword(r.cardbuf) : allblank(r.cardbuf.kw()));
    return Next::Dispatch;
}

Next sysfldn(DeckReader& r)
{
    SysOpt& s = r.ctx.sysopt;
    return numberlist(r, s.nfld, s.fld, r.cardbuf.large ? "sysfldn" : "sysfld");
}

Next syswvln(DeckReader& r)
{
    SysOpt& s = r.ctx.sysopt;
    return numberlist(r, s.nwvl, s.wvl, "syswvln");
}

Next wfedata(DeckReader& r)
{
    bool large = r.cardbuf.large;
    SysOpt& s = r.ctx.sysopt;
    static constexpr float kDelta[4] = {1.0e-5f, 1.0e-5f, 0.001f, 0.01f};
    for (int i = 0; i < 4; ++i)
        s.wfedel[static_cast<std::size_t>(i)] =
            rvalor(r, CardField{kSyswfeDelta.card, 1, kSyswfeDelta.field + i}, large, sp(kDelta[i]));
    if (!large) {
        s.wfdata = ivalor(r, kSyswfeSampling, false, kWfSampling);
        return Next::Read;
    }
    // The sampling of the large form comes on a line with blank columns 1-8.
    if (!nextline(r)) return Next::End;
    if (!allblank(r.cardbuf.kw())) return Next::Dispatch;
    int v = ival(r, kSyswfeSampling, true);
    s.wfdata = v == 0 ? kWfSampling : v;
    return Next::Read;
}

Next sysdata(DeckReader& r)
{
    bool large = r.cardbuf.large;
    r.ctx.sysopt.inttime = rval(r, kSyswfeIntTime, large);
    wordfield(r, kSyswfeRoc3d, large, r.ctx.sysopt.roc3d);
    return Next::Read;
}

constexpr CardRow kSyswfeRows[] = {
    {"SYSWFE", Match::Exact, syswfe, Large::Star, kSyswfeUses},
    {"FITWFE", Match::Exact, fitwfe, Large::None, kSyswfeUses},
    {"SYSFLDN", Match::Exact, sysfldn, Large::Star, kSyswfeUses},
    {"SYSWVLN", Match::Exact, syswvln, Large::Star, kSyswfeUses},
    {"WFEDATA", Match::Exact, wfedata, Large::Star, kSyswfeUses},
    {"SYSDATA", Match::Exact, sysdata, Large::Star, kSyswfeUses},
    {"WFEFILE%", Match::Exact, filenamecard, Large::None, kSyswfeUses},
};

}  // namespace

std::span<const CardRow> syswfecards()
{
    return cardforms<kSyswfeRows>();
}

CardTables syswfetables()
{
    return {kSyswfeRefs, kSyswfeWords};
}

void syswfevalues(RunContext& ctx)
{
    const SysOpt& s = ctx.sysopt;
    if (runreads(ctx, "FITWFE") && syswfe_runs(ctx) && s.fitwfe != polytype::ZFR) {
        const CardPlace at = lastcard(ctx, "FITWFE");
        for (const auto& [f, v] : {std::pair{kSyswfeFitN, s.fitn}, std::pair{kSyswfeFitM, s.fitm}})
            if (at.line > 0 && v < 0)
                badvalue(ctx, at, f, "the order " + valuetext(std::int64_t{v}),
                         "an order of the system polynomial is 0 or more (blank: N 8, M 6)");
    }
    // The dynamic line of sight splits into jitter and drift at the integration time.
    const bool dynlos = dynamicsol(ctx.runcontrol.soltype) && (s.losflag == 1 || s.losread == 1);
    if (runreads(ctx, "SYSDATA") && dynlos && s.inttime < 0.0)
        badvalue(ctx, lastcard(ctx, "SYSDATA"), kSyswfeIntTime, "the time " + valuetext(s.inttime),
                 "an integration time is 0 or more seconds");
}

}  // namespace marvex
