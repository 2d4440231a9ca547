// Line-of-sight cards: the switch of the line-of-sight calculation and of its jitter MTF
// (SYSLOS), the starting ray (LOSRAY), the ray-trace tolerances (LOSDATA), the MTF input
// (LOSMTF) and whether the coefficients are read from the deck's LOSCOF cards (LOSREAD).
// The LOSCOF cards themselves are read by the line-of-sight stage from the deck; the
// reader only passes over their lines.
#include "run/runcontext.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"
#include "deck/cardvalues.hpp"

#include <utility>

namespace marvex {

namespace {

constexpr double kRayStep = 1.0e-5;
constexpr double kRayConv = 1.0e-5;
constexpr double kRaySurfTol = 1.0e-8;

constexpr WordCode kFirst[] = {{"FIRST", 1}};  // any other value leaves the field
constexpr int kLosMtfData = 0, kLosMtfFile = 1;
constexpr WordCode kMtfsrc[] = {{"", kLosMtfData}, {"DATA", kLosMtfData}, {"TABFILE", kLosMtfFile}};
constexpr int kLosMtfConst = 0;
constexpr WordCode kMtfinterp[] = {{"", kLosMtfConst}, {"CONST", kLosMtfConst}, {"LINLIN", 1}, {"LOGLOG", 2}};
constexpr WordCode kMtfunit[] = {{"", codeof(MtfUnit::Blank)},   {"OPT", codeof(MtfUnit::Opt)},   {"FE", codeof(MtfUnit::Fe)},
                                 {"IN", codeof(MtfUnit::In)},     {"MM", codeof(MtfUnit::Mm)},     {"CM", codeof(MtfUnit::Cm)},
                                 {"M", codeof(MtfUnit::M)},       {"RAD", codeof(MtfUnit::Rad)},   {"MRAD", codeof(MtfUnit::Mrad)},
                                 {"URAD", codeof(MtfUnit::Urad)}, {"DEG", codeof(MtfUnit::Deg)}};
constexpr WordCode kMtfcomp[] = {{"", codeof(LosComp::LiTv)}, {"LITX", codeof(LosComp::LiTx)}, {"LITY", codeof(LosComp::LiTy)}, {"LITV", codeof(LosComp::LiTv)}, {"LIRX", codeof(LosComp::LiRx)},
    {"LIRY", codeof(LosComp::LiRy)}, {"LIRV", codeof(LosComp::LiRv)}, {"LORX", codeof(LosComp::LoRx)}, {"LORY", codeof(LosComp::LoRy)}, {"LORV", codeof(LosComp::LoRv)}};
// LOSREAD: the units and handedness in which the LOSCOF cards are written (read again by
// the line-of-sight stage, which converts the coefficients by them).
constexpr WordCode kLosUnits[] = {{"", 0}, {"FE", 0}, {"OPT", 1}, {"IN", 2}, {"MM", 3}, {"CM", 4}, {"M", 5}};
constexpr WordCode kLosAngles[] = {{"", 0}, {"RAD", 0}, {"DEG", 1}};
constexpr WordCode kLosHands[] = {{"", 0}, {"RHS", 0}, {"LHS", 1}};
// LOSCOF: the component, by its first four letters.
constexpr WordCode kLosComponents[] = {{"LITX", 1}, {"LITY", 2}, {"LIRX", 4}, {"LIRY", 5}, {"LORX", 7}, {"LORY", 8}};
constexpr Words kLosFirstWords = kFirst;
constexpr Words kLosMtfsrcWords = kMtfsrc;
constexpr Words kLosMtfinterpWords = kMtfinterp;
constexpr Words kLosMtfunitWords = kMtfunit;
constexpr Words kLosMtfcompWords = kMtfcomp;
constexpr Words kLosUnitWords = kLosUnits;
constexpr Words kLosAngleWords = kLosAngles;
constexpr Words kLosHandWords = kLosHands;
constexpr Words kLosComponentWords = kLosComponents;

// The fields, by the numbers of the cards' page (the large forms keep the standard layout).
constexpr WordField kLosSwitch{"SYSLOS", 1, 2, &yesnowords};
constexpr WordField kLosMtfSwitch{"SYSLOS", 1, 3, &yesnowords};
constexpr CardField kLosRayCs{"LOSRAY", 1, 2};
constexpr CardField kLosRayPos{"LOSRAY", 1, 3};  // x; y, z follow
constexpr CardField kLosRayDir{"LOSRAY", 1, 6};  // x; y, z follow
constexpr CardField kLosIndex{"LOSDATA", 1, 2};
constexpr CardField kLosStep{"LOSDATA", 1, 3};
constexpr CardField kLosConv{"LOSDATA", 1, 4};
constexpr CardField kLosSurfTol{"LOSDATA", 1, 5};
constexpr WordField kLosFirst{"LOSDATA", 1, 6, &kLosFirstWords};
constexpr CardField kLosStep2{"LOSDATA", 1, 7};
constexpr WordField kLosMtfSource{"LOSMTF", 1, 2, &kLosMtfsrcWords};
constexpr WordField kLosMtfInterp{"LOSMTF", 1, 3, &kLosMtfinterpWords};
constexpr CardField kLosMtfTable{"LOSMTF", 1, 4};
constexpr CardField kLosMtfScale{"LOSMTF", 1, 5};
constexpr CardField kLosMtfC1{"LOSMTF", 1, 6};
constexpr CardField kLosMtfC2{"LOSMTF", 1, 7};
constexpr WordField kLosMtfUnit{"LOSMTF", 1, 8, &kLosMtfunitWords};
constexpr WordField kLosMtfComp{"LOSMTF", 1, 9, &kLosMtfcompWords};
constexpr WordField kLosReadSwitch{"LOSREAD", 1, 2, &yesnowords};
// A unit the coefficients are not written in would scale every one of them wrongly: with
// YES in field 2 a word these fields do not take stops the run at the deck.
constexpr WordField kLosReadUnit{"LOSREAD", 1, 3, &kLosUnitWords, "length unit"};
constexpr WordField kLosReadAngle{"LOSREAD", 1, 4, &kLosAngleWords, "angle unit"};
constexpr WordField kLosReadHand{"LOSREAD", 1, 5, &kLosHandWords, "handedness"};
constexpr CardField kLosCofSid{"LOSCOF", 1, 2};
constexpr WordField kLosCofComponent{"LOSCOF", 1, 3, &kLosComponentWords};

constexpr const WordField* kLosWords[] = {&kLosSwitch,     &kLosMtfSwitch, &kLosFirst,     &kLosMtfSource,
                                          &kLosMtfInterp,  &kLosMtfUnit,   &kLosMtfComp,   &kLosReadSwitch,
                                          &kLosReadUnit,   &kLosReadAngle, &kLosReadHand,  &kLosCofComponent};

// The runs that trace the chief ray (a line of sight whose coefficients are not read),
// that read the LOSCOF cards, and that compute the jitter MTF from a table.
bool los_traced(const RunContext& ctx)
{
    return ctx.sysopt.losflag == 1 && ctx.sysopt.losread != 1;
}
bool los_read(const RunContext& ctx)
{
    return ctx.sysopt.losread == 1;
}
bool los_mtftable(const RunContext& ctx)
{
    const SysOpt& s = ctx.sysopt;
    return (s.losflag == 1 || s.losread == 1) && s.mtf == 1 && s.mtfinterp != kLosMtfConst;
}
bool los_mtfdata(const RunContext& ctx)
{
    return los_mtftable(ctx) && ctx.sysopt.mtfsrc == kLosMtfData;
}

// The line of sight is computed in every run but the heat-load runs.
constexpr SolSet kLosUses = sols::all - sols::heatload;
constexpr SolSet kLosMtfUses = {SolType::Harm, SolType::Rand};

// The system of the starting ray (-1 the first surface's vertex frame, 0 the basic system);
// the surface of a LOSCOF card, which is passed over when no surface of the run has its
// SID; the nominal MTF table, a TABLE card of the deck or a table of the table file.
constexpr RefRow kLosRaySystem{"LOSRAY", 1, 2, RefKind::Cord, kLosUses, RefMiss::Stop, -1, 0, los_traced,
                               "the chief ray starts in it"};
constexpr RefRow kLosCofSurface{"LOSCOF", 1, 2, RefKind::Surface, kLosUses, RefMiss::Ignored, 1, 0, los_read};
constexpr RefRow kLosMtfTableRow{"LOSMTF", 1, 4, RefKind::Table, kLosMtfUses, RefMiss::Stop, 1, 0, los_mtfdata,
                                 "the jitter MTF takes the nominal MTF from it"};
constexpr RefRow kLosMtfFileRow{"LOSMTF", 1, 2, RefKind::FileCard, kLosMtfUses, RefMiss::Stop, 1, 0, los_mtftable,
                             "the nominal MTF table is read from the table file"};

constexpr const RefRow* kLosRefs[] = {&kLosRaySystem, &kLosCofSurface, &kLosMtfTableRow, &kLosMtfFileRow};

// A zero step or tolerance cannot drive the ray trace; it stands for the default.
double nonzero(double v, double dflt)
{
    return v == 0.0 ? dflt : v;
}

Next syslos(DeckReader& r)
{
    bool large = r.cardbuf.large;
    wordfield(r, kLosSwitch, large, r.ctx.sysopt.losflag);
    wordfield(r, kLosMtfSwitch, large, r.ctx.sysopt.mtf);
    return Next::Read;
}

// Three reals from field `first` on, from `from` to `to` of them on the line in hand.
void los_reals(DeckReader& r, const CardField& first, bool large, Vec<3>& out, int from, int to)
{
    for (int i = from; i < to; ++i)
        out[static_cast<std::size_t>(i)] = rval(r, CardField{first.card, first.line, first.field + i}, large);
}

Next losray(DeckReader& r)
{
    bool large = r.cardbuf.large;
    SysOpt& s = r.ctx.sysopt;
    s.raycs = blankf(r, kLosRayCs, large) ? -1 : refval(r, kLosRaySystem, large);
    los_reals(r, kLosRayPos, large, s.raypos, 0, 3);
    if (large) {
        Next next = Next::Read;
        if (!continuation(r, true, next)) return next;
    }
    los_reals(r, kLosRayDir, large, s.raydir, 0, 3);
    return Next::Read;
}

Next losdata(DeckReader& r)
{
    bool large = r.cardbuf.large;
    SysOpt& s = r.ctx.sysopt;
    s.objindex = rvalor(r, kLosIndex, large, 1.0);
    s.raystep = nonzero(rval(r, kLosStep, large), kRayStep);
    s.rayconv = nonzero(rval(r, kLosConv, large), kRayConv);
    s.raysurftol = nonzero(rval(r, kLosSurfTol, large), kRaySurfTol);
    if (large) {
        Next next = Next::Read;
        if (!continuation(r, true, next)) return next;
    }
    wordfield(r, kLosFirst, large, s.losfirst);
    s.raystep2 = nonzero(rval(r, kLosStep2, large), kRayStep);
    return Next::Read;
}

Next losmtf(DeckReader& r)
{
    bool large = r.cardbuf.large;
    SysOpt& s = r.ctx.sysopt;
    wordfield(r, kLosMtfSource, large, s.mtfsrc);
    wordfield(r, kLosMtfInterp, large, s.mtfinterp);
    s.mtftab = ival(r, kLosMtfTable, large);
    // The table: a TABLE card of the deck, or one of the table file, which the deck must name.
    if (s.mtfsrc == kLosMtfFile)
        noterefname(r, kLosMtfFileRow, large, "TABFILE%");
    else
        noteref(r, kLosMtfTableRow, large, s.mtftab);
    s.mtfscale = rvalor(r, kLosMtfScale, large, 1.0);
    if (large) {
        Next next = Next::Read;
        if (!continuation(r, true, next)) return next;
    }
    s.mtfc1 = rval(r, kLosMtfC1, large);
    s.mtfc2 = rval(r, kLosMtfC2, large);
    wordfield(r, kLosMtfUnit, large, s.mtfunit);
    wordfield(r, kLosMtfComp, large, s.mtfcomp);
    return Next::Read;
}

// LOSREAD: the switch and the words of the units, which the line-of-sight stage reads from
// the deck again with the focal lengths and the LOSCOF cards; here the '*' line of
// LOSREAD* is passed over as that stage reads it, so that it is not taken for a line that
// no card reads.
Next losread(DeckReader& r)
{
    bool large = r.cardbuf.large;
    int sw = r.ctx.sysopt.losread;
    wordfield(r, kLosReadSwitch, large, sw);
    r.ctx.sysopt.losread = sw;
    for (const WordField* w : {&kLosReadUnit, &kLosReadAngle, &kLosReadHand}) {
        if (sw == 1) {
            wordcode(r, *w, large);
        } else {
            // The coefficients are traced: the words convert nothing.
            wordcode(r, wordat(r, w->at(), large), *w->words);
        }
    }
    if (!large) return Next::Read;
    Next next = Next::Read;
    continuation(r, true, next);
    return next;
}

// LOSCOF: its surface and component are noted and checked here; the line-of-sight stage
// reads the card from the deck (LOSCOF: one line with a blank keyword field; LOSCOF*: up
// to two '*' lines), which are passed over here as that stage reads them.
Next loscof(DeckReader& r)
{
    bool large = r.cardbuf.large;
    refval(r, kLosCofSurface, large);
    wordhead(r, kLosCofComponent, large, 4, ": the card is passed over", true);
    Next next = Next::Read;
    if (!continuation(r, large, next) || !large) return next;
    continuation(r, true, next);
    return next;
}

constexpr CardRow kLosRows[] = {
    {"SYSLOS", Match::Exact, syslos, Large::Star, kLosUses},
    {"LOSRAY", Match::Exact, losray, Large::Star, kLosUses},
    {"LOSDATA", Match::Exact, losdata, Large::Star, kLosUses},
    {"LOSMTF", Match::Exact, losmtf, Large::Star, kLosMtfUses},
    {"LOSREAD", Match::Exact, losread, Large::Star, kLosUses},
    {"LOSCOF", Match::Exact, loscof, Large::AnyStar, kLosUses},
};

}  // namespace

std::span<const CardRow> loscards()
{
    return cardforms<kLosRows>();
}

CardTables lostables()
{
    return {kLosRefs, kLosWords};
}

void losvalues(RunContext& ctx)
{
    const SysOpt& s = ctx.sysopt;
    if (runreads(ctx, "LOSDATA") && los_traced(ctx)) {
        const CardPlace at = lastcard(ctx, "LOSDATA");
        if (at.line > 0 && s.objindex <= 0.0)
            badvalue(ctx, at, kLosIndex, "the index " + valuetext(s.objindex),
                     "a refractive index is above 0 (blank: 1.0)");
        for (const auto& [f, v] : {std::pair{kLosConv, s.rayconv}, std::pair{kLosSurfTol, s.raysurftol}})
            if (at.line > 0 && v < 0.0)
                badvalue(ctx, at, f, "the tolerance " + valuetext(v),
                         "a tolerance of the ray trace is not negative (0 or blank: its default)");
    }
    // CONST interpolates no table: the jitter MTF that SYSLOS field 3 asks for would be left out.
    if (runreads(ctx, "LOSMTF") && (s.losflag == 1 || s.losread == 1) && s.mtf == 1 && s.mtfinterp == kLosMtfConst) {
        const CardPlace at = lastcard(ctx, "LOSMTF");
        if (at.line > 0)
            badvalue(ctx, at, kLosMtfInterp.at(), "CONST: no MTF",
                     "the jitter MTF of SYSLOS field 3 takes LINLIN or LOGLOG and a table");
    }
}

}  // namespace marvex
