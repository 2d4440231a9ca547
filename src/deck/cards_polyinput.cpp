// Polynomial, hit-map and Zernike-file input cards: disturbance cases (and, through the
// mirror cards, actuator influence functions) given as surface polynomials written in the
// deck (DPINP), radius and conic changes (DPROC, DPCC), rigid-body motions (DPRB), the
// polynomial parameters of a surface (DPPRM), a polynomial file (DPFILE%), gridded hit
// maps (DHINP) and Zernike-coefficient files (DZINP). The readers of the cases turn them
// into cases on the surface nodes once the model is read.
//
// Each handler serves a disturbance card and its actuator mirror; `Side` says which
// copy of the records it fills and which names its limit messages give.
#include "run/runcontext.hpp"
#include "deck/cardentry.hpp"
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

// Which copy of the input records a card fills.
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
};

constexpr Side kPolyinputDist{false};
constexpr Side kAct{true};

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

std::optional<double> ownwavelength(DeckReader& r, int i, bool large)
{
    return blankf(r, i, large) ? std::nullopt : std::optional<double>(rval(r, i, large));
}

Next polyprm(DeckReader& r, Side side)
{
    std::int64_t line = r.lineno;
    bool large = r.cardbuf.large;
    int sid = ival(r, 1, large);
    Words types = !side.act && !large ? Words(kPolyTypeXya) : Words(kPolyTypeXay);
    std::optional<int> type = wordcode(r, wordat(r, 2, large), types);
    std::optional<int> comp = wordcode(r, wordat(r, 3, large), sagnormwords);
    std::optional<int> form = wordcode(r, wordat(r, 4, large), kCoefForm);
    Next next;
    int f = fieldfive(r, large, next);
    bool tail = f != 0;
    double rnorm = 0.0, rnorm2 = 0.0;
    std::optional<double> wl;
    int cid = 0;
    if (tail) {
        rnorm = rval(r, f, large);
        rnorm2 = rval(r, f + 1, large);
        wl = ownwavelength(r, f + 2, large);
        cid = blankf(r, f + 3, large) ? -sid : ival(r, f + 3, large);
    }
    PolyPrm& p = side.in(r.ctx).polyprm;
    for (int k : surfacesof(r, line, sid)) {
        auto sk = static_cast<std::size_t>(k);
        if (type) p.type[sk] = *type;
        if (comp) p.comp[sk] = static_cast<DispComp>(*comp);
        if (form) p.form[sk] = static_cast<CoefForm>(*form);
        if (!tail) continue;
        p.rnorm[sk] = rnorm;
        p.rnorm2[sk] = rnorm2;
        setwavelength(r, p.wavelength[sk], wl);
        p.cid[sk] = cid;
    }
    return next;
}

// A new polynomial input entry with its case and surface ids (fields 1 and 2).
std::size_t polyinput_entry(DeckReader& r, Side side, bool large)
{
    RunContext& c = r.ctx;
    PolyInp& p = side.in(c).polyinp;
    std::size_t e = newentry(r, side.ninp(c), kMaxBigList, side.inpname());
    p.lid[e] = ival(r, 1, large);
    p.sid[e] = ival(r, 2, large);
    surfacelater(r, r.lineno, p.sid[e]);
    return e;
}

Next polyinp(DeckReader& r, Side side)
{
    bool large = r.cardbuf.large;
    PolyInp& p = side.in(r.ctx).polyinp;
    std::size_t e = polyinput_entry(r, side, large);
    p.n[e] = ival(r, 3, large);
    p.m[e] = ival(r, 4, large);
    Next next;
    int f = fieldfive(r, large, next);
    if (f == 0) return next;
    p.a[e] = rval(r, f, large);
    p.b[e] = rval(r, f + 1, large);
    return next;
}

// DPROC (n = -1) and DPCC (n = -2): the two values follow the ids.
Next polychange(DeckReader& r, Side side, int n)
{
    bool large = r.cardbuf.large;
    PolyInp& p = side.in(r.ctx).polyinp;
    std::size_t e = polyinput_entry(r, side, large);
    p.n[e] = n;
    p.m[e] = 0;
    p.a[e] = rval(r, 3, large);
    p.b[e] = rval(r, 4, large);
    return Next::Read;
}

