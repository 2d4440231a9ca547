// Groups, sets, genes and fixed actuators of the layout search (see genlayout.hpp).
//
// A gene takes the members of the GENGRP group whose id its GENSET entry names, so decks
// may list their groups on GENSET cards in any order. Actuator cases are matched by the
// pair (actuator id, source code) through one map, the first case of a pair winning.
#include "actuators/genlayout.hpp"

#include <string>
#include <unordered_map>

#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The id fills the upper 32 bits and the source code the lower 32. Both go through uint32 first,
// so a negative source code cannot spread its sign bits over the id: (5, -1) keeps 5 in the upper
// half and stays distinct from (-1, -1).
std::int64_t genlay_key(int id, int src)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) << 32 |
                                     static_cast<std::uint32_t>(src));
}

// One entry of the GENGRP or GENSET lists as the search sees them.
struct GenLayGrpEntry {
    // groupid holds the group's id, already looked up from the table index, so entries can be
    // matched by value. In the Cases form it is the actuator's own id.
    int actid = 0, src = 0, groupid = 0;
};
// setindex is the 1-based position of the set in asetid, not the set id itself.
struct GenLaySetEntry {
    int groupid = 0, setindex = 0;
};

// Writes nothing while the report channel is closed, so the listing steps need no check of their
// own.
void genlay_rep(RunContext& ctx, const std::string& line)
{
    if (ctx.io.isopen(ctx.units.report)) ctx.io.write(ctx.units.report, line);
}

void genlay_replist(RunContext& ctx, std::initializer_list<FArg> items)
{
    if (ctx.io.isopen(ctx.units.report)) ctx.io.writelist(ctx.units.report, items);
}

std::string genlay_blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The GENGRP and GENSET lists of the layout's form, the set ids, and the GENAST entries:
// their set ids and counts to choose.
struct GenLayLists {
    std::vector<GenLayGrpEntry> grp;
    std::vector<GenLaySetEntry> set;
    std::vector<int> asetid;
    int numset = 0;  // GENAST entries (1 in the one-set forms)
    std::vector<int> aasetid, nactive;
    // Compared in genlay_checkgenes with the number of genes really built.
    int expected = 0;  // genes the deck asks for
};

// The state the steps of one build share.
struct GenLayBuild {
    // Binds references only, so the run context and the case table must outlive the build object.
    GenLayBuild(RunContext& c, const CaseTab& ct, std::int64_t n) : ctx(c), t(c.gentab), cc(c.cardcounts), cases(ct), nat(n) {}
    RunContext& ctx;
    const GenTab& t;
    const CardCounts& cc;
    const CaseTab& cases;
    std::int64_t nat = 0;
    bool list = false, tellreport = false;
    // The stored case numbers are 1-based, which leaves 0 free to mean "no such case" in
    // genlay_findcase.
    std::unordered_map<std::int64_t, int> casebykey;  // (id, source code): the first case of a pair
    GenLayLists lists;
    std::vector<int> numalgrpi;                 // per set: its GENAST entry (1-based, 0 none)
    std::vector<std::vector<int>> memberkeys;   // per gene: indices into grp
    // The first undefined group id met. The separate flag below tells whether there was one, so no
    // id value has to be reserved for "none".
    int undefinedgroup = 0;
    bool undefined = false;
};

// j is 0-based here, unlike the 1-based case numbers kept in the layout. An index past the table
// gives a default row instead of a read out of range.
ActRow genlay_case(const CaseTab& cases, std::int64_t j)
{
    return static_cast<std::size_t>(j) < cases.act.size() ? cases.act[static_cast<std::size_t>(j)] : ActRow{};
}

// Returns the 1-based case number, or 0 when no case has this pair of id and source code; the
// callers turn 0 into a stop.
int genlay_findcase(const GenLayBuild& b, int id, int src)
{
    const auto it = b.casebykey.find(genlay_key(id, src));
    return it == b.casebykey.end() ? 0 : it->second;
}

