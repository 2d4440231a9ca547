// The case pass over the deck's references (see caserefs.hpp): the ids of the cases read,
// the lookup of each kind, the selection lists and the stops.
#include "driver/caserefs.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "actuators/readaceqn.hpp"
#include "casedata/casetab.hpp"
#include "cases/lincomb.hpp"
#include "common/fortran_format.hpp"
#include "deck/reader.hpp"
#include "deck/resolverefs.hpp"
#include "driver/driverstate.hpp"
#include "run/deckplaces.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Sorted identities: a range is one binary search.
struct CaserefsIds {
    std::vector<std::int64_t> ids;

    void add(std::int64_t id) { ids.push_back(id); }
    void done()
    {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
    bool holds(std::int64_t lo, std::int64_t hi) const
    {
        auto it = std::lower_bound(ids.begin(), ids.end(), lo);
        return it != ids.end() && *it <= hi;
    }
};

// The case sources by their codes (srctype: FEA 1 .. ZINT 5, combinations 6,
// augmentation 7).
constexpr std::size_t kCaserefsSources = 8;
using CaserefsBySource = std::array<CaserefsIds, kCaserefsSources>;

bool caserefs_holds(const CaserefsBySource& by, int source, const RefNote& n)
{
    if (source < 0 || static_cast<std::size_t>(source) >= kCaserefsSources) return false;
    return by[static_cast<std::size_t>(source)].holds(n.first, n.last);
}

bool caserefs_anyholds(const CaserefsBySource& by, const RefNote& n)
{
    return std::any_of(by.begin(), by.end(), [&](const CaserefsIds& ids) { return ids.holds(n.first, n.last); });
}

// What the notes are held against.
struct CaserefsCases {
    CaserefsBySource distin, actin;        // the cases read, by source
    CaserefsBySource distrun, actrun;      // the cases the run analyses (after combinations)
    CaserefsIds modes;                     // the mode numbers of the FE eigenvalue cases
    std::unordered_set<std::int64_t> distunmatched, actunmatched;  // deck lines of combination terms
    std::unordered_map<std::int64_t, McCaseType> mcvarkind;         // deck line of an MCVAR card: its type
    std::unordered_map<std::int64_t, int> aceqnsource;              // deck line of an ACEQN term: its source
    std::int64_t ncases = 0;               // the run's disturbance cases (case numbers 1..ncases)
    bool act = false;                      // the run reads actuator cases
};

// The deck lines of the combination terms (DLCOMB, DLCOMB1 or ALCOMB) without input case.
std::unordered_set<std::int64_t> caserefs_unmatched(const RunContext& ctx, LoadKind mode, const CaseTab& tab, int ninput,
                                                    const int& count)
{
    std::unordered_set<std::int64_t> lines;
    for (int e : combunmatched(ctx, mode, tab, ninput))
        if (const DeckPlace* p = placeof(ctx, count, e)) lines.insert(p->line);
    return lines;
}

CaserefsCases caserefs_cases(RunContext& ctx, const DriverState& ds)
{
    const CaseTab& tab = ds.cases.tab;
    const CardCounts& cc = ctx.cardcounts;
    const bool act = ctx.runcontrol.soltype == SolType::Act;
    CaserefsCases c;
    for (const CaseRow& r : tab.dist) {
        if (r.srctype < 0 || static_cast<std::size_t>(r.srctype) >= kCaserefsSources) continue;
        c.distin[static_cast<std::size_t>(r.srctype)].add(r.subcase);
        if (r.srctype == srctype::kFea && r.casekind == CaseKind::Eigen) c.modes.add(r.step);
    }
    if (act)
        for (const ActRow& r : tab.act)
            if (r.actsrc >= 0 && static_cast<std::size_t>(r.actsrc) < kCaserefsSources)
                c.actin[static_cast<std::size_t>(r.actsrc)].add(r.actsub);
    for (CaserefsIds& ids : c.distin) ids.done();
    for (CaserefsIds& ids : c.actin) ids.done();
    c.modes.done();

    // The cases analysed: the combined LIDs when the deck combines, else the cases read.
    c.distrun = c.distin;
    if (ctx.distsel.comb > 0) {
        c.distrun = {};
        for (int e = 1; e <= std::min(cc.dlcomb, static_cast<int>(kMaxDlcomb)); ++e)
            c.distrun[srctype::kLinComb].add(ctx.dlcomb.lid[static_cast<std::size_t>(e)]);
        c.distrun[srctype::kLinComb].done();
    }
    // The terms are matched to the cases read also where the run does not combine, so that
    // a term naming nothing is warned.
    const int ninputdist = ctx.distsel.comb > 0 ? static_cast<int>(ds.cases.ninputdist) : static_cast<int>(tab.dist.size());
    c.distunmatched = caserefs_unmatched(ctx, LoadKind::Disturbance, tab, ninputdist, cc.dlcomb);
    c.actrun = c.actin;
    if (act && ctx.actctl.comb > 0) {
        c.actrun = {};
        for (int e = 1; e <= std::min(cc.alcomb, static_cast<int>(kMaxList)); ++e)
            c.actrun[srctype::kLinComb].add(ctx.alcomb.lid[static_cast<std::size_t>(e)]);
        c.actrun[srctype::kLinComb].done();
    }
    c.act = act;
    if (act) {
        const int ninputact = ctx.actctl.comb > 0 ? static_cast<int>(ds.cases.ninputact) : static_cast<int>(tab.act.size());
        c.actunmatched = caserefs_unmatched(ctx, LoadKind::Actuator, tab, ninputact, cc.alcomb);
    }
    for (int e = 1; e <= std::min(cc.mcvar, static_cast<int>(kMaxList)); ++e)
        if (const DeckPlace* p = placeof(ctx, cc.mcvar, e)) c.mcvarkind[p->line] = ctx.mcvar.kind[static_cast<std::size_t>(e)];
    if (act && cc.aceqn > 0)
        for (const AceqnTermRef& t : aceqndeckterms(ctx)) c.aceqnsource[t.line] = t.code;
    c.ncases = ds.sizes.ndist;
    return c;
}

bool caserefs_card(const RefNote& n, std::string_view card) { return n.row->card == card; }

// Whether the note names a case: by the kind of its row, and where the card says of which
// source its case is (a combination term, a Monte Carlo variable, a constraint term), among
// the cases of that source.
bool caserefs_defined(const RunContext& ctx, const CaserefsCases& c, const RefNote& n)
{
    switch (n.row->kind) {
    case RefKind::Subcase: {
        if (caserefs_card(n, "DFCASE"))
            return caserefs_holds(c.distin, srctype::kFea, n) || c.modes.holds(n.first, n.last);
        if (caserefs_card(n, "DFCASE1") || caserefs_card(n, "DFCASEN")) return caserefs_holds(c.distin, srctype::kFea, n);
        if (caserefs_card(n, "DLCOMB") || caserefs_card(n, "DLCOMB1")) return c.distunmatched.count(n.line) == 0;
        if (caserefs_card(n, "MCVAR")) {
            auto it = c.mcvarkind.find(n.line);
            return it != c.mcvarkind.end() && caserefs_holds(c.distrun, codeof(it->second), n);
        }
        if (caserefs_card(n, "MONTE")) return caserefs_holds(c.distrun, codeof(mcnominaltype(ctx.mcprm.nomkind)), n);
        return caserefs_anyholds(c.distin, n) || caserefs_anyholds(c.distrun, n) || c.modes.holds(n.first, n.last);
    }
    case RefKind::ActSubcase: {
        if (caserefs_card(n, "AFCASE") || caserefs_card(n, "AFCASEN")) return caserefs_holds(c.actin, srctype::kFea, n);
        if (caserefs_card(n, "ALCOMB")) return c.act && c.actunmatched.count(n.line) == 0;
        if (caserefs_card(n, "MCVAR")) {
            auto it = c.mcvarkind.find(n.line);
            return it != c.mcvarkind.end() && caserefs_holds(c.actrun, mcactsource(it->second), n);
        }
        if (caserefs_card(n, "ACEQN")) {
            auto it = c.aceqnsource.find(n.line);
            return it != c.aceqnsource.end() && caserefs_holds(c.actrun, it->second, n);
        }
        return caserefs_anyholds(c.actin, n) || caserefs_anyholds(c.actrun, n);
    }
    case RefKind::DistVector: return caserefs_holds(c.distin, srctype::kVec, n);
    case RefKind::ActVector: return caserefs_holds(c.actin, srctype::kVec, n);
    case RefKind::CaseNumber: return n.first <= c.ncases && n.last >= 1;
    default: return true;  // judged in another phase
    }
}

// The selection lists: the ranges of one source, of which one that selects a case is
// enough. `what` names the list in the stop of a list that selects nothing.
struct CaserefsList {
    std::array<std::string_view, 3> cards;
    bool act;
    std::string_view what;
};

const CaserefsList kCaserefsLists[] = {
    {{"DFCASE", "DFCASE1", "DFCASEN"}, false, "no DFCASE, DFCASE1 or DFCASEN range selects a case of the results files"},
    {{"DVCASE"}, false, "no DVCASE range selects a vector of the vector file"},
    {{"AFCASE", "AFCASEN"}, true, "no AFCASE or AFCASEN range selects a case of the actuator results files"},
    {{"AVCASE"}, true, "no AVCASE range selects a vector of the vector file"},
};

const CaserefsList* caserefs_listof(const RefNote& n)
{
    for (const CaserefsList& l : kCaserefsLists)
        for (std::string_view card : l.cards)
            if (!card.empty() && n.row->card == card) return &l;
    return nullptr;
}

// The used notes of a selection list none of whose ranges selects a case.
struct CaserefsTried {
    const RefNote* note;
    const CaserefsList* list;
};

std::vector<CaserefsTried> caserefs_tried(const RunContext& ctx, const CaserefsCases& c)
{
    auto used = [&](const RefNote& n) {
        return refkindtext(n.row->kind).phase == RefPhase::Cases && refused(ctx, *n.row) ? caserefs_listof(n) : nullptr;
    };
    std::unordered_set<const CaserefsList*> selects;
    for (const RefNote& n : ctx.deckrefs.notes)
        if (const CaserefsList* list = used(n); list && caserefs_defined(ctx, c, n)) selects.insert(list);
    std::vector<CaserefsTried> tried;
    for (const RefNote& n : ctx.deckrefs.notes)
        if (const CaserefsList* list = used(n); list && selects.count(list) == 0) tried.push_back({&n, list});
    return tried;
}

// A source of polynomial, hit-map or Zernike-file cases that a source card switches on and
// that gave no case: its card, field and word, and why.
struct CaserefsEmpty {
    std::string source;  // "DISTYP field 5, columns 33-40 (DATA)"
    std::string why;     // "no DPINP, DPROC, DPCC or DPRB card gives a case"
};

std::vector<CaserefsEmpty> caserefs_emptysources(const RunContext& ctx, bool act)
{
    const std::string card = act ? "ACTTYP" : "DISTYP";
    const std::string p = act ? "A" : "D";
    const DataSource pol = act ? ctx.actctl.pol : ctx.distsel.pol;
    const DataSource hit = act ? ctx.actctl.hit : ctx.distsel.hit;
    const DataSource zint = act ? ctx.actctl.zint : ctx.distsel.zint;
    const CaseCnt& n = ctx.casecnt;
    auto word = [](DataSource s) { return s == DataSource::Data ? "DATA" : s == DataSource::Both ? "BOTH" : "FILE"; };
    const std::string cards = "no " + p + "PINP, " + p + "PROC, " + p + "PCC or " + p + "PRB card";
    std::vector<CaserefsEmpty> out;
    if (pol != DataSource::None && (act ? n.apol : n.dpol) == 0)
        out.push_back({card + " field 5, columns 33-40 (" + word(pol) + ")",
                       pol == DataSource::Data   ? cards + " gives a case"
                       : pol == DataSource::File ? "the " + p + "PFILE% file gives no case"
                                                 : "neither the polynomial cards nor the " + p + "PFILE% file give a case"});
    if (hit != DataSource::None && (act ? n.ahit : n.dhit) == 0)
        out.push_back({card + " field 6, columns 41-48 (FILE)", "no " + p + "HINP card gives a case"});
    if (zint != DataSource::None && (act ? n.azint : n.dzint) == 0)
        out.push_back({card + " field 7, columns 49-56 (FILE)", "no " + p + "ZINP card gives a case"});
    return out;
}

// A source that gave no case beside others that did: its warning.
void caserefs_warnempty(RunContext& ctx, const std::vector<CaserefsEmpty>& empty)
{
    for (const CaserefsEmpty& e : empty)
        writewarn(ctx, {"  ", " **Warning: " + e.source + ": the source gives no case", "   " + e.why});
}

// `tried`: the selection ranges that selected nothing, and `empty` the sources that gave
// no case, named after the check line on the screen and in the report.
[[noreturn]] void caserefs_nothingfound(RunContext& ctx, const char* what, const char* check,
                                        const std::vector<std::string>& tried, const std::vector<CaserefsEmpty>& empty)
{
    std::vector<std::string> named;
    if (!tried.empty()) named.push_back(listdirected({"  These selection ranges hold no case of their files:"}));
    for (const std::string& t : tried) named.push_back(listdirected({"    " + t}));
    if (!empty.empty()) named.push_back(listdirected({"  These sources gave no case:"}));
    for (const CaserefsEmpty& e : empty) named.push_back(listdirected({"    " + e.source + ": " + e.why}));
    ctx.io.write(ctx.units.screen, listdirected({" "}));
    ctx.io.write(ctx.units.screen, listdirected({std::string("**Error: NO ") + what + " found, can NOT continue"}));
    for (const std::string& l : named) ctx.io.write(ctx.units.screen, l);
    ctx.io.write(ctx.units.screen, listdirected({"  Run terminated"}));
    std::vector<std::string> lines = {listdirected({" "}), listdirected({std::string("**Error: NO ") + what + " found"}),
                                      listdirected({check})};
    lines.insert(lines.end(), named.begin(), named.end());
    lines.push_back(listdirected({"  Run terminated"}));
    stoprun(ctx, lines, StopTo::Report);
}

std::vector<std::string> caserefs_triedlines(const std::vector<CaserefsTried>& tried, bool act)
{
    std::vector<std::string> out;
    for (const CaserefsTried& t : tried)
        if (t.list->act == act) out.push_back(refwhere(*t.note) + ": " + refwhat(*t.note));
    return out;
}

// The error of a range of a list that selects nothing, as the pass writes a stop.
void caserefs_emptylist(std::vector<std::string>& stops, const CaserefsTried& t)
{
    const RefNote& n = *t.note;
    for (std::string& l : reflines(" **Error: " + refwhere(n) + ": " + refwhat(n) + " is not defined"))
        stops.push_back(std::move(l));
    const std::string giver(refkindtext(n.row->kind).giver);
    const std::string line = "   " + giver + "; " + std::string(t.list->what);
    if (line.size() <= 80) {
        stops.push_back(line);
    } else {
        stops.push_back("   " + giver + ";");
        stops.push_back("   " + std::string(t.list->what));
    }
}

}  // namespace

