// Dynamics cards: where the modal factors come from (MODFAC, FACFILE%), the harmonic and
// transient excitations (HARMTYP, TRANTYP), the frequency and time-step lists (FREQ,
// FREQ4, TSTEP), the random-input PSD (PSDTYP) and the modal damping (DMPTYP, DMPTYP1,
// DMPFILE%). The reader only stores what the cards say in `dyninp`; the modal dynamics
// stage builds its frequency and time lists and reads the tables after the deck, and the
// values the cards constrain are judged once the whole deck is read
// (deck/checkoptions_dynamics.cpp).
//
// What the fields name: the force vector of an excitation (a VECTOR identity, or the file
// of VECFILE% or OLDFILE%), the table of a LINLIN or LOGLOG function, PSD or damping (a
// TABLE identity, or the file of TABFILE%), and the TABLED4 or COSINE function of an
// excitation. Each value is noted through its row as the card is read; a single-valued
// card (PSDTYP, DMPTYP, DMPTYP1) that a later one replaces leaves no note behind.
#include <algorithm>

#include "run/runcontext.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"
#include "deck/checkdynamics.hpp"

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

constexpr Words kModfacWords{kModfac}, kVecsrcWords{kVecsrc}, kTabsrcWords{kTabsrc}, kDmptabsrcWords{kDmptabsrc},
    kDmpsrcWords{kDmpsrc}, kTableformWords{kTableform}, kHarmformWords{kHarmform}, kTranformWords{kTranform},
    kFeadampWords{kFeadamp};

// The fields by the numbers of their pages.
constexpr CardField kModfacSubcase{"MODFAC", 1, 3};
constexpr CardField kFreqStart{"FREQ", 1, 2}, kFreqEnd{"FREQ", 1, 3}, kFreqStep{"FREQ", 1, 4};
constexpr CardField kFreq4Count{"FREQ4", 1, 2};
constexpr CardField kPsdtypLevel{"PSDTYP", 1, 5}, kPsdtypNsigma{"PSDTYP", 1, 6};

// An excitation card's fields; HARMTYP and TRANTYP lay them out alike (TRANTYP has no phase).
struct ExcFields {
    CardField id, vecid, tabid, scale, phase;
    WordField vecsrc, tabsrc, form;
};
constexpr ExcFields kHarmtyp{{"HARMTYP", 1, 2},
                             {"HARMTYP", 1, 4},
                             {"HARMTYP", 1, 7},
                             {"HARMTYP", 1, 8},
                             {"HARMTYP", 1, 9},
                             {"HARMTYP", 1, 3, &kVecsrcWords},
                             {"HARMTYP", 1, 5, &kTabsrcWords},
                             {"HARMTYP", 1, 6, &kHarmformWords}};
constexpr ExcFields kTrantyp{{"TRANTYP", 1, 2},
                             {"TRANTYP", 1, 4},
                             {"TRANTYP", 1, 7},
                             {"TRANTYP", 1, 8},
                             {},
                             {"TRANTYP", 1, 3, &kVecsrcWords},
                             {"TRANTYP", 1, 5, &kTabsrcWords},
                             {"TRANTYP", 1, 6, &kTranformWords}};

constexpr WordField kModfacWord{"MODFAC", 1, 2, &kModfacWords};
constexpr WordField kPsdtypSource{"PSDTYP", 1, 2, &kTabsrcWords}, kPsdtypForm{"PSDTYP", 1, 3, &kTableformWords};

// DMPTYP and DMPTYP1 lay out fields 2-6 alike; DMPTYP1 adds fields 7-9.
struct DampFields {
    WordField source, form;
    CardField table, visc, structural;
};
constexpr DampFields kDmptyp{{"DMPTYP", 1, 2, &kDmpsrcWords}, {"DMPTYP", 1, 3, &kTableformWords}, {"DMPTYP", 1, 4},
                             {"DMPTYP", 1, 5}, {"DMPTYP", 1, 6}};
constexpr DampFields kDmptyp1{{"DMPTYP1", 1, 2, &kDmptabsrcWords}, {"DMPTYP1", 1, 3, &kTableformWords},
                              {"DMPTYP1", 1, 4}, {"DMPTYP1", 1, 5}, {"DMPTYP1", 1, 6}};