// The GENGRP entries with the group id each points to (the forms with groups).
std::vector<GenLayGrpEntry> genlay_grpentries(const GenTab& t, const CardCounts& cc)
{
    std::vector<GenLayGrpEntry> grp;
    for (int e = 1; e <= cc.gengrp; ++e) {
        const auto ue = static_cast<std::size_t>(e);
        // The deck tables are read from index 1. The group column holds an index into groupid, so
        // the id is reached in two steps.
        grp.push_back({t.grp.id[ue], t.grp.kind[ue], t.groupid[static_cast<std::size_t>(t.grp.group[ue])]});
    }
    return grp;
}

// Form 1: every actuator case that is not fixed is a gene of its own.
void genlay_singlecases(GenLayBuild& b)
{
    // Serves as a set of the fixed pairs; the stored index is not read. A fixed actuator must not
    // also be a gene, because its flag is not the search's to switch.
    std::unordered_map<std::int64_t, int> fixedkeys;
    for (int f = 1; f <= b.cc.genfix; ++f)
        fixedkeys.emplace(genlay_key(b.t.fix.id[static_cast<std::size_t>(f)], b.t.fix.kind[static_cast<std::size_t>(f)]), f);
    for (std::int64_t j = 1; j <= b.nat; ++j) {
        const ActRow a = genlay_case(b.cases, j - 1);
        if (fixedkeys.count(genlay_key(a.actsub, a.actsrc)) != 0) continue;
        // Both lists grow together, so entry n of grp and entry n of set describe the same case.
        // genlay_genes depends on this when it uses n as the member index in the Cases form.
        b.lists.grp.push_back({a.actsub, a.actsrc, a.actsub});
        b.lists.set.push_back({a.actsub, 1});
    }
}

// The form and the GENGRP and GENSET lists it works on.
void genlay_lists(GenLayBuild& b, GenLayout& lay)
{
    const GenTab& t = b.t;
    const CardCounts& cc = b.cc;
    GenLayLists& l = b.lists;
    // The deck's cards choose the form: any GENAST entry means sets; failing that, any group means
    // groups; otherwise each case that is not fixed stands alone.
    if (cc.genast > 0) {
        lay.form = LayoutForm::Sets;
        l.grp = genlay_grpentries(t, cc);
        for (int n = 1; n <= cc.genset; ++n) l.set.push_back({t.set.group[static_cast<std::size_t>(n)], t.set.set[static_cast<std::size_t>(n)]});
        for (int s = 1; s <= cc.gensets; ++s) l.asetid.push_back(t.setid[static_cast<std::size_t>(s)]);
        l.numset = cc.genast;
        for (int e = 1; e <= l.numset; ++e) {
            l.aasetid.push_back(t.ast.set[static_cast<std::size_t>(e)]);
            l.nactive.push_back(t.ast.nactive[static_cast<std::size_t>(e)]);
        }
        // This is the number of GENSET entries, not of genes. An entry whose set index lies
        // outside 1..numset yields no gene, and the comparison in genlay_checkgenes then stops the
        // run.
        l.expected = cc.genset;
    } else {
        if (cc.gengroups > 0) {
            lay.form = LayoutForm::Groups;
            l.grp = genlay_grpentries(t, cc);
            for (int n = 1; n <= cc.gengroups; ++n) l.set.push_back({t.groupid[static_cast<std::size_t>(n)], 1});
        } else {
            lay.form = LayoutForm::Cases;
            genlay_singlecases(b);
        }
        // Without GENAST one set with id 1 is made up to hold every gene, so the later steps need
        // no special case. With 6 groups and a genetic value of 2, it is a set of size 6 from
        // which 2 are chosen.
        l.asetid = {1};
        l.numset = 1;
        l.aasetid = {1};
        l.nactive = {b.ctx.actctl.genetic};
        l.expected = static_cast<int>(l.set.size());
    }
    lay.nsets = l.numset;
}

