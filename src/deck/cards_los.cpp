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

namespace marvex {

namespace {

constexpr double kRayStep = 1.0e-5;
constexpr double kRayConv = 1.0e-5;
constexpr double kRaySurfTol = 1.0e-8;

constexpr WordCode kFirst[] = {{"FIRST", 1}};  // any other value leaves the field
constexpr WordCode kMtfsrc[] = {{"", 0}, {"DATA", 0}, {"TABFILE", 1}};
constexpr WordCode kMtfinterp[] = {{"", 0}, {"CONST", 0}, {"LINLIN", 1}, {"LOGLOG", 2}};
constexpr WordCode kMtfunit[] = {{"", codeof(MtfUnit::Blank)},   {"OPT", codeof(MtfUnit::Opt)},   {"FE", codeof(MtfUnit::Fe)},
                                 {"IN", codeof(MtfUnit::In)},     {"MM", codeof(MtfUnit::Mm)},     {"CM", codeof(MtfUnit::Cm)},
                                 {"M", codeof(MtfUnit::M)},       {"RAD", codeof(MtfUnit::Rad)},   {"MRAD", codeof(MtfUnit::Mrad)},
                                 {"URAD", codeof(MtfUnit::Urad)}, {"DEG", codeof(MtfUnit::Deg)}};
constexpr WordCode kMtfcomp[] = {{"", codeof(LosComp::LiTv)}, {"LITX", codeof(LosComp::LiTx)}, {"LITY", codeof(LosComp::LiTy)}, {"LITV", codeof(LosComp::LiTv)}, {"LIRX", codeof(LosComp::LiRx)},
    {"LIRY", codeof(LosComp::LiRy)}, {"LIRV", codeof(LosComp::LiRv)}, {"LORX", codeof(LosComp::LoRx)}, {"LORY", codeof(LosComp::LoRy)}, {"LORV", codeof(LosComp::LoRv)}};

// A zero step or tolerance cannot drive the ray trace; it stands for the default.
double nonzero(double v, double dflt)
{
    return v == 0.0 ? dflt : v;
}

Next syslos(DeckReader& r)
{
    bool large = r.cardbuf.large;
    wordfield(r, 1, large, yesnowords, r.ctx.sysopt.losflag);
    wordfield(r, 2, large, yesnowords, r.ctx.sysopt.mtf);
    return Next::Read;
}

Next losray(DeckReader& r)
{
    bool large = r.cardbuf.large;
    SysOpt& s = r.ctx.sysopt;
    s.raycs = ivalor(r, 1, large, -1);
    for (int i = 0; i < 3; ++i) s.raypos[static_cast<std::size_t>(i)] = rval(r, 2 + i, large);
    int at = 5;
    if (large) {
        Next next = Next::Read;
        if (!continuation(r, true, next)) return next;
        at = 1;
    }
    for (int i = 0; i < 3; ++i) s.raydir[static_cast<std::size_t>(i)] = rval(r, at + i, large);
    return Next::Read;
}

Next losdata(DeckReader& r)
{
    bool large = r.cardbuf.large;
    SysOpt& s = r.ctx.sysopt;
    s.objindex = rvalor(r, 1, large, 1.0);
    s.raystep = nonzero(rval(r, 2, large), kRayStep);
    s.rayconv = nonzero(rval(r, 3, large), kRayConv);
    s.raysurftol = nonzero(rval(r, 4, large), kRaySurfTol);
    int at = 5;
    if (large) {
        Next next = Next::Read;
        if (!continuation(r, true, next)) return next;
        at = 1;
    }
    wordfield(r, at, large, kFirst, s.losfirst);
    s.raystep2 = nonzero(rval(r, at + 1, large), kRayStep);
    return Next::Read;
}

Next losmtf(DeckReader& r)
{
    bool large = r.cardbuf.large;
    SysOpt& s = r.ctx.sysopt;
    wordfield(r, 1, large, kMtfsrc, s.mtfsrc);
    wordfield(r, 2, large, kMtfinterp, s.mtfinterp);
    s.mtftab = ival(r, 3, large);
    s.mtfscale = rvalor(r, 4, large, 1.0);
    int at = 5;
    if (large) {
        Next next = Next::Read;
        if (!continuation(r, true, next)) return next;
        at = 1;
    }
    s.mtfc1 = rval(r, at, large);
    s.mtfc2 = rval(r, at + 1, large);
    wordfield(r, at + 2, large, kMtfunit, s.mtfunit);
    wordfield(r, at + 3, large, kMtfcomp, s.mtfcomp);
    return Next::Read;
}

// LOSREAD: the switch. Its other fields, the '*' line of LOSREAD* and the LOSCOF cards
// are read by the line-of-sight stage from the deck; here their lines are passed over as
// that stage reads them (LOSCOF: one line with a blank keyword field; LOSCOF*: up to two
// '*' lines), so that none is taken for a line that no card reads.
Next losread(DeckReader& r)
{
    bool large = r.cardbuf.large;
    wordfield(r, 1, large, yesnowords, r.ctx.sysopt.losread);
    if (!large) return Next::Read;
    Next next = Next::Read;
    continuation(r, true, next);
    return next;
}

Next loscof(DeckReader& r)
{
    bool large = r.cardbuf.large;
    Next next = Next::Read;
    if (!continuation(r, large, next) || !large) return next;
    continuation(r, true, next);
    return next;
}

constexpr CardRow kLosRows[] = {
    {"SYSLOS", Match::Exact, syslos, Large::Star},
    {"LOSRAY", Match::Exact, losray, Large::Star},
    {"LOSDATA", Match::Exact, losdata, Large::Star},
    {"LOSMTF", Match::Exact, losmtf, Large::Star},
    {"LOSREAD", Match::Exact, losread, Large::Star},
    {"LOSCOF", Match::Exact, loscof, Large::AnyStar},
};

}  // namespace

std::span<const CardRow> loscards()
{
    return cardforms<kLosRows>();
}

CardTables lostables()
{
    return {};
}

void losvalues(RunContext&)
{
}

}  // namespace marvex
