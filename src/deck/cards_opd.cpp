// Optical path option cards: OPDOPT (integrate path differences, write gradient-index
// databases, or both), OPDPRM1 (temperature representation, thermo-optic method and its
// steps), OPDPRM2 (kind of gradient-index database), and EVECL/EVECD (the electric-field
// vector of the light per lens and by default, for the stress-optic integration).
#include "run/runcontext.hpp"
#include "deck/cardentry.hpp"
#include "deck/cards.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

constexpr WordCode kOpdmode[] = {{"", codeof(OpdMode::Opd)}, {"OPD", codeof(OpdMode::Opd)},
                                 {"DLLDB", codeof(OpdMode::Dlldb)}, {"BOTH", codeof(OpdMode::Both)}};
constexpr WordCode kTempfit[] = {{"3DP", codeof(TempSource::Poly3d)}, {"ELEM", codeof(TempSource::Elem)}};
constexpr WordCode kDndtmeth[] = {{"", codeof(DndtMethod::Surf1)}, {"SURF1", codeof(DndtMethod::Surf1)},
                                  {"SURF2", codeof(DndtMethod::Surf2)}};

Next opdopt(DeckReader& r)
{
    wordfield(r, 1, false, kOpdmode, r.ctx.opdopt.mode);
    return Next::Read;
}

Next opdprm1(DeckReader& r)
{
    OpdOpt& o = r.ctx.opdopt;
    wordfield(r, 1, false, kTempfit, o.tempfit);
    wordfield(r, 2, false, kDndtmeth, o.dndtmeth);
    int nstep = ival(r, 3);
    o.nstep = nstep == 0 ? 10 : nstep;
    if (isword(r.cardbuf.f(1), "3DP")) o.need3dp = 1;
    return Next::Read;
}

Next opdprm2(DeckReader& r)
{
    OpdOpt& o = r.ctx.opdopt;
    wordfield(r, 1, false, kTempfit, o.dbtype);
    if (isword(r.cardbuf.f(1), "3DP")) o.need3dp = 1;
    return Next::Read;
}

Next evecl(DeckReader& r)
{
    std::int64_t line = r.lineno;
    bool large = r.cardbuf.large;
    int id = ival(r, 1, large);
    Vec<2> v{rval(r, 2, large), rval(r, 3, large)};
    for (std::size_t e : lensesof(r, line, id)) r.ctx.lenstab.evec[e] = v;
    return Next::Read;
}

Next evecd(DeckReader& r)
{
    bool large = r.cardbuf.large;
    r.ctx.opdopt.evecdef = {rval(r, 1, large), rval(r, 2, large)};
    return Next::Read;
}

constexpr CardRow kOpdRows[] = {
    {"OPDOPT", Match::Exact, opdopt},
    {"OPDPRM1", Match::Exact, opdprm1},
    {"OPDPRM2", Match::Exact, opdprm2},
    {"EVECL", Match::Exact, evecl, Large::AnyStar},
    {"EVECD", Match::Exact, evecd, Large::AnyStar},
};

}  // namespace

std::span<const CardRow> opdcards()
{
    return cardforms<kOpdRows>();
}

CardTables opdtables()
{
    return {};
}

}  // namespace marvex