// The listing of the form, its counts and the GENGRP and GENSET lists (ACTDIAG 2 and above).
void genlay_listlists(GenLayBuild& b, const GenLayout& lay)
{
    RunContext& ctx = b.ctx;
    const CardCounts& cc = b.cc;
    const GenLayLists& l = b.lists;
    static const char* const heads[] = {"NO SETS OR GROUPS USED", "GROUPS USED BUT NO SETS USED", "SETS AND GROUPS USED"};
    // The form's number minus 1 picks the heading, so genlay_lists must have set the form first;
    // None would index before the array.
    genlay_replist(ctx, {heads[static_cast<int>(lay.form) - 1]});
    const int genes = lay.form == LayoutForm::Sets ? cc.genset : static_cast<int>(l.set.size());
    if (lay.form != LayoutForm::Sets) {
        genlay_replist(ctx, {"NUMBER OF SETS (NUMSET=MXGSET): ", 1});
        genlay_replist(ctx, {"NUMBER OF GROUPS (NUMGRP=MXAGRP): ", genes});
        // The one-set forms fill exactly one count, so index 0 is present here.
        genlay_replist(ctx, {"NUMBER OF ALLOWABLE GROUPS: ", l.nactive[0]});
        genlay_replist(ctx, {"NUMBER OF SEEDS: ", cc.genseeds});
    } else {
        genlay_replist(ctx, {"NUMBER OF SETS (NUMSET=MXGSET): ", l.numset});
        genlay_replist(ctx, {"NUMBER OF SETS (NSETI):  ", cc.gensets});
        genlay_replist(ctx, {"NUMBER OF GROUPS (NUMGRP=MXAGRP): ", genes});
        genlay_replist(ctx, {"NUMBER OF ALLOWABLE GROUPS: "});
        genlay_replist(ctx, {"SET ID       # OF ALLOWABLE"});
        genlay_replist(ctx, {"IN AASETID   GROUPS"});
        for (int e = 0; e < l.numset; ++e)
            genlay_rep(ctx, fmt_i(l.aasetid[static_cast<std::size_t>(e)], 6) + genlay_blanks(7) + fmt_i(l.nactive[static_cast<std::size_t>(e)], 6));
        genlay_replist(ctx, {"NUMBER OF SEEDS:         ", cc.genseeds});
    }
    genlay_replist(ctx, {"INDEX IN   ACTUATOR ID    GROUP ID IN AGRPID"});
    genlay_replist(ctx, {"GENGRP     IN GENGRP      POINTED BY GENGRPI"});
    for (std::size_t e = 0; e < l.grp.size(); ++e)
        genlay_rep(ctx, fmt_i(static_cast<std::int64_t>(e + 1), 3) + genlay_blanks(8) + fmt_i(l.grp[e].actid, 8) + genlay_blanks(7) +
                            fmt_i(l.grp[e].groupid, 8));
    genlay_rep(ctx, "");
    genlay_replist(ctx, {"INDEX IN   GROUP ID       SET ID IN ASETID"});
    genlay_replist(ctx, {"GENSET     IN GENSET      POINTED BY GENSETI"});
    for (std::size_t n = 0; n < l.set.size(); ++n) {
        // The set index comes from the deck tables, so it is checked against asetid before use; an
        // index outside 1..size is listed as text instead of being looked up.
        const int si = l.set[n].setindex;
        const std::string sid = si >= 1 && static_cast<std::size_t>(si) <= l.asetid.size()
                                    ? fmt_i(l.asetid[static_cast<std::size_t>(si - 1)], 8)
                                    : std::string("NOT IN A SET");
        genlay_rep(ctx, fmt_i(static_cast<std::int64_t>(n + 1), 2) + genlay_blanks(9) + fmt_i(l.set[n].groupid, 8) + genlay_blanks(7) + sid);
    }
    genlay_rep(ctx, "");
}

