// Flux-map sampling over the FE faces of one surface.
//
// The samples are taken row by row, column by column, and the face search carries its
// search cell from one sample to the next, so each sample goes to the face the ordered
// search over the surface's cells would give it. The index looks only at the faces whose
// box holds the sample: a sample beside the surface costs no scan of every face.
#include "eqngen/qmapgridload.hpp"

#include <cmath>

#include "common/fortran_format.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "shapes/gsurf.hpp"

namespace marvex {

namespace {

// The two trace lines of a sample whose face was found.
void qmapgridload_trace(RunContext& ctx, const QmapSurface& surf, const FaceHit& h, std::int64_t label,
                        const double (&w)[3])
{
    auto gid = [&surf](std::int32_t e) {
        return e >= 1 && static_cast<std::size_t>(e) <= surf.gridtab.size() ? surf.gridtab[static_cast<std::size_t>(e - 1)][1]
                                                                              : 0;
    };
    const int eid = (*surf.faces->elems)[static_cast<std::size_t>(h.elem)].eid();
    const int unit = ctx.units.report;
    ctx.io.write(unit,
                 "(5X,'Tria enclosing=',I8,' g1=',I8,' g2=',I8,' g3=',I8,/,5X,'            zp=',F8.3,' xp=',F8.3,"
                 "' yp=',F8.3)",
                 {eid, gid(h.g[0]), gid(h.g[1]), gid(h.g[2]), h.xi + h.eta, h.xi, h.eta});
    ctx.io.write(unit, "(2X,5I9,3F7.3)", {label, eid, gid(h.g[0]), gid(h.g[1]), gid(h.g[2]), w[0], w[1], w[2]});
}

}  // namespace

double qmapareafactor(const SurfShape& shape, double x, double y)
{
    ShapeDerivs d;
    if (gsurf(shape, x, y, d) != ShapeMiss::Valid) return 1.0;
    const double f = shape.geomtype >= polytype::GRCONIC
                         ? std::sqrt(1.0 + d.zr * d.zr)
                         : std::sqrt(1.0 + d.zx * d.zx + d.zy * d.zy);
    return std::isfinite(f) ? f : 1.0;
}

void qmapgridload(RunContext& ctx, const QmapSurface& surf, const QmapSamples& map, int cosflag, double absorb,
                  std::span<double> load, QmapTotals& tot)
{
    tot.qin = 0.0;
    tot.qfe = 0.0;
    if (surf.faces == nullptr) return;
    const FaceIndex& ix = *surf.faces;
    const bool trace = ctx.outopts.diagprt > kDiagHigh && ctx.reportopen();
    const double area = std::fabs(map.dx * map.dy);
    FaceSearchState st;
    for (std::int64_t i = 1; i <= map.ny; ++i) {
        const double y = map.y0 + static_cast<double>(i - 1) * map.dy;
        const double* row = map.v.data() + (i - 1) * map.nx;
        for (std::int64_t j = 1; j <= map.nx; ++j) {
            const double x = map.x0 + static_cast<double>(j - 1) * map.dx;
            const FaceHit h = facelocate(ix, x, y, st);
            const double a = cosflag == kQmapCurv ? area * qmapareafactor(surf.shape, x, y) : area;
            const double q = a * row[j - 1] * absorb;
            tot.qin += q;
            if (h.elem < 0) {
                ++tot.nmiss;
                continue;
            }
            const double w[3] = {1.0 - h.xi - h.eta, h.xi, h.eta};
            for (int k = 0; k < 3; ++k) {
                const std::int32_t e = h.g[static_cast<std::size_t>(k)];
                if (e < 1 || static_cast<std::size_t>(e) > load.size()) continue;
                load[static_cast<std::size_t>(e - 1)] += w[k] * q;
                tot.qfe += w[k] * q;
            }
            if (trace) qmapgridload_trace(ctx, surf, h, 1000000LL * surf.slot + 1000LL * i + j, w);
        }
    }
}

}  // namespace marvex
