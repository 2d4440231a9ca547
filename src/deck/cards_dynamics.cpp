// Dynamics cards: where the modal factors come from (MODFAC, FACFILE%), the harmonic and
// transient excitations (HARMTYP, TRANTYP), the frequency and time-step lists (FREQ,
// FREQ4, TSTEP), the random-input PSD (PSDTYP) and the modal damping (DMPTYP, DMPTYP1,
// DMPFILE%). The reader only stores what the cards say in `dyninp`; the modal dynamics
// stage builds its frequency and time lists and reads the tables after the deck.
#include "run/runcontext.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

constexpr WordCode kModfac[] = {
    {"", codeof(ModFac::Calc)}, {"CALC", codeof(ModFac::Calc)}, {"READ", codeof(ModFac::Read)}};
constexpr WordCode kVecsrc[] = {{"", codeof(VecSource::Data)},
                                {"DATA", codeof(VecSource::Data)},
                                {"VECFILE", codeof(VecSource::Vecfile)},
                                {"OLDFILE", codeof(VecSource::Oldfile)}};
constexpr WordCode kTabsrc[] = {{"", codeof(TableSource::Data)},
                                {"DATA", codeof(TableSource::Data)},
                                {"TABFILE", codeof(TableSource::Tabfile)}};
// DMPTYP1 takes the table sources only.
constexpr WordCode kDmptabsrc[] = {{"", codeof(DampSource::Data)},
                                   {"DATA", codeof(DampSource::Data)},
                                   {"TABFILE", codeof(DampSource::Tabfile)}};
constexpr WordCode kDmpsrc[] = {{"", codeof(DampSource::Data)},
                                {"DATA", codeof(DampSource::Data)},
                                {"TABFILE", codeof(DampSource::Tabfile)},
                                {"DMPFILE", codeof(DampSource::Dmpfile)}};
constexpr WordCode kTableform[] = {{"", codeof(TableForm::Const)},
                                   {"CONST", codeof(TableForm::Const)},
                                   {"LINLIN", codeof(TableForm::Linlin)},
                                   {"LOGLOG", codeof(TableForm::Loglog)}};
constexpr WordCode kHarmform[] = {{"", codeof(ExcForm::Const)},
                                  {"CONST", codeof(ExcForm::Const)},
                                  {"LINLIN", codeof(ExcForm::Linlin)},
                                  {"LOGLOG", codeof(ExcForm::Loglog)},
                                  {"2PIFSQ", codeof(ExcForm::Twopifsq)},
                                  {"TABLED4", codeof(ExcForm::Tabled4)}};
constexpr WordCode kTranform[] = {{"", codeof(ExcForm::Const)},
                                  {"CONST", codeof(ExcForm::Const)},
                                  {"LINLIN", codeof(ExcForm::Linlin)},
                                  {"COS", codeof(ExcForm::Cos)}};
constexpr WordCode kFeadamp[] = {{"", 0}, {"NONE", 0}, {"NASTDMI", 1}};

// Fields 2-4 of an excitation row, from fields 2-4 of the card (either form).
void excitationsource(DeckReader& r, std::size_t row, bool large)
{
    ExcTab& x = r.ctx.dyninp.exc;
    wordfield(r, 2, large, kVecsrc, x.vecsrc[row]);
    x.vecid[row] = ival(r, 3, large);
    wordfield(r, 4, large, kTabsrc, x.tabsrc[row]);
}

// Fields 5-7 (8 with the phase) of an excitation row, field 5 being field `at` of the line.
void excitationfunction(DeckReader& r, std::size_t row, bool large, int at, bool harmonic)
{
    ExcTab& x = r.ctx.dyninp.exc;
    wordfield(r, at, large, harmonic ? Words(kHarmform) : Words(kTranform), x.form[row]);
    x.tabid[row] = ival(r, at + 1, large);
    x.scale[row] = rvalor(r, at + 2, large, 1.0);
    if (harmonic) x.phase[row] = rval(r, at + 3, large);
}