// The GENAST entry of each set (the first set of the entry's id).
void genlay_setentries(GenLayBuild& b)
{
    const GenLayLists& l = b.lists;
    // 0 stands for a set that no GENAST entry names; genlay_checkgenes stops on it.
    b.numalgrpi.assign(l.asetid.size(), 0);
    // Entries are matched to sets by id, so their order is free: set ids {10, 20} with GENAST ids
    // {20, 10} give {2, 1}. When two entries name the same set, the later one replaces the
    // earlier.
    for (int e = 1; e <= l.numset; ++e)
        for (std::size_t s = 0; s < l.asetid.size(); ++s)
            if (l.asetid[s] == l.aasetid[static_cast<std::size_t>(e - 1)]) {
                b.numalgrpi[s] = e;
                break;
            }
    if (b.list) {
        genlay_replist(b.ctx, {"SET ID       SET ID IN AASETID"});
        genlay_replist(b.ctx, {"IN ASETID(I) POINTED THROUGH NUMALGRPI(I)"});
        for (std::size_t s = 0; s < l.asetid.size(); ++s) {
            const int e = b.numalgrpi[s];
            genlay_rep(b.ctx, fmt_i(l.asetid[s], 6) + genlay_blanks(7) + fmt_i(e > 0 ? l.aasetid[static_cast<std::size_t>(e - 1)] : 0, 6));
        }
    }
}

// Genes and their members: the GENGRP entries of the group the GENSET entry names.
void genlay_genes(GenLayBuild& b, GenLayout& lay)
{
    const GenLayLists& l = b.lists;
    std::unordered_map<int, std::vector<std::size_t>> grpentries;
    // Entries are gathered in rising index, so a group's members keep the order of the GENGRP
    // list, and several GENSET entries naming one group share the same member list.
    for (std::size_t e = 0; e < l.grp.size(); ++e) grpentries[l.grp[e].groupid].push_back(e);
    // False only for the forms with groups when there are no GENGRP entries. The genes then get
    // empty member lists and no undefined group is recorded.
    const bool hasgroups = lay.form == LayoutForm::Cases || b.cc.gengrp > 0;
    // Going set by set places the genes of one set next to each other whatever the order of the
    // entries. Set indices 2, 1, 2 give genes from entries 2, 1, 3, with setfirst {0, 1} and
    // setsize {1, 2}.
    for (int s = 1; s <= lay.nsets; ++s) {
        lay.setid.push_back(static_cast<std::size_t>(s) <= l.asetid.size() ? l.asetid[static_cast<std::size_t>(s - 1)] : 0);
        // ngenes() counts geneid, so this must be taken before the set's own genes are added.
        lay.setfirst.push_back(lay.ngenes());
        lay.setsize.push_back(0);
        for (std::size_t n = 0; n < l.set.size(); ++n) {
            if (l.set[n].setindex != s) continue;
            ++lay.setsize.back();
            lay.geneid.push_back(l.set[n].groupid);
            lay.geneset.push_back(s - 1);
            std::vector<int> keys;
            if (lay.form == LayoutForm::Cases) {
                // Entry n of set and of grp are the same case in this form, so no lookup by group
                // id is needed.
                keys.push_back(static_cast<int>(n));
            } else if (hasgroups) {
                const auto it = grpentries.find(l.set[n].groupid);
                if (it == grpentries.end()) {
                    // Only the first undefined id is kept. The stop waits for genlay_checkgenes,
                    // so that the listing can still be written.
                    if (!b.undefined) b.undefinedgroup = l.set[n].groupid;
                    b.undefined = true;
                } else {
                    for (std::size_t e : it->second) keys.push_back(static_cast<int>(e));
                }
            }
            // Added even when the group is undefined, which keeps memberkeys in step with geneid,
            // one entry per gene.
            b.memberkeys.push_back(std::move(keys));
        }
    }
    // Only ids are collected here; the case numbers follow in genlay_membercases. The listing can
    // therefore show the members of a gene even if one of them has no case.
    for (const auto& keys : b.memberkeys) {
        std::vector<int> ids;
        for (int e : keys) ids.push_back(l.grp[static_cast<std::size_t>(e)].actid);
        lay.memberids.push_back(std::move(ids));
    }
}