constexpr WordField kDmptyp1Fedamp{"DMPTYP1", 1, 7, &kFeadampWords};
constexpr CardField kDmptyp1W3{"DMPTYP1", 1, 8}, kDmptyp1W4{"DMPTYP1", 1, 9};

// The runs that read the modal forces and the damping: the modal set-up runs only when the
// modal factors are computed (MODFAC CALC); with READ they come from the factor file.
bool dynamics_calc(const RunContext& ctx)
{
    return ctx.dyninp.modfac == ModFac::Calc;
}

constexpr SolSet kHarmonicSols = {SolType::Harm, SolType::Rand};
constexpr SolSet kTransientSols = {SolType::Tran};

// The reference rows.
constexpr RefRow kHarmtypVector{"HARMTYP", 1, 4, RefKind::Vector, kHarmonicSols, RefMiss::Stop, 1, 0, dynamics_calc,
                                "the force vector drives the modes"};
constexpr RefRow kHarmtypVecfile{"HARMTYP", 1, 3, RefKind::FileCard, kHarmonicSols, RefMiss::Stop, 1, 0, dynamics_calc,
                                 "the force vector is read from that card's file"};
constexpr RefRow kHarmtypTable{"HARMTYP", 1, 7, RefKind::Table, kHarmonicSols, RefMiss::Stop, 1, 0, dynamics_calc,
                               "the force against frequency is read from it"};
constexpr RefRow kHarmtypTabfile{"HARMTYP", 1, 5, RefKind::FileCard, kHarmonicSols, RefMiss::Stop, 1, 0, dynamics_calc,
                                 "the force's table is read from that card's file"};
constexpr RefRow kHarmtypFunction{"HARMTYP", 1, 7, RefKind::Function, kHarmonicSols, RefMiss::Stop, 1, 0, dynamics_calc,
                                  "the force against frequency is its TABLED4 polynomial"};
constexpr RefRow kTrantypVector{"TRANTYP", 1, 4, RefKind::Vector, kTransientSols, RefMiss::Stop, 1, 0, dynamics_calc,
                                "the force vector drives the modes"};
constexpr RefRow kTrantypVecfile{"TRANTYP", 1, 3, RefKind::FileCard, kTransientSols, RefMiss::Stop, 1, 0, dynamics_calc,
                                 "the force vector is read from that card's file"};
constexpr RefRow kTrantypTable{"TRANTYP", 1, 7, RefKind::Table, kTransientSols, RefMiss::Stop, 1, 0, dynamics_calc,
                               "the force against time is read from it"};
constexpr RefRow kTrantypTabfile{"TRANTYP", 1, 5, RefKind::FileCard, kTransientSols, RefMiss::Stop, 1, 0, dynamics_calc,
                                 "the force's table is read from that card's file"};
constexpr RefRow kTrantypFunction{"TRANTYP", 1, 7, RefKind::Function, kTransientSols, RefMiss::Stop, 1, 0, dynamics_calc,
                                  "the force against time is its COSINE function"};
constexpr RefRow kPsdtypTable{"PSDTYP", 1, 4, RefKind::Table, {SolType::Rand}, RefMiss::Stop, 1, 0, nullptr,
                              "the input PSD is read from it"};
constexpr RefRow kPsdtypTabfile{"PSDTYP", 1, 2, RefKind::FileCard, {SolType::Rand}, RefMiss::Stop, 1, 0, nullptr,
                                "the PSD table is read from that card's file"};
constexpr RefRow kDmptypTable{"DMPTYP", 1, 4, RefKind::Table, sols::dynamics, RefMiss::Stop, 1, 0, dynamics_calc,
                              "every mode would be undamped"};
constexpr RefRow kDmptypTabfile{"DMPTYP", 1, 2, RefKind::FileCard, sols::dynamics, RefMiss::Stop, 1, 0, dynamics_calc,
                                "the damping table is read from that card's file"};
