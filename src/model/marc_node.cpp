// Nodes of MARC input files.
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "model/assignnode.hpp"
#include "model/listing_lines.hpp"
#include "model/marc.hpp"

namespace marvex {

namespace {

constexpr std::string_view kMarcNodeItem = "nodes";
constexpr int kDecimals = 4;  // implied decimals of the coordinate fields

}  // namespace

void readnodemarc(RunContext& ctx, const ElemTable& elemtab, const std::vector<ElemRec>& tmp3dtab)
{
    int unit = ctx.units.model;
    resetnodecounts(ctx);
    MarcLayout layout;
    std::string line;
    if (!marcblock(ctx, "coordina", kMarcNodeItem, layout, line)) return;
    // The control line's second field is the number of node lines.
    std::size_t iw = layout.intwidth();
    int count = 0;
    if (!readint(column(line, 1 + iw, iw), count)) lineerror(ctx, kMarcNodeItem, unit, line, kMarcWidth);
    // Its first field is the number of coordinates per node (2 in planar models): a node
    // line that ends before the last of them is cut short. Without that number only x is
    // required.
    int ncrd = 0;
    if (!readint(column(line, 1, iw), ncrd) || ncrd < 1 || ncrd > 3) ncrd = 1;
    NodeIndex index = nodeindex(ctx, elemtab, tmp3dtab);
    bool slumpcopy = ctx.runcontrol.soltype == SolType::Slump && ctx.io.isopen(ctx.units.slmpbdf);
    std::size_t rw = layout.extended ? 20 : 10;
    for (int i = 1; i <= count; ++i) {
        if (!readrecord(ctx, unit, line, kMarcWidth) || marckeyword(line)) return;
        int gid = 0;
        Vec3 xyz{};
        std::string_view idfield = column(line, 1, iw);
        bool ok = !isblankfield(idfield) && readint(idfield, gid) &&
                  rtrim(line).size() >= iw + rw * static_cast<std::size_t>(ncrd - 1) + 1;
        for (std::size_t c = 0; c < 3 && ok; ++c) ok = readreal(column(line, 1 + iw + rw * c, rw), kDecimals, xyz[c]);
        if (!ok) lineerror(ctx, kMarcNodeItem, unit, line, kMarcWidth);
        if (i == 1000 || i % 10000 == 0) ctx.io.write(ctx.units.screen, listdirected({"  Number nodes read =", i}));
        int slumped = 0;
        assignnode(ctx, index, gid, 0, 0, xyz, slumped);
        if (slumpcopy && slumped == 0) ctx.io.write(ctx.units.slmpbdf, padto(line, kMarcWidth));
    }
}

}  // namespace marvex
