// Residual field of a fitted slot. The slopes of each solved term come from the single-term
// evaluator (once per node and term); the values from the stored basis.
#include "poly/fitresfield.hpp"

#include <cmath>

#include "poly/fitparallel.hpp"
#include "records/polytype.hpp"
#include "shapes/polybasis.hpp"

namespace marvex {

// Takes the fitted polynomial out of the node translations and rotations. A lookup first pairs
// geometry with polynomial family: a grazing surface needs a grazing family, any other surface a
// planar one, and a mismatch yields no field. The subtraction then combines stored basis values
// with slopes evaluated per node and term, and updates the results block in place, so running it
// twice would subtract the fit twice.
FieldSlopes fieldslopes(int surgeom, int t)
{
    const bool graz = isgrazing(surgeom);
    if (!graz && isplanarpoly(t)) return FieldSlopes::Planar;
    if (graz && isgrazingpoly(t)) return FieldSlopes::Grazing;
    return FieldSlopes::None;
}

void fitresidualfield(const FitFamily& fam, const FitBasis& basis, const FitPoints& pts, const FitCaseData& data,
                      const FitSlotResult& res, const ResidualFieldInput& in)
{
    const int t = fam.type;
    const bool graz = isgrazing(in.surgeom);
    const FieldSlopes mode = fieldslopes(in.surgeom, t);
    if (mode == FieldSlopes::None || !in.block.present()) return;
    const bool norm = in.dispcomp == DispComp::Norm;
    // Checked before any node is touched, so missing normals leave the whole block unchanged
    // rather than partly reduced.
    if (norm && (in.nx.size() < pts.x.size() || in.ny.size() < pts.x.size() || in.nz.size() < pts.x.size())) return;
    const std::size_t nc = res.columns.size();
    const int ncase = res.ncases;
    const double L = data.scale;
    // Coefficients are scaled once here and gathered by fitted column, one run of nc entries per
    // case; the displacement and the slopes then share the same factor.
    std::vector<double> cd(nc * static_cast<std::size_t>(ncase));
    for (int c = 0; c < ncase; ++c)
        for (std::size_t i = 0; i < nc; ++i) cd[i + nc * c] = res.coefat(res.places[i], c) * L;
    const bool axialangle = isflg(t) || (graz && isgrleg(t));
    FitChunks chunks(basis.npts);
    // Blocks hold separate points, so threads update different nodes and no sums need merging. The
    // slope buffers live inside the loop body to stay private to each block.
    foreachblock(static_cast<std::size_t>(chunks.nblocks), [&](std::size_t ublk) {
        const auto blk = static_cast<std::int64_t>(ublk);
        std::vector<double> dx(nc), dy(nc), dt(nc);
        for (std::int64_t j = chunks.blockbegin(blk); j < chunks.blockend(blk); ++j) {
            const std::size_t sj = static_cast<std::size_t>(j);
            // Entries without positive weight keep their original motion.
            if (pts.w[sj] <= 0.0) continue;
            double X = pts.x[sj], Y = pts.y[sj];
            if (axialangle) {
                double rr = std::sqrt(X * X + Y * Y);
                // These families take axial position and angle in degrees instead of x and y: a
                // point at x = 0, y = 2 passes z and 90. Close to the axis the angle is set to 0.
                Y = rr > 1e-10 ? std::atan2(Y, X) * 57.29577951308232 : 0.0;
                X = pts.z[sj];
            }
            for (std::size_t i = 0; i < nc; ++i) {
                const FitColumn& col = res.columns[i];
                double r = 0.0, Ln = fam.rn;
                ShapeDerivs d;
                // Evaluated with a unit coefficient, so one call per node and term serves every
                // case.
                polybasis(t, col.n, col.m, col.part == FitPart::Cos ? 1.0 : 0.0, col.part == FitPart::Sin ? 1.0 : 0.0,
                          X, Y, r, Ln, fam.r2, fam.qbfs, d);
                dx[i] = d.zx, dy[i] = d.zy, dt[i] = d.zt;
            }
            std::array<double, 3> e = in.sagdir;
            if (norm) e = {in.nx[sj], in.ny[sj], in.nz[sj]};
            double th = 0.0;
            if (sj < in.thetav.size()) th = in.thetav[sj] * 0.017453292519943295;
            for (int c = 0; c < ncase; ++c) {
                double u = 0.0, gx = 0.0, gy = 0.0, gt = 0.0;
                for (std::size_t i = 0; i < nc; ++i) {
                    double k = cd[i + nc * c];
                    u += k * basis.col(static_cast<int>(i))[j];
                    gx += k * dx[i], gy += k * dy[i], gt += k * dt[i];
                }
                // j counts within the slot and indexes the basis; pts.first shifts it to the entry
                // in the results array.
                double* b = &in.block.at(pts.first + j, c);
                if (mode == FieldSlopes::Planar) {
                    b[0] -= e[0] * u, b[1] -= e[1] * u, b[2] -= e[2] * u;
                    // For small rotations Rx follows dz/dy and Ry follows -dz/dx, hence the
                    // opposite signs: a fitted slope gx of 0.01 means Ry = -0.01, and adding 0.01
                    // clears it.
                    b[3] -= gy, b[4] += gx;
                } else {
                    // Without normals the value is added along the radial direction, so a positive
                    // fitted value counts as motion toward the axis. The axial translation b[2] is
                    // left as it was.
                    if (norm) b[0] -= e[0] * u, b[1] -= e[1] * u;
                    else b[0] += std::cos(th) * u, b[1] += std::sin(th) * u;
                    b[3] -= gy, b[4] += gx, b[5] -= gt;
                }
            }
        }
    });
}

}  // namespace marvex
