// PARAM (through the PARAM table), DIAGPRT and NCELL.
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"
#include "deck/cardvalues.hpp"

namespace marvex {

namespace {

// The fields, by the numbers of the cards' page.
constexpr CardField kParamName{"PARAM", 1, 2};
constexpr CardField kParamValue{"PARAM", 1, 3};
constexpr CardField kParamValue2{"PARAM", 1, 4};  // PARAM CONVLOS, small form only
constexpr WordField kParamDiagprt{"DIAGPRT", 1, 2, &diagprtwords};
constexpr CardField kParamNcellX{"NCELL", 1, 2};
constexpr CardField kParamNcellY{"NCELL", 1, 3};
constexpr CardField kParamNcellZ{"NCELL", 1, 4};

constexpr const WordField* kParamWords[] = {&kParamDiagprt};

// The parameters whose value names a coordinate system. The PARAM card has one value field
// for every parameter, so these rows are the PARAM table's, found by the parameter's name,
// and not rows of the card's field table; their values are noted and judged as every
// reference is, once the model gives its systems.
bool param_summaries(const RunContext& ctx)
{
    return ctx.outopts.sum1 == 1 || ctx.outopts.sum2 == 1;
}
bool param_lineofsight(const RunContext& ctx)
{
    return ctx.sysopt.losflag == 1 || ctx.sysopt.losread == 1;
}
constexpr RefRow kParamOutsmcsSystem{"PARAM", 1, 3, RefKind::Cord, sols::cases, RefMiss::Stop, -1, 0,
                                     param_summaries,
                                     "the summary tables give the rigid-body motions in it (PARAM OUTSMCS)"};
constexpr RefRow kParamConvlosSystem{"PARAM", 1, 3, RefKind::Cord, sols::all - sols::heatload, RefMiss::Stop, -1, 0,
                                     param_lineofsight,
                                     "the line-of-sight coefficients are converted into it (PARAM CONVLOS)"};

// A name that is no parameter of the card's form: the card is ignored, and the warnings
// say so, telling a name of the other form apart from one that is no parameter at all.
void unknownparam(DeckReader& r, bool large)
{
    WordAt w = wordat(r, kParamName, large);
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

// A bound as the page writes it: a whole number without its decimals.
std::string param_boundtext(double v)
{
    const auto n = static_cast<std::int64_t>(v);
    return static_cast<double>(n) == v ? valuetext(n) : valuetext(v);
}

}  // namespace

std::string paramrangetext(const ParamRange& range)
{
    const std::string lo = param_boundtext(range.lo);
    if (range.hi >= 1e300) return lo + " or more";
    return lo + " to " + param_boundtext(range.hi);
}

namespace {

// A number outside the values the parameter takes: an input error naming the parameter.
void param_checkrange(DeckReader& r, const ParamDef& def, const CardField& f, bool large, double v, std::string_view text)
{
    if (v >= def.range.lo && v <= def.range.hi) return;
    const std::string name(def.name);
    badvalue(r, f, large,
             std::string(text) + (v < def.range.lo ? " is below " : " is above ") +
                 param_boundtext(v < def.range.lo ? def.range.lo : def.range.hi),
             "PARAM " + name + " takes " + paramrangetext(def.range));
}

void param_checkrange(DeckReader& r, const ParamDef& def, const CardField& f, bool large, int v)
{
    param_checkrange(r, def, f, large, static_cast<double>(v), valuetext(std::int64_t{v}));
}

Next param(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    bool large = r.cardbuf.large;
    const ParamDef* def = findparam(fieldof(r, kParamName, large), large);
    if (!def) {
        unknownparam(r, large);
        return Next::Read;
    }
    std::string_view value = fieldof(r, kParamValue, large);
    auto idx = static_cast<std::size_t>(def->index);
    switch (def->kind) {
    case ParamKind::Word:
        if (allblank(value)) {
            ctx.iparam[idx] = def->blank;
        } else {
            // A word the parameter does not take is named with the parameter ("PARAM CHECK"),
            // with the words it takes, so that the warning says which setting kept its value.
            const std::string keyword = r.card;
            r.card = std::string(rtrim(keyword)) + " " + std::string(rtrim(fieldof(r, kParamName, large)));
            wordfield(r, wordat(r, kParamValue, large), def->words, ctx.iparam[idx]);
            r.card = keyword;
        }
        break;
    case ParamKind::Int:
        ctx.iparam[idx] = ival(r, kParamValue, large);
        param_checkrange(r, *def, kParamValue, large, ctx.iparam[idx]);
        if (def->name == kParamOutsmcs.name) noteref(r, kParamOutsmcsSystem, large, ctx.iparam[idx]);
        break;
    case ParamKind::Real:
        ctx.rparam[idx] = rval(r, kParamValue, large);
        param_checkrange(r, *def, kParamValue, large, ctx.rparam[idx], valuetext(ctx.rparam[idx]));
        if (def->name == kParamPretol.name) {
            ctx.surftab.pretol.fill(ctx.rparam[idx]);
            if (allblank(value)) ctx.pretolsw = -1;
        }
        break;
    case ParamKind::Label:
        // The large form keeps the first 8 of the field's 16 columns.
        ctx.verlabel.set(idx, large ? r.cardbuf.cols(25, 32) : value);
        break;
    case ParamKind::Convlos:
        ctx.losconv[1] = ival(r, kParamValue, false);
        ctx.losconv[2] = ival(r, kParamValue2, false);
        param_checkrange(r, *def, kParamValue, false, ctx.losconv[1]);
        noteref(r, kParamConvlosSystem, false, ctx.losconv[1]);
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
    wordfield(r, kParamDiagprt, r.cardbuf.large, r.ctx.outopts.diagprt);
    return Next::Read;
}

// A count of 0 takes the surface set-up's default (10 along x and y, 1 along z); a
// negative one gives no cell to search.
int param_ncellcount(DeckReader& r, const CardField& f, bool large)
{
    const int n = ival(r, f, large);
    if (n < 0)
        badvalue(r, f, large, valuetext(std::int64_t{n}) + " cells",
                 "a cell count is 0 (the default: 10 along x and y, 1 along z) or more");
    return n;
}

Next ncell(DeckReader& r)
{
    bool large = r.cardbuf.large;
    CellGrid& g = r.ctx.cellgrid;
    g.nx = param_ncellcount(r, kParamNcellX, large);
    g.ny = param_ncellcount(r, kParamNcellY, large);
    g.nz = param_ncellcount(r, kParamNcellZ, large);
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
    return {{}, kParamWords};
}

}  // namespace marvex
