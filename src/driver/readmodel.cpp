// Model read phase: named components, coordinate systems, flow-model conversion, elements
// and nodes of the FE model, in the order and under the conditions the driver runs them.
// The NASTRAN, listing (ANSYS, ABAQUS, SolidWorks Simulation), COSMOS, MARC, CGNS and
// OVERFLOW readers are built.
#include "driver/readmodel.hpp"

#include <algorithm>
#include <memory>

#include "common/fortran_format.hpp"
#include "common/parallel.hpp"
#include "common/textblocks.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "driver/banner.hpp"
#include "driver/driverstate.hpp"
#include "driver/modelrefs.hpp"
#include "model/assignnode.hpp"
#include "model/buildcord.hpp"
#include "model/nastran_bulkline.hpp"
#include "model/cgns_elements.hpp"
#include "model/cosmos.hpp"
#include "model/nastran_include.hpp"
#include "model/keepelem.hpp"
#include "model/listing_cord.hpp"
#include "model/listing_node.hpp"
#include "model/marc.hpp"
#include "model/overflow_convert.hpp"
#include "model/readcomp.hpp"
#include "model/nastran_cord.hpp"
#include "model/nastran_elem.hpp"
#include "model/nastran_grid.hpp"
#include "results/listingelem.hpp"
#include "surface/meshelems.hpp"
#include "surface/meshsurfs.hpp"

