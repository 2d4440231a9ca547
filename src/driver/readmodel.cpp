// Model read phase: coordinate systems, elements and nodes of the FE model, in the order
// and under the conditions the driver runs them. The NASTRAN readers are the ones built so
// far; for the other FE programs the coordinate table is built from the deck's systems
// and their element and node readers are passed over until they exist.
#include "driver/readmodel.hpp"

#include <algorithm>
#include <memory>

#include "common/fortran_format.hpp"
#include "common/runcontext.hpp"
#include "common/stop.hpp"
#include "model/assignnode.hpp"
#include "model/buildcord.hpp"
#include "model/include.hpp"
#include "model/keepelem.hpp"
#include "model/readcord.hpp"
#include "model/readelemnas.hpp"
#include "model/readgrid.hpp"

namespace marvex {

namespace {

constexpr int kNastran = 1;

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

void deckcordsonly(RunContext& ctx)
{
    auto defs = std::make_unique<CordCards>();
    int count = 0;
    buildcord(ctx, *defs, count);
}

void coordinatesystems(RunContext& ctx)
{
    int prog = ctx.runcontrol.feaprog;
    bool model = ctx.cardcounts.modfile != 0;
    if (!model || prog == 9 || prog == 10) {
        deckcordsonly(ctx);
        return;
    }
    switch (prog) {
    case kNastran:
        readinclude(ctx);
        readcord(ctx);
        break;
    case 3:
        ctx.io.rewind(ctx.units.model);
        deckcordsonly(ctx);
        break;
    case 2: case 5: case 6: case 11:
        // The listing, MARC and SolidWorks coordinate readers are not built yet: the deck's
        // systems alone make the table.
        deckcordsonly(ctx);
        break;
    default: break;
    }
}

void elements(RunContext& ctx)
{
    ctx.model.elmcnt.total = 0;
    resetelemcounts(ctx);
    if (ctx.cardcounts.modfile == 0 || !anyselection(ctx, {1, 2, 4})) return;
    bool progress = ctx.outopts.diagprt >= 1;
    if (progress) ctx.io.write(ctx.units.screen, listdirected({"  Begin Read Elements"}));
    if (ctx.runcontrol.feaprog == kNastran) readelemnas(ctx);
    if (progress) {
        ctx.io.write(ctx.units.screen, listdirected({"  Number 2D+3D Elements Retained =", ctx.model.elmcnt.total}));
        ctx.io.write(ctx.units.screen, listdirected({"  Number Temporary 3D Elements   =", ctx.model.elmcnt.temptotal}));
    }
}

void tempreport(RunContext& ctx, int ntemp)
{
    if (ctx.outopts.diagprt < 2 || ntemp < 1) return;
    for (int s = 1; s <= ctx.cardcounts.nslot; ++s) {
        auto us = static_cast<std::size_t>(s);
        reportlines(ctx, {"", "  For SID =" + fmt_i(ctx.surftab.id[us], 8) + "  Number temp 3d elem read =" +
                                  fmt_i(ctx.model.elmcnt.tempslot[us], 8)});
    }
}

void nodes(RunContext& ctx, ModelTables& tables)
{
    ctx.io.close(ctx.units.scr6);
    ctx.io.open(ctx.units.scr6, "", FileStatus::Scratch);
    resetnodecounts(ctx);
    if (ctx.cardcounts.modfile == 0 || !anyselection(ctx, {1, 2, 3, 4})) return;
    bool progress = ctx.outopts.diagprt >= 1;
    if (progress) ctx.io.write(ctx.units.screen, listdirected({"  Begin Read Nodes"}));
    if (ctx.runcontrol.feaprog == kNastran) readgrid(ctx, tables.elemtab, tables.tmp3dtab);
    if (progress) {
        ctx.io.write(ctx.units.screen, listdirected({"  Number of Nodes Retained       =", ctx.model.nodcnt.total}));
    }
}

}  // namespace

std::vector<ElemRec> groupelems(const RunContext& ctx, const std::vector<ElemRec>& recs)
{
    int nslot = ctx.cardcounts.nslot, nlens = ctx.cardcounts.lens;
    auto group = [&](int owner) -> int {
        if (owner >= 1 && owner <= nslot) return owner;
        if (owner <= -1 && -owner <= nlens) return nslot - owner;
        return -1;
    };
    std::vector<std::size_t> start(static_cast<std::size_t>(nslot + nlens) + 2, 0);
    for (const ElemRec& e : recs) {
        int g = group(e.owner());
        if (g >= 0) ++start[static_cast<std::size_t>(g) + 1];
    }
    for (std::size_t g = 1; g < start.size(); ++g) start[g] += start[g - 1];
    std::vector<ElemRec> out(start.back());
    for (const ElemRec& e : recs) {
        int g = group(e.owner());
        if (g >= 0) out[start[static_cast<std::size_t>(g)]++] = e;
    }
    return out;
}

void readmodel(RunContext& ctx, ModelTables& tables)
{
    // The copies of listing models are written by their readers as they go.
    if (ctx.outopts.outnas == 3) {
        std::string job(uptoblank(ctx.jobname));
        ctx.io.open(ctx.units.copybdf, job + "_copy.bdf", FileStatus::Unknown);
        ctx.io.open(ctx.units.copypch, job + "_copy.pch", FileStatus::Unknown);
    }

    coordinatesystems(ctx);

    elements(ctx);
    tables.elemtab = groupelems(ctx, ctx.model.keptrecs);
    tables.nelem = std::max(ctx.model.elmcnt.total, 1);
    tables.tmp3dtab = ctx.model.temprecs;
    tempreport(ctx, ctx.model.elmcnt.temptotal);

    nodes(ctx, tables);
    if (ctx.model.nodcnt.total == 0) {
        std::string blank = listdirected({"  "});
        ctx.io.write(ctx.units.screen, blank);
        ctx.io.write(ctx.units.screen, listdirected({"**Warning: NO Nodes found"}));
        std::string warn = listdirected({" **Warning: NO Nodes found"});
        reportlines(ctx, {blank, warn});
        writewarn(ctx, {blank, warn});
    }
    tables.ngrid = std::max(ctx.model.nodcnt.total, 1);
}

}  // namespace marvex
