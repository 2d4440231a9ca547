// Polynomial, hit-map and Zernike-file input cards: disturbance cases (and, through the
// mirror cards, actuator influence functions) given as surface polynomials written in the
// deck (DPINP), radius and conic changes (DPROC, DPCC), rigid-body motions (DPRB), the
// polynomial parameters of a surface (DPPRM), a polynomial file (DPFILE%), gridded hit
// maps (DHINP) and Zernike-coefficient files (DZINP). The readers of the cases turn them
// into cases on the surface nodes once the model is read.
//
// Each handler serves a disturbance card and its actuator mirror; `Side` says which
// copy of the records it fills and which names its limit messages give.
#include <array>
#include <limits>

#include "run/runcontext.hpp"
#include "deck/caseforms.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/setdefaults.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

#define MARVEX_POLY_TYPES                                                                                 \
    {"NONE", 0}, {"", 10}, {"ZRN", 10}, {"ZRN1", 11}, {"ZFR", 12}, {"ZFR1", 13}, {"EZRN", 14},             \
        {"EZRN1", 15}, {"ZFE", 16}, {"ZFE1", 17}, {"AZRN", 20}, {"AZRN1", 21}, {"ASPH", 30},               \
        {"ASPH1", 31}, {"ASPHE", 32}, {"ASPHE1", 33}, {"QCON", 34}, {"QBFS", 36}, {"XY", 40}, {"XY1", 41}, \
        {"AXY", 42}, {"AXAY", 44}, {"LEG", 50}, {"LEG1", 51}, {"CHBY", 52}, {"CHBY1", 53}, {"FLG", 100},   \
        {"FLG1", 101}, {"GRLEG", 150}, {"GRLEG1", 151}
// Code 43 is spelled XYA on the small DPPRM card and XAY on every other form.
constexpr WordCode kPolyTypeXya[] = {MARVEX_POLY_TYPES, {"XYA", 43}};
constexpr WordCode kPolyTypeXay[] = {MARVEX_POLY_TYPES, {"XAY", 43}};
#undef MARVEX_POLY_TYPES

constexpr WordCode kCoefForm[] = {{"", codeof(CoefForm::Mag)}, {"MAG", codeof(CoefForm::Mag)}, {"AB", codeof(CoefForm::Ab)}};
constexpr WordCode kHitComp[] = {{"SAG", codeof(DispComp::Sag)}, {"NORM", codeof(DispComp::Norm)}};
#define MARVEX_HIT_FORMATS                                                                                     \
    {"", codeof(HitFormat::Grdint)}, {"GRDINT", codeof(HitFormat::Grdint)}, {"OASIS", codeof(HitFormat::Oasis)}, \
        {"ZDAT", codeof(HitFormat::Zdat)}, {"ZGARR", codeof(HitFormat::Zgarr)}, {"CSV", codeof(HitFormat::Csv)}
constexpr WordCode kDistHitFormat[] = {MARVEX_HIT_FORMATS, {"XYD", codeof(HitFormat::Xyd)}};
constexpr WordCode kActHitFormat[] = {MARVEX_HIT_FORMATS};
#undef MARVEX_HIT_FORMATS
constexpr WordCode kHitGrid[] = {{"", codeof(HitPlace::Default)}, {"CENTER", codeof(HitPlace::Center)},
                                {"CORNER", codeof(HitPlace::Corner)}};
constexpr WordCode kHitVis[] = {{"", codeof(HitVis::None)}, {"NO", codeof(HitVis::None)}, {"YES", codeof(HitVis::Files)},
                               {"NOD", codeof(HitVis::Files)}, {"PNG", codeof(HitVis::Png)}};
constexpr WordCode kZintType[] = {{"", 10}, {"ZRN", 10}, {"ZFR", 12}};
constexpr WordCode kFlag[] = {{"YES", 1}, {"NO", 0}};

constexpr Words kPolyinputXyaW = kPolyTypeXya, kPolyinputXayW = kPolyTypeXay, kPolyinputCoefFormW = kCoefForm, kPolyinputHitCompW = kHitComp,
                kPolyinputDistHitW = kDistHitFormat, kPolyinputActHitW = kActHitFormat, kPolyinputHitGridW = kHitGrid, kPolyinputHitVisW = kHitVis,
                kPolyinputZintTypeW = kZintType, kPolyinputFlagW = kFlag;

