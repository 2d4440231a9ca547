// Option checks on the values of the dynamics, force-vector, state-space and layout-search
// cards that a run reads: values the card pages constrain, and values with which a card
// would do nothing while the run ends with status 0 (a frequency segment that gives no
// frequency, time steps that are not taken, a random input of zero, a damping source that
// gives no damping, a table whose x falls, a state-space node of no degree of freedom, a
// layout-search range that holds no actuator). Each is judged once the whole deck is read,
// in the runs that read the card (a FREQ card in a SOL TRAN deck is left to the warning of
// a card the solution type does not read), and names the card, its deck line, the field as
// its page numbers it and the value. They are input errors (the deck is echoed, the
// analysis is not run, exit status 1), but for an excitation switched off by a zero scale
// beside others, which is warned.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/fortran_format.hpp"
#include "deck/cardfield.hpp"
#include "deck/checkdynamics.hpp"
#include "deck/checkoptions_steps.hpp"
#include "deck/reader.hpp"
#include "deck/paramtab.hpp"
#include "records/paramindex.hpp"
#include "run/runcontext.hpp"

namespace marvex::optchecks {

namespace {

// A real as the messages show it: "3.000E+02".
std::string dynvalues_real(double v)
{
    const std::string s = fmt("(1PE10.3)", {v});
    return s.substr(std::min(s.size(), s.find_first_not_of(' ')));
}

// The deck line `k` lines after the card line `line` (comment lines passed over, as the
// card's handler passes them over); the card line itself for k 0.
std::int64_t dynvalues_lineafter(const RunContext& ctx, std::int64_t line, int k)
{
    std::int64_t at = line;
    for (int n = 0; n < k; ++n) {
        std::size_t i = static_cast<std::size_t>(at);  // the 0-based index of the line after `at`
        while (i < ctx.decklines.size() && !ctx.decklines[i].empty() &&
               (ctx.decklines[i][0] == '$' || ctx.decklines[i][0] == '!'))
            ++i;
        at = static_cast<std::int64_t>(i) + 1;
    }
    return at;
}

// True when the line after the card line `line` begins with '*' (a large form's
// continuation line).
bool dynvalues_starline(const RunContext& ctx, std::int64_t line)
{
    const std::int64_t next = dynvalues_lineafter(ctx, line, 1);
    if (next < 1 || static_cast<std::size_t>(next) > ctx.decklines.size()) return false;
    const std::string& l = ctx.decklines[static_cast<std::size_t>(next - 1)];
    return !l.empty() && l[0] == '*';
}

bool dynvalues_large(const DeckPlace* p)
{
    return p && p->card.find('*') != std::string::npos;
}

// "FREQ on deck line 17, field 3, columns 17-24": the card, the deck line that holds the
// field and the field as the card's page numbers it.
std::string dynvalues_where(const RunContext& ctx, const DeckPlace* p, std::string_view card, const CardField& f)
{
    const bool large = dynvalues_large(p);
    const FieldPlace place = fieldplace(f, large);
    std::string out = p ? p->card : std::string(card);
    if (p) out += " on deck line " + fmt_i(dynvalues_lineafter(ctx, p->line, fieldline(f, large)), 0);
    return out + ", " + fieldtext(place);
}

void dynvalues_block(RunContext& ctx, std::string_view kind, const std::string& where, const std::string& what,
                     std::initializer_list<std::string_view> why)
{
    writewarn(ctx, "  ");
    for (const std::string& l : wraplines(std::string(kind) + where + ": " + what)) writewarn(ctx, l);
    for (std::string_view w : why)
        for (const std::string& l : wraplines("   " + std::string(w))) writewarn(ctx, l);
}

void dynvalues_error(RunContext& ctx, const std::string& where, const std::string& what,
                     std::initializer_list<std::string_view> why)
{
    dynvalues_block(ctx, " **Error: ", where, what, why);
    ctx.cardcounts.inputerror = 1;
}

// The tolerance below which two frequencies of the list count as one: PARAM DFREQ times the
// span of the FREQ cards' frequencies, or the default.
double dynvalues_freqtolerance(const RunContext& ctx, int n)
{
    const double dfreq = ctx.rparam[kParamDfreq];
    if (!(dfreq > 0.0)) return kFreqListTolerance;
    const FreqSeg& f = ctx.dyninp.freqseg;
    double lo = 0.0, hi = 0.0;
    bool any = false;
    auto add = [&](double v) {
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    };
    for (int k = 1; k <= n; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        if (f.fend[uk] != 0.0 || f.fstep[uk] == 0.0) add(f.fstart[uk]);
        if (f.fend[uk] != 0.0) add(f.fend[uk]);
    }
    return dfreq * (hi - lo);
}

// FREQ: each segment gives the frequencies it asks for.
void dynvalues_freq(RunContext& ctx)
{
    const FreqSeg& f = ctx.dyninp.freqseg;
    const int n = std::clamp(ctx.cardcounts.freq, 0, static_cast<int>(kMaxBigList));
    const double tol = dynvalues_freqtolerance(ctx, n);
    for (int k = 1; k <= n; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const double fa = f.fstart[uk], fb = f.fend[uk], df = f.fstep[uk];
        const DeckPlace* p = placeof(ctx, ctx.cardcounts.freq, k);
        auto where = [&](int field) { return dynvalues_where(ctx, p, "FREQ", CardField{"FREQ", 1, field}); };
        if (fb == 0.0 && df != 0.0) {
            dynvalues_error(ctx, where(4), "the step " + dynvalues_real(df) + " without an end gives no frequency",
                            {"field 3 is 0: a segment steps from its start to the end of field 3; a start "
                             "alone takes fields 3 and 4 blank"});
            continue;
        }
        if (fb == 0.0 || df == 0.0) continue;
        const double q = (fb - fa) / df;
        if (q < 0.0 && df > 0.0) {
            dynvalues_error(ctx, where(2), "the start " + dynvalues_real(fa) + " lies above the end " + dynvalues_real(fb),
                            {"the frequencies step up from the start (field 2) to the end (field 3); the segment "
                             "would give its end alone"});
        } else if (q < 0.0) {
            dynvalues_error(ctx, where(4), "the step " + dynvalues_real(df) + " runs away from the end " + dynvalues_real(fb),
                            {"a negative step needs an end below the start; the segment would give its end alone"});
        } else if (q > static_cast<double>(kMaxDynSteps)) {
            dynvalues_error(ctx, where(4),
                            "the step " + dynvalues_real(df) + " asks for more than " + fmt_i(kMaxDynSteps, 0) +
                                " frequencies",
                            {"a frequency list holds at most " + fmt_i(kMaxDynSteps, 0) + " frequencies"});
        } else if (q >= 1.0 && std::fabs(df) <= tol) {
            dynvalues_error(ctx, where(4),
                            "the step " + dynvalues_real(df) + " is not above the tolerance " + dynvalues_real(tol) +
                                " of the frequency list",
                            {"frequencies closer than it count as one (PARAM DFREQ sets it), so the segment's "
                             "frequencies would be dropped but for the first"});
        }
    }
}

// FREQ4: a count of frequencies per mode.
void dynvalues_freq4(RunContext& ctx)
{
    const int n = ctx.dyninp.freq4;
    if (n >= 0) return;
    const DeckPlace* p = placeof(ctx, kDynamicsFreq4Place, 1);
    dynvalues_error(ctx, dynvalues_where(ctx, p, "FREQ4", CardField{"FREQ4", 1, 2}),
                    fmt_i(n, 0) + " frequencies per mode is not a count",
                    {"the number of frequencies added about each natural frequency is 0 or more"});
}

// TSTEP: each segment takes its steps. Where a segment's fields stand: a small-field line
// holds one segment in fields 2-4 and a second in fields 5-7; a TSTEP* line holds one in
// its large fields 1-3 and the step count of the next in large field 4, whose increment and
// output interval come in large fields 1-2 of the '*' line after it.
struct DynTstepPlace {
    std::string card;
    std::int64_t steps = 0, increment = 0;  // the deck lines of the fields
    int stepspos = 1, incpos = 2, skippos = 3;  // their positions on those lines
    bool large = false, opened = false;
    bool starline = true;  // an opened segment's '*' line is there
};

DynTstepPlace dynvalues_tstepplace(const RunContext& ctx, int k)
{
    const DeckPlace* here = placeof(ctx, ctx.cardcounts.tstep, k);
    const DeckPlace* before = k > 1 ? placeof(ctx, ctx.cardcounts.tstep, k - 1) : nullptr;
    DynTstepPlace out;
    out.card = here ? here->card : std::string("TSTEP");
    out.large = dynvalues_large(here);
    out.steps = out.increment = here ? here->line : 0;
    const bool second = here && before && before->line == here->line;
    if (!second) return out;
    if (!out.large) {
        out.stepspos = 4;
        out.incpos = 5;
        out.skippos = 6;
        return out;
    }
    out.opened = true;
    out.stepspos = 4;
    out.incpos = 1;
    out.skippos = 2;
    out.increment = dynvalues_lineafter(ctx, here->line, 1);
    out.starline = dynvalues_starline(ctx, here->line);
    return out;
}

// "TSTEP on deck line 18, field 3, columns 17-24": a field of 8 columns on a TSTEP line,
// of 16 on a TSTEP* line, numbered as the fields of a card line.
std::string dynvalues_tstepwhere(const DynTstepPlace& p, std::int64_t line, int pos)
{
    std::string out = p.card;
    if (line > 0) out += " on deck line " + fmt_i(line, 0);
    return out + ", " + fieldtext(fieldplace(0, pos, p.large));
}

void dynvalues_tstep(RunContext& ctx)
{
    const TstepSeg& t = ctx.dyninp.tstep;
    const int n = std::clamp(ctx.cardcounts.tstep, 0, static_cast<int>(kMaxBigList));
    const std::string_view why = "a segment takes 1 or more steps of an increment above 0; without its steps the "
                                 "later segments would start at the wrong time";
    std::int64_t total = 0;
    for (int k = 1; k <= n; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const DynTstepPlace p = dynvalues_tstepplace(ctx, k);
        if (t.nsteps[uk] < 1) {
            dynvalues_error(ctx, dynvalues_tstepwhere(p, p.steps, p.stepspos),
                            fmt_i(t.nsteps[uk], 0) + " steps take no time step", {why});
            continue;
        }
        if (!(t.dt[uk] > 0.0)) {
            // A segment that large field 4 opened has its increment on the '*' line after it.
            if (p.opened && !p.starline)
                dynvalues_error(ctx, dynvalues_tstepwhere(p, p.steps, p.stepspos),
                                "no '*' line gives the increment of its " + fmt_i(t.nsteps[uk], 0) + " steps", {why});
            else
                dynvalues_error(ctx, dynvalues_tstepwhere(p, p.increment, p.incpos),
                                "the increment " + dynvalues_real(t.dt[uk]) + " takes no time step", {why});
            continue;
        }
        if (t.outskip[uk] < 0)
            dynvalues_error(ctx, dynvalues_tstepwhere(p, p.increment, p.skippos),
                            "the output interval " + fmt_i(t.outskip[uk], 0) + " is negative",
                            {"results are kept at every n-th step: n is 1 or more (0 or blank: 1)"});
        total += t.nsteps[uk];
    }
    if (total + 1 > kMaxDynSteps) {
        const DeckPlace* first = placeof(ctx, ctx.cardcounts.tstep, 1);
        dynvalues_error(ctx, first ? first->card + " on deck line " + fmt_i(first->line, 0) : std::string("TSTEP"),
                        "the segments ask for " + fmt_i(total, 0) + " time steps",
                        {"a transient run takes at most " + fmt_i(kMaxDynSteps, 0) + " time steps"});
    }
}

// HARMTYP and TRANTYP: the rows the run reads are those of its kind.
struct DynExcKind {
    std::string_view card, other;
    const int* count;
    const int* othercount;
};

// True when the deck's VECTOR and VECTOR1 cards give vector `id` and each of its
// components is 0 (a vector no card gives is judged with the references).
bool dynvalues_zerovector(const RunContext& ctx, int id)
{
    const VecTab& v = ctx.vectab;
    const int n = std::clamp(ctx.cardcounts.vector, 0, static_cast<int>(kMaxBigList));
    bool any = false;
    for (int e = 1; e <= n; ++e) {
        const auto ue = static_cast<std::size_t>(e);
        if (v.id[ue] != id) continue;
        any = true;
        for (double c : v.comp[ue])
            if (c != 0.0) return false;
    }
    return any;
}

void dynvalues_excitations(RunContext& ctx, bool harmonic)
{
    const CardCounts& cc = ctx.cardcounts;
    const DynExcKind k = harmonic ? DynExcKind{"HARMTYP", "TRANTYP", &cc.harmtyp, &cc.trantyp}
                                  : DynExcKind{"TRANTYP", "HARMTYP", &cc.trantyp, &cc.harmtyp};
    const ExcTab& x = ctx.dyninp.exc;
    const int n = std::clamp(*k.count, 0, static_cast<int>(kMaxList));
    for (int e = 1; e <= n; ++e) {
        const auto ue = static_cast<std::size_t>(e);
        const DeckPlace* p = placeof(ctx, *k.count, e);
        const DeckPlace* o = e <= *k.othercount ? placeof(ctx, *k.othercount, e) : nullptr;
        // Both kinds fill the same rows in their order: a later card of the other kind
        // replaces the row this run reads.
        if (p && o && o->line > p->line) {
            dynvalues_error(ctx, o->card + " on deck line " + fmt_i(o->line, 0),
                            "it replaces excitation " + fmt_i(e, 0) + ", of " + p->card + " on deck line " +
                                fmt_i(p->line, 0),
                            {"HARMTYP and TRANTYP fill the same excitation rows, in their order, and " +
                                 std::string(k.card) + " is read by this run: give the " + std::string(k.other) +
                                 " cards before the " + std::string(k.card) + " cards, or in a deck of their own"});
            continue;
        }
        if (dynvalues_large(p) && !dynvalues_starline(ctx, p->line)) {
            dynvalues_error(ctx, p->card + " on deck line " + fmt_i(p->line, 0),
                            "no '*' line gives fields 6-" + std::string(harmonic ? "9" : "8"),
                            {"the function of the excitation and its scale are given there; without them the "
                             "excitation has no force"});
            continue;
        }
        if (x.vecsrc[ue] == VecSource::Data && dynvalues_zerovector(ctx, x.vecid[ue]))
            dynvalues_error(ctx, dynvalues_where(ctx, p, k.card, CardField{k.card, 1, 4}),
                            "force vector " + fmt_i(x.vecid[ue], 0) + " has no load",
                            {"every component of its VECTOR and VECTOR1 cards is 0: the excitation would drive "
                             "no mode"});
        if (x.form[ue] == ExcForm::Const && x.scale[ue] == 0.0)
            dynvalues_block(ctx, " **Warning: ",
                            dynvalues_where(ctx, p, k.card, CardField{k.card, 1, 8}),
                            "the scale 0. gives no force", {"the CONST excitation does nothing in this run"});
    }
}

// PSDTYP: a random input that is there.
void dynvalues_psd(RunContext& ctx)
{
    const DynInp& d = ctx.dyninp;
    const DeckPlace* p = placeof(ctx, kDynamicsPsdtypPlace, 1);
    if (d.psdform == TableForm::Const && !(d.psdlevel > 0.0))
        dynvalues_error(ctx, dynvalues_where(ctx, p, "PSDTYP", CardField{"PSDTYP", 1, 5}),
                        "the PSD level " + dynvalues_real(d.psdlevel) + " is not above 0",
                        {"the constant PSD is the random input: with it every random response would be 0 "
                         "or have no root"});
    if (!(d.nsigma > 0.0))
        dynvalues_error(ctx, dynvalues_where(ctx, p, "PSDTYP", CardField{"PSDTYP", 1, 6}),
                        "N " + dynvalues_real(d.nsigma) + " is not above 0",
                        {"each N-sigma value reported is N times the RMS (blank: 1.0)"});
}

// DMPTYP, DMPTYP1: a damping source that gives damping.
void dynvalues_damping(RunContext& ctx)
{
    const DynInp& d = ctx.dyninp;
    const DeckPlace* p = placeof(ctx, kDynamicsDampPlace, 1);
    const std::string card = p ? std::string(rtrim(std::string_view(p->card).substr(0, p->card.find('*')))) : "DMPTYP";
    if (d.dmpsrc == DampSource::Dmpfile && d.feadamp != 1)
        dynvalues_error(ctx, dynvalues_where(ctx, p, card, CardField{card, 1, 2}),
                        "DMPFILE gives no damping without DMPTYP1 NASTDMI",
                        {"the damping punch file is read for the DMI matrices of DMPTYP1 field 7 NASTDMI; "
                         "with DMPFILE alone every mode would be undamped"});
    // Field 7 is DMPTYP1's, whichever damping card came last.
    const DeckPlace* fe = card == "DMPTYP1" ? p : nullptr;
    if (d.feadamp == 1 && ctx.cardcounts.dmpfile == 0)
        dynvalues_error(ctx, dynvalues_where(ctx, fe, "DMPTYP1", CardField{"DMPTYP1", 1, 7}),
                        "NASTDMI names no damping punch file",
                        {"the DMI matrices are read from the file of a DMPFILE% card or of the '%' line "
                         "after DMPTYP1; the deck names none"});
}

// VECTOR, VECTOR1: a part without a grid acts at the nodes of the component its name line
// names; without that line it acts nowhere.
void dynvalues_vectors(RunContext& ctx)
{
    const VecTab& v = ctx.vectab;
    const int n = std::clamp(ctx.cardcounts.vector, 0, static_cast<int>(kMaxBigList));
    for (int e = 1; e <= n; ++e) {
        const auto ue = static_cast<std::size_t>(e);
        if (v.grid[ue] != 0 || !allblank(v.name[ue])) continue;
        const DeckPlace* p = placeof(ctx, ctx.cardcounts.vector, e);
        dynvalues_error(ctx, dynvalues_where(ctx, p, "VECTOR", CardField{"VECTOR", 1, 3}),
                        "grid 0 without the name line of a component",
                        {"a part of grid 0 acts at the nodes of the component named on the '%' line after "
                         "the card; without it the part acts nowhere"});
    }
}

// TABLE: the points of a table in ascending x, for the tables the run reads. A table whose
// x falls gives 0 between its points (or stops the run at the step in that interval).
void dynvalues_tables(RunContext& ctx)
{
    std::unordered_set<std::int64_t> used;
    for (const RefNote& note : ctx.deckrefs.notes)
        if (note.row->kind == RefKind::Table && refused(ctx, *note.row) && note.last - note.first < 100000)
            for (std::int64_t id = note.first; id <= note.last; ++id) used.insert(id);
    if (used.empty()) return;
    const TabData& t = ctx.tabdata;
    const int n = std::clamp(ctx.cardcounts.table, 0, static_cast<int>(kMaxBigList));
    std::unordered_map<int, int> last;  // table id -> its entry before
    std::unordered_set<int> told;
    for (int e = 1; e <= n; ++e) {
        const auto ue = static_cast<std::size_t>(e);
        const int id = t.id[ue];
        auto it = last.find(id);
        if (it != last.end() && used.count(id) != 0 && told.count(id) == 0 &&
            t.x[ue] < t.x[static_cast<std::size_t>(it->second)]) {
            const DeckPlace* p = placeof(ctx, ctx.cardcounts.table, e);
            const DeckPlace* before = placeof(ctx, ctx.cardcounts.table, it->second);
            dynvalues_error(ctx, dynvalues_where(ctx, p, "TABLE", CardField{"TABLE", 1, 3}),
                            "x " + dynvalues_real(t.x[ue]) + " of table " + fmt_i(id, 0) + " lies below the x " +
                                dynvalues_real(t.x[static_cast<std::size_t>(it->second)]) + " before it" +
                                (before ? " (deck line " + fmt_i(before->line, 0) + ")" : std::string()),
                            {"the points of a table stand in ascending x, in card order; between falling points "
                             "the table would give 0"});
            told.insert(id);
        }
        last[id] = e;
    }
}

// TABLED4: its argument is clamped to [X3, X4].
void dynvalues_tabled4(RunContext& ctx)
{
    const TableD4& t = ctx.tabled4;
    const int n = std::clamp(ctx.cardcounts.tabled4, 0, static_cast<int>(kMaxList));
    for (int e = 1; e <= n; ++e) {
        const auto ue = static_cast<std::size_t>(e);
        if (!(t.x3[ue] > t.x4[ue])) continue;
        const DeckPlace* p = placeof(ctx, ctx.cardcounts.tabled4, e);
        dynvalues_error(ctx, dynvalues_where(ctx, p, "TABLED4", CardField{"TABLED4", 1, 5}),
                        "the lower limit X3 " + dynvalues_real(t.x3[ue]) + " lies above the upper limit X4 " +
                            dynvalues_real(t.x4[ue]),
                        {"the argument of the polynomial is clamped to [X3, X4] (field 6 0 or blank: 1.0E20)"});
    }
}

// COSINE: a window of time in which the function is not 0.
void dynvalues_cosine(RunContext& ctx)
{
    const CosFun& c = ctx.cosfun;
    const int n = std::clamp(ctx.cardcounts.cosine, 0, static_cast<int>(kMaxList));
    for (int e = 1; e <= n; ++e) {
        const auto ue = static_cast<std::size_t>(e);
        if (c.tend[ue] > c.tstart[ue]) continue;
        const DeckPlace* p = placeof(ctx, ctx.cardcounts.cosine, e);
        dynvalues_error(ctx, dynvalues_where(ctx, p, "COSINE", CardField{"COSINE", 1, 6}),
                        "the end time " + dynvalues_real(c.tend[ue]) + " is not after the start time " +
                            dynvalues_real(c.tstart[ue]),
                        {"the function is 0 outside its window, so the excitation would give no force (a "
                         "COSINE* card gives the end time on its '*' line)"});
    }
}

// The card line of a list entry noted on a line after its card: the lines between have
// column 1 blank.
std::int64_t dynvalues_cardline(const RunContext& ctx, std::int64_t line)
{
    auto lineat = [&](std::int64_t l) -> const std::string& { return ctx.decklines[static_cast<std::size_t>(l - 1)]; };
    while (line > 1 && static_cast<std::size_t>(line) <= ctx.decklines.size() && !lineat(line).empty() &&
           (lineat(line)[0] == ' ' || lineat(line)[0] == '$' || lineat(line)[0] == '!'))
        --line;
    return line;
}

// SSXNOD, SSXFOR, SSXNOD1, SSXFOR1: the nodes a list of the state space takes give it rows.
struct DynNodeList {
    std::string_view card;
    const SsNodeList& list;
    const int& count;
    bool sets;  // SSXNOD1, SSXFOR1: one named set per card
    std::string_view gives;
};

void dynvalues_nodelist(RunContext& ctx, const DynNodeList& l)
{
    const int n = std::clamp(l.count, 0, static_cast<int>(kMaxList));
    std::unordered_set<std::int64_t> told;
    for (int e = 1; e <= n; ++e) {
        const auto ue = static_cast<std::size_t>(e);
        const DeckPlace* p = placeof(ctx, l.count, e);
        const std::int64_t line = p ? dynvalues_cardline(ctx, p->line) : 0;
        if (l.sets && allblank(l.list.name[ue]))
            dynvalues_error(ctx, std::string(l.card) + (p ? " on deck line " + fmt_i(line, 0) : std::string()),
                            "no '%' line names the component of set " + fmt_i(l.list.id[ue], 0),
                            {"the set's nodes are those of the component named on the line after the card; "
                             "without it the set gives no " + std::string(l.gives)});
        if (l.list.ndof[ue] != 0 || !told.insert(line).second) continue;
        const std::string where = std::string(l.card) + (p ? " on deck line " + fmt_i(line, 0) : std::string()) + ", " +
                                  fieldtext(fieldplace(0, 2, false));
        dynvalues_error(ctx, where, "no degree of freedom is selected",
                        {"each digit 1-6 in columns 17-24 selects that degree of freedom; the card's nodes "
                         "would give no " + std::string(l.gives)});
    }
}

void dynvalues_statespace(RunContext& ctx)
{
    const SsOpts& s = ctx.ssopts;
    if (s.ssgen != 1) return;
    if (s.nodeout == SsNodeSel::Node) dynvalues_nodelist(ctx, {"SSXNOD", s.xnode, s.nxnode, false, "outputs"});
    if (s.forcein == SsNodeSel::Node) dynvalues_nodelist(ctx, {"SSXFOR", s.xforce, s.nxforce, false, "force inputs"});
    if (s.nodeout == SsNodeSel::Name) dynvalues_nodelist(ctx, {"SSXNOD1", s.xnodeset, s.nxnodeset, true, "outputs"});
    if (s.forcein == SsNodeSel::Name) dynvalues_nodelist(ctx, {"SSXFOR1", s.xforceset, s.nxforceset, true, "force inputs"});
}

// GENFIX, GENGRP, GENSET, GENSED that would add nothing; GENAST counts; GENPRM settings.
void dynvalues_genetic(RunContext& ctx)
{
    for (const RefNote& note : ctx.deckrefs.notes) {
        const std::string where = note.card + " on deck line " + fmt_i(note.line, 0);
        if (note.row == &kGeneticEmptyRange)
            dynvalues_error(ctx, where + ", " + fieldtext(note.place),
                            "the range " + fmt_i(note.first, 0) + " to " + fmt_i(note.last, 0) + " holds no id",
                            {"a last id below the first (or a step that leads away from it) gives none: the card "
                             "would add nothing to the layout search"});
        if (note.row == &kGeneticNoStarLine)
            dynvalues_error(ctx, where, "no '*' line follows",
                            {"the large form stores its actuators only with its '*' line: the card would add "
                             "nothing to the layout search"});
    }
    const GenTab& t = ctx.gentab;
    const CardCounts& cc = ctx.cardcounts;
    const int nast = std::clamp(cc.genast, 0, static_cast<int>(kMaxBigList));
    const int nset = std::clamp(cc.genset, 0, static_cast<int>(kMaxBigList));
    for (int e = 1; e <= nast; ++e) {
        const auto ue = static_cast<std::size_t>(e);
        const int id = t.ast.set[ue], k = t.ast.nactive[ue];
        int size = 0;
        for (int g = 1; g <= nset; ++g) {
            const int pos = t.set.set[static_cast<std::size_t>(g)];
            if (pos >= 1 && pos <= cc.gensets && t.setid[static_cast<std::size_t>(pos)] == id) ++size;
        }
        if (k >= 0 && (size == 0 || k <= size)) continue;
        const DeckPlace* p = placeof(ctx, cc.genast, e);
        dynvalues_error(ctx, dynvalues_where(ctx, p, "GENAST", CardField{"GENAST", 1, 3}),
                        fmt_i(k, 0) + " active groups of set " + fmt_i(id, 0) + " lie outside 0 to " + fmt_i(size, 0),
                        {"a set's number of active groups lies between 0 and the number of its GENSET groups"});
    }
    if (ctx.iparam[kParamAloptm] == 1) return;  // every permitted layout: no genetic search
    const GenPrm& g = ctx.genprm;
    const DeckPlace* p = placeof(ctx, kGeneticGenprmPlace, 1);
    auto check = [&](bool bad, int field, const std::string& what, std::string_view why) {
        if (bad) dynvalues_error(ctx, dynvalues_where(ctx, p, "GENPRM", CardField{"GENPRM", 1, field}), what, {why});
    };
    check(g.maxgen < 1, 2, "the maximum of " + fmt_i(g.maxgen, 0) + " generations is below 1",
          "the search scores at least one generation (blank: 25)");
    check(g.popsize < 1, 7, "the population of " + fmt_i(g.popsize, 0) + " is below 1",
          "a generation holds at least one layout (blank: 50)");
    check(!(g.pswap >= 0.0 && g.pswap <= 1.0), 8, "the chance " + dynvalues_real(g.pswap) + " lies outside 0 to 1",
          "it is the chance that two parents exchange a group (blank: 0.6)");
    check(!(g.pmutate >= 0.0 && g.pmutate <= 1.0), 9, "the chance " + dynvalues_real(g.pmutate) + " lies outside 0 to 1",
          "it is the chance that a pair of children mutates (blank: 0)");
}

}  // namespace

void dynamicsvalues(RunContext& ctx)
{
    const SolType sol = ctx.runcontrol.soltype;
    // The modal set-up, which reads the forces, the steps and the damping, runs only when
    // the modal factors are computed; with MODFAC READ they come from the factor file.
    const bool calc = ctx.dyninp.modfac == ModFac::Calc;
    const bool harmonic = sol == SolType::Harm || sol == SolType::Rand;
    if (harmonic && calc) {
        dynvalues_freq(ctx);
        dynvalues_freq4(ctx);
        dynvalues_excitations(ctx, true);
        dynvalues_tabled4(ctx);
    }
    if (sol == SolType::Tran && calc) {
        dynvalues_tstep(ctx);
        dynvalues_excitations(ctx, false);
        dynvalues_cosine(ctx);
    }
    if ((harmonic || sol == SolType::Tran) && calc) dynvalues_vectors(ctx);
    dynvalues_tables(ctx);
    if (sol == SolType::Rand) dynvalues_psd(ctx);
    if (dynamicsol(sol) && calc) dynvalues_damping(ctx);
    if (dynamicsol(sol)) dynvalues_statespace(ctx);
    // The layout search of SOL ACT (ACTPRM field 3 above 0); a run with the system wavefront
    // error corrects with every actuator instead.
    if (sol == SolType::Act && ctx.actctl.genetic > 0 && ctx.paramcopy.syswfe != 1) dynvalues_genetic(ctx);
}

}  // namespace marvex::optchecks