namespace marvex {

namespace {

// True when at least one surface slot or lens selects by one of the given codes. The element, node
// and mesh steps use it to skip work that the deck does not call for.
bool anyselection(const RunContext& ctx, std::initializer_list<int> codes)
{
    auto in = [&](int c) {
        for (int code : codes)
            if (c == code) return true;
        return false;
    };
    for (int s = 1; s <= ctx.cardcounts.nslot; ++s)
        if (in(ctx.surftab.seltype[static_cast<std::size_t>(s)])) return true;
    for (int l = 1; l <= ctx.cardcounts.lens; ++l)
        if (in(ctx.lenstab.sel[static_cast<std::size_t>(l)])) return true;
    return false;
}

// One card entry that selects through an assembly set.
struct AsmEntry {
    int id, set;
    std::string second;  // the entry's name, or its FE id range
};

// Both ids are set in eight columns, so 12 and 40 give "(      12,      40)" and the ranges line
// up in the report.
std::string idrange(int first, int last)
{
    return "(" + fmt_i(first, 8) + "," + fmt_i(last, 8) + ")";
}

// Works for each card table that keeps ids, names and assembly sets in parallel lists counted from
// 1. Names are padded to 64 columns to match the assembly names in the report.
template <class Names>
std::vector<AsmEntry> named(const ListTab<int>& ids, const Names& names, const ListTab<int>& sets, int count)
{
    std::vector<AsmEntry> out;
    for (int i = 1; i <= count; ++i) {
        auto k = static_cast<std::size_t>(i);
        out.push_back({ids[k], sets[k], padto(names[k], 64)});
    }
    return out;
}

// The counterpart for cards that give an id range: r supplies the first and last lists, and the
// text shown is the range in place of a name.
template <class Ranges>
std::vector<AsmEntry> ranged(const ListTab<int>& ids, const Ranges& r, const ListTab<int>& sets, int count)
{
    std::vector<AsmEntry> out;
    for (int i = 1; i <= count; ++i) {
        auto k = static_cast<std::size_t>(i);
        out.push_back({ids[k], sets[k], idrange(r.first[k], r.last[k])});
    }
    return out;
}

// The deck's assembly names, their sets and the card entries that select through them,
// reported for the FE programs whose models carry assembly trees.
void asmreport(RunContext& ctx)
{
    AsmNames& a = ctx.asmnames;
    FeaProg prog = ctx.runcontrol.feaprog;
    // This clears the count in the run context itself, not in a local copy, so code that runs
    // later also sees no assembly names for a program without assembly trees.
    if (!assemblyprog(prog)) a.nasm = 0;
    if (a.nasm < 1) return;
    reportlines(ctx, {"", "", "  Unique Assembly names in mvx file"});
    for (int i = 1; i <= a.nasm; ++i) {
        reportlines(ctx, {"  " + fmt_i(i, 5) + "  " + padto(a.asmname[static_cast<std::size_t>(i)], 64)});
    }
    if (a.nasmset >= 1) {
        reportlines(ctx, {"", "", "  Assembly trees in mvx file"});
        for (int s = 1; s <= a.nasmset; ++s) {
            auto us = static_cast<std::size_t>(s);
            // The first value is the set number and the rest are its members. The format holds 14
            // members to a record, so a longer set yields several records, which is why the result
            // is looped over.
            std::vector<FArg> args{s};
            for (int k = 1; k <= a.asmsetlen[us]; ++k) args.emplace_back(a.asmset[us][static_cast<std::size_t>(k)]);
            for (const std::string& line : fmtrecords("(2X,I5,'=',14I5)", args)) reportlines(ctx, {line});
        }
    }
    const SsOpts& ss = ctx.ssopts;
    const CardCounts& n = ctx.cardcounts;
    // Pairs each heading with its entries, so that one loop can print all card kinds alike. The
    // vector row starts empty and is filled below by its index 5; a row added or removed before it
    // moves that index.
    std::pair<std::string_view, std::vector<AsmEntry>> kinds[] = {
        {"cordn input:  cord id=", named(ctx.cordnames.cid, ctx.cordnames.name, ctx.cordnames.asmset, n.cordn)},
        {"surdef input: surf id=", ranged(ctx.surfrange.sid, ctx.surfrange, ctx.surfrange.asmset, n.surdef)},
        {"surdef1 input: surf id=", named(ctx.surfcomp.sid, ctx.surfcomp.name, ctx.surfcomp.asmset, n.surdef1)},
        {"lendef input: lens id=", ranged(ctx.lensrange.lensid, ctx.lensrange, ctx.lensrange.asmset, n.lendef)},
        {"lendef1 input: lens id=", named(ctx.lenscomp.lensid, ctx.lenscomp.name, ctx.lenscomp.asmset, n.lendef1)},
        {"vector input: vect id=", {}},
        {"ssxnod input: xnod id=", named(ss.xnodeset.id, ss.xnodeset.name, ss.xnodeset.asmset, ss.nxnodeset)},
        {"ssxfor input: xfor id=", named(ss.xforceset.id, ss.xforceset.name, ss.xforceset.asmset, ss.nxforceset)},
    };
    for (int i = 1; i <= n.vector; ++i) {
        auto k = static_cast<std::size_t>(i);
        kinds[5].second.push_back({ctx.vectab.id[k], ctx.vectab.asmset[k], padto(ctx.vectab.name[k], 64)});
    }
    for (const auto& [header, entries] : kinds) {
        for (const AsmEntry& e : entries) {
            reportlines(ctx, {"", "", "  " + std::string(header) + fmt_i(e.id, 5) + "  tree=" + fmt_i(e.set, 5),
                              "         " + e.second});
            // An entry whose set number is outside 1 to nasmset still gets its heading, but there
            // is no member list to look up.
            if (e.set < 1 || e.set > a.nasmset) continue;
            auto us = static_cast<std::size_t>(e.set);
            for (int k = 1; k <= a.asmsetlen[us]; ++k) {
                // A set stores positions in the list of unique names, not the names. A set holding
                // 3 and 1 prints the third name and then the first.
                int pos = a.asmset[us][static_cast<std::size_t>(k)];
                reportlines(ctx, {"  " + fmt_i(k, 5) + "  " + padto(a.asmname[static_cast<std::size_t>(pos)], 64)});
            }
        }
    }
}

// Builds the coordinate systems with an empty card list and a count of zero, so nothing read from
// a model goes in. The list is needed only during the call and is released on return.
void deckcordsonly(RunContext& ctx)
{
    auto defs = std::make_unique<CordCards>();
    int count = 0;
    buildcord(ctx, *defs, count);
}

void coordinatesystems(RunContext& ctx)
{
    FeaProg prog = ctx.runcontrol.feaprog;
    bool model = ctx.cardcounts.modfile != 0;
    // Without a model file, or with a flow model, there are no coordinate system cards to read
    // from the model, so the deck alone supplies the systems.
    if (!model || cfdprog(prog)) {
        deckcordsonly(ctx);
        return;
    }
    switch (prog) {
    case FeaProg::Nastran:
        readinclude(ctx);
        readcord(ctx);
        break;
    case FeaProg::Cosmos:
        // The model channel is put back to its start here, as this branch reads no coordinate
        // systems from it.
        ctx.io.rewind(ctx.units.model);
        deckcordsonly(ctx);
        break;
    case FeaProg::Ansys: case FeaProg::Abaqus:
        readcordlist(ctx);
        break;
    case FeaProg::Marc:
        readcordmarc(ctx);
        break;
    case FeaProg::Swsimul:
        readcordsw(ctx);
        break;
    default: break;
    }
}

std::string job(const RunContext& ctx)
{
    return std::string(uptoblank(ctx.jobname));
}

// Opens a scratch file of the flow conversion or stops the run with the reason, so the callers go
// on without a check of their own.
void openflowfile(RunContext& ctx, int unit, const std::string& name)
{
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why)) {
        stoprun(ctx, {" **Error: cannot open file " + name, "   " + why});
    }
}