bool polyinput_dpol(const RunContext& c) { return c.distsel.pol != DataSource::None; }
bool polyinput_apol(const RunContext& c) { return c.actctl.pol != DataSource::None; }
bool polyinput_ddata(const RunContext& c) { return c.distsel.pol == DataSource::Data || c.distsel.pol == DataSource::Both; }
bool polyinput_adata(const RunContext& c) { return c.actctl.pol == DataSource::Data || c.actctl.pol == DataSource::Both; }
bool polyinput_dhit(const RunContext& c) { return c.distsel.hit != DataSource::None; }
bool polyinput_ahit(const RunContext& c) { return c.actctl.hit != DataSource::None; }
bool polyinput_dzint(const RunContext& c) { return c.distsel.zint != DataSource::None; }
bool polyinput_azint(const RunContext& c) { return c.actctl.zint != DataSource::None; }

// A coordinate system field: 0 the basic system; a negative id (a blank field's value)
// the surface's fit frame.
constexpr int kPolyinputAnyNegative = std::numeric_limits<int>::min();

// The rows of the cards of one side, disturbance or actuator.
struct Side {
    bool act;
    PolyCaseInput& in(RunContext& c) const { return act ? c.actinp : c.distinp; }
    int& ninp(RunContext& c) const { return act ? c.cardcounts.apinp : c.cardcounts.dpinp; }
    int& nrb(RunContext& c) const { return act ? c.cardcounts.aprb : c.cardcounts.dprb; }
    int& nhit(RunContext& c) const { return act ? c.cardcounts.ahinp : c.cardcounts.dhinp; }
    int& nzint(RunContext& c) const { return act ? c.cardcounts.azinp : c.cardcounts.dzinp; }
    std::string_view inpname() const { return act ? "APINP" : "DPINP"; }
    std::string_view rbname() const { return act ? "APRB" : "DPRB"; }
    std::string_view hitname() const { return act ? "AHINP" : "DHINP"; }
    std::string_view zintname() const { return act ? "AZINP" : "DZINP"; }
    // The card kinds: DPPRM, DPINP, DPROC, DPCC, DPRB, DHINP, DZINP and their mirrors.
    std::string_view prm, inp, roc, cc, rb, hit, zint;
    SolSet uses;
    bool (*pol)(const RunContext&);
    bool (*data)(const RunContext&);
    bool (*hitused)(const RunContext&);
    bool (*zintused)(const RunContext&);
};

constexpr Side kPolyinputDist{false, "DPPRM", "DPINP", "DPROC", "DPCC", "DPRB", "DHINP", "DZINP", kCaseSols,
                              polyinput_dpol, polyinput_ddata, polyinput_dhit, polyinput_dzint};
constexpr Side kAct{true, "APPRM", "APINP", "APROC", "APCC", "APRB", "AHINP", "AZINP", kActSols,
                    polyinput_apol, polyinput_adata, polyinput_ahit, polyinput_azint};

constexpr std::string_view kPolyinputCidNote = "the polynomial is given in it";

// The surface fields: a parameter card for a surface no slot holds is ignored; an entry of
// a case on no surface would leave the case without it.
template <const Side& S>
struct PolyinputSide {
    static constexpr RefRow prmsurface{S.prm, 1, 2, RefKind::Surface, S.uses, RefMiss::Ignored, 1, 0, S.pol, {}};
    static constexpr RefRow prmcid{S.prm, 1, 9, RefKind::Cord, S.uses, RefMiss::Stop, kPolyinputAnyNegative, 0, S.pol, kPolyinputCidNote};
    static constexpr RefRow inpsurface{S.inp, 1, 3, RefKind::Surface, S.uses, RefMiss::Stop, 1, 0, S.data,
                                       "the case would lack the term"};
    static constexpr RefRow rocsurface{S.roc, 1, 3, RefKind::Surface, S.uses, RefMiss::Stop, 1, 0, S.data,
                                       "the case would lack the change"};
    static constexpr RefRow ccsurface{S.cc, 1, 3, RefKind::Surface, S.uses, RefMiss::Stop, 1, 0, S.data,
                                      "the case would lack the change"};
    static constexpr RefRow rbsurface{S.rb, 1, 3, RefKind::Surface, S.uses, RefMiss::Stop, 1, 0, S.data,
                                      "the case would lack the motion"};
    static constexpr RefRow hitsurface{S.hit, 1, 3, RefKind::Surface, S.uses, RefMiss::Stop, 1, 0, S.hitused,
                                       "the map is read onto its nodes"};
    static constexpr RefRow hitcid{S.hit, 2, 8, RefKind::Cord, S.uses, RefMiss::Stop, kPolyinputAnyNegative, 0, S.hitused,
                                   "the map is given in it"};
    static constexpr RefRow zintsurface{S.zint, 1, 3, RefKind::Surface, S.uses, RefMiss::Stop, 1, 0, S.zintused,
                                        "the coefficients are read onto its nodes"};
    static constexpr RefRow zintcid{S.zint, 1, 9, RefKind::Cord, S.uses, RefMiss::Stop, kPolyinputAnyNegative, 0, S.zintused,
                                    kPolyinputCidNote};