Next polyrb(DeckReader& r, Side side)
{
    RunContext& c = r.ctx;
    bool large = r.cardbuf.large;
    PolyCaseInput& in = side.in(c);
    // The entry points at its row, so both are kept or neither.
    std::size_t e = 0, row = 0;
    if (roomfor(r, side.ninp(c), kMaxBigList, side.inpname()) && roomfor(r, side.nrb(c), kMaxList, side.rbname())) {
        e = static_cast<std::size_t>(++side.ninp(c));
        row = static_cast<std::size_t>(++side.nrb(c));
    }
    in.polyinp.lid[e] = ival(r, 1, large);
    in.polyinp.sid[e] = ival(r, 2, large);
    surfacelater(r, r.lineno, in.polyinp.sid[e]);
    in.polyinp.n[e] = -3;
    in.polyinp.m[e] = static_cast<int>(row);
    PolyRb& rb = in.polyrb;
    rb.t1[row] = rval(r, 3, large);
    rb.t2[row] = rval(r, 4, large);
    if (large) rb.t3[row] = rb.r1[row] = rb.r2[row] = rb.r3[row] = 0.0;
    Next next;
    int f = fieldfive(r, large, next);
    if (f == 0) return next;
    rb.t3[row] = rval(r, f, large);
    rb.r1[row] = rval(r, f + 1, large);
    rb.r2[row] = rval(r, f + 2, large);
    rb.r3[row] = rval(r, f + 3, large);
    return next;
}

// The head of a DHINP or DZINP entry: the case and surface ids, the flag cleared, and the
// values that blank fields (or a missing '*' line) leave: the analysis wavelength and, as
// the coordinate system, minus the surface id, which the readers of the maps and Zernike
// files take as the surface's FCID (as a blank CID of the polynomial cards does).
template <class T>
void fileinputhead(DeckReader& r, T& t, std::size_t e, bool large)
{
    int sid = ival(r, 2, large);
    t.lid[e] = ival(r, 1, large);
    t.sid[e] = sid;
    t.flag[e] = 0;
    setwavelength(r, t.wavelength[e], std::nullopt);
    t.cid[e] = -sid;
}

// The optional last line of DHINP and DZINP: taken when its column 1 is blank (or '*' in
// the large form); YES or NO in columns 9-16 sets the flag, anything else is passed over.
Next flagline(DeckReader& r, bool large, int& flag)
{
    if (!nextline(r)) return Next::End;
    char c1 = r.cardbuf.col1();
    if (c1 != ' ' && !(large && c1 == '*')) return Next::Dispatch;
    wordfield(r, 1, false, kFlag, flag);
    return Next::Read;
}

// The file line of DHINP and DZINP, taken whatever it holds, then the optional line.
template <class T>
Next fileandflag(DeckReader& r, T& t, std::size_t e, bool large)
{
    if (!nextline(r)) return Next::End;
    t.file.set(e, filecolumns(r));
    return flagline(r, large, t.flag[e]);
}

Next hitinp(DeckReader& r, Side side)
{
    RunContext& c = r.ctx;
    HitInp& h = side.in(c).hitinp;
    bool large = r.cardbuf.large;
    ++c.cardcounts.hitfiles;
    std::size_t e = newentry(r, side.nhit(c), kMaxList, side.hitname());
    fileinputhead(r, h, e, large);
    h.nodata[e] = 32767.0;
    h.param[e] = sp(0.05f);
    wordfield(r, 3, large, kHitComp, h.comp[e]);
    wordfield(r, 4, large, side.act ? Words(kActHitFormat) : Words(kDistHitFormat), h.format[e]);

    Next next;
    int f = fieldfive(r, large, next);
    if (f == 0) return next;
    setwavelength(r, h.wavelength[e], ownwavelength(r, f, large));
    if (!blankf(r, f + 1, large)) h.nodata[e] = rval(r, f + 1, large);
    if (!blankf(r, f + 2, large)) h.param[e] = rval(r, f + 2, large);
    wordfield(r, f + 3, large, kHitGrid, h.grid[e]);

    // The grid: the small form's second line is taken whatever it holds.
    if (large) {
        if (!continuation(r, true, next)) return next;
    } else if (!nextline(r)) {
        return Next::End;
    }
    h.nx[e] = ival(r, 1, large);
    h.ny[e] = ival(r, 2, large);
    h.x0[e] = rval(r, 3, large);
    h.x1[e] = rval(r, 4, large);
    f = fieldfive(r, large, next);
    if (f == 0) return next;
    h.y0[e] = rval(r, f, large);
    h.y1[e] = rval(r, f + 1, large);
    if (!blankf(r, f + 2, large)) h.cid[e] = ival(r, f + 2, large);
    wordfield(r, f + 3, large, kHitVis, h.vis[e]);
    return fileandflag(r, h, e, large);
}