// A timing line of the CGNS steps: the text and the time of day, at DIAGPRT 2 or more.
void timeline(RunContext& ctx, std::string_view text)
{
    if (ctx.outopts.diagprt < kDiagMed) return;
    std::string date, time;
    clocknow(date, time);
    reportlines(ctx, {std::string(text) + time});
}

// CGNS and OVERFLOW models become element, node and density records on the flow scratch
// files before the elements are read.
void flowconversion(RunContext& ctx, CfdCounts& counts, const RunBanner* start)
{
    FeaProg prog = ctx.runcontrol.feaprog;
    // Past this test the program is a flow program, which is why everything that is not CGNS falls
    // through to the OVERFLOW steps below.
    if (ctx.cardcounts.modfile == 0 || !cfdprog(prog)) return;
    const std::string& model = ctx.filenames.modfile;
    if (prog == FeaProg::Cgns) {
        // The start time comes from the optional banner, so a null pointer just drops this line.
        if (ctx.outopts.diagprt >= kDiagMed && start) reportlines(ctx, {"   Start=" + start->date + "  " + start->time});
        timeline(ctx, " before readcgns time=");
        // The scratch files are opened before the reader runs. The channel cfdscr is read again
        // later: its element records come first and its node records follow, and the counts filled
        // here tell the two apart.
        openflowfile(ctx, ctx.units.cfdscr, job(ctx) + "_cgns.temp");
        openflowfile(ctx, ctx.units.densscr, job(ctx) + "_dens.temp");
        ctx.io.writelist(ctx.units.screen, {"  Begin Read CGNS file"});
        reportlines(ctx, {"", "", "  Begin read CGNS", "  " + model});
        readcgns(ctx, counts);
        reportlines(ctx, {"  Number cgns nodes =" + fmt_i(counts.nodes, 8), "  Number cgns elems =" + fmt_i(counts.elems, 8),
                          "  Number cgns cases =" + fmt_i(counts.cases, 8)});
        timeline(ctx, " after  readcgns time=");
        return;
    }
    openflowfile(ctx, ctx.units.cfdscr, job(ctx) + "_flow.temp");
    ctx.io.writelist(ctx.units.screen, {"  Begin Read OVERFLOW file"});
    reportlines(ctx, {"", "", "  Begin read OVERFLOW", "  " + model});
    readflow(ctx, counts, kFlowZoneLimit);
    reportlines(ctx, {"  Number flow nodes =" + fmt_i(counts.nodes, 8), "  Number flow elems =" + fmt_i(counts.elems, 8),
                      "  Number flow cases =" + fmt_i(counts.cases, 8)});
}