constexpr RefRow kDmptyp1Table{"DMPTYP1", 1, 4, RefKind::Table, sols::dynamics, RefMiss::Stop, 1, 0, dynamics_calc,
                               "every mode would be undamped"};
constexpr RefRow kDmptyp1Tabfile{"DMPTYP1", 1, 2, RefKind::FileCard, sols::dynamics, RefMiss::Stop, 1, 0,
                                 dynamics_calc, "the damping table is read from that card's file"};

// A single-valued card replaces what an earlier one of its kind gave: the notes of the
// earlier card's references are dropped with it.
void dynamics_dropnotes(DeckReader& r, std::initializer_list<const RefRow*> rows)
{
    std::erase_if(r.ctx.deckrefs.notes, [&](const RefNote& n) {
        return std::find(rows.begin(), rows.end(), n.row) != rows.end();
    });
}

// A field read earlier (on the card line, while the note depends on a later field): its
// deck line and place.
struct DynamicsAt {
    std::int64_t line = 0;
    FieldPlace place;
};

DynamicsAt dynamics_at(const DeckReader& r, const CardField& f, bool large)
{
    return {r.lineno, fieldplace(f, large)};
}

// A file card that a source word names: the word is the card's keyword without its '%'.
void dynamics_notefile(DeckReader& r, const RefRow& row, const DynamicsAt& at, std::string_view word)
{
    noterefat(r, row, at.line, at.place, 0, 0);
    r.ctx.deckrefs.notes.back().name = std::string(rtrim(word));
}

// The table a LINLIN or LOGLOG form reads: a TABLE of the deck, or the table file.
void dynamics_notetable(DeckReader& r, const RefRow& table, const RefRow& tabfile, bool large, const CardField& id,
                        bool fromfile, const DynamicsAt& source)
{
    if (fromfile) {
        dynamics_notefile(r, tabfile, source, "TABFILE");
        return;
    }
    noteref(r, table, large, ival(r, id, large));
}

// Fields 2-5 of an excitation row (the card line of either form).
struct ExcSource {
    DynamicsAt tabsrc;
};

ExcSource excitationsource(DeckReader& r, const ExcFields& f, std::size_t row, bool large, bool harmonic)
{
    ExcTab& x = r.ctx.dyninp.exc;
    const DynamicsAt vecsrcat = dynamics_at(r, f.vecsrc.at(), large);
    wordfield(r, f.vecsrc, large, x.vecsrc[row]);
    x.vecid[row] = ival(r, f.vecid, large);
    // The vector the source names: a VECTOR card's, or a vector of the file that the
    // source's own card names (the file itself is read once the model is read).
    if (x.vecsrc[row] == VecSource::Data)
        noteref(r, harmonic ? kHarmtypVector : kTrantypVector, large, x.vecid[row]);
    else
        dynamics_notefile(r, harmonic ? kHarmtypVecfile : kTrantypVecfile, vecsrcat,
                          wordof(kVecsrcWords, codeof(x.vecsrc[row])));
    ExcSource out{dynamics_at(r, f.tabsrc.at(), large)};
    wordfield(r, f.tabsrc, large, x.tabsrc[row]);
    return out;
}

// Fields 6-8 (9 with the phase) of an excitation row: the card line of the small form, the
// '*' line of the large form.
void excitationfunction(DeckReader& r, const ExcFields& f, std::size_t row, bool large, bool harmonic,
                        const ExcSource& src)
{
    ExcTab& x = r.ctx.dyninp.exc;
    wordfield(r, f.form, large, x.form[row]);
    x.tabid[row] = ival(r, f.tabid, large);
    switch (x.form[row]) {
    case ExcForm::Linlin:
    case ExcForm::Loglog:
        dynamics_notetable(r, harmonic ? kHarmtypTable : kTrantypTable, harmonic ? kHarmtypTabfile : kTrantypTabfile,
                           large, f.tabid, x.tabsrc[row] == TableSource::Tabfile, src.tabsrc);
        break;
    case ExcForm::Tabled4:
    case ExcForm::Cos: noteref(r, harmonic ? kHarmtypFunction : kTrantypFunction, large, x.tabid[row]); break;
    case ExcForm::Const:
    case ExcForm::Twopifsq: break;  // no table: the scale alone, or (2 pi f) squared
    }
    x.scale[row] = rvalor(r, f.scale, large, 1.0);
    if (harmonic) x.phase[row] = rval(r, f.phase, large);
}