// The actuator, group and set summaries (ACTDIAG 2 and above).
void genlay_listgenes(GenLayBuild& b, const GenLayout& lay)
{
    RunContext& ctx = b.ctx;
    genlay_rep(ctx, "ACTUATOR SUMMARY");
    genlay_rep(ctx, "NUMBER OF ACTUATORS DEFINED = " + fmt_i(b.nat, 5));
    for (std::int64_t j = 0; j < b.nat; ++j) genlay_rep(ctx, fmt_i(genlay_case(b.cases, j).actsub, 8) + "  " + fmt_i(genlay_case(b.cases, j).actsrc, 1));
    genlay_rep(ctx, "");
    genlay_rep(ctx, "GROUP SUMMARY");
    for (int g = 0; g < lay.ngenes(); ++g) {
        const auto& ids = lay.memberids[static_cast<std::size_t>(g)];
        genlay_rep(ctx, " GRPSIZ OF GROUP " + fmt_i(g + 1, 2) + "=" + fmt_i(static_cast<std::int64_t>(ids.size()), 3));
        for (std::size_t m = 0; m < ids.size(); ++m)
            genlay_rep(ctx, "  VARAID OF GROUP INDEX " + fmt_i(g + 1, 2) + " AND MEMBER INDEX " + fmt_i(static_cast<std::int64_t>(m + 1), 2) +
                                "=" + fmt_i(ids[m], 8));
    }
    genlay_rep(ctx, "");
    genlay_rep(ctx, "SET SUMMARY");
    for (int s = 0; s < lay.nsets; ++s) {
        const auto us = static_cast<std::size_t>(s);
        genlay_rep(ctx, " SETSIZ OF SET " + fmt_i(s + 1, 2) + " = " + fmt_i(lay.setsize[us], 3));
        // setfirst plus m reaches each gene of the set because genlay_genes stores a set's genes
        // contiguously.
        for (int m = 0; m < lay.setsize[us]; ++m)
            genlay_rep(ctx, "  VARGID OF SET " + fmt_i(s + 1, 2) + " AND MEMBER INDEX " + fmt_i(m + 1, 2) + "=" +
                                fmt_i(lay.geneid[static_cast<std::size_t>(lay.setfirst[us] + m)], 8));
    }
}

// The gene count against the deck's, the groups every GENSET entry names, and the count
// to choose of every set.
void genlay_checkgenes(GenLayBuild& b, GenLayout& lay)
{
    RunContext& ctx = b.ctx;
    const GenLayLists& l = b.lists;
    // genstop does not return, so each check below may rely on the ones before it having passed.
    if (lay.ngenes() != l.expected)
        genstop(ctx,
                {"**ERROR: NUMBER OF ACTUATOR GROUPS FOUND IN GENETIC =" + fmt_i(lay.ngenes(), 8),
                 "NUMBER OF ACTUATOR GROUPS SPECIFIED IN INPUT DECK VIA GENGRP AND GENSET ENTRIES =" + fmt_i(l.expected, 8),
                 "THESE TWO QUANTITIES SHOULD BE EQUAL."},
                b.tellreport);
    if (b.undefined)
        genstop(ctx,
                {"**ERROR: ACTUATOR GROUP ID =" + fmt_i(b.undefinedgroup, 8) + " ON A GENSET ENTRY IS NOT DEFINED ON ANY GENGRP ENTRY.",
                 "CHECK THE GROUP IDS OF THE GENSET AND GENGRP ENTRIES."},
                b.tellreport);
    for (int s = 0; s < lay.nsets; ++s) {
        const auto us = static_cast<std::size_t>(s);
        // numalgrpi has one entry per set id, while nsets counts GENAST entries. With 3 entries
        // and 2 sets the third pass runs past the table, gets 0 and takes the second form of the
        // message.
        const int e = us < b.numalgrpi.size() ? b.numalgrpi[us] : 0;
        if (e == 0)
            genstop(ctx,
                    {us < l.asetid.size() ? "**ERROR: ACTUATOR SET ID =" + fmt_i(l.asetid[us], 8) + " HAS NO GENAST ENTRY."
                                          : "**ERROR: NUMBER OF GENAST ENTRIES =" + fmt_i(l.numset, 8) +
                                                " EXCEEDS THE NUMBER OF GENSET SETS =" + fmt_i(static_cast<std::int64_t>(l.asetid.size()), 8),
                     "EVERY SET NEEDS ONE GENAST ENTRY GIVING ITS NUMBER OF ACTIVE GROUPS."},
                    b.tellreport);
        const int k = l.nactive[static_cast<std::size_t>(e - 1)];
        // Choosing none or all of a set is allowed: a set of 4 genes accepts 0 to 4.
        if (k < 0 || k > lay.setsize[us])
            genstop(ctx,
                    {"**ERROR: NUMBER OF ACTIVE GROUPS =" + fmt_i(k, 8) + " OF ACTUATOR SET ID =" + fmt_i(lay.setid[us], 8),
                     "MUST LIE BETWEEN 0 AND THE SIZE OF THE SET =" + fmt_i(lay.setsize[us], 8)},
                    b.tellreport);
        // Pushed once per set in set order, so choose lines up with setid and setsize.
        lay.choose.push_back(k);
    }
}

