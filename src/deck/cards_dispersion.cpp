// Dispersion, evaluation wavelength and wave shape cards: the formula coefficients that
// the material cards name by id (SELLM, SELLM1, SELLMN, DNDTDSP, NDSP), the wavelengths at
// which the optical-path stages evaluate the materials (EVLWVL), and the wave shape of
// the system wavefront (WAVESHP). The optical path stage looks the entries up by id.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

constexpr std::size_t kMaxCoef = 8;
using Coefs = std::array<double, kMaxCoef>;

// The id and the n coefficients of a coefficient card. The small form holds up to seven
// coefficients on the card (NDSP's eighth comes on a following blank-keyword line); the
// large form holds three, and each following '*' line four more. The coefficients are one
// list, read by position from each line as it comes (the layout the page numbers fields
// 3-9 and line 2 field 2 by). Returns Next::Read when every line of the card was there.
Next coefficients(DeckReader& r, int& id, Coefs& c, std::size_t n)
{
    bool large = r.cardbuf.large;
    id = ival(r, 1, large);
    Next next = Next::Read;
    if (!large) {
        std::size_t oncard = std::min<std::size_t>(n, 7);
        for (std::size_t i = 0; i < oncard; ++i) c[i] = rval(r, static_cast<int>(2 + i));
        if (n > oncard && continuation(r, false, next)) c[7] = rval(r, 1);
        return next;
    }
    for (std::size_t i = 0; i < 3; ++i) c[i] = rval(r, static_cast<int>(2 + i), true);
    for (std::size_t done = 3; done < n; done += 4) {
        if (!continuation(r, true, next)) return next;
        for (std::size_t j = 0; j < 4 && done + j < n; ++j) c[done + j] = rval(r, static_cast<int>(1 + j), true);
    }
    return next;
}

template <std::size_t NC>
Next coefcard(DeckReader& r, CoefList<NC>& list, int& count, std::string_view name, bool micrometres = false)
{
    std::size_t e = newentry(r, count, kMaxWaveList, name);
    int id = 0;
    Coefs c{};
    Next next = coefficients(r, id, c, NC);
    // SELLM gives the wavelength of the dn/dT formula in micrometres; it is kept in
    // nanometres (when the card's line with it was there).
    if (micrometres && next == Next::Read) c[5] *= 1000.0;
    list.id[e] = id;
    std::copy(c.begin(), c.begin() + NC, list.c[e].begin());
    return next;
}

Next sellm(DeckReader& r)
{
    return coefcard(r, r.ctx.sellmtab, r.ctx.cardcounts.sellm, "SELLM", true);
}

Next sellm1(DeckReader& r)
{
    return coefcard(r, r.ctx.sellmtab, r.ctx.cardcounts.sellm, "SELLM");
}

Next sellmn(DeckReader& r)
{
    return coefcard(r, r.ctx.sellmn, r.ctx.cardcounts.sellmn, "SELLMN");
}

Next dndtdsp(DeckReader& r)
{
    return coefcard(r, r.ctx.dndtdsp, r.ctx.cardcounts.dndtdsp, "DNDTDSP");
}

Next ndsp(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    std::size_t e = newentry(r, ctx.cardcounts.ndsp, kMaxWaveList, "NDSP");
    int id = 0;
    Coefs c{};
    Next next = coefficients(r, id, c, 8);
    ctx.ndsp.id[e] = id;
    ctx.ndsp.a[e] = c;
    return next;
}

void addwavelength(DeckReader& r, double wl)
{
    RunContext& ctx = r.ctx;
    if (wl == 0.0 || !roomfor(r, ctx.cardcounts.evlwvl, kMaxWaveList, "evlwvl", 10)) return;
    ctx.evlwvl.wl[static_cast<std::size_t>(++ctx.cardcounts.evlwvl)] = wl;
}

// A continuation line that is not all numbers adds nothing; the warnings say so, naming
// the line and the field, so that the wavelengths it held are not lost unseen.
void evlwvl_notnumber(DeckReader& r, int field, bool large)
{
    const std::string where =
        " **Warning: line " + fmt_i(r.lineno, 0) + ", " + std::string(rtrim(r.card)) + " " + fieldtextat(r, field, large) + ":";
    std::string_view text = rtrim(r.cardbuf.field(field, large));
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(' ')));
    const std::string what = "\"" + visibletabs(text) + "\" is not a number";
    // One line where it fits the 80 columns of the warnings file.
    if (where.size() + 1 + what.size() <= 80)
        writewarn(r.ctx, where + " " + what);
    else
        writewarn(r.ctx, {where, "   " + what});
    writewarn(r.ctx, "   the continuation line adds no wavelength");
}