    static constexpr WordField prmtype{S.prm, 1, 3, S.act ? &kPolyinputXayW : &kPolyinputXyaW};
    static constexpr WordField prmcomp{S.prm, 1, 4, &sagnormwords};
    static constexpr WordField prmform{S.prm, 1, 5, &kPolyinputCoefFormW};
    static constexpr WordField hitcomp{S.hit, 1, 4, &kPolyinputHitCompW};
    static constexpr WordField hitformat{S.hit, 1, 5, S.act ? &kPolyinputActHitW : &kPolyinputDistHitW};
    static constexpr WordField hitgrid{S.hit, 1, 9, &kPolyinputHitGridW};
    static constexpr WordField hitvis{S.hit, 2, 9, &kPolyinputHitVisW};
    static constexpr WordField hitflag{S.hit, 4, 2, &kPolyinputFlagW};
    static constexpr WordField zintcomp{S.zint, 1, 4, &sagnormwords};
    static constexpr WordField zinttype{S.zint, 1, 5, &kPolyinputZintTypeW};
    static constexpr WordField zintflag{S.zint, 3, 2, &kPolyinputFlagW};

    static constexpr const RefRow* refs[] = {&prmsurface, &prmcid,     &inpsurface,  &rocsurface, &ccsurface,
                                             &rbsurface,  &hitsurface, &hitcid,      &zintsurface, &zintcid};
    static constexpr const WordField* words[] = {&prmtype, &prmcomp,   &prmform,  &hitcomp,  &hitformat, &hitgrid,
                                                 &hitvis,  &hitflag,   &zintcomp, &zinttype, &zintflag};
};

using DistRows = PolyinputSide<kPolyinputDist>;
using ActRows = PolyinputSide<kAct>;

// A wavelength field: its own value, or, when blank, the analysis wavelength of the SOL
// card, which may stand anywhere in the deck and so is taken once the deck is read.
void setwavelength(DeckReader& r, double& field, std::optional<double> own)
{
    if (own) {
        field = *own;
        setbycard(r, &field);
        return;
    }
    const SolReals& sol = r.ctx.solreals;
    auto fill = [&sol, &field] { field = sol.wavelength; };
    fill();
    defaultafterdeck(r, &field, fill);
}

std::optional<double> ownwavelength(DeckReader& r, const CardField& f, bool large)
{
    return blankf(r, f, large) ? std::nullopt : std::optional<double>(rval(r, f, large));
}

// One DPPRM or APPRM card: what it gives the slots of its SID (the words it had, and the
// fields of its second half when it has them).
struct PolyinputPrm {
    bool act = false;
    int sid = 0;
    std::optional<int> type, comp, form;
    bool tail = false;
    double rnorm = 0.0, rnorm2 = 0.0;
    std::optional<double> wavelength;
    int cid = 0;
};

// The parameter cards, once the deck's slots are known: each card sets every slot of its
// SID; a blank wavelength is the SOL card's, which is final by then.
void polyinput_prms(DeckReader& r, const std::vector<PolyinputPrm>& cards)
{
    for (const PolyinputPrm& card : cards) {
        PolyPrm& p = (card.act ? r.ctx.actinp : r.ctx.distinp).polyprm;
        for (int k : slotsof(r, card.sid)) {
            auto sk = static_cast<std::size_t>(k);
            if (card.type) p.type[sk] = *card.type;
            if (card.comp) p.comp[sk] = static_cast<DispComp>(*card.comp);
            if (card.form) p.form[sk] = static_cast<CoefForm>(*card.form);
            if (!card.tail) continue;
            p.rnorm[sk] = card.rnorm;
            p.rnorm2[sk] = card.rnorm2;
            p.wavelength[sk] = card.wavelength ? *card.wavelength : r.ctx.solreals.wavelength;
            p.cid[sk] = card.cid;
        }
    }
}

