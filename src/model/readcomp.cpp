// Named components of listing models.
//
// Block layout: after the "COMPONENT OUTPUT" header, each component is a name line
// (columns 2-65), a kind line ("NODE" or "ELEM" in columns 2-5), a count line m and m
// member ids, free-format over as many lines as they need (one line when m is 0); "$INS:"
// lines between components name the part occurrence of the ones that follow, and
// "END COMPONENT" closes the block. Only the first block of the file is read.
#include "model/readcomp.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/listing_lines.hpp"
#include "model/readinst.hpp"

namespace marvex {

namespace {

constexpr std::string_view kReadcompItem = "components";

// The deck's five lists of component names, in the order their missing names are reported.
struct Wanted {
    std::array<std::vector<std::string>, 5> lists;
    std::unordered_set<std::string> names;
};

constexpr std::array<std::string_view, 5> kMissing{
    "**ERROR: missing surface component in model file", "**ERROR: missing lens    component in model file",
    "**ERROR: missing vector  component in model file", "**ERROR: missing node    component in model file",
    "**ERROR: missing node    component in model file"};

Wanted wantednames(const RunContext& ctx)
{
    Wanted w;
    auto add = [&](int list, std::string_view name) {
        w.lists[static_cast<std::size_t>(list)].push_back(padto(name, kNameLen));
        w.names.insert(padto(name, kNameLen));
    };
    for (int e = 1; e <= ctx.cardcounts.surdef1; ++e) add(0, ctx.surfcomp.name[static_cast<std::size_t>(e)]);
    // The rigid-body node sets of SURRB1 and SEGRB1 take their nodes from the table too.
    for (int e = 1; e <= ctx.cardcounts.surrb1; ++e) add(0, ctx.surfrbcomp.name[static_cast<std::size_t>(e)]);
    for (int e = 1; e <= ctx.cardcounts.lendef1; ++e) add(1, ctx.lenscomp.name[static_cast<std::size_t>(e)]);
    // VECTOR entries that give a grid id carry no component name.
    for (int e = 1; e <= ctx.cardcounts.vector; ++e) {
        std::string_view name = ctx.vectab.name[static_cast<std::size_t>(e)];
        if (name.find_first_not_of(std::string_view(" \0", 2)) != std::string_view::npos) add(2, name);
    }
    for (int e = 1; e <= ctx.ssopts.nxnodeset; ++e) add(3, ctx.ssopts.xnodeset.name[static_cast<std::size_t>(e)]);
    for (int e = 1; e <= ctx.ssopts.nxforceset; ++e) add(4, ctx.ssopts.xforceset.name[static_cast<std::size_t>(e)]);
    return w;
}

bool readcomp_isheader(std::string_view line) { return columnsare(line, 2, "COMPONENT OUTPUT"); }
bool readcomp_isend(std::string_view line) { return columnsare(line, 2, "END COMPONENT"); }

// One pass over the component block. The counting pass marks the names found; the filling
// pass resolves the instance lines and stores the rows.
struct CompPass {
    const Wanted& want;
    bool fill;
    CompTab& tab;
    std::unordered_set<std::string> found;
    std::vector<int> ids;
};

// Reads the m member ids of the component `name` that follow its count line: at least one
// line is consumed, and the rest of the line holding the last id is passed over. The ids
// are stored as they are read, so a count larger than the data ends with the short-data
// stop, not with room reserved for ids that are not there; a slash ends the list early.
void readmembers(RunContext& ctx, CompPass& pass, std::string_view name, int m)
{
    int unit = ctx.units.model;
    std::string line;
    pass.ids.clear();
    auto shortdata = [&] {
        stoprun(ctx, {" **Format Error while reading " + padto(kReadcompItem, 15),
                      " **The model file ends inside the members of component " + std::string(rtrim(name)),
                      whereread(ctx, unit)});
    };
    if (!readrecord(ctx, unit, line, kListingWidth)) {
        if (m <= 0) return;
        shortdata();
    }
    if (m <= 0) return;
    auto want = static_cast<std::size_t>(m);
    for (;;) {
        bool slash = false;
        std::vector<std::string> values = listvalues(line, &slash);
        for (const std::string& v : values) {
            if (pass.ids.size() == want) break;
            int id = 0;
            if (!v.empty() && !readint(v, id)) lineerror(ctx, kReadcompItem, unit, line, kListingWidth);
            pass.ids.push_back(id);
        }
        if (pass.ids.size() == want || slash) return;
        if (!readrecord(ctx, unit, line, kListingWidth)) shortdata();
    }
}

void walkblock(RunContext& ctx, CompPass& pass)
{
    int unit = ctx.units.model;
    bool instances = pass.fill && assemblyprog(ctx.runcontrol.feaprog);
    bool debug = ctx.outopts.diagprt > 2;
    std::string line, kind, count, next;
    while (true) {
        if (!readrecord(ctx, unit, line, kListingWidth)) return;
        if (readcomp_isheader(line)) break;
    }
    int inst = 0;
    bool inhand = false;  // the line after instance lines is examined without reading
    while (true) {
        if (!inhand && !readrecord(ctx, unit, line, kListingWidth)) return;
        inhand = false;
        if (readcomp_isend(line)) return;
        if (isinstline(line)) {
            if (!instances) continue;
            if (debug) ctx.io.write(ctx.units.screen, listdirected({"Calling readinst"}));
            inst = 0;
            bool more = readinst(ctx, unit, line, inst, next);
            if (debug) ctx.io.write(ctx.units.screen, listdirected({"Left readinst"}));
            if (!more) return;
            line = next;
            inhand = true;
            continue;
        }
        std::string name = padto(column(line, 2, kNameLen), kNameLen);
        bool wanted = pass.want.names.count(name) != 0;
        if (wanted) {
            ++pass.tab.ncomp;
            if (pass.fill) {
                pass.tab.compnam.push_back(name);
                pass.tab.compinst.push_back(inst);
            } else {
                pass.found.insert(name);
            }
        }
        if (!readrecord(ctx, unit, kind, kListingWidth) || readcomp_isend(kind)) return;
        if (!readrecord(ctx, unit, count, kListingWidth) || readcomp_isend(count)) return;
        int m = 0;
        if (readline(count, {m}).status != LineRead::Status::Full) lineerror(ctx, kReadcompItem, unit, count, kListingWidth);
        readmembers(ctx, pass, name, m);
        if (!wanted) continue;
        bool node = columnsare(kind, 2, "NODE"), elem = columnsare(kind, 2, "ELEM");
        if (!pass.fill) {
            if (node) pass.tab.nnode += static_cast<int>(pass.ids.size());
            if (elem) pass.tab.nelem += static_cast<int>(pass.ids.size());
            continue;
        }
        if (!node && !elem) continue;
        auto& rows = node ? pass.tab.compnode : pass.tab.compelem;
        for (int id : pass.ids) rows.push_back({inst, pass.tab.ncomp, id});
    }
}

// Rows of a component list, five to a line: instance, component and id in 4, 4 and 8 columns.
void rowlines(RunContext& ctx, const std::vector<std::array<int, 3>>& rows, int n)
{
    std::string line;
    for (int r = 1; r <= n; ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        line += fmt_i(row[0], 4) + fmt_i(row[1], 4) + fmt_i(row[2], 8);
        if (r % 5 == 0 || r == n) {
            reportlines(ctx, {line});
            line.clear();
        }
    }
}

void compreport(RunContext& ctx)
{
    const CompTab& tab = ctx.model.comptab;
    reportlines(ctx, {"", "  Named components in model file", "    Number Components   = " + fmt_i(tab.ncomp, 6),
                      "    Number in Node List = " + fmt_i(tab.nnode, 6), "    Number in Elem List = " + fmt_i(tab.nelem, 6)});
    for (int c = 1; c <= tab.ncomp; ++c)
        reportlines(ctx, {"    Comp" + fmt_i(c, 4) + "  " + tab.compnam[static_cast<std::size_t>(c)]});
    if (ctx.outopts.diagprt < 3) return;
    reportlines(ctx, {"", "  Node list: Tree#,Comp#,Id"});
    rowlines(ctx, tab.compnode, tab.nnode);
    reportlines(ctx, {"", "  Elem list: Inst#,Comp#,Id"});
    rowlines(ctx, tab.compelem, tab.nelem);
}

// Element 0 of every table, unused.
void emptyrows(CompTab& tab)
{
    tab.compnam.assign(1, std::string(kNameLen, ' '));
    tab.compinst.assign(1, 0);
    tab.compnode.assign(1, {0, 0, 0});
    tab.compelem.assign(1, {0, 0, 0});
}

void readcomp_screen(RunContext& ctx, std::initializer_list<FArg> items)
{
    if (ctx.outopts.diagprt >= 3) ctx.io.write(ctx.units.screen, listdirected(items));
}

}  // namespace

void countcomp(RunContext& ctx)
{
    Wanted want = wantednames(ctx);
    CompTab& tab = ctx.model.comptab;
    tab.ncomp = tab.nnode = tab.nelem = 0;
    CompPass pass{want, false, tab, {}, {}};
    ctx.io.rewind(ctx.units.model);
    walkblock(ctx, pass);

    // A name a deck field notes is judged with the deck's other references once the
    // coordinate systems are read, naming the card, its line and the field; the others stop
    // here.
    std::unordered_set<std::string> noted;
    for (const RefNote& note : ctx.deckrefs.notes)
        if (note.row->kind == RefKind::Component) noted.insert(padto(note.name, kNameLen));
    std::vector<std::string> lines;
    for (std::size_t list = 0; list < want.lists.size(); ++list) {
        for (const std::string& name : want.lists[list]) {
            if (pass.found.count(name) || noted.count(name)) continue;
            lines.insert(lines.end(), {"", "  " + std::string(kMissing[list]), "  " + name});
        }
    }
    if (!lines.empty()) {
        lines.insert(lines.end(), {"", "  Stop Program"});
        stoprun(ctx, lines);
    }
    ctx.io.rewind(ctx.units.model);
}

void readcomp(RunContext& ctx)
{
    readcomp_screen(ctx, {"Inside readcomp"});
    Wanted want = wantednames(ctx);
    CompTab& tab = ctx.model.comptab;
    // Sized from the counting pass, which saw the same lines; element 0 is unused.
    int ncomp = tab.ncomp, nnode = tab.nnode, nelem = tab.nelem;
    tab = CompTab{};
    tab.compnam.reserve(static_cast<std::size_t>(ncomp) + 2);
    tab.compinst.reserve(static_cast<std::size_t>(ncomp) + 2);
    tab.compnode.reserve(static_cast<std::size_t>(nnode) + 2);
    tab.compelem.reserve(static_cast<std::size_t>(nelem) + 2);
    emptyrows(tab);
    ctx.io.rewind(ctx.units.model);
    readcomp_screen(ctx, {"  Initialized values in readcomp"});
    CompPass pass{want, true, tab, {}, {}};
    walkblock(ctx, pass);
    tab.nnode = static_cast<int>(tab.compnode.size()) - 1;
    tab.nelem = static_cast<int>(tab.compelem.size()) - 1;
    // Every table keeps at least one row after its unused element 0.
    tab.compnam.resize(std::max<std::size_t>(tab.compnam.size(), 2), std::string(kNameLen, ' '));
    tab.compinst.resize(std::max<std::size_t>(tab.compinst.size(), 2), 0);
    tab.compnode.resize(std::max<std::size_t>(tab.compnode.size(), 2), {0, 0, 0});
    tab.compelem.resize(std::max<std::size_t>(tab.compelem.size(), 2), {0, 0, 0});
    ctx.io.rewind(ctx.units.model);
}

void namedcomponents(RunContext& ctx)
{
    CompTab& tab = ctx.model.comptab;
    tab = CompTab{};
    bool listing = ctx.cardcounts.modfile != 0 && listingprog(ctx.runcontrol.feaprog);
    if (listing) {
        readcomp_screen(ctx, {"Calling countcomp"});
        countcomp(ctx);
        readcomp_screen(ctx, {"Left countcomp"});
    }
    readcomp_screen(ctx, {"Allocating compnam to ", std::max(tab.ncomp, 1)});
    readcomp_screen(ctx, {"Allocating compinst to ", std::max(tab.ncomp, 1)});
    readcomp_screen(ctx, {"Allocating compnode to ", std::max(tab.nnode, 1)});
    readcomp_screen(ctx, {"Allocating compelem to ", std::max(tab.nelem, 1)});
    if (!listing) {
        emptyrows(tab);
        tab.compnam.emplace_back(kNameLen, ' ');
        tab.compinst.push_back(0);
        tab.compnode.push_back({0, 0, 0});
        tab.compelem.push_back({0, 0, 0});
        return;
    }
    readcomp_screen(ctx, {"Calling readcomp"});
    readcomp(ctx);
    readcomp_screen(ctx, {"Left readcomp"});
    compreport(ctx);
}

}  // namespace marvex
