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

#include <vector>

namespace marvex {

namespace {

constexpr WordCode kResresp[] = {{"", codeof(ResResp::Both)},
                                 {"BOTH", codeof(ResResp::Both)},
                                 {"RMS", codeof(ResResp::Rms)},
                                 {"PV", codeof(ResResp::Pv)}};
constexpr Words kEqngenResrespWords = kResresp;

// How a field after the switch is read.
enum class EqnFieldKind {
    Blank,  // integer; a blank field gives the default
    Zero,   // integer; a value of 0, typed or blank, gives the default
    Word,   // the residual response words (into `EqnOpt::resresp`)
    Form,   // the card form of the line-of-sight equations (into `EqnOpt::losopt`); 0 gives MPC*
};

// A field after the switch, by its page number: an integer, or (Word) the residual
// responses, or (Form) the card form of the line-of-sight equations.
struct EqnField {
    int page;
    int EqnOpt::*field;
    EqnFieldKind kind;
    int dflt;
};

// One equation card: its switch (field 2) and the fields after it, in card order. The
// large form holds the standard layout: fields 2-5 on the card line, the others on one
// '*' line after it.
struct EqnCard {
    WordField sw;
    int EqnOpt::*on;
    std::span<const EqnField> fields;
};

constexpr EqnField kPolFields[] = {{3, &EqnOpt::polmpc, EqnFieldKind::Blank, 1},
                                   {4, &EqnOpt::polstart, EqnFieldKind::Blank, 9},
                                   {5, &EqnOpt::polsdig, EqnFieldKind::Zero, 3},
                                   {6, &EqnOpt::numpdig, EqnFieldKind::Zero, 3}};
constexpr EqnField kResFields[] = {{3, &EqnOpt::resmpc, EqnFieldKind::Blank, 1},
                                   {4, &EqnOpt::resstart, EqnFieldKind::Blank, 9},
                                   {5, &EqnOpt::gridinc, EqnFieldKind::Blank, 100000},
                                   {6, nullptr, EqnFieldKind::Word, 0},
                                   {7, &EqnOpt::ressdig, EqnFieldKind::Zero, 3},
                                   {8, &EqnOpt::resndig, EqnFieldKind::Zero, 3}};
constexpr EqnField kLosFields[] = {{3, &EqnOpt::losmpc, EqnFieldKind::Blank, 1},
                                   {4, &EqnOpt::losstart, EqnFieldKind::Blank, 9},
                                   {5, &EqnOpt::lossdig, EqnFieldKind::Zero, 3},
                                   {6, &EqnOpt::losndig, EqnFieldKind::Zero, 3},
                                   {7, nullptr, EqnFieldKind::Form, 0}};
constexpr EqnField kWfeFields[] = {{3, &EqnOpt::wfempc, EqnFieldKind::Blank, 1},
                                   {4, &EqnOpt::wfestart, EqnFieldKind::Blank, 9},
                                   {5, &EqnOpt::wfesdig, EqnFieldKind::Zero, 3},
                                   {6, &EqnOpt::wfendig, EqnFieldKind::Zero, 3}};

constexpr EqnCard kEqnPol{{"EQNPOL", 1, 2, &yesnowords}, &EqnOpt::pol, kPolFields};
constexpr EqnCard kRes{{"EQNRES", 1, 2, &yesnowords}, &EqnOpt::res, kResFields};
constexpr EqnCard kLos{{"EQNLOS", 1, 2, &yesnowords}, &EqnOpt::los, kLosFields};
constexpr EqnCard kWfe{{"EQNWFE", 1, 2, &yesnowords}, &EqnOpt::wfe, kWfeFields};
constexpr WordField kEqngenResresp{"EQNRES", 1, 6, &kEqngenResrespWords};

void readfield(DeckReader& r, EqnOpt& e, std::string_view card, const EqnField& f, bool large)
{
    const CardField at{card, 1, f.page};
    if (f.kind == EqnFieldKind::Word)
        wordfield(r, kEqngenResresp, large, e.resresp);
    else if (f.kind == EqnFieldKind::Form)
        e.losopt = static_cast<LosEqnForm>(ival(r, at, large));
    else if (f.kind == EqnFieldKind::Blank)
        e.*(f.field) = ivalor(r, at, large, f.dflt);
    else
        e.*(f.field) = ival(r, at, large);
}

// A digit count of 0 cannot number anything; it stands for the default.
void zerodefaults(EqnOpt& e, const EqnCard& c)
{
    for (const EqnField& f : c.fields) {
        if (f.kind == EqnFieldKind::Zero && e.*(f.field) == 0) e.*(f.field) = f.dflt;
        if (f.kind == EqnFieldKind::Form && e.losopt == LosEqnForm::None) e.losopt = LosEqnForm::Large;
    }
}

// The small form holds every field on the card; the large form fields 2-5 on the card and
// the others on one '*' line after it.
Next eqncard(DeckReader& r, const EqnCard& c)
{
    bool large = r.cardbuf.large;
    EqnOpt& e = r.ctx.eqnopt;
    int sw = e.*(c.on);
    const bool given = wordfield(r, c.sw, large, sw);
    e.*(c.on) = sw;
    // EQNLOS YES also switches the line of sight on.
    if (&c == &kLos && given && sw == 1) r.ctx.sysopt.losflag = 1;
    std::size_t k = 0;
    for (; k < c.fields.size() && (!large || c.fields[k].page <= 5); ++k) readfield(r, e, c.sw.card, c.fields[k], large);
    zerodefaults(e, c);
    if (k == c.fields.size()) return Next::Read;
    Next next = Next::Read;
    if (!continuation(r, true, next)) return next;
    for (; k < c.fields.size(); ++k) readfield(r, e, c.sw.card, c.fields[k], true);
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

constexpr auto kSol = solwordsof<responsesol>();
constexpr WordCode qtyword(EqnQty q) { return {eqnqtyname(q), codeof(q)}; }
constexpr WordCode kQty[] = {qtyword(EqnQty::Rbm),    qtyword(EqnQty::InpRms), qtyword(EqnQty::InpPv), qtyword(EqnQty::ResRms),
                             qtyword(EqnQty::ResPv),  qtyword(EqnQty::CorRms), qtyword(EqnQty::CorPv), qtyword(EqnQty::Los)};
constexpr WordCode kComp[] = {{"", codeof(EqnComp::Tx)},   {"TX", codeof(EqnComp::Tx)}, {"TY", codeof(EqnComp::Ty)},
                              {"TZ", codeof(EqnComp::Tz)}, {"RX", codeof(EqnComp::Rx)}, {"RY", codeof(EqnComp::Ry)},
                              {"RZ", codeof(EqnComp::Rz)}, {"TV", codeof(EqnComp::Tv)}, {"RV", codeof(EqnComp::Rv)}};
constexpr WordCode kSpace[] = {{"", codeof(EqnSpace::Img)}, {"IMG", codeof(EqnSpace::Img)}, {"OBJ", codeof(EqnSpace::Obj)}};
constexpr WordCode kResp[] = {{"", codeof(EqnResp::Dresp1)}, {"DRESP1", codeof(EqnResp::Dresp1)}, {"DRESP2", codeof(EqnResp::Dresp2)}};
// The switch: blank or NO passes the card over (the large form has no blank word).
constexpr WordCode kExtSwitch[] = {{"", 0}, {"NO", 0}, {"YES", 1}};
constexpr Words kEqngenSolWords = kSol;
constexpr Words kEqngenQtyWords = kQty;
constexpr Words kEqngenCompWords = kComp;
constexpr Words kEqngenSpaceWords = kSpace;
constexpr Words kEqngenRespWords = kResp;
constexpr Words kEqngenExtSwitchWords = kExtSwitch;

constexpr WordField kEqngenExtSwitch{"EQNEXT", 1, 2, &kEqngenExtSwitchWords};
constexpr CardField kEqngenExtDr3id{"EQNEXT", 1, 3};
constexpr WordField kEqngenExtSol{"EQNEXT", 1, 4, &kEqngenSolWords};
constexpr WordField kEqngenExtQty{"EQNEXT", 1, 5, &kEqngenQtyWords};
constexpr CardField kEqngenExtSid{"EQNEXT", 1, 6};
constexpr WordField kEqngenExtComp{"EQNEXT", 1, 7, &kEqngenCompWords};
constexpr WordField kEqngenExtSpace{"EQNEXT", 1, 8, &kEqngenSpaceWords};
// The term lines: small-field lines after the card (and after the '*' line of EQNEXT*),
// each read by its position; the page numbers them as line 2.
constexpr CardField kEqngenTermFirst{"EQNEXT", 2, 2};
constexpr WordField kEqngenTermResp{"EQNEXT", 2, 5, &kEqngenRespWords};

// The rows of the wordfield reads of the family.
constexpr const WordField* kEqngenWords[] = {&kEqnPol.sw,      &kRes.sw,         &kEqngenResresp,  &kLos.sw,
                                             &kWfe.sw,         &kEqngenExtSwitch, &kEqngenExtSol,  &kEqngenExtQty,
                                             &kEqngenExtComp,  &kEqngenExtSpace, &kEqngenTermResp};

// The surface of an external response: the response is formed of its grids' motions.
// Written by SOL EQNGEN or a run with PARAM DR3TEST YES.
bool eqngen_writesresponses(const RunContext& ctx)
{
    return ctx.runcontrol.soltype == SolType::Eqngen || ctx.iparam[kParamDr3test] > 0;
}
constexpr RefRow kEqngenExtSurface{"EQNEXT", 1, 6, RefKind::Surface, sols::all - sols::heatload, RefMiss::Stop, 1, 0,
                                   eqngen_writesresponses, "the response is formed of its grids"};

constexpr const RefRow* kEqngenRefs[] = {&kEqngenExtSurface};

// A term line of entry e (0 for an entry that found no room: its lines are consumed and
// not kept); its fields by their positions on the line.
void termline(DeckReader& r, std::size_t e)
{
    RunContext& ctx = r.ctx;
    std::size_t t = e == 0 ? 0 : newentry(r, ctx.cardcounts.eqnterm, kMaxList, "EQNTERM");
    EqnTerm& q = ctx.eqnterm;
    q.owner[t] = static_cast<int>(e);
    const int first = fieldposition(kEqngenTermFirst, false);
    q.key[t] = ival(r, first);
    q.setid[t] = ival(r, first + 1);
    q.baseid[t] = ival(r, first + 2);
    wordfield(r, wordat(r, fieldposition(kEqngenTermResp.at(), false), false), *kEqngenTermResp.words, q.resp[t]);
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
    const WordAt sw = wordat(r, kEqngenExtSwitch.at(), large);
    if (large && allblank(sw.text)) unknownword(r, sw, ": card ignored", *kEqngenExtSwitch.words);
    Next next = Next::Read;
    if (large && !continuation(r, true, next)) return next;
    return termlines(r, std::nullopt);
}

// EQNEXT: with YES one extra design response and the term lines after it.
Next eqnext(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    // A word that is no switch passes the card over, as NO does, with the warning.
    int sw = 0;
    const WordAt w = wordat(r, kEqngenExtSwitch.at(), large);
    if (!setword(w.text, *kEqngenExtSwitch.words, sw)) unknownword(r, w, ": card ignored", *kEqngenExtSwitch.words);
    if (sw != 1) return passover(r, large);
    std::size_t e = newentry(r, ctx.cardcounts.eqnext, kMaxEqnExt, "EQNEXT");
    EqnExt& x = ctx.eqnext;
    x.on[e] = 1;
    x.dr3id[e] = ivalor(r, kEqngenExtDr3id, large, 1);
    wordfield(r, kEqngenExtSol, large, x.sol[e]);
    if (blankf(r, kEqngenExtQty.at(), large))
        x.qty[e] = large ? EqnQty::InpRms : EqnQty::Rbm;
    else
        wordfield(r, kEqngenExtQty, large, x.qty[e]);
    if (large) {
        Next next = Next::Read;
        if (!continuation(r, true, next)) return next;
    }
    // The line of sight is the system's: its entry names no surface.
    x.id[e] = ival(r, kEqngenExtSid, large);
    if (x.qty[e] != EqnQty::Los) noteref(r, kEqngenExtSurface, large, x.id[e]);
    wordfield(r, kEqngenExtComp, large, x.comp[e]);
    wordfield(r, kEqngenExtSpace, large, x.space[e]);
    return termlines(r, e);
}

// Every run but the heat-load runs comes to the equation phase: SOL EQNGEN writes the
// equations, and so does a run of another type with PARAM DR3TEST YES (EQNLOS YES in any
// of them).
constexpr SolSet kEqngenUses = sols::all - sols::heatload;

constexpr CardRow kEqngenRows[] = {
    {"EQNPOL", Match::Exact, eqnpol, Large::AnyStar, kEqngenUses},
    {"EQNRES", Match::Exact, eqnres, Large::AnyStar, kEqngenUses},
    {"EQNLOS", Match::Exact, eqnlos, Large::AnyStar, kEqngenUses},
    {"EQNWFE", Match::Exact, eqnwfe, Large::AnyStar, kEqngenUses},
    {"EQNEXT", Match::Exact, eqnext, Large::Star, kEqngenUses},
};

}  // namespace

std::span<const CardRow> eqngencards()
{
    return cardforms<kEqngenRows>();
}

CardTables eqngentables()
{
    return {kEqngenRefs, kEqngenWords};
}

namespace {

// The digit counts of a card that is switched on: a negative count numbers nothing.
void eqngen_digits(RunContext& ctx, const EqnCard& c)
{
    const EqnOpt& e = ctx.eqnopt;
    if (e.*(c.on) != 1) return;
    for (const EqnField& f : c.fields) {
        if (f.kind != EqnFieldKind::Zero || e.*(f.field) >= 0) continue;
        badvalue(ctx, lastcard(ctx, c.sw.card), CardField{c.sw.card, 1, f.page},
                 valuetext(std::int64_t{e.*(f.field)}) + " digits",
                 "a digit count of the identities is 1 or more (0 or blank: 3)");
    }
}

}  // namespace

void eqngenvalues(RunContext& ctx)
{
    const EqnOpt& e = ctx.eqnopt;
    const bool reads = runreads(ctx, "EQNPOL") && eqngen_writesresponses(ctx);
    if (reads) {
        for (const EqnCard* c : {&kEqnPol, &kRes, &kWfe}) eqngen_digits(ctx, *c);
        if (e.res == 1 && e.gridinc <= 0)
            badvalue(ctx, lastcard(ctx, "EQNRES"), CardField{"EQNRES", 1, 5},
                     "the grid increment " + valuetext(std::int64_t{e.gridinc}),
                     "the dummy grid ids are the grid ids plus it: 1 or more (blank: 100000)");
    }
    if (runreads(ctx, "EQNLOS") && e.los == 1) {
        eqngen_digits(ctx, kLos);
        if (e.losopt != LosEqnForm::Small && e.losopt != LosEqnForm::Large)
            badvalue(ctx, lastcard(ctx, "EQNLOS"), CardField{"EQNLOS", 1, 7},
                     "the card form " + valuetext(std::int64_t{codeof(e.losopt)}),
                     "the form is 1 (MPC) or 2 (MPC*; 0 or blank: 2)");
    }
    if (!reads) return;
    // A response is formed over its term lines' load cases: one without them has none.
    const int nentry = std::min(ctx.cardcounts.eqnext, static_cast<int>(kMaxEqnExt));
    std::vector<int> terms(static_cast<std::size_t>(nentry) + 1, 0);
    for (int t = 1; t <= std::min(ctx.cardcounts.eqnterm, static_cast<int>(kMaxList)); ++t) {
        const int owner = ctx.eqnterm.owner[static_cast<std::size_t>(t)];
        if (owner >= 1 && owner <= nentry) ++terms[static_cast<std::size_t>(owner)];
    }
    for (int k = 1; k <= nentry; ++k)
        if (terms[static_cast<std::size_t>(k)] == 0)
            badvalue(ctx, entryplace(ctx, ctx.cardcounts.eqnext, k, "EQNEXT"), kEqngenTermFirst, "no term line",
                     "a response takes one term line per load case after the card");
}

}  // namespace marvex