void elements(RunContext& ctx, const CfdCounts& cfd, TextBlocks sizes)
{
    // The counts are cleared before the early return, so a run that reads no elements leaves zero
    // behind and not an old total.
    ctx.model.elmcnt.total = 0;
    resetelemcounts(ctx);
    // Selection by node is not in this list, although nodes() has it: a surface picked by node ids
    // alone needs no element to find its nodes.
    if (ctx.cardcounts.modfile == 0 || !anyselection(ctx, {kSelProp, kSelElem, kSelName})) return;
    bool progress = ctx.outopts.diagprt >= kDiagStd;
    if (progress) ctx.io.write(ctx.units.screen, listdirected({"  Begin Read Elements"}));
    ctx.modelmarks.elementsread = true;
    switch (ctx.runcontrol.feaprog) {
    case FeaProg::Nastran: readelemnas(ctx, sizes); break;
    case FeaProg::Cgns: readelemcgns(ctx, cfd.elems); break;
    case FeaProg::Oflow:
        ctx.model.elmcnt.total = 0;
        readelemflow(ctx, cfd.elems);
        break;
    case FeaProg::Cosmos:
        // The value 1, set by cosmosform before this step, means the command file; otherwise the
        // listing reader is used. nodes() makes the same choice and must stay in step with it.
        if (ctx.filenames.modgfm == 1) {
            readelemcoscmd(ctx);
        } else {
            readelemcoslst(ctx);
        }
        break;
    case FeaProg::Marc: readelemmarc(ctx); break;
    case FeaProg::Ansys: case FeaProg::Abaqus: case FeaProg::Swsimul: readelemout(ctx); break;
    default: break;
    }
    if (progress) {
        ctx.io.write(ctx.units.screen, listdirected({"  Number 2D+3D Elements Retained =", ctx.model.elmcnt.total}));
        ctx.io.write(ctx.units.screen, listdirected({"  Number Temporary 3D Elements   =", ctx.model.elmcnt.temptotal}));
    }
}

void tempreport(RunContext& ctx, int ntemp)
{
    // Silent below the medium diagnostic level and when no temporary 3D element was kept;
    // otherwise one count is reported for each surface slot.
    if (ctx.outopts.diagprt < kDiagMed || ntemp < 1) return;
    for (int s = 1; s <= ctx.cardcounts.nslot; ++s) {
        auto us = static_cast<std::size_t>(s);
        reportlines(ctx, {"", "  For SID =" + fmt_i(ctx.surftab.id[us], 8) + "  Number temp 3d elem read =" +
                                  fmt_i(ctx.model.elmcnt.tempslot[us], 8)});
    }
}

// One node record of a converted flow model: node id and coordinate system in 8 columns,
// x, y, z in 16 columns.
bool flownode(RunContext& ctx, NodeIndex& index, const std::string& line)
{
    // The fields lie end to end: id in columns 1-8, system in 9-16, then x from 17, y from 33 and
    // z from 49. A field that does not read as a number goes to formaterror with the whole line.
    int id = 0, cs = 0;
    Vec3 x{};
    if (!intfield(line, 1, 8, id) || !intfield(line, 9, 8, cs) || !realfield(line, 17, 16, 0, x[0]) ||
        !realfield(line, 33, 16, 0, x[1]) || !realfield(line, 49, 16, 0, x[2])) {
        formaterror(ctx, "nodes", line);
    }
    // assignnode takes this argument for its slump handling; the flow readers do not use the value
    // afterwards.
    int slumped = 0;
    assignnode(ctx, index, id, cs, 0, x, slumped);
    return true;
}

