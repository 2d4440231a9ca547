// The enclosing triangle of a point (see findtria.hpp).
#include "arrays/findtria.hpp"

#include <algorithm>
#include <span>

#include "common/fortran_format.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Finds the triangle around a point by asking the slot's face index, then turns the face it
// reports into an element id, three corner entries and their weights. The index is built first,
// once per slot, and the lookups only read it; it keeps a pointer to the grid arrays, which must
// therefore outlive it. Indexed lookup and full scan share this conversion, and the trace lines
// are a separate step that takes a finished hit.
TriaHit findtria_fromface(const TriaSearch& ts, const FaceHit& h)
{
    TriaHit out;
    if (h.elem < 0) return out;
    out.notfound = 0;
    out.elemid = (*ts.face.elems)[static_cast<std::size_t>(h.elem)].eid();
    out.nodes[0] = h.g[0], out.nodes[1] = h.g[1], out.nodes[2] = h.g[2];
    // The weights belong to nodes 0, 1 and 2 in that order and add up to 1: xi = 0.25 and eta =
    // 0.5 give 0.25, 0.25 and 0.5.
    out.w[0] = 1.0 - h.xi - h.eta, out.w[1] = h.xi, out.w[2] = h.eta;
    out.xi = h.xi, out.eta = h.eta;
    return out;
}

// Entries count from 1; one outside 1 to ngt gives id 0 instead of an access past the table.
int findtria_gid(const TriaSearch& ts, std::int32_t entry)
{
    const GridArrays& g = *ts.grids;
    return entry >= 1 && entry <= g.ngt ? g.gridtab[static_cast<std::size_t>(entry - 1)][1] : 0;
}

}  // namespace

TriaSearch findtriaindex(const RunContext& ctx, const GridArrays& g, const ElemTable& elems, int slot)
{
    const auto ss = static_cast<std::size_t>(slot);
    // A count below 0 or above the number of stored positions is cut back, so that the span over
    // gridxyz stays inside it; gridwt must be at least as long as the result.
    const auto ngt = static_cast<std::size_t>(std::clamp<std::int64_t>(g.ngt, 0, static_cast<std::int64_t>(g.gridxyz.size())));
    CellBox b;
    b.xmin = g.surfboxmin[ss][0], b.xmax = g.surfboxmax[ss][0];
    b.ymin = g.surfboxmin[ss][1], b.ymax = g.surfboxmax[ss][1];
    b.ncx = ctx.cellgrid.nx, b.ncy = ctx.cellgrid.ny;
    TriaSearch ts;
    ts.grids = &g;
    ts.face = buildfaceindex(slot, false, elems, g.elemcell, slotpositions(std::span(g.gridxyz.data(), ngt), false),
                             std::span(g.gridwt.data(), ngt), b);
    return ts;
}

TriaHit findtriahit(const TriaSearch& ts, double x, double y)
{
    // Each point is searched from its own cell; outside the box along an axis, from cell 1.
    FaceSearchState st{1, 1};
    return findtria_fromface(ts, facelocate(ts.face, x, y, st));
}

TriaHit findtria(RunContext& ctx, const TriaSearch& ts, std::int64_t ptid, double x, double y)
{
    const TriaHit h = findtriahit(ts, x, y);
    findtriatrace(ctx, ts, ptid, h);
    return h;
}

void findtriatrace(RunContext& ctx, const TriaSearch& ts, std::int64_t ptid, const TriaHit& h)
{
    if (h.notfound == 0 && ctx.outopts.diagprt > kDiagHigh && ctx.reportopen()) {
        const int g1 = findtria_gid(ts, h.nodes[0]), g2 = findtria_gid(ts, h.nodes[1]), g3 = findtria_gid(ts, h.nodes[2]);
        ctx.io.write(ctx.units.report,
                     "(5X,'Tria enclosing=',I8,' g1=',I8,' g2=',I8,' g3=',I8,/,5X,'            zp=',G8.3,' xp=',G8.3,"
                     "' yp=',G8.3)",
                     {h.elemid, g1, g2, g3, h.xi + h.eta, h.xi, h.eta});
        ctx.io.write(ctx.units.report, "(2X,5I9,3G7.3)", {static_cast<long long>(ptid), h.elemid, g1, g2, g3, h.w[0], h.w[1], h.w[2]});
    }
}

TriaHit findtriascan(const TriaSearch& ts, double x, double y)
{
    FaceSearchState st{1, 1};
    return findtria_fromface(ts, facelocatescan(ts.face, x, y, st));
}

}  // namespace marvex