template <const Side& S>
Next polyprm(DeckReader& r)
{
    using R = PolyinputSide<S>;
    bool large = r.cardbuf.large;
    PolyinputPrm card;
    card.act = S.act;
    card.sid = refval(r, R::prmsurface, large);
    // Code 43 is spelled XYA on the small DPPRM card alone.
    Words types = !S.act && !large ? Words(kPolyTypeXya) : Words(kPolyTypeXay);
    card.type = wordcode(r, wordat(r, R::prmtype.at(), large), types);
    card.comp = wordcode(r, R::prmcomp, large);
    card.form = wordcode(r, R::prmform, large);
    Next next;
    card.tail = fieldfive(r, large, next) != 0;
    if (card.tail) {
        card.rnorm = rval(r, CardField{S.prm, 1, 6}, large);
        card.rnorm2 = rval(r, CardField{S.prm, 1, 7}, large);
        card.wavelength = ownwavelength(r, CardField{S.prm, 1, 8}, large);
        card.cid = refvalor(r, R::prmcid, large, -card.sid);
    }
    afterdecklist<PolyinputPrm>(r, &R::prmsurface, polyinput_prms).push_back(card);
    return next;
}

// A new polynomial input entry with its case and surface ids (fields 2 and 3).
std::size_t polyinput_entry(DeckReader& r, const Side& side, bool large, const RefRow& surface)
{
    RunContext& c = r.ctx;
    PolyInp& p = side.in(c).polyinp;
    std::size_t e = newentry(r, side.ninp(c), kMaxBigList, side.inpname());
    p.lid[e] = ival(r, CardField{surface.card, 1, 2}, large);
    p.sid[e] = refval(r, surface, large);
    return e;
}

template <const Side& S>
Next polyinp(DeckReader& r)
{
    bool large = r.cardbuf.large;
    PolyInp& p = S.in(r.ctx).polyinp;
    std::size_t e = polyinput_entry(r, S, large, PolyinputSide<S>::inpsurface);
    p.n[e] = ival(r, CardField{S.inp, 1, 4}, large);
    p.m[e] = ival(r, CardField{S.inp, 1, 5}, large);
    Next next;
    if (fieldfive(r, large, next) == 0) return next;
    p.a[e] = rval(r, CardField{S.inp, 1, 6}, large);
    p.b[e] = rval(r, CardField{S.inp, 1, 7}, large);
    return next;
}

// DPROC (n = -1) and DPCC (n = -2): the two values follow the ids.
Next polychange(DeckReader& r, const Side& side, int n, const RefRow& surface)
{
    bool large = r.cardbuf.large;
    PolyInp& p = side.in(r.ctx).polyinp;
    std::size_t e = polyinput_entry(r, side, large, surface);
    p.n[e] = n;
    p.m[e] = 0;
    p.a[e] = rval(r, CardField{surface.card, 1, 4}, large);
    p.b[e] = rval(r, CardField{surface.card, 1, 5}, large);
    return Next::Read;
}

template <const Side& S>
Next polyrb(DeckReader& r)
{
    RunContext& c = r.ctx;
    bool large = r.cardbuf.large;
    PolyCaseInput& in = S.in(c);
    // The entry points at its row, so both are kept or neither.
    std::size_t e = 0, row = 0;
    if (roomfor(r, S.ninp(c), kMaxBigList, S.inpname()) && roomfor(r, S.nrb(c), kMaxList, S.rbname())) {
        e = static_cast<std::size_t>(++S.ninp(c));
        row = static_cast<std::size_t>(++S.nrb(c));
    }
    auto f = [](int field) { return CardField{S.rb, 1, field}; };
    in.polyinp.lid[e] = ival(r, f(2), large);
    in.polyinp.sid[e] = refval(r, PolyinputSide<S>::rbsurface, large);
    in.polyinp.n[e] = -3;
    in.polyinp.m[e] = static_cast<int>(row);
    PolyRb& rb = in.polyrb;
    rb.t1[row] = rval(r, f(4), large);
    rb.t2[row] = rval(r, f(5), large);
    if (large) rb.t3[row] = rb.r1[row] = rb.r2[row] = rb.r3[row] = 0.0;
    Next next;
    if (fieldfive(r, large, next) == 0) return next;
    rb.t3[row] = rval(r, f(6), large);
    rb.r1[row] = rval(r, f(7), large);
    rb.r2[row] = rval(r, f(8), large);
    rb.r3[row] = rval(r, f(9), large);
    return next;
}

