// NASTRAN GRID cards.
#include "model/nastran_grid.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "common/fixedfield.hpp"
#include "common/fortran_format.hpp"
#include "common/hugepages.hpp"
#include "common/prefault.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/assignnode.hpp"
#include "model/nastran_bulkcard.hpp"
#include "model/nastran_bulkline.hpp"
#include "model/idtable.hpp"
#include "model/nastran_walk.hpp"

namespace marvex {

namespace {

constexpr std::string_view kNastranGridItem = "nodes";
constexpr int kNastranGridDecimals = 3;  // implied decimals of the coordinate fields

// A 64-bit mark of a grid's position as given (CP and coordinates), never 0.
std::uint64_t gridmark(const GridCard& g)
{
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ static_cast<std::uint32_t>(g.cp);
    for (double v : g.xyz) {
        h ^= std::bit_cast<std::uint64_t>(v + 0.0);  // -0 and 0 are one coordinate
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
    }
    return h == 0 ? 1 : h;
}

}  // namespace

bool isgridcard(const CardLine& line)
{
    std::string_view card = line.card();
    if (card.size() < 4) return false;
    char c = card[0];
    if (c != 'G' && c != 'g') return false;
    std::array<char, 8> buf{};
    return cardkeyword(card, buf) == "GRID";
}

bool readgridcard(RunContext& ctx, ModelWalk& walk, const CardLine& line, CardFields& cf, GridCard& card)
{
    card = GridCard{};
    auto& x = card.xyz;
    FieldForm form = fieldform(line.card(), 5, 8);
    if (form == FieldForm::Small) {
        // The usual card: its fields read where they stand. A field that is not a number
        // goes the general way below, which stops with the format error.
        std::string_view c = line.card();
        if (fixedint(smallfield(c, 0), card.gid) && fixedint(smallfield(c, 1), card.cp) &&
            fixedreal(smallfield(c, 2), kNastranGridDecimals, x[0]) && fixedreal(smallfield(c, 3), kNastranGridDecimals, x[1]) &&
            fixedreal(smallfield(c, 4), kNastranGridDecimals, x[2]) && fixedint(smallfield(c, 5), card.cd)) {
            return true;
        }
        card = GridCard{};
    }
    startcard(cf, line, form);
    if (form == FieldForm::Large) {
        cardint(ctx, kNastranGridItem, cf, 0, card.gid);
        cardint(ctx, kNastranGridItem, cf, 1, card.cp);
        cardreal(ctx, kNastranGridItem, cf, 2, kNastranGridDecimals, x[0]);
        cardreal(ctx, kNastranGridItem, cf, 3, kNastranGridDecimals, x[1]);
        CardLine second;
        if (!nextcont(ctx, walk, second)) return false;
        if (second.col(1) != '*') {
            stoprun(ctx, {"", "     **ERROR in Grid card continuation gid=" + fmt_i(card.gid, 8)},
                    ctx.outopts.diagprt >= 1 ? StopTo::ScreenAndReport : StopTo::Screen);
        }
        addcontinuation(cf, second);
        cardreal(ctx, kNastranGridItem, cf, 4, kNastranGridDecimals, x[2]);
        cardint(ctx, kNastranGridItem, cf, 5, card.cd);
        return true;
    }
    cardint(ctx, kNastranGridItem, cf, 0, card.gid);
    cardint(ctx, kNastranGridItem, cf, 1, card.cp);
    cardreal(ctx, kNastranGridItem, cf, 2, kNastranGridDecimals, x[0]);
    cardreal(ctx, kNastranGridItem, cf, 3, kNastranGridDecimals, x[1]);
    cardreal(ctx, kNastranGridItem, cf, 4, kNastranGridDecimals, x[2]);
    cardint(ctx, kNastranGridItem, cf, 5, card.cd);
    return true;
}

void readgrid(RunContext& ctx, const ElemTable& elemtab, const std::vector<ElemRec>& tmp3dtab)
{
    resetnodecounts(ctx);
    // The node records' pages are backed on other cores while the grids are read.
    PrefaultTask backing;
    reservebehind(backing, ctx.model.noderecs, static_cast<std::size_t>(ctx.model.cardlines.grids));
    NodeIndex index = nodeindex(ctx, elemtab, tmp3dtab);
    bool slumprun = ctx.runcontrol.soltype == SolType::Slump && ctx.io.isopen(ctx.units.slmpbdf);
    ModelWalk walk;
    startwalk(ctx, walk, "Search for Nodes in include file# =", SpanKind::Grid);
    CardLine line;
    auto cf = std::make_unique<CardFields>();
    GridCard card;
    // The position mark of every grid read: an array indexed by id over the ids the
    // elements name densely, the id table for the others.
    LargeVector<std::uint64_t> marks(std::max({index.keptslot.dense.size(), index.keptlens.dense.size(), index.tempslot.dense.size()}));
    IdTable<std::uint64_t> seen;
    while (nextcard(ctx, walk, line)) {
        if (!isgridcard(line)) continue;
        if (!readgridcard(ctx, walk, line, *cf, card)) continue;
        std::uint64_t& mark = card.gid >= 0 && static_cast<std::size_t>(card.gid) < marks.size()
                                  ? marks[static_cast<std::size_t>(card.gid)]
                                  : seen.at(card.gid);
        std::uint64_t now = gridmark(card);
        if (mark != 0 && mark != now) {
            stoprun(ctx, {" **Error: GRID id=" + numtext(card.gid) + " is given twice with different coordinates",
                          " " + visibletabs(line.raw()), cardwhere(ctx, line)});
        }
        mark = now;
        int slumped = 0;
        assignnode(ctx, index, card.gid, card.cp, card.cd, card.xyz, slumped);
        if (slumprun && slumped == 0) {
            std::string text(line.card());
            FieldForm form = fieldform(text, 5, 8);
            if (form == FieldForm::Small) ctx.io.write(ctx.units.slmpbdf, cardline(text));
            if (form == FieldForm::Free) ctx.io.write(ctx.units.slmpbdf, padto(freefieldline(text), 80));
            // A large-field card goes over with both its lines, or the slumped model
            // would lose the grid.
            if (form == FieldForm::Large && cf->nlines >= 2) {
                ctx.io.write(ctx.units.slmpbdf, cardline(cf->lines[0].card()));
                ctx.io.write(ctx.units.slmpbdf, cardline(cf->lines[1].card()));
            }
        }
    }
}

}  // namespace marvex