// HARMTYP and TRANTYP write the same excitation rows, each kind by its own count.
Next excitation(DeckReader& r, bool harmonic)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    const ExcFields& f = harmonic ? kHarmtyp : kTrantyp;
    int& count = harmonic ? ctx.cardcounts.harmtyp : ctx.cardcounts.trantyp;
    ListTab<int>& ids = harmonic ? ctx.dyninp.harmid : ctx.dyninp.tranid;
    std::size_t row = newentry(r, count, kMaxList, harmonic ? "HARMTYP" : "TRANTYP");
    ids[row] = ival(r, f.id, large);
    const ExcSource src = excitationsource(r, f, row, large, harmonic);
    if (!large) {
        excitationfunction(r, f, row, false, harmonic, src);
        return Next::Read;
    }
    // Without its '*' line the row keeps fields 6-9 as they were (checked after the deck).
    Next next = Next::Read;
    if (continuation(r, true, next)) excitationfunction(r, f, row, true, harmonic, src);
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
    wordfield(r, kModfacWord, false, d.modfac);
    int sid = ival(r, kModfacSubcase, false);
    d.facsid = sid == 0 ? 1 : sid;
    return Next::Read;
}

Next freq(DeckReader& r)
{
    bool large = r.cardbuf.large;
    RunContext& ctx = r.ctx;
    double fstart = rval(r, kFreqStart, large), fend = rval(r, kFreqEnd, large), fstep = rval(r, kFreqStep, large);
    // The entry's deck line is noted: the checks after the deck name the segment's card.
    const std::size_t e = newentry(r, ctx.cardcounts.freq, kMaxBigList, "FREQ");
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
    int n = ivalor(r, kFreq4Count, large, 3);
    if (n != 0 && n / 2 == (n + 1) / 2) ++n;
    r.ctx.dyninp.freq4 = n;
    // The deck line of the card, for the check of its count after the deck.
    noteplace(r.ctx, kDynamicsFreq4Place, r.lineno, std::string(rtrim(r.card)));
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

// One small-field TSTEP line: a segment in fields 2-4 and another in fields 5-7 when
// field 5 is not 0. The lines after the card repeat the layout of the card line.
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
// and output interval come on the following '*' line. A '*' line after a line whose count
// of the next segment is 0 starts again with the first layout, so the fields of this form
// do not stand where the page's numbering puts them: they are read by their position.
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
    dynamics_dropnotes(r, {&kPsdtypTable, &kPsdtypTabfile});
    noteplace(r.ctx, kDynamicsPsdtypPlace, r.lineno, std::string(rtrim(r.card)));
    const DynamicsAt source = dynamics_at(r, kPsdtypSource.at(), large);
    wordfield(r, kPsdtypSource, large, d.psdsrc);
    wordfield(r, kPsdtypForm, large, d.psdform);
    d.psdtab = ival(r, CardField{"PSDTYP", 1, 4}, large);
    if (tabulated(d.psdform))
        dynamics_notetable(r, kPsdtypTable, kPsdtypTabfile, large, CardField{"PSDTYP", 1, 4},
                           d.psdsrc == TableSource::Tabfile, source);
    d.psdlevel = rvalor(r, kPsdtypLevel, large, 1.0);
    if (!large) {
        d.nsigma = rvalor(r, kPsdtypNsigma, false, 1.0);
        return Next::Read;
    }
    Next next = Next::Read;
    if (continuation(r, true, next)) d.nsigma = rvalor(r, kPsdtypNsigma, true, 1.0);
    return next;
}