// HARMTYP and TRANTYP write the same excitation rows, each kind by its own count.
Next excitation(DeckReader& r, bool harmonic)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    int& count = harmonic ? ctx.cardcounts.harmtyp : ctx.cardcounts.trantyp;
    ListTab<int>& ids = harmonic ? ctx.dyninp.harmid : ctx.dyninp.tranid;
    std::size_t row = newentry(r, count, kMaxList, harmonic ? "HARMTYP" : "TRANTYP");
    ids[row] = ival(r, 1, large);
    excitationsource(r, row, large);
    if (!large) {
        excitationfunction(r, row, false, 5, harmonic);
        return Next::Read;
    }
    Next next = Next::Read;
    if (continuation(r, true, next)) excitationfunction(r, row, true, 1, harmonic);
    return next;
}

Next harmtyp(DeckReader& r)
{
    return excitation(r, true);
}

Next trantyp(DeckReader& r)
{
    return excitation(r, false);
}

Next modfac(DeckReader& r)
{
    DynInp& d = r.ctx.dyninp;
    wordfield(r, 1, false, kModfac, d.modfac);
    int sid = ival(r, 2);
    d.facsid = sid == 0 ? 1 : sid;
    return Next::Read;
}

Next freq(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    double fstart = rval(r, 1, large), fend = rval(r, 2, large), fstep = rval(r, 3, large);
    if (!roomfor(r, ctx.cardcounts.freq, kMaxBigList, "FREQ")) return Next::Read;
    auto e = static_cast<std::size_t>(++ctx.cardcounts.freq);
    ctx.dyninp.freqseg.fstart[e] = fstart;
    ctx.dyninp.freqseg.fend[e] = fend;
    ctx.dyninp.freqseg.fstep[e] = fstep;
    return Next::Read;
}

// The count of frequencies added about each natural frequency is kept odd, so that one of
// them falls on the natural frequency itself.
Next freq4(DeckReader& r)
{
    bool large = r.cardbuf.large;
    int n = ivalor(r, 1, large, 3);
    if (n != 0 && n / 2 == (n + 1) / 2) ++n;
    r.ctx.dyninp.freq4 = n;
    return Next::Read;
}

// Opens a time-step segment of `nsteps` steps and returns its entry.
std::size_t tstepsegment(DeckReader& r, int nsteps)
{
    RunContext& ctx = r.ctx;
    std::size_t e = newentry(r, ctx.cardcounts.tstep, kMaxBigList, "TSTEP");
    ctx.dyninp.tstep.nsteps[e] = nsteps;
    return e;
}

void tstepincrement(DeckReader& r, std::size_t e, double dt, int outskip)
{
    r.ctx.dyninp.tstep.dt[e] = dt;
    r.ctx.dyninp.tstep.outskip[e] = outskip;
}

// One small-field TSTEP line: a segment in fields 1-3 and another in fields 4-6 when
// field 4 is not 0.
void tstepline(DeckReader& r)
{
    int n1 = ival(r, 1);
    double dt1 = rval(r, 2);
    int skip1 = ivalor(r, 3, false, 1);
    tstepincrement(r, tstepsegment(r, n1), dt1, skip1);
    int n2 = ival(r, 4);
    if (n2 == 0) return;
    double dt2 = rval(r, 5);
    int skip2 = ivalor(r, 6, false, 1);
    tstepincrement(r, tstepsegment(r, n2), dt2, skip2);
}

Next tstepsmall(DeckReader& r)
{
    tstepline(r);
    while (nextline(r)) {
        if (!allblank(r.cardbuf.kw()) || allblank(r.cardbuf.line)) return Next::Dispatch;
        tstepline(r);
    }
    return Next::End;
}

// TSTEP*: a line holds a whole segment and the step count of the next one, whose increment
// and output interval come on the following '*' line.
Next tsteplarge(DeckReader& r)
{
    bool pending = false;  // a segment opened by L4 waits for its second line
    std::size_t opened = 0;
    while (true) {
        if (pending) {
            double dt = rval(r, 1, true);
            int skip = ivalor(r, 2, true, 1);
            tstepincrement(r, opened, dt, skip);
            pending = false;
        } else {
            int n = ival(r, 1, true);
            double dt = rval(r, 2, true);
            int skip = ivalor(r, 3, true, 1);
            int nnext = ival(r, 4, true);
            tstepincrement(r, tstepsegment(r, n), dt, skip);
            if (nnext != 0) {
                opened = tstepsegment(r, nnext);
                pending = true;
            }
        }
        if (!nextline(r)) return Next::End;
        if (!largecontinuation(r.cardbuf)) return Next::Dispatch;
    }
}

