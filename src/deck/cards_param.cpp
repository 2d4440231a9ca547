// PARAM (through the PARAM table), DIAGPRT and NCELL.
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

// A name that is no parameter of the card's form: the card is ignored, and the warnings
// say so, telling a name of the other form apart from one that is no parameter at all.
void unknownparam(DeckReader& r, bool large)
{
    WordAt w = wordat(r, 1, large);
    if (allblank(w.text)) return;
    const ParamDef* small = large ? findparam(w.text.substr(0, 8), false) : nullptr;
    if (findparam(uppercase(w.text), large))
        unknownword(r, w, ": card ignored (names are upper case)");
    else if (!small || !allblank(std::string_view(w.text).substr(8)))
        unknownword(r, w, ": card ignored");
    else if (small->forms == ParamForms::SmallOnly)
        unknownword(r, w, ": card ignored (PARAM only)");
    else
        unknownword(r, w, ": card ignored (PARAM* takes " + std::string(small->name) + "*)");
}

Next param(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    bool large = r.cardbuf.large;
    const ParamDef* def = findparam(r.cardbuf.field(1, large), large);
    if (!def) {
        unknownparam(r, large);
        return Next::Read;
    }
    std::string_view value = r.cardbuf.field(2, large);
    auto idx = static_cast<std::size_t>(def->index);
    switch (def->kind) {
    case ParamKind::Word:
        if (allblank(value)) {
            ctx.iparam[idx] = def->blank;
        } else {
            // A word the parameter does not take is named with the parameter ("PARAM CHECK"),
            // so that the warning says which setting kept its value.
            const std::string keyword = r.card;
            r.card = std::string(rtrim(keyword)) + " " + std::string(rtrim(r.cardbuf.field(1, large)));
            wordfield(r, 2, large, def->words, ctx.iparam[idx]);
            r.card = keyword;
        }
        break;
    case ParamKind::Int:
        ctx.iparam[idx] = intfield(r, value, 2, large);
        break;
    case ParamKind::Real:
        ctx.rparam[idx] = realfield(r, value, 2, large);
        if (def->name == kParamPretol.name) {
            ctx.surftab.pretol.fill(ctx.rparam[idx]);
            if (allblank(value)) ctx.pretolsw = -1;
        }
        break;
    case ParamKind::Label:
        ctx.verlabel.set(idx, large ? r.cardbuf.cols(25, 32) : value);
        break;
    case ParamKind::Convlos:
        ctx.losconv[1] = ival(r, 2);
        ctx.losconv[2] = ival(r, 3);
        break;
    }
    // The output switches keep copies of three parameters.
    if (def->name == kParamOutnas.name) ctx.outopts.outnas = static_cast<Outnas>(ctx.iparam[kParamOutnas]);
    if (def->name == kParamOutans.name) ctx.outopts.outans = ctx.iparam[kParamOutans];
    if (def->name == kParamOutcgns.name) ctx.outopts.outcgns = ctx.iparam[kParamOutcgns];
    return Next::Read;
}

Next diagprt(DeckReader& r)
{
    wordfield(r, 1, r.cardbuf.large, diagprtwords, r.ctx.outopts.diagprt);
    return Next::Read;
}

Next ncell(DeckReader& r)
{
    bool large = r.cardbuf.large;
    CellGrid& g = r.ctx.cellgrid;
    g.nx = ival(r, 1, large);
    g.ny = ival(r, 2, large);
    g.nz = ival(r, 3, large);
    return Next::Read;
}

constexpr CardRow kParamRows[] = {
    {"PARAM", Match::Exact, param, Large::Star},
    {"DIAGPRT", Match::Exact, diagprt, Large::Star},
    {"NCELL", Match::Exact, ncell, Large::Star},
};

}  // namespace

std::span<const CardRow> paramcards()
{
    return cardforms<kParamRows>();
}

CardTables paramtables()
{
    return {};
}

}  // namespace marvex