// EVLWVL takes one continuation line; a continuation whose fields are not all numbers
// adds nothing and ends the card.
Next evlwvl(DeckReader& r)
{
    bool large = r.cardbuf.large;
    int n = large ? 4 : 8;
    int implied = large ? 7 : 3;
    for (int i = 1; i <= n; ++i) addwavelength(r, realfield(r, r.cardbuf.field(i, large), i, large, implied));
    if (!nextline(r)) return Next::End;
    bool cont = large ? starkeyword(r.cardbuf) : allblank(r.cardbuf.kw());
    if (!cont) return Next::Dispatch;
    std::array<double, 8> wl{};
    for (int i = 1; i <= n; ++i)
        if (tabinside(r.cardbuf.field(i, large)) ||
            !readreal(r.cardbuf.field(i, large), implied, wl[static_cast<std::size_t>(i - 1)])) {
            evlwvl_notnumber(r, i, large);
            return Next::Read;
        }
    for (int i = 0; i < n; ++i) {
        impliedpointwarn(r, r.cardbuf.field(i + 1, large), i + 1, large, wl[static_cast<std::size_t>(i)], implied);
        addwavelength(r, wl[static_cast<std::size_t>(i)]);
    }
    return Next::Read;
}

constexpr WordCode kWavetype[] = {{"", 0}, {"PLANE", 0}, {"SPHERE", 1}};
constexpr WordCode kWaveshape[] = {{"", kWaveElli},           {"ELLI", kWaveElli},       {"HEX", kWaveHex},
                                   {"RECT", kWaveRect},         {"POLARQR", kWavePolarqr}, {"POLARTR", kWavePolartr},
                                   {"POLARQS", kWavePolarqs},   {"POLARTS", kWavePolarts}, {"POLARQA", kWavePolarqa},
                                   {"POLARTA", kWavePolarta},   {"POLARQC", kWavePolarqc}, {"POLARTC", kWavePolartc}};

constexpr CardField kWaveshpInt3{"WAVESHP", 1, 6}, kWaveshpDim1{"WAVESHP", 1, 7}, kWaveshpDim2{"WAVESHP", 1, 8};

// WAVESHP fields 6-8 (on the '*' line of the large form). A blank second dimension repeats
// the first, except for the hexagon.
void wavetail(DeckReader& r, bool large)
{
    SysOpt& s = r.ctx.sysopt;
    s.waveint[2] = ival(r, kWaveshpInt3, large);
    s.wavedim[0] = rval(r, kWaveshpDim1, large);
    bool repeat = blankf(r, kWaveshpDim2, large) && (s.waveshape == kWaveElli || s.waveshape >= kWaveRect);
    s.wavedim[1] = repeat ? s.wavedim[0] : rval(r, kWaveshpDim2, large);
}

constexpr Words kWavetypeWords = kWavetype, kWaveshapeWords = kWaveshape;
constexpr WordField kWaveshpType{"WAVESHP", 1, 2, &kWavetypeWords}, kWaveshpShape{"WAVESHP", 1, 3, &kWaveshapeWords};
constexpr CardField kWaveshpInt1{"WAVESHP", 1, 4}, kWaveshpInt2{"WAVESHP", 1, 5};

Next waveshp(DeckReader& r)
{
    bool large = r.cardbuf.large;
    SysOpt& s = r.ctx.sysopt;
    wordfield(r, kWaveshpType, large, s.wavetype);
    wordfield(r, kWaveshpShape, large, s.waveshape);
    s.waveint[0] = ival(r, kWaveshpInt1, large);
    s.waveint[1] = ival(r, kWaveshpInt2, large);
    if (!large) {
        wavetail(r, false);
        return Next::Read;
    }
    Next next = Next::Read;
    if (continuation(r, true, next)) wavetail(r, true);
    return next;
}

// The formulas and wavelengths serve the thermo-optic solution alone: only it evaluates a
// material's index and dn/dT against wavelength. The wave shape is read and kept, and no
// analysis reads it.
constexpr SolSet kDispersionDndt = {SolType::Dndt};

constexpr CardRow kDispersionRows[] = {
    {"SELLM", Match::Exact, sellm, Large::Star, kDispersionDndt},
    {"SELLM1", Match::Exact, sellm1, Large::Star, kDispersionDndt},
    {"SELLMN", Match::Exact, sellmn, Large::Star, kDispersionDndt},
    {"DNDTDSP", Match::Exact, dndtdsp, Large::Star, kDispersionDndt},
    {"NDSP", Match::Exact, ndsp, Large::Star, kDispersionDndt},
    {"EVLWVL", Match::Exact, evlwvl, Large::Star, kDispersionDndt},
    {"WAVESHP", Match::Exact, waveshp, Large::Star, sols::none},
};

constexpr const WordField* kDispersionWords[] = {&kWaveshpType, &kWaveshpShape};

}  // namespace

std::span<const CardRow> dispersioncards()
{
    return cardforms<kDispersionRows>();
}

CardTables dispersiontables()
{
    return {{}, kDispersionWords};
}

}  // namespace marvex