// The flow scratch file after its element records.
void skipelements(RunContext& ctx, int count, std::string& line)
{
    // The count is tested before the read, so the first node record stays unread. With 3 elements
    // there are three reads, and the test at k = 3 ends the loop without a fourth. Swapping the
    // two conditions would lose a node. A file that ends early also ends the loop.
    for (int k = 0; k < count && ctx.io.read(ctx.units.cfdscr, line); ++k) {
    }
}

// Rereads the scratch file from its start, passes over the element records and assigns each node
// that follows. The element tables must already be filled, because the node index is built from
// them.
void readmodel_cgnsnodes(RunContext& ctx, ModelTables& tables)
{
    int unit = ctx.units.cfdscr;
    ctx.io.rewind(unit);
    reportlines(ctx, {listdirected({"  ", "  Begin read ", tables.cfd.nodes, " cgns nodes"})});
    resetnodecounts(ctx);
    NodeIndex index = nodeindex(ctx, tables.elemtab, tables.tmp3dtab);
    std::string line;
    skipelements(ctx, tables.cfd.elems, line);
    int read = 0;
    for (int k = 1; k <= tables.cfd.nodes; ++k) {
        if (!ctx.io.read(unit, line)) break;
        flownode(ctx, index, line);
        // Holds the number of records really read, so the closing report line shows a smaller
        // count than the opening one when the file ends early.
        read = k;
        if (k % 1000 == 0 && ctx.outopts.diagprt >= kDiagMed) ctx.io.writelist(ctx.units.screen, {"   Read ", k, " cgns nodes"});
    }
    reportlines(ctx, {listdirected({"  End   read ", read, " cgns nodes"})});
}

// Follows the same path as the CGNS reader: rewind, build the index from the element tables, skip
// the element records, then assign nodes.
void flownodes(RunContext& ctx, ModelTables& tables)
{
    int unit = ctx.units.cfdscr;
    ctx.io.rewind(unit);
    reportlines(ctx, {listdirected({"  ", " Begin read flow nodes"})});
    resetnodecounts(ctx);
    NodeIndex index = nodeindex(ctx, tables.elemtab, tables.tmp3dtab);
    std::string line;
    skipelements(ctx, tables.cfd.elems, line);
    for (int k = 1;; ++k) {
        if (k % 10000 == 0) reportlines(ctx, {listdirected({" number nodes processed=", k})});
        // The count is checked ahead of the read, so no record past the last node is taken; the
        // end of the file also ends the loop.
        if (k > tables.cfd.nodes || !ctx.io.read(unit, line)) break;
        flownode(ctx, index, line);
    }
}

void nodes(RunContext& ctx, ModelTables& tables, TextBlocks sizes)
{
    // Closing and reopening the channel as scratch gives the node step an empty file, whatever the
    // element step left on it. The records needed from there must have been moved to the driver's
    // tables before this point.
    ctx.io.close(ctx.units.scr6);
    ctx.io.open(ctx.units.scr6, "", FileStatus::Scratch);
    resetnodecounts(ctx);
    // Node selections count here as well, since they need the model's nodes even when no element
    // was read. The counts were cleared just above, so returning here leaves a total of zero.
    if (ctx.cardcounts.modfile == 0 || !anyselection(ctx, {kSelProp, kSelElem, kSelNode, kSelName})) return;
    bool progress = ctx.outopts.diagprt >= kDiagStd;
    if (progress) ctx.io.write(ctx.units.screen, listdirected({"  Begin Read Nodes"}));
    ctx.modelmarks.gridsread = true;
    switch (ctx.runcontrol.feaprog) {
    case FeaProg::Nastran: readgrid(ctx, tables.elemtab, tables.tmp3dtab, sizes); break;
    case FeaProg::Cgns:
        timeline(ctx, " before readnode time=");
        readmodel_cgnsnodes(ctx, tables);
        break;
    case FeaProg::Oflow: flownodes(ctx, tables); break;
    case FeaProg::Ansys: case FeaProg::Abaqus: case FeaProg::Swsimul:
        readnodelist(ctx, tables.elemtab, tables.tmp3dtab);
        break;
    case FeaProg::Cosmos:
        if (ctx.filenames.modgfm == 1) {
            readnodecoscmd(ctx, tables.elemtab);
        } else {
            readnodecoslst(ctx, tables.elemtab);
        }
        break;
    case FeaProg::Marc: readnodemarc(ctx, tables.elemtab, tables.tmp3dtab); break;
    default: break;
    }
    if (progress) {
        ctx.io.write(ctx.units.screen, listdirected({"  Number of Nodes Retained       =", ctx.model.nodcnt.total}));
    }
    if (ctx.runcontrol.feaprog == FeaProg::Cgns) timeline(ctx, " after  readnode time=");
}