void resolvecaserefs(RunContext& ctx, DriverState& ds, SolType decksol)
{
    const CaserefsCases cases = caserefs_cases(ctx, ds);
    // The fields are used by the deck's solution type: a slumping run reads its cases as a
    // fitting run, from the case it makes itself, and passes the deck's case cards over.
    const SolType runsol = ctx.runcontrol.soltype;
    ctx.runcontrol.soltype = decksol;
    const std::vector<CaserefsTried> tried = caserefs_tried(ctx, cases);
    std::unordered_set<const RefNote*> listed;
    for (const CaserefsTried& t : tried) listed.insert(t.note);
    std::vector<std::string> stops = resolverefs(ctx, RefPhase::Cases, [&](const RefNote& n) {
        return listed.count(&n) != 0 || caserefs_defined(ctx, cases, n);
    });
    ctx.runcontrol.soltype = runsol;

    // Nothing to analyse: the stops of the case phase, naming the ranges tried and the
    // sources that gave nothing; beside other cases, a source that gave none is warned.
    const std::vector<CaserefsEmpty> distempty = caserefs_emptysources(ctx, false);
    if (ds.sizes.ndist == 0)
        caserefs_nothingfound(ctx, "Disturbances", "  Check Disturbance input and file data", caserefs_triedlines(tried, false),
                              distempty);
    caserefs_warnempty(ctx, distempty);
    if (ctx.runcontrol.soltype == SolType::Act) {
        const std::vector<CaserefsEmpty> actempty = caserefs_emptysources(ctx, true);
        if (ds.sizes.nact == 0)
            caserefs_nothingfound(ctx, "Actuators", "  Check Actuator input and file data", caserefs_triedlines(tried, true),
                                  actempty);
        caserefs_warnempty(ctx, actempty);
    }

    std::vector<std::string> lines;
    for (const CaserefsTried& t : tried) caserefs_emptylist(lines, t);
    lines.insert(lines.end(), stops.begin(), stops.end());
    if (!lines.empty()) stoprun(ctx, lines);
}

}  // namespace marvex