// The case of every fixed actuator; one the candidates lack stops the run.
void genlay_fixedcases(GenLayBuild& b, const std::vector<int>& fixedmatch, GenLayout& lay)
{
    for (int f = 1; f <= b.cc.genfix; ++f) {
        // fixedmatch is 0-based while the GENFIX table starts at 1, hence the shift. The matches
        // were found before the listing but are judged only now.
        const int j = fixedmatch[static_cast<std::size_t>(f - 1)];
        if (j == 0)
            genstop(b.ctx,
                    {"**ERROR: FIXED ACTUATOR ID =" + fmt_i(b.t.fix.id[static_cast<std::size_t>(f)], 8) +
                         " DOES NOT EXIST IN THE CANDIDATE ACTUATOR SET.",
                     "CHECK THE LIST OF FIXED ACTUATOR SET IDS."},
                    b.tellreport);
        lay.fixedcase.push_back(j);
    }
}

// The case of every member of every gene; one the candidates lack stops the run.
void genlay_membercases(GenLayBuild& b, GenLayout& lay)
{
    // Sized up front so that a gene without members still has an empty list, and gene g has the
    // same index here as in the layout's bytes.
    lay.members.resize(b.memberkeys.size());
    for (std::size_t g = 0; g < b.memberkeys.size(); ++g)
        for (int e : b.memberkeys[g]) {
            const GenLayGrpEntry& m = b.lists.grp[static_cast<std::size_t>(e)];
            // The match needs both the id and the source code; an actuator with the right id under
            // another source counts as absent.
            const int j = genlay_findcase(b, m.actid, m.src);
            if (j == 0)
                genstop(b.ctx,
                        {"**ERROR: VARIABLE ACTUATOR ID =" + fmt_i(m.actid, 8) + " DOES NOT EXIST IN CANDIDATE ACTUATOR SET.",
                         "CHECK THE LISTS OF VARIABLE ACTUATOR SET IDS."},
                        b.tellreport);
            lay.members[g].push_back(j);
        }
}

}  // namespace

void genstop(RunContext& ctx, const std::vector<std::string>& errors, bool report)
{
    std::vector<std::string> lines = {"", "", "     ** EXECUTION CANCELLED **", "", ""};
    for (std::size_t i = 0; i < errors.size(); ++i) lines.push_back(genlay_blanks(i == 0 ? 5 : 14) + errors[i]);
    stoprun(ctx, std::span<const std::string>(lines), report ? StopTo::ScreenAndReport : StopTo::Screen);
}