// The internal mesher's elements or grids, when some surface slot or lens is meshed.
void internalmesh(RunContext& ctx, const char* begin, const char* done, void (*mesher)(RunContext&))
{
    // Runs the given mesher between its two progress messages. It serves elements and nodes alike,
    // and does nothing when no surface or lens is meshed internally.
    if (!anyselection(ctx, {kSelMesh})) return;
    bool progress = ctx.outopts.diagprt >= kDiagStd;
    if (progress) ctx.io.write(ctx.units.screen, listdirected({begin}));
    mesher(ctx);
    if (progress) ctx.io.write(ctx.units.screen, listdirected({done}));
}

}  // namespace

// Orders the element records by owner, surfaces first and then lenses, and drops records that
// belong to neither. It takes the table by value, so a caller can move it in, and a table already
// in order is returned without regrouping.
ElemTable groupelems(const RunContext& ctx, ElemTable recs)
{
    int nslot = ctx.cardcounts.nslot, nlens = ctx.cardcounts.lens;
    // Maps an owner to its group: a surface slot keeps its number, and lens l, stored as -l,
    // becomes nslot + l. With 3 slots and 2 lenses, owner 2 gives 2, -1 gives 4 and -2 gives 5,
    // while 0, 4 and -3 give -1 and are dropped.
    auto group = [&](int owner) -> int {
        if (owner >= 1 && owner <= nslot) return owner;
        if (owner <= -1 && -owner <= nlens) return nslot - owner;
        return -1;
    };
    // Already in owner order with nothing to drop (one surface, say): kept as it is. The
    // order is checked on the cores, each block of records within itself and against the
    // block before.
    struct Order {
        int first = 0, last = 0;
        bool grouped = true;
    };
    const std::vector<Order> blocks = rowblockparts<Order>(recs.size(), [&](std::size_t begin, std::size_t end, Order& o) {
        // Starting from the block's own first group makes the block's check independent of its
        // neighbours, so blocks can be checked in parallel. The first group is kept for the
        // comparison across the boundary.
        o.first = o.last = group(recs[begin].owner());
        for (std::size_t k = begin; k < end && o.grouped; ++k) {
            int g = group(recs[k].owner());
            // Equal groups may follow each other, but a step down breaks the order. A record to be
            // dropped has group -1, so after a valid one it always counts as a step down.
            o.grouped = g >= o.last;
            o.last = g;
        }
    });
    int last = 0;
    bool grouped = true;
    for (const Order& o : blocks) {
        // Joins the blocks in sequence: each must begin at or above the group the one before ended
        // with. As last starts at 0, a table that opens with a record to be dropped fails here
        // too. Blocks ending at 3 and starting at 2 also force a regrouping.
        grouped = grouped && o.grouped && o.first >= last;
        last = o.last;
    }
    if (grouped) return recs;
    // Groups run from 1 to nslot + nlens, so one more is passed to make the highest number a valid
    // index.
    return recs.regrouped(group, static_cast<std::size_t>(nslot + nlens) + 1);
}

