// NASTRAN GRID cards.
#include "model/readgrid.hpp"

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "common/runcontext.hpp"
#include "common/stop.hpp"
#include "model/assignnode.hpp"
#include "model/bulkline.hpp"
#include "model/modelwalk.hpp"

namespace marvex {

namespace {

// Walks the model a second way from the element reader, picking out GRID cards and giving each
// decoded one to assignnode together with an index built from the two element tables. readgridcard
// decodes one card in any field form and may take a second line from the walk. In a slump run the
// loop also copies card lines to the slumped model when slumped is still 0 after assignnode.
constexpr std::string_view kItem = "nodes";
// A coordinate of 1250 without a decimal point therefore reads as 1.250, one place further than in
// the CORD cards.
constexpr int kDecimals = 3;  // implied decimals of the coordinate fields

bool isgrid(std::string_view line)
{
    return line.starts_with("GRID") || line.starts_with("grid");
}

}  // namespace

bool readgridcard(RunContext& ctx, ModelWalk& walk, std::string_view line, GridCard& card)
{
    card = GridCard{};
    auto& x = card.xyz;
    switch (fieldform(line, 5, 8)) {
    case FieldForm::Small:
        if (!intfield(line, 9, 8, card.gid) || !intfield(line, 17, 8, card.cp) ||
            !realfield(line, 25, 8, kDecimals, x[0]) || !realfield(line, 33, 8, kDecimals, x[1]) ||
            !realfield(line, 41, 8, kDecimals, x[2]) || !intfield(line, 49, 8, card.cd)) {
            formaterror(ctx, kItem, line);
        }
        return true;
    case FieldForm::Large: {
        if (!intfield(line, 9, 16, card.gid) || !intfield(line, 25, 16, card.cp) ||
            !realfield(line, 41, 16, kDecimals, x[0]) || !realfield(line, 57, 16, kDecimals, x[1])) {
            formaterror(ctx, kItem, line);
        }
        std::string second;
        // The file ended inside the card, so z is unknown; false tells readgrid to pass over the
        // card without assigning a node.
        if (!nextinfile(ctx, walk, second)) return false;
        // This line must be the continuation, since taking another card for it would put foreign
        // numbers into z and cd.
        if (second[0] != '*') {
            stoprun(ctx, {"", "     **ERROR in Grid card continuation gid=" + fmt_i(card.gid, 8)},
                    ctx.outopts.diagprt >= 1 ? StopTo::ScreenAndReport : StopTo::Screen);
        }
        if (!realfield(second, 9, 16, kDecimals, x[2]) || !intfield(second, 25, 16, card.cd)) {
            formaterror(ctx, kItem, second);
        }
        return true;
    }
    case FieldForm::Free: {
        std::string key;
        if (!readlist(freefieldline(line), {key, card.gid, card.cp, x[0], x[1], x[2], card.cd})) {
            formaterror(ctx, kItem, line);
        }
        return true;
    }
    }
    return true;
}

void readgrid(RunContext& ctx, const std::vector<ElemRec>& elemtab, const std::vector<ElemRec>& tmp3dtab)
{
    resetnodecounts(ctx);
    // Built once before the walk, as every grid card is looked up through it.
    NodeIndex index = nodeindex(ctx, elemtab, tmp3dtab);
    // Both conditions are needed: the solution type selects the run, and the unit must be open
    // before anything is written to it.
    bool slumprun = ctx.runcontrol.soltype == -5 && ctx.io.isopen(ctx.units.slmpbdf);
    ModelWalk walk;
    startwalk(ctx, walk, "Search for Nodes in include file# =");
    std::string line;
    GridCard card;
    while (nextline(ctx, walk, line)) {
        if (!isgrid(line)) continue;
        if (!readgridcard(ctx, walk, line, card)) continue;
        int slumped = 0;
        assignnode(ctx, index, card.gid, card.cp, card.cd, card.xyz, slumped);
        if (slumprun && slumped == 0) {
            // Uses the same columns as readgridcard, so both see the same form for a line.
            FieldForm form = fieldform(line, 5, 8);
            if (form == FieldForm::Small) ctx.io.write(ctx.units.slmpbdf, line);
            if (form == FieldForm::Free) ctx.io.write(ctx.units.slmpbdf, padto(freefieldline(line), 80));
        }
    }
}

}  // namespace marvex