// The head of a DHINP or DZINP entry: the case and surface ids, the flag cleared, and the
// values that blank fields (or a missing '*' line) leave: the analysis wavelength and, as
// the coordinate system, minus the surface id, which the readers of the maps and Zernike
// files take as the surface's FCID (as a blank CID of the polynomial cards does).
template <class T>
void fileinputhead(DeckReader& r, T& t, std::size_t e, bool large, const RefRow& surface)
{
    int sid = refval(r, surface, large);
    t.lid[e] = ival(r, CardField{surface.card, 1, 2}, large);
    t.sid[e] = sid;
    t.flag[e] = 0;
    setwavelength(r, t.wavelength[e], std::nullopt);
    t.cid[e] = -sid;
}

// The optional last line of DHINP and DZINP: taken when its column 1 is blank (or '*' in
// the large form); YES or NO in columns 9-16 sets the flag, anything else is passed over.
// Its field is read from columns 9-16 in both forms and named as the page numbers it.
Next flagline(DeckReader& r, bool large, int& flag, const WordField& row)
{
    if (!nextline(r)) return Next::End;
    char c1 = r.cardbuf.col1();
    if (c1 != ' ' && !(large && c1 == '*')) return Next::Dispatch;
    WordAt w = wordat(r, 1, false);
    w.cardline = fieldline(row.at(), false);
    wordfield(r, w, *row.words, flag);
    return Next::Read;
}

// The file line of DHINP and DZINP, taken whatever it holds, then the optional line.
template <class T>
Next fileandflag(DeckReader& r, T& t, std::size_t e, bool large, const WordField& flag)
{
    if (!nextline(r)) return Next::End;
    t.file.set(e, filecolumns(r));
    return flagline(r, large, t.flag[e], flag);
}

template <const Side& S>
Next hitinp(DeckReader& r)
{
    using R = PolyinputSide<S>;
    RunContext& c = r.ctx;
    HitInp& h = S.in(c).hitinp;
    bool large = r.cardbuf.large;
    auto f = [](int line, int field) { return CardField{S.hit, line, field}; };
    ++c.cardcounts.hitfiles;
    std::size_t e = newentry(r, S.nhit(c), kMaxList, S.hitname());
    fileinputhead(r, h, e, large, R::hitsurface);
    h.nodata[e] = 32767.0;
    h.param[e] = sp(0.05f);
    wordfield(r, R::hitcomp, large, h.comp[e]);
    wordfield(r, R::hitformat, large, h.format[e]);

    Next next;
    if (fieldfive(r, large, next) == 0) return next;
    setwavelength(r, h.wavelength[e], ownwavelength(r, f(1, 6), large));
    h.nodata[e] = rvalor(r, f(1, 7), large, h.nodata[e]);
    h.param[e] = rvalor(r, f(1, 8), large, h.param[e]);
    wordfield(r, R::hitgrid, large, h.grid[e]);

    // The grid: the small form's second line is taken whatever it holds.
    if (large) {
        if (!continuation(r, true, next)) return next;
    } else if (!nextline(r)) {
        return Next::End;
    }
    h.nx[e] = ival(r, f(2, 2), large);
    h.ny[e] = ival(r, f(2, 3), large);
    h.x0[e] = rval(r, f(2, 4), large);
    h.x1[e] = rval(r, f(2, 5), large);
    if (fieldfive(r, large, next) == 0) return next;
    h.y0[e] = rval(r, f(2, 6), large);
    h.y1[e] = rval(r, f(2, 7), large);
    h.cid[e] = refvalor(r, R::hitcid, large, h.cid[e]);
    wordfield(r, R::hitvis, large, h.vis[e]);
    return fileandflag(r, h, e, large, R::hitflag);
}

