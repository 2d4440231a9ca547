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

Next syswfe(DeckReader& r)
{
    bool large = r.cardbuf.large;
    SysOpt& s = r.ctx.sysopt;
    wordfield(r, 1, large, yesnowords, s.syswfe);
    wordfield(r, 2, large, large ? Words(kLomsrcLarge) : Words(kLomsrc), s.lomsrc);
    wordfield(r, 3, large, kWfeout, s.wfeout);
    wordfield(r, 4, large, yesnowords, s.wfemesh);
    return Next::Read;
}

// The Fringe Zernike fit has a fixed set of 37 terms: orders 12 and 5.
Next fitwfe(DeckReader& r)
{
    SysOpt& s = r.ctx.sysopt;
    wordfield(r, 1, false, kFitwfe, s.fitwfe);
    s.fitn = ivalor(r, 2, false, 8);
    s.fitm = ivalor(r, 3, false, 6);
    if (s.fitwfe == polytype::ZFR) {
        s.fitn = 12;
        s.fitm = 5;
    }
    return Next::Read;
}

// SYSFLDN and SYSWVLN start their list afresh and take the non-zero numbers of the card
// and of the lines after it: lines with blank columns 1-8 after the small form, "*" lines
// after the large form.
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
    for (int i = 0; i < 4; ++i) s.wfedel[static_cast<std::size_t>(i)] = rvalor(r, 1 + i, large, sp(kDelta[i]));
    if (!large) {
        s.wfdata = ivalor(r, 5, false, kWfSampling);
        return Next::Read;
    }
    // The sampling of the large form comes on a line with blank columns 1-8.
    if (!nextline(r)) return Next::End;
    if (!allblank(r.cardbuf.kw())) return Next::Dispatch;
    int v = ival(r, 1, true);
    s.wfdata = v == 0 ? kWfSampling : v;
    return Next::Read;
}

Next sysdata(DeckReader& r)
{
    bool large = r.cardbuf.large;
    r.ctx.sysopt.inttime = rval(r, 1, large);
    wordfield(r, 2, large, kRoc3d, r.ctx.sysopt.roc3d);
    return Next::Read;
}

constexpr CardRow kSyswfeRows[] = {
    {"SYSWFE", Match::Exact, syswfe, Large::Star},
    {"FITWFE", Match::Exact, fitwfe},
    {"SYSFLDN", Match::Exact, sysfldn, Large::Star},
    {"SYSWVLN", Match::Exact, syswvln, Large::Star},
    {"WFEDATA", Match::Exact, wfedata, Large::Star},
    {"SYSDATA", Match::Exact, sysdata, Large::Star},
    {"WFEFILE%", Match::Exact, filenamecard},
};

}  // namespace

std::span<const CardRow> syswfecards()
{
    return cardforms<kSyswfeRows>();
}

CardTables syswfetables()
{
    return {};
}

void syswfevalues(RunContext&)
{
}

}  // namespace marvex