Next tstep(DeckReader& r)
{
    return r.cardbuf.large ? tsteplarge(r) : tstepsmall(r);
}

Next psdtyp(DeckReader& r)
{
    bool large = r.cardbuf.large;
    DynInp& d = r.ctx.dyninp;
    wordfield(r, 1, large, kTabsrc, d.psdsrc);
    wordfield(r, 2, large, kTableform, d.psdform);
    d.psdtab = ival(r, 3, large);
    d.psdlevel = rvalor(r, 4, large, 1.0);
    if (!large) {
        d.nsigma = rvalor(r, 5, false, 1.0);
        return Next::Read;
    }
    Next next = Next::Read;
    if (continuation(r, true, next)) d.nsigma = rvalor(r, 1, true, 1.0);
    return next;
}

// Fields 5-8 of DMPTYP1 (5 alone for DMPTYP), field 5 being field `at` of the line.
void dampingtail(DeckReader& r, bool large, int at, bool fedamping)
{
    DynInp& d = r.ctx.dyninp;
    d.structdamp = rval(r, at, large);
    if (!fedamping) return;
    wordfield(r, at + 1, large, kFeadamp, d.feadamp);
    d.usrstructfreq = rval(r, at + 2, large);
    d.feastructfreq = rval(r, at + 3, large);
}

// DMPTYP1 may be followed by a '%' line naming the damping punch file; a blank name there
// clears the file, so that no damping file is read even after a DMPFILE% card.
Next dampingfile(DeckReader& r)
{
    if (!nextline(r)) return Next::End;
    if (r.cardbuf.col1() != '%') return Next::Dispatch;
    r.ctx.filenames.dmpfile = filecolumns(r);
    r.ctx.cardcounts.dmpfile = r.cardbuf.line[8] == ' ' ? 0 : 1;
    return Next::Read;
}

Next damping(DeckReader& r, bool fedamping)
{
    bool large = r.cardbuf.large;
    DynInp& d = r.ctx.dyninp;
    wordfield(r, 1, large, fedamping ? Words(kDmptabsrc) : Words(kDmpsrc), d.dmpsrc);
    wordfield(r, 2, large, kTableform, d.dmpform);
    d.dmptab = ival(r, 3, large);
    d.viscdamp = rval(r, 4, large);
    if (!large) {
        dampingtail(r, false, 5, fedamping);
    } else {
        Next next = Next::Read;
        if (!continuation(r, true, next)) return next;
        dampingtail(r, true, 1, fedamping);
    }
    return fedamping ? dampingfile(r) : Next::Read;
}

Next dmptyp(DeckReader& r)
{
    return damping(r, false);
}

Next dmptyp1(DeckReader& r)
{
    return damping(r, true);
}

constexpr CardRow kDynamicsRows[] = {
    {"MODFAC", Match::Exact, modfac},
    {"FACFILE%", Match::Exact, filenamecard},
    {"HARMTYP", Match::Exact, harmtyp, Large::Star},
    {"TRANTYP", Match::Exact, trantyp, Large::Star},
    {"FREQ", Match::Exact, freq, Large::Star},
    {"FREQ4", Match::Exact, freq4, Large::Star},
    {"TSTEP", Match::Exact, tstep, Large::Star},
    {"PSDTYP", Match::Exact, psdtyp, Large::Star},
    {"DMPTYP", Match::Exact, dmptyp, Large::Star},
    {"DMPTYP1", Match::Exact, dmptyp1, Large::Star},
    {"DMPFILE%", Match::Exact, filenamecard},
};

}  // namespace

std::span<const CardRow> dynamicscards()
{
    return cardforms<kDynamicsRows>();
}

CardTables dynamicstables()
{
    return {};
}

}  // namespace marvex
