// Element readers of COSMOS models, list and command forms.
#include <algorithm>
#include <array>
#include <string>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/cosmos.hpp"
#include "model/keepelem.hpp"
#include "model/listing_lines.hpp"

namespace marvex {

namespace {

constexpr std::string_view kItem = "elements";
constexpr std::size_t kWidth = 80;  // COSMOS lines are read as 80-character records

// A degenerate shell (third and fourth nodes equal) is kept with the nodes that remain.
int reduceshell(std::array<int, 8>& g, int nn)
{
    if (nn == 4 && g[2] == g[3]) return 3;
    if (nn == 8 && g[2] == g[3]) {
        g = {g[0], g[1], g[2], g[4], g[5], g[6], 0, 0};
        return 6;
    }
    return nn;
}

void keepshell(RunContext& ctx, ElemSelect& sel, int eid, int pid, std::array<int, 8> g, int nn)
{
    nn = reduceshell(g, nn);
    keepelement(ctx, sel, ElemClass::Shell, eid, pid, std::span<const int>(g.data(), static_cast<std::size_t>(nn)), {},
                0);
}

// A volume element of the command form is kept for the lenses that select it, once per
// matching LENDEF entry, and never for a surface.
void keepvolume(RunContext& ctx, ElemSelect& sel, int eid, int pid, std::array<int, 8> g, int nn)
{
    if (nn == 8 && g[2] == g[3] && g[6] == g[7]) {
        g = {g[0], g[1], g[2], g[4], g[5], g[6], 0, 0};
        nn = 6;
    }
    ElemRec rec;
    rec.at(2) = nn;
    rec.at(3) = eid;
    rec.at(4) = pid;
    for (int j = 0; j < nn; ++j) rec.grid(j + 1) = g[static_cast<std::size_t>(j)];
    std::vector<int>& tags = sel.tags;
    tags.clear();
    auto byprop = sel.lensprop.find(pid), byelem = sel.lenselem.find(eid);
    std::merge(byprop.begin(), byprop.end(), byelem.begin(), byelem.end(), std::back_inserter(tags));
    ElemCounts& cnt = ctx.model.elmcnt;
    for (int tag : tags) {
        int l = tag / kSelStride;
        rec.at(1) = -l;
        ctx.model.keptrecs.push_back(rec);
        ++cnt.perlens[static_cast<std::size_t>(l)];
        ++cnt.total;
    }
}

void startread(RunContext& ctx)
{
    ctx.io.rewind(ctx.units.model);
    resetelemcounts(ctx);
    ctx.model.elmcnt.total = 0;
}

}  // namespace

int cosmosform(std::string_view modfile)
{
    std::string_view name = uptoblank(modfile);
    if (name.size() < 3) return 0;
    std::string_view ext = name.substr(name.size() - 3);
    return ext == "gfm" || ext == "GFM" ? 1 : 0;
}

void readelemcoslst(RunContext& ctx)
{
    startread(ctx);
    ElemSelect sel = elemselect(ctx);
    int unit = ctx.units.model;
    std::string line;
    bool inblock = false;
    while (readrecord(ctx, unit, line, kWidth)) {
        if (!inblock) {
            inblock = columnsare(line, 3, "Elem");
            continue;
        }
        if ((!line.empty() && line[0] == '*') || columnsare(line, 3, "    ") || columnsare(line, 3, "Node") ||
            columnsare(line, 4, "Node")) {
            inblock = false;
            continue;
        }
        // Element id, two unused values, the property number, one unused value, then as
        // many node ids as the line holds (at most 8 are read).
        int eid = 0, unused = 0, pid = 0;
        std::array<int, 8> g{};
        LineRead r = readline(line, {eid, unused, unused, pid, unused, g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]});
        if (r.status == LineRead::Status::Bad) lineerror(ctx, kItem, unit, line, kWidth);
        int nn = r.count - 5;
        // Lines of fewer than three nodes are elements of other kinds (beams, springs).
        if (nn < 3) continue;
        keepshell(ctx, sel, eid, pid, g, nn);
    }
}

void readelemcoscmd(RunContext& ctx)
{
    startread(ctx);
    ElemSelect sel = elemselect(ctx);
    int unit = ctx.units.model;
    int rc = 0;
    std::string line;
    while (readrecord(ctx, unit, line, kWidth)) {
        if (columnsare(line, 1, "ACTSET,RC,")) {
            if (!readint(column(line, 11, 8), rc)) lineerror(ctx, kItem, unit, line, kWidth);
            continue;
        }
        if (!columnsare(line, 1, "EL")) continue;
        // Keyword, element id, kind, one unused value, node count c, then c node ids.
        std::string key, kind;
        int eid = 0, unused = 0, c = 0;
        LineRead head = readline(line, {key, eid, kind, unused, c});
        if (head.status != LineRead::Status::Full || head.count < 5) lineerror(ctx, kItem, unit, line, kWidth);
        std::string kind2 = padto(kind, 2);
        bool surface = kind2 == "SF";
        if (!surface && kind2 != "VL") continue;
        if (c <= 2) continue;
        if (c > 8) {
            writewarn(ctx, "  **Warning: element of more than 8 nodes passed over, EID=" + fmt_i(eid, 8));
            continue;
        }
        std::array<int, 8> g{};
        std::vector<FRef> items{key, eid, kind, unused, c};
        for (int j = 0; j < c; ++j) items.emplace_back(g[static_cast<std::size_t>(j)]);
        LineRead all = readline(line, items);
        if (all.status != LineRead::Status::Full || all.count < static_cast<int>(items.size())) {
            lineerror(ctx, kItem, unit, line, kWidth);
        }
        if (surface) {
            keepshell(ctx, sel, eid, rc, g, c);
        } else {
            keepvolume(ctx, sel, eid, rc, g, c);
        }
    }
}

}  // namespace marvex