Next zintinp(DeckReader& r, Side side)
{
    RunContext& c = r.ctx;
    ZintInp& z = side.in(c).zintinp;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, side.nzint(c), kMaxList, side.zintname());
    fileinputhead(r, z, e, large);
    wordfield(r, 3, large, sagnormwords, z.comp[e]);
    wordfield(r, 4, large, kZintType, z.type[e]);
    Next next;
    int f = fieldfive(r, large, next);
    if (f == 0) return next;
    setwavelength(r, z.wavelength[e], ownwavelength(r, f, large));
    z.nterm[e] = ival(r, f + 1, large);
    z.param[e] = rval(r, f + 2, large);
    if (!blankf(r, f + 3, large)) z.cid[e] = ival(r, f + 3, large);
    return fileandflag(r, z, e, large);
}

Next dpprm(DeckReader& r) { return polyprm(r, kPolyinputDist); }
Next apprm(DeckReader& r) { return polyprm(r, kAct); }
Next dpinp(DeckReader& r) { return polyinp(r, kPolyinputDist); }
Next apinp(DeckReader& r) { return polyinp(r, kAct); }
Next dproc(DeckReader& r) { return polychange(r, kPolyinputDist, -1); }
Next aproc(DeckReader& r) { return polychange(r, kAct, -1); }
Next dpcc(DeckReader& r) { return polychange(r, kPolyinputDist, -2); }
Next apcc(DeckReader& r) { return polychange(r, kAct, -2); }
Next dprb(DeckReader& r) { return polyrb(r, kPolyinputDist); }
Next aprb(DeckReader& r) { return polyrb(r, kAct); }
Next dhinp(DeckReader& r) { return hitinp(r, kPolyinputDist); }
Next ahinp(DeckReader& r) { return hitinp(r, kAct); }
Next dzinp(DeckReader& r) { return zintinp(r, kPolyinputDist); }
Next azinp(DeckReader& r) { return zintinp(r, kAct); }

constexpr CardRow kPolyinputRows[] = {
    {"DPPRM", Match::Exact, dpprm, Large::AnyStar},
    {"APPRM", Match::Exact, apprm, Large::AnyStar},
    {"DPFILE%", Match::Prefix, filenamecard},
    {"DPFILE %", Match::Exact, filenamecard},
    {"APFILE%", Match::Prefix, filenamecard},
    {"APFILE %", Match::Exact, filenamecard},
    {"DPINP", Match::Exact, dpinp, Large::AnyStar},
    {"APINP", Match::Exact, apinp, Large::AnyStar},
    {"DPROC", Match::Exact, dproc, Large::AnyStar},
    {"APROC", Match::Exact, aproc, Large::AnyStar},
    {"DPCC", Match::Exact, dpcc, Large::AnyStar},
    {"APCC", Match::Exact, apcc, Large::AnyStar},
    {"DPRB", Match::Exact, dprb, Large::AnyStar},
    {"APRB", Match::Exact, aprb, Large::AnyStar},
    {"DHINP", Match::Exact, dhinp, Large::AnyStar},
    {"AHINP", Match::Exact, ahinp, Large::AnyStar},
    {"DZINP", Match::Exact, dzinp, Large::AnyStar},
    {"AZINP", Match::Exact, azinp, Large::AnyStar},
};

}  // namespace

std::span<const CardRow> polyinputcards()
{
    return cardforms<kPolyinputRows>();
}

CardTables polyinputtables()
{
    return {};
}

}  // namespace marvex
