// Optical path option cards: OPDOPT (integrate path differences, write gradient-index
// databases, or both), OPDPRM1 (temperature representation, thermo-optic method and its
// steps), OPDPRM2 (kind of gradient-index database), and EVECL/EVECD (the electric-field
// vector of the light per lens and by default, for the stress-optic integration).
#include <algorithm>
#include <vector>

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
constexpr Words kOpdmodeWords = kOpdmode, kTempfitWords = kTempfit, kDndtmethWords = kDndtmeth;

// The solution types that read each card: the thermo-optic options SOL DNDT, the
// thermo-optic method every path integration too (it decides which lens surfaces are
// fitted), the polarisation the stress-optic ones.
constexpr SolSet kOpdDndt = {SolType::Dndt};
constexpr SolSet kOpdStress = {SolType::Dnds, SolType::Bire};

constexpr WordField kOpdoptMode{"OPDOPT", 1, 2, &kOpdmodeWords};
constexpr WordField kOpdprm1Temps{"OPDPRM1", 1, 2, &kTempfitWords}, kOpdprm1Method{"OPDPRM1", 1, 3, &kDndtmethWords};
constexpr CardField kOpdprm1Steps{"OPDPRM1", 1, 4};
constexpr WordField kOpdprm2Kind{"OPDPRM2", 1, 2, &kTempfitWords};
constexpr RefRow kEveclLens{"EVECL", 1, 2, RefKind::Lens, kOpdStress, RefMiss::Ignored, 1, 0};
constexpr CardField kEveclEx{"EVECL", 1, 3}, kEveclEy{"EVECL", 1, 4};
constexpr CardField kEvecdEx{"EVECD", 1, 2}, kEvecdEy{"EVECD", 1, 3};

Next opdopt(DeckReader& r)
{
    wordfield(r, kOpdoptMode, false, r.ctx.opdopt.mode);
    return Next::Read;
}

Next opdprm1(DeckReader& r)
{
    OpdOpt& o = r.ctx.opdopt;
    // A blank or unknown word leaves the earlier representation of the temperatures.
    if (wordfield(r, kOpdprm1Temps, false, o.tempfit) && o.tempfit == TempSource::Poly3d) o.need3dp = 1;
    wordfield(r, kOpdprm1Method, false, o.dndtmeth);
    int nstep = ival(r, kOpdprm1Steps, false);
    o.nstep = nstep == 0 ? 10 : nstep;
    return Next::Read;
}

Next opdprm2(DeckReader& r)
{
    OpdOpt& o = r.ctx.opdopt;
    if (wordfield(r, kOpdprm2Kind, false, o.dbtype) && o.dbtype == TempSource::Poly3d) o.need3dp = 1;
    return Next::Read;
}

Next evecl(DeckReader& r)
{
    bool large = r.cardbuf.large;
    const std::int64_t cardline = r.lineno;
    const int id = refval(r, kEveclLens, large);
    const Vec<2> v{rval(r, kEveclEx, large), rval(r, kEveclEy, large)};
    DeckReader::IdCard card;
    card.target = "LENS";
    card.id = id;
    card.line = cardline;
    LensTable& l = r.ctx.lenstab;
    card.apply = [&l, v](std::size_t e) {
        l.evec[e] = v;
        return true;
    };
    std::vector<std::size_t> lenses;
    for (int k = 1; k <= std::min(r.ctx.cardcounts.lens, static_cast<int>(kMaxLens)); ++k)
        if (l.id[static_cast<std::size_t>(k)] == id) lenses.push_back(static_cast<std::size_t>(k));
    actonid(r, std::move(card), lenses);
    return Next::Read;
}

Next evecd(DeckReader& r)
{
    bool large = r.cardbuf.large;
    r.ctx.opdopt.evecdef = {rval(r, kEvecdEx, large), rval(r, kEvecdEy, large)};
    return Next::Read;
}

constexpr CardRow kOpdRows[] = {
    {"OPDOPT", Match::Exact, opdopt, Large::None, kOpdDndt},
    {"OPDPRM1", Match::Exact, opdprm1, Large::None, sols::path},
    {"OPDPRM2", Match::Exact, opdprm2, Large::None, kOpdDndt},
    {"EVECL", Match::Exact, evecl, Large::AnyStar, kOpdStress},
    {"EVECD", Match::Exact, evecd, Large::AnyStar, kOpdStress},
};

constexpr const RefRow* kOpdRefs[] = {&kEveclLens};
constexpr const WordField* kOpdWords[] = {&kOpdoptMode, &kOpdprm1Temps, &kOpdprm1Method, &kOpdprm2Kind};

}  // namespace

std::span<const CardRow> opdcards()
{
    return cardforms<kOpdRows>();
}

CardTables opdtables()
{
    return {kOpdRefs, kOpdWords};
}

}  // namespace marvex
