// Equation generation cards: the FE bulk data by which a later FE solution computes
// optical quantities itself, as multipoint constraints for the polynomial coefficients
// (EQNPOL), the fit residual (EQNRES), the line of sight (EQNLOS) and the system wavefront
// error (EQNWFE), and extra design responses with their term lines (EQNEXT). The equation
// writers read `eqnopt`, `eqnext` and `eqnterm`.
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"
#include "deck/cardvalues.hpp"

namespace marvex {

namespace {

constexpr WordCode kResresp[] = {{"", codeof(ResResp::Both)},
                                 {"BOTH", codeof(ResResp::Both)},
                                 {"RMS", codeof(ResResp::Rms)},
                                 {"PV", codeof(ResResp::Pv)}};

// How a field after the switch is read.
enum class EqnFieldKind {
    Blank,  // integer; a blank field gives the default
    Zero,   // integer; a value of 0, typed or blank, gives the default
    Word,   // the residual response words (into `EqnOpt::resresp`)
    Form,   // the card form of the line-of-sight equations (into `EqnOpt::losopt`); 0 gives MPC*
};

// An integer field, or (Form) the card form of the line-of-sight equations.
struct EqnField {
    int EqnOpt::*field;
    EqnFieldKind kind;
    int dflt;
};

// One equation card: its switch and the fields after it, in card order.
struct EqnCard {
    int EqnOpt::*sw;
    std::span<const EqnField> fields;
};

constexpr EqnField kPolFields[] = {{&EqnOpt::polmpc, EqnFieldKind::Blank, 1},
                                   {&EqnOpt::polstart, EqnFieldKind::Blank, 9},
                                   {&EqnOpt::polsdig, EqnFieldKind::Zero, 3},
                                   {&EqnOpt::numpdig, EqnFieldKind::Zero, 3}};
constexpr EqnField kResFields[] = {{&EqnOpt::resmpc, EqnFieldKind::Blank, 1},   {&EqnOpt::resstart, EqnFieldKind::Blank, 9},
                                   {&EqnOpt::gridinc, EqnFieldKind::Blank, 100000}, {nullptr, EqnFieldKind::Word, 0},
                                   {&EqnOpt::ressdig, EqnFieldKind::Zero, 3},   {&EqnOpt::resndig, EqnFieldKind::Zero, 3}};
constexpr EqnField kLosFields[] = {{&EqnOpt::losmpc, EqnFieldKind::Blank, 1}, {&EqnOpt::losstart, EqnFieldKind::Blank, 9},
                                   {&EqnOpt::lossdig, EqnFieldKind::Zero, 3}, {&EqnOpt::losndig, EqnFieldKind::Zero, 3},
                                   {nullptr, EqnFieldKind::Form, 0}};
constexpr EqnField kWfeFields[] = {{&EqnOpt::wfempc, EqnFieldKind::Blank, 1},
                                   {&EqnOpt::wfestart, EqnFieldKind::Blank, 9},
                                   {&EqnOpt::wfesdig, EqnFieldKind::Zero, 3},
                                   {&EqnOpt::wfendig, EqnFieldKind::Zero, 3}};

constexpr EqnCard kEqnPol{&EqnOpt::pol, kPolFields};
constexpr EqnCard kRes{&EqnOpt::res, kResFields};
constexpr EqnCard kLos{&EqnOpt::los, kLosFields};
constexpr EqnCard kWfe{&EqnOpt::wfe, kWfeFields};

void readfield(DeckReader& r, EqnOpt& e, const EqnField& f, int i, bool large)
{
    if (f.kind == EqnFieldKind::Word)
        wordfield(r, i, large, kResresp, e.resresp);
    else if (f.kind == EqnFieldKind::Form)
        e.losopt = static_cast<LosEqnForm>(ival(r, i, large));
    else if (f.kind == EqnFieldKind::Blank)
        e.*(f.field) = ivalor(r, i, large, f.dflt);
    else
        e.*(f.field) = ival(r, i, large);
}

// A digit count of 0 cannot number anything; it stands for the default.
void zerodefaults(EqnOpt& e, const EqnCard& c)
{
    for (const EqnField& f : c.fields) {
        if (f.kind == EqnFieldKind::Zero && e.*(f.field) == 0) e.*(f.field) = f.dflt;
        if (f.kind == EqnFieldKind::Form && e.losopt == LosEqnForm::None) e.losopt = LosEqnForm::Large;
    }
}

// The small form holds every field on the card; the large form fields 1-4 on the card and
// the others on one '*' line after it.
Next eqncard(DeckReader& r, const EqnCard& c)
{
    bool large = r.cardbuf.large;
    EqnOpt& e = r.ctx.eqnopt;
    wordfield(r, 1, large, yesnowords, e.*(c.sw));
    if (&c == &kLos && isword(r.cardbuf.field(1, large), "YES")) r.ctx.sysopt.losflag = 1;
    int total = 1 + static_cast<int>(c.fields.size());
    int oncard = large ? std::min(total, 4) : total;
    for (int i = 2; i <= oncard; ++i) readfield(r, e, c.fields[static_cast<std::size_t>(i - 2)], i, large);
    zerodefaults(e, c);
    if (oncard == total) return Next::Read;
    Next next = Next::Read;
    if (!continuation(r, true, next)) return next;
    for (int i = oncard + 1; i <= total; ++i)
        readfield(r, e, c.fields[static_cast<std::size_t>(i - 2)], i - oncard, true);
    zerodefaults(e, c);
    return Next::Read;
}

Next eqnpol(DeckReader& r)
{
    return eqncard(r, kEqnPol);
}

Next eqnres(DeckReader& r)
{
    return eqncard(r, kRes);
}

Next eqnlos(DeckReader& r)
{
    return eqncard(r, kLos);
}

Next eqnwfe(DeckReader& r)
{
    return eqncard(r, kWfe);
}

constexpr WordCode kSol[] = {{"", codeof(SolType::Fit)},      {"FIT", codeof(SolType::Fit)},   {"ACT", codeof(SolType::Act)},
                             {"HARM", codeof(SolType::Harm)},  {"RAND", codeof(SolType::Rand)}, {"TRAN", codeof(SolType::Tran)},
                             {"DNDT", codeof(SolType::Dndt)},  {"DNDS", codeof(SolType::Dnds)}, {"BIRE", codeof(SolType::Bire)},
                             {"DNDE", codeof(SolType::Dnde)},  {"AERO", codeof(SolType::Aero)}};
constexpr WordCode qtyword(EqnQty q) { return {eqnqtyname(q), codeof(q)}; }
constexpr WordCode kQty[] = {qtyword(EqnQty::Rbm),    qtyword(EqnQty::InpRms), qtyword(EqnQty::InpPv), qtyword(EqnQty::ResRms),
                             qtyword(EqnQty::ResPv),  qtyword(EqnQty::CorRms), qtyword(EqnQty::CorPv), qtyword(EqnQty::Los)};
constexpr WordCode kComp[] = {{"", codeof(EqnComp::Tx)},   {"TX", codeof(EqnComp::Tx)}, {"TY", codeof(EqnComp::Ty)},
                              {"TZ", codeof(EqnComp::Tz)}, {"RX", codeof(EqnComp::Rx)}, {"RY", codeof(EqnComp::Ry)},
                              {"RZ", codeof(EqnComp::Rz)}, {"TV", codeof(EqnComp::Tv)}, {"RV", codeof(EqnComp::Rv)}};
constexpr WordCode kSpace[] = {{"", codeof(EqnSpace::Img)}, {"IMG", codeof(EqnSpace::Img)}, {"OBJ", codeof(EqnSpace::Obj)}};
constexpr WordCode kResp[] = {{"", codeof(EqnResp::Dresp1)}, {"DRESP1", codeof(EqnResp::Dresp1)}, {"DRESP2", codeof(EqnResp::Dresp2)}};

// A term line of entry e (0 for an entry that found no room: its lines are consumed and
// not kept).
void termline(DeckReader& r, std::size_t e)
{
    RunContext& ctx = r.ctx;
    std::size_t t = e == 0 ? 0 : newentry(r, ctx.cardcounts.eqnterm, kMaxList, "EQNTERM");
    EqnTerm& q = ctx.eqnterm;
    q.owner[t] = static_cast<int>(e);
    q.key[t] = ival(r, 1);
    q.setid[t] = ival(r, 2);
    q.baseid[t] = ival(r, 3);
    wordfield(r, 4, false, kResp, q.resp[t]);
}

// The term lines after an EQNEXT card: small-field lines with a blank keyword field; the
// first other line (or a wholly blank one) goes to the dispatch. `e` is the entry they
// belong to, or none: the lines of a card that is passed over are its own all the same.
Next termlines(DeckReader& r, std::optional<std::size_t> e)
{
    while (nextline(r)) {
        if (!allblank(r.cardbuf.kw()) || allblank(r.cardbuf.line)) return Next::Dispatch;
        if (e) termline(r, *e);
    }
    return Next::End;
}

// EQNEXT with NO (or a blank switch of the small form) is passed over with its lines. A
// switch that is neither YES nor NO (the large form has no blank word) would have no entry
// of its own to write to and would spoil the previous one; it is passed over like NO, and
// the warnings name the word.
Next passover(DeckReader& r, bool large)
{
    WordAt sw = wordat(r, 1, large);
    if (!isword(sw.text, "NO") && (large || !allblank(sw.text))) unknownword(r, sw, ": card ignored");
    Next next = Next::Read;
    if (large && !continuation(r, true, next)) return next;
    return termlines(r, std::nullopt);
}

// EQNEXT: with YES one extra design response and the term lines after it.
Next eqnext(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    if (!isword(r.cardbuf.field(1, large), "YES")) return passover(r, large);
    std::size_t e = newentry(r, ctx.cardcounts.eqnext, kMaxEqnExt, "EQNEXT");
    EqnExt& x = ctx.eqnext;
    x.on[e] = 1;
    x.dr3id[e] = ivalor(r, 2, large, 1);
    wordfield(r, 3, large, kSol, x.sol[e]);
    if (blankf(r, 4, large))
        x.qty[e] = large ? EqnQty::InpRms : EqnQty::Rbm;
    else
        wordfield(r, 4, large, kQty, x.qty[e]);
    int at = 5;
    if (large) {
        Next next = Next::Read;
        if (!continuation(r, true, next)) return next;
        at = 1;
    }
    x.id[e] = ival(r, at, large);
    wordfield(r, at + 1, large, kComp, x.comp[e]);
    wordfield(r, at + 2, large, kSpace, x.space[e]);
    return termlines(r, e);
}

constexpr CardRow kEqngenRows[] = {
    {"EQNPOL", Match::Exact, eqnpol, Large::AnyStar},
    {"EQNRES", Match::Exact, eqnres, Large::AnyStar},
    {"EQNLOS", Match::Exact, eqnlos, Large::AnyStar},
    {"EQNWFE", Match::Exact, eqnwfe, Large::AnyStar},
    {"EQNEXT", Match::Exact, eqnext, Large::Star},
};

}  // namespace

std::span<const CardRow> eqngencards()
{
    return cardforms<kEqngenRows>();
}

CardTables eqngentables()
{
    return {};
}

void eqngenvalues(RunContext&)
{
}

}  // namespace marvex