template <const Side& S>
Next zintinp(DeckReader& r)
{
    using R = PolyinputSide<S>;
    RunContext& c = r.ctx;
    ZintInp& z = S.in(c).zintinp;
    bool large = r.cardbuf.large;
    auto f = [](int field) { return CardField{S.zint, 1, field}; };
    std::size_t e = newentry(r, S.nzint(c), kMaxList, S.zintname());
    fileinputhead(r, z, e, large, R::zintsurface);
    wordfield(r, R::zintcomp, large, z.comp[e]);
    wordfield(r, R::zinttype, large, z.type[e]);
    Next next;
    if (fieldfive(r, large, next) == 0) return next;
    setwavelength(r, z.wavelength[e], ownwavelength(r, f(6), large));
    z.nterm[e] = ival(r, f(7), large);
    z.param[e] = rval(r, f(8), large);
    z.cid[e] = refvalor(r, R::zintcid, large, z.cid[e]);
    return fileandflag(r, z, e, large, R::zintflag);
}

Next dproc(DeckReader& r) { return polychange(r, kPolyinputDist, -1, DistRows::rocsurface); }
Next aproc(DeckReader& r) { return polychange(r, kAct, -1, ActRows::rocsurface); }
Next dpcc(DeckReader& r) { return polychange(r, kPolyinputDist, -2, DistRows::ccsurface); }
Next apcc(DeckReader& r) { return polychange(r, kAct, -2, ActRows::ccsurface); }

constexpr SolSet kPolyinputFileSols = kCaseSols - SolSet{SolType::Eqngen};  // SOL EQNGEN opens no polynomial file

constexpr CardRow kPolyinputRows[] = {
    {"DPPRM", Match::Exact, polyprm<kPolyinputDist>, Large::AnyStar, kCaseSols},
    {"APPRM", Match::Exact, polyprm<kAct>, Large::AnyStar, kActSols},
    {"DPFILE%", Match::Prefix, filenamecard, Large::None, kPolyinputFileSols},
    {"DPFILE %", Match::Exact, filenamecard, Large::None, kPolyinputFileSols},
    {"APFILE%", Match::Prefix, filenamecard, Large::None, kActSols},
    {"APFILE %", Match::Exact, filenamecard, Large::None, kActSols},
    {"DPINP", Match::Exact, polyinp<kPolyinputDist>, Large::AnyStar, kCaseSols},
    {"APINP", Match::Exact, polyinp<kAct>, Large::AnyStar, kActSols},
    {"DPROC", Match::Exact, dproc, Large::AnyStar, kCaseSols},
    {"APROC", Match::Exact, aproc, Large::AnyStar, kActSols},
    {"DPCC", Match::Exact, dpcc, Large::AnyStar, kCaseSols},
    {"APCC", Match::Exact, apcc, Large::AnyStar, kActSols},
    {"DPRB", Match::Exact, polyrb<kPolyinputDist>, Large::AnyStar, kCaseSols},
    {"APRB", Match::Exact, polyrb<kAct>, Large::AnyStar, kActSols},
    {"DHINP", Match::Exact, hitinp<kPolyinputDist>, Large::AnyStar, kCaseSols},
    {"AHINP", Match::Exact, hitinp<kAct>, Large::AnyStar, kActSols},
    {"DZINP", Match::Exact, zintinp<kPolyinputDist>, Large::AnyStar, kCaseSols},
    {"AZINP", Match::Exact, zintinp<kAct>, Large::AnyStar, kActSols},
};

// Both sides' rows, in one list each.
template <class T, std::size_t N>
constexpr std::array<T, 2 * N> polyinput_both(const T (&a)[N], const T (&b)[N])
{
    std::array<T, 2 * N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = a[i];
        out[N + i] = b[i];
    }
    return out;
}
constexpr auto kPolyinputRefs = polyinput_both(DistRows::refs, ActRows::refs);
constexpr auto kPolyinputWords = polyinput_both(DistRows::words, ActRows::words);

}  // namespace

std::span<const CardRow> polyinputcards()
{
    return cardforms<kPolyinputRows>();
}

CardTables polyinputtables()
{
    return {kPolyinputRefs, kPolyinputWords};
}

}  // namespace marvex