// Fields 6-9 of DMPTYP1 (6 alone for DMPTYP): the card line of the small form, the '*'
// line of the large form.
void dampingtail(DeckReader& r, const DampFields& f, bool large, bool fedamping)
{
    DynInp& d = r.ctx.dyninp;
    d.structdamp = rval(r, f.structural, large);
    if (!fedamping) return;
    wordfield(r, kDmptyp1Fedamp, large, d.feadamp);
    d.usrstructfreq = rval(r, kDmptyp1W3, large);
    d.feastructfreq = rval(r, kDmptyp1W4, large);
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
    const DampFields& f = fedamping ? kDmptyp1 : kDmptyp;
    // DMPTYP and DMPTYP1 set the same fields: the last card gives the damping.
    dynamics_dropnotes(r, {&kDmptypTable, &kDmptypTabfile, &kDmptyp1Table, &kDmptyp1Tabfile});
    noteplace(r.ctx, kDynamicsDampPlace, r.lineno, std::string(rtrim(r.card)));
    const DynamicsAt source = dynamics_at(r, f.source.at(), large);
    wordfield(r, f.source, large, d.dmpsrc);
    wordfield(r, f.form, large, d.dmpform);
    d.dmptab = ival(r, f.table, large);
    if (tabulated(d.dmpform) && fromtable(d.dmpsrc))
        dynamics_notetable(r, fedamping ? kDmptyp1Table : kDmptypTable, fedamping ? kDmptyp1Tabfile : kDmptypTabfile,
                           large, f.table, d.dmpsrc == DampSource::Tabfile, source);
    d.viscdamp = rval(r, f.visc, large);
    if (!large) {
        dampingtail(r, f, false, fedamping);
    } else {
        Next next = Next::Read;
        if (!continuation(r, true, next)) return next;
        dampingtail(r, f, true, fedamping);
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
    {"MODFAC", Match::Exact, modfac, Large::None, sols::dynamics},
    {"FACFILE%", Match::Exact, filenamecard, Large::None, sols::dynamics},
    {"HARMTYP", Match::Exact, harmtyp, Large::Star, kHarmonicSols},
    {"TRANTYP", Match::Exact, trantyp, Large::Star, kTransientSols},
    {"FREQ", Match::Exact, freq, Large::Star, kHarmonicSols},
    {"FREQ4", Match::Exact, freq4, Large::Star, kHarmonicSols},
    {"TSTEP", Match::Exact, tstep, Large::Star, kTransientSols},
    {"PSDTYP", Match::Exact, psdtyp, Large::Star, {SolType::Rand}},
    {"DMPTYP", Match::Exact, dmptyp, Large::Star, sols::dynamics},
    {"DMPTYP1", Match::Exact, dmptyp1, Large::Star, sols::dynamics},
    {"DMPFILE%", Match::Exact, filenamecard, Large::None, sols::dynamics},
};

// The rows of the table. Field 7 of HARMTYP and TRANTYP names a table or a function, by
// the form of field 6: its function rows (kHarmtypFunction, kTrantypFunction) are judged by
// the same pass as these, but stand outside the table that the table-driven tests run,
// which run each field of a card in one deck and so one form.
constexpr const RefRow* kDynamicsRefs[] = {
    &kHarmtypVecfile, &kHarmtypVector, &kHarmtypTabfile, &kHarmtypTable, &kTrantypVecfile, &kTrantypVector,
    &kTrantypTabfile, &kTrantypTable,  &kPsdtypTabfile,  &kPsdtypTable,  &kDmptypTabfile,  &kDmptypTable,
    &kDmptyp1Tabfile, &kDmptyp1Table,
};

constexpr const WordField* kDynamicsWords[] = {
    &kModfacWord,     &kHarmtyp.vecsrc, &kHarmtyp.tabsrc, &kHarmtyp.form,  &kTrantyp.vecsrc,
    &kTrantyp.tabsrc, &kTrantyp.form,   &kPsdtypSource,   &kPsdtypForm,    &kDmptyp.source,
    &kDmptyp.form,    &kDmptyp1.source, &kDmptyp1.form,   &kDmptyp1Fedamp,
};

}  // namespace

std::span<const CardRow> dynamicscards()
{
    return cardforms<kDynamicsRows>();
}

CardTables dynamicstables()
{
    return {kDynamicsRefs, kDynamicsWords};
}

}  // namespace marvex