std::vector<std::string> genrulerlines()
{
    std::string hundreds(89, ' '), tens(9, ' '), units;
    hundreds += std::string(61, '1');
    // Nine blanks and one digit for each of columns 10 to 150 make 150 characters. The remainder
    // keeps it to one digit: column 120 shows 12 % 10 = 2.
    for (int col = 10; col <= 150; ++col) tens.push_back(static_cast<char>('0' + (col / 10) % 10));
    for (int k = 0; k < 15; ++k) units += "1234567890";
    return {hundreds, tens, units};
}

// Wrapping goes by the length of the text, which works because a field of width 1 adds one
// character per value. 320 values give lines of 150, 150 and 20.
std::vector<std::string> genbitlines(const std::vector<int>& values)
{
    std::vector<std::string> out;
    std::string line;
    for (int v : values) {
        line += fmt_i(v, 1);
        if (line.size() == 150) {
            out.push_back(line);
            line.clear();
        }
    }
    // Empty input still gives one empty line, so a caller gets at least one. Exactly 150 values
    // give one line with no empty line after it.
    if (!line.empty() || out.empty()) out.push_back(line);
    return out;
}

GenLayout buildgenlayout(RunContext& ctx, const CaseTab& cases, std::int64_t nat, int actdiag, std::vector<int>& sel)
{
    GenLayBuild b(ctx, cases, nat);
    b.list = actdiag > kDiagStd;
    // Decides whether the stops of the checks go to the report as well as to the screen.
    b.tellreport = ctx.outopts.diagprt > kDiagNone;
    GenLayout lay;

    // Clear the selection flags.
    for (std::int64_t j = 0; j < nat && static_cast<std::size_t>(j) < sel.size(); ++j) sel[static_cast<std::size_t>(j)] = 0;

    // emplace leaves an existing key alone, which is what makes the first case of a repeated pair
    // win.
    b.casebykey.reserve(static_cast<std::size_t>(nat));
    for (std::int64_t j = 0; j < nat; ++j)
        b.casebykey.emplace(genlay_key(genlay_case(cases, j).actsub, genlay_case(cases, j).actsrc), static_cast<int>(j + 1));
    std::vector<int> fixedmatch(static_cast<std::size_t>(b.cc.genfix), 0);
    for (int f = 1; f <= b.cc.genfix; ++f)
        fixedmatch[static_cast<std::size_t>(f - 1)] =
            genlay_findcase(b, b.t.fix.id[static_cast<std::size_t>(f)], b.t.fix.kind[static_cast<std::size_t>(f)]);

    // The order matters: genlay_lists sets the form and the lists the others read,
    // genlay_setentries fills the table genlay_checkgenes needs, and the genes must exist before
    // their cases are looked up. The checks follow the listings, so a deck that fails one has
    // already been listed.
    genlay_lists(b, lay);
    if (b.list) genlay_listlists(b, lay);
    genlay_setentries(b);
    genlay_genes(b, lay);
    if (b.list) genlay_listgenes(b, lay);
    genlay_checkgenes(b, lay);
    genlay_fixedcases(b, fixedmatch, lay);
    genlay_membercases(b, lay);
    return lay;
}

void layoutflags(const GenLayout& lay, const std::vector<std::uint8_t>& genes, std::vector<int>& sel)
{
    // Every member is cleared before any flag is set. Clearing gene by gene while setting would
    // let an unchosen gene switch off a case it shares with a chosen one.
    for (const auto& m : lay.members)
        for (int j : m) sel[static_cast<std::size_t>(j - 1)] = 0;
    // Must follow the clearing, since a fixed case may also be a member of a gene; it then stays 1
    // even when that gene is not chosen.
    for (int j : lay.fixedcase) sel[static_cast<std::size_t>(j - 1)] = 1;
    for (std::size_t g = 0; g < lay.members.size(); ++g)
        if (genes[g] == 1)
            for (int j : lay.members[g]) sel[static_cast<std::size_t>(j - 1)] = 1;
}

}  // namespace marvex