// Each step feeds the next: coordinate systems before the nodes that refer to them, flow
// conversion before the readers of its scratch file, and elements before nodes, as the node index
// is built from the kept elements. Changing the order breaks these links.
void readmodel(RunContext& ctx, ModelTables& tables, const RunBanner* start, TextBlocks sizes)
{
    // The ids of the deck's fields that name a grid, a property or an element, for the
    // readers to mark as they meet them.
    markmodelrefs(ctx);
    // Comes ahead of the readers, as it also clears the assembly name count for programs without
    // assembly trees.
    asmreport(ctx);
    // A COSMOS model is the pre-processor's command file when it is named *.gfm.
    if (ctx.runcontrol.feaprog == FeaProg::Cosmos) ctx.filenames.modgfm = cosmosform(ctx.filenames.modfile);
    namedcomponents(ctx);

    // The copies of listing models are written by their readers as they go.
    if (ctx.outopts.outnas == Outnas::Debug) {
        // The copy files must be open before the coordinate systems are read, because the listing
        // readers write to them from that step on.
        std::string job(uptoblank(ctx.jobname));
        ctx.io.open(ctx.units.copybdf, job + "_copy.bdf", FileStatus::Unknown);
        ctx.io.open(ctx.units.copypch, job + "_copy.pch", FileStatus::Unknown);
    }

    coordinatesystems(ctx);
    // The deck's fields that name a coordinate system or a component are judged before any
    // system is used, then the table is checked.
    judgeframes(ctx);
    cordchecks(ctx);
    // Fills tables.cfd, whose element count the next step takes and whose element and node counts
    // the flow node readers take.
    flowconversion(ctx, tables.cfd, start);

    elements(ctx, tables.cfd, sizes);
    // Runs after the model's elements and before the records are taken over below, so model and
    // meshed elements are grouped together.
    internalmesh(ctx, "  Begin Mesh Elements", "  Done  Mesh Elements", meshelems);
    // The driver's tables take the records over: the element scratch is emptied, as its
    // channel is then reused for the node records.
    tables.elemtab = groupelems(ctx, std::move(ctx.model.keptrecs));
    // A moved-from container is valid but its contents are unspecified, so clearing it makes sure
    // that it is empty. The same holds for the temporary records below.
    ctx.model.keptrecs.clear();
    // Held at 1 or more even when no element was kept. Code that needs the true number must use
    // elmcnt.total, which stays at 0.
    tables.nelem = std::max(ctx.model.elmcnt.total, 1);
    tables.tmp3dtab = std::move(ctx.model.temprecs);
    ctx.model.temprecs.clear();
    tempreport(ctx, ctx.model.elmcnt.temptotal);

    nodes(ctx, tables, sizes);
    internalmesh(ctx, "  Begin Mesh Nodes", "  Done  Mesh Nodes", meshsurfs);
    // Tested only after the internal mesher has run, so a run whose nodes all come from meshing
    // raises no warning. Finding no node does not stop the run here; the warning goes to the
    // screen, the report and the warning output.
    if (ctx.model.nodcnt.total == 0) {
        std::string blank = listdirected({"  "});
        ctx.io.write(ctx.units.screen, blank);
        ctx.io.write(ctx.units.screen, listdirected({"**Warning: NO Nodes found"}));
        std::string warn = listdirected({" **Warning: NO Nodes found"});
        reportlines(ctx, {blank, warn});
        writewarn(ctx, {blank, warn});
    }
    // As with nelem, the size is at least 1, so a value of 1 can mean one node or none;
    // nodcnt.total tells them apart.
    tables.ngrid = std::max(ctx.model.nodcnt.total, 1);
}

}  // namespace marvex
