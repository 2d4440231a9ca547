// Whole-basis evaluation per point, by family.
#include "poly/fitbasis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include "poly/fitparallel.hpp"
#include "poly/zernrecur.hpp"
#include "shapes/aspherepoly.hpp"
#include "records/polytype.hpp"
#include "shapes/productpoly.hpp"
#include "shapes/radialpoly.hpp"
#include "common/angles.hpp"

namespace marvex {

namespace {

enum class FitBasisKind { Zernike, Annular, Asphere, XY, Legendre, Chebyshev, FLG, GrazLeg, None };

// Several tests are ranges over the numeric codes, so they depend on the order of the codes in
// polytype: a new code placed inside a range joins that family. The first match wins.
FitBasisKind kindof(int t)
{
    if ((t >= polytype::ZRN && t <= polytype::ZFR1) || t == polytype::ZFE || t == polytype::ZFE1 || t == polytype::EZRN ||
        t == polytype::EZRN1)
        return FitBasisKind::Zernike;
    if (t == polytype::AZRN || t == polytype::AZRN1) return FitBasisKind::Annular;
    if (t >= polytype::ASPH && t <= polytype::QBFS1) return FitBasisKind::Asphere;
    if (isxyfamily(t)) return FitBasisKind::XY;
    if (t == polytype::LEG || t == polytype::LEG1) return FitBasisKind::Legendre;
    if (t == polytype::CHBY || t == polytype::CHBY1) return FitBasisKind::Chebyshev;
    if (t == polytype::FLG || t == polytype::FLG1) return FitBasisKind::FLG;
    if (t == polytype::GRLEG || t == polytype::GRLEG1) return FitBasisKind::GrazLeg;
    return FitBasisKind::None;
}

// The evaluator of one slot: per-column constants and the per-point work tables.
struct Evaluator {
    // The family and the columns are held by reference and must outlive the evaluator.
    const FitFamily& fam;
    const std::vector<FitColumn>& cols;
    FitBasisKind kind;
    int flag;
    int maxn = 0, maxm = 0, maxu = 0, maxv = 0;
    // A factor of 0 also marks a column whose orders are not valid.
    std::vector<double> scale;  // per column: normalisation factor
    std::vector<int> ridx;      // per column: radial table index (Zernike)
    ZernRadTable zt;
    // These tables and the ones below are overwritten for each point, so one evaluator must not
    // serve two threads at once.
    std::vector<double> cm, sm;            // cos(m theta), sin(m theta)
    std::vector<Deriv1> pu, pv;            // one-dimensional factors

    Evaluator(const FitFamily& f, const std::vector<FitColumn>& c)
        : fam(f), cols(c), kind(kindof(f.type)), flag(normflag(f.type))
    {
        // The highest orders among the columns set the size of the tables, so point can fill them
        // without allocating.
        for (const FitColumn& col : cols) {
            maxn = std::max(maxn, col.n);
            maxm = std::max(maxm, col.m);
        }
        scale.assign(cols.size(), 1.0);
        ridx.assign(cols.size(), 0);
        if (kind == FitBasisKind::Zernike) {
            zt.size(maxn, maxm);
            for (std::size_t i = 0; i < cols.size(); ++i) {
                const FitColumn& col = cols[i];
                // A radial polynomial exists only for 0 <= m <= n with n - m even. Other columns
                // keep table index 0 and get factor 0, as they have no entry of their own to look
                // up.
                bool valid = col.n >= 0 && col.m >= 0 && col.m <= col.n && (col.n - col.m) % 2 == 0;
                if (!valid) {
                    scale[i] = 0.0;
                    continue;
                }
                ridx[i] = zt.index(col.n, col.m);
                // This is the usual Zernike normalisation to unit mean square over the disc: n = 2
                // gives sqrt(3) for m = 0 and sqrt(6) for m = 2.
                if (flag == 1) scale[i] = col.m == 0 ? std::sqrt(col.n + 1.0) : std::sqrt(2.0 * (col.n + 1.0));
            }
        }
        if (kind == FitBasisKind::Legendre || kind == FitBasisKind::GrazLeg || kind == FitBasisKind::Chebyshev) {
            for (std::size_t i = 0; i < cols.size(); ++i) {
                const FitColumn& col = cols[i];
                // The 0 is more than a factor here: point tests it before it uses n and m as
                // indices into pu and pv, where a negative order would read outside the tables.
                if (col.n < 0 || col.m < 0) scale[i] = 0.0;
                else if (flag == 1 && kind != FitBasisKind::Chebyshev)
                    scale[i] = std::sqrt(2.0 * col.n + 1.0) * std::sqrt(2.0 * col.m + 1.0);
                else if (flag == 1) scale[i] = fam.rn * fam.r2;
            }
            pu.resize(static_cast<std::size_t>(maxn + 1));
            pv.resize(static_cast<std::size_t>(maxm + 1));
        }
        // There is at least one entry even without columns, because angles writes entry 0
        // unconditionally.
        cm.assign(static_cast<std::size_t>(maxm + 1), 1.0);
        sm.assign(static_cast<std::size_t>(maxm + 1), 0.0);
    }

    // Takes the cosine and sine of the angle and builds the multiples by the recurrence cos(k t) =
    // 2 cos(t) cos((k-1) t) - cos((k-2) t), and likewise for the sine, with no further
    // trigonometric calls. For 60 degrees c is 0.5, and cos(120) comes out as 2 * 0.5 * 0.5 - 1 =
    // -0.5.
    void angles(double c, double s)
    {
        cm[0] = 1.0, sm[0] = 0.0;
        if (maxm >= 1) cm[1] = c, sm[1] = s;
        for (int k = 2; k <= maxm; ++k) {
            cm[static_cast<std::size_t>(k)] = 2.0 * c * cm[static_cast<std::size_t>(k - 1)] - cm[static_cast<std::size_t>(k - 2)];
            sm[static_cast<std::size_t>(k)] = 2.0 * c * sm[static_cast<std::size_t>(k - 1)] - sm[static_cast<std::size_t>(k - 2)];
        }
    }

    double trig(const FitColumn& col) const
    {
        return col.part == FitPart::Cos ? cm[static_cast<std::size_t>(col.m)] : sm[static_cast<std::size_t>(col.m)];
    }
    double dtrig(const FitColumn& col) const  // derivative of trig in the angle, over m
    {
        // The factor m is left out here; radialout supplies it together with the division by rho.
        return col.part == FitPart::Cos ? -sm[static_cast<std::size_t>(col.m)] : cm[static_cast<std::size_t>(col.m)];
    }

    // Radial column: value R trig, slopes R' trig and R (m/rho) d(trig).
    void radialout(std::size_t i, const FitColumn& col, double R, double dR, double rho,
                   double* row, std::int64_t stride, double* gr, double* gt)
    {
        row[static_cast<std::int64_t>(i) * stride] = R * trig(col);
        // gr alone decides about slopes, so the caller passes gr and gt both or neither. They are
        // packed by column number, while row is spaced by stride.
        if (gr) {
            gr[i] = dR * trig(col);
            // Close to the centre m / rho grows without limit, so the angular slope is set to 0
            // there.
            gt[i] = rho > 1e-6 ? R * (col.m / rho) * dtrig(col) : 0.0;
        }
    }

    // Evaluates all columns at one point. The tables the family needs are filled first, then each
    // column combines its entries; column i goes to row[i * stride].
    void point(double x, double y, double z, double* row, std::int64_t stride, double* gr, double* gt)
    {
        const std::size_t nc = cols.size();
        const double r = std::sqrt(x * x + y * y);
        // The centre has no direction; angle 0 is used there, which avoids dividing by zero.
        double c = 1.0, s = 0.0;
        if (r > 0.0) c = x / r, s = y / r;
        // A missing radius counts as 1 for the codes below LEG, so their coordinates stay
        // unscaled. Other codes keep the 0, which the Legendre, Chebyshev and FLG branches below
        // test for themselves.
        const double rn = fam.rn == 0.0 && fam.type < polytype::LEG ? 1.0 : fam.rn;
        switch (kind) {
        case FitBasisKind::Zernike: {
            double rho;
            if (fam.type == polytype::EZRN || fam.type == polytype::EZRN1) {
                if (fam.r2 == 0.0) return zero(row, stride, gr, gt);
                // The elliptical families scale x and y separately and take both radius and angle
                // from the scaled point. With rn = 10 and r2 = 5 the point (6, 4) becomes (0.6,
                // 0.8): rho is 1, c is 0.6 and s is 0.8. The angle tables must therefore be filled
                // after this step.
                double X = x / rn, Y = y / fam.r2;
                rho = std::sqrt(X * X + Y * Y);
                c = 1.0, s = 0.0;
                if (rho > 0.0) c = X / rho, s = Y / rho;
            } else {
                rho = r / rn;
            }
            angles(c, s);
            // Derivatives are requested only with slopes, and dr is read below under the same
            // condition.
            zt.eval(rho, gr != nullptr);
            for (std::size_t i = 0; i < nc; ++i) {
                const FitColumn& col = cols[i];
                double R = zt.r[static_cast<std::size_t>(ridx[i])] * scale[i];
                double dR = gr ? zt.dr[static_cast<std::size_t>(ridx[i])] * scale[i] : 0.0;
                radialout(i, col, R, dR, rho, row, stride, gr, gt);
            }
            return;
        }
        case FitBasisKind::Annular: {
            double rho = r / rn;
            angles(c, s);
            for (std::size_t i = 0; i < nc; ++i) {
                const FitColumn& col = cols[i];
                // The normalisation flag goes into the term itself, so scale is not applied in
                // this branch.
                Deriv1 R = azrnterm(flag, col.n, col.m, rho, fam.r2);
                radialout(i, col, R.v, R.d, rho, row, stride, gr, gt);
            }
            return;
        }
        case FitBasisKind::Asphere: {
            double rho = r / rn;
            angles(c, s);
            for (std::size_t i = 0; i < nc; ++i) {
                const FitColumn& col = cols[i];
                double u = rho;
                Deriv1 R;
                // Another choice by code order: the codes up to ASPHE1 come first, then those up
                // to QCON1, and what remains of the family takes the last form.
                if (fam.type <= polytype::ASPHE1) R = asphterm(flag, col.n, u);
                else if (fam.type <= polytype::QCON1) R = qconterm(col.n, u);
                else R = qbfsterm(col.n, u, fam.qbfs);
                radialout(i, col, R.v, R.d, rho, row, stride, gr, gt);
            }
            return;
        }
        case FitBasisKind::XY: {
            // The codes from XY to XAY map to variants counted from 0 by their distance from XY;
            // the other codes of the family share variant 4.
            int variant = fam.type <= polytype::XAY ? fam.type - polytype::XY : 4;
            for (std::size_t i = 0; i < nc; ++i) {
                const FitColumn& col = cols[i];
                row[static_cast<std::int64_t>(i) * stride] = xyterm(variant, col.n, col.m, x / rn, y / rn).f;
                if (gr) gr[i] = gt[i] = 0.0;
            }
            return;
        }
        case FitBasisKind::Legendre:
        case FitBasisKind::GrazLeg:
        case FitBasisKind::Chebyshev: {
            if (fam.rn == 0.0 || fam.r2 == 0.0) return zero(row, stride, gr, gt);
            double u = x / fam.rn, v = y / fam.r2;
            double thdeg = r > 1e-10 ? std::atan2(y, x) / kDegToRad : 0.0;
            // For a grazing surface the two coordinates become the axial position and the polar
            // angle. The angle is in degrees and so r2 must be too: 45 degrees with r2 = 90 gives
            // v = 0.5.
            if (kind == FitBasisKind::GrazLeg && fam.grazing) u = z / fam.rn, v = thdeg / fam.r2;
            bool cheb = kind == FitBasisKind::Chebyshev;
            onedim(u, pu, cheb);
            onedim(v, pv, cheb);
            for (std::size_t i = 0; i < nc; ++i) {
                const FitColumn& col = cols[i];
                // Must come before the lookups below, since the orders of such a column may be
                // negative.
                if (scale[i] == 0.0) {
                    row[static_cast<std::int64_t>(i) * stride] = 0.0;
                    if (gr) gr[i] = gt[i] = 0.0;
                    continue;
                }
                const Deriv1& a = pu[static_cast<std::size_t>(col.n)];
                const Deriv1& b = pv[static_cast<std::size_t>(col.m)];
                row[static_cast<std::int64_t>(i) * stride] = a.v * b.v * scale[i];
                if (gr) {
                    double slope = 0.0;
                    if (!cheb) {
                        double th = thdeg * kDegToRad;
                        // Joins the derivatives in u and v into one slope along the direction of
                        // the point's polar angle. They are derivatives in the normalised
                        // coordinates; no division by rn or r2 follows.
                        slope = (a.d * b.v * std::cos(th) + a.v * b.d * std::sin(th)) * scale[i];
                    }
                    gr[i] = slope;
                    gt[i] = 0.0;
                }
            }
            return;
        }
        case FitBasisKind::FLG: {
            if (fam.rn == 0.0) return zero(row, stride, gr, gt);
            double zeta = z / fam.rn;
            angles(c, s);
            double rho = r / fam.rn;
            for (std::size_t i = 0; i < nc; ++i) {
                const FitColumn& col = cols[i];
                // The polynomial runs along the axis in zeta, so P.d is the slope in zeta. rho
                // serves only the angular slope in radialout.
                Deriv1 P = legendrep(flag, col.n, col.m, zeta);
                radialout(i, col, P.v, P.d, rho, row, stride, gr, gt);
            }
            return;
        }
        case FitBasisKind::None:
            return zero(row, stride, gr, gt);
        }
    }

    // Fills p with the polynomials of degree 0 up to its last index at w, each from the two before
    // it. At w = 0.5 degree 2 is 2 * 0.5 * 0.5 - 1 = -0.5 for Chebyshev and (3 * 0.5 * 0.5 - 1) /
    // 2 = -0.125 for Legendre. The slopes follow from differentiating the same recurrence.
    void onedim(double w, std::vector<Deriv1>& p, bool cheb)
    {
        int top = static_cast<int>(p.size()) - 1;
        if (top < 0) return;
        p[0] = {1.0, 0.0, 0.0};
        if (top >= 1) p[1] = {w, 1.0, 0.0};
        for (int k = 1; k < top; ++k) {
            const Deriv1& a = p[static_cast<std::size_t>(k)];
            const Deriv1& b = p[static_cast<std::size_t>(k - 1)];
            Deriv1& next = p[static_cast<std::size_t>(k + 1)];
            if (cheb) {
                next.v = 2.0 * w * a.v - b.v;
                next.d = 2.0 * a.v + 2.0 * w * a.d - b.d;
            } else {
                double ca = 2.0 * k + 1.0, cb = k, cc = k + 1.0;
                next.v = (ca * w * a.v - cb * b.v) / cc;
                next.d = (ca * (a.v + w * a.d) - cb * b.d) / cc;
            }
            // Second derivatives are not computed; the field is only given a defined value.
            next.dd = 0.0;
        }
    }

    void zero(double* row, std::int64_t stride, double* gr, double* gt)
    {
        for (std::size_t i = 0; i < cols.size(); ++i) {
            row[static_cast<std::int64_t>(i) * stride] = 0.0;
            if (gr) gr[i] = gt[i] = 0.0;
        }
    }
};

}  // namespace

// The block comes from std::aligned_alloc and has to go back through std::free, not delete.
void FitBuffer::Free::operator()(double* q) const { std::free(q); }

// Makes room for size values without keeping the old contents: a larger block replaces the old one
// uncopied and uninitialised. A smaller request reuses the block, so repeated fits do not allocate
// again. If the allocation fails, the old block and its capacity remain.
void FitBuffer::ensure(std::size_t size)
{
    if (size > cap) {
        constexpr std::size_t kPage = 2u << 20;
        // Rounds up to whole 2 MiB units, as the size should be a multiple of the alignment.
        // 300000 doubles are 2400000 bytes and become 4194304, so cap is 524288.
        std::size_t bytes = (size * sizeof(double) + kPage - 1) / kPage * kPage;
        void* mem = std::aligned_alloc(kPage, bytes);
        if (mem == nullptr) throw std::bad_alloc();
#ifdef __linux__
        // Only a hint, given before the memory is first touched; if the system declines it, the
        // block works with ordinary pages, so the result is not checked.
        madvise(mem, bytes, MADV_HUGEPAGE);
#endif
        p.reset(static_cast<double*>(mem));
        cap = bytes / sizeof(double);
    }
    n = size;
}

void basisrow(const FitFamily& fam, const std::vector<FitColumn>& cols, double x, double y,
              double z, double* row, double* gr, double* gt)
{
    // The tables are set up anew for each call, which suits single points; buildbasis shares one
    // evaluator among the points of a block.
    Evaluator ev(fam, cols);
    ev.point(x, y, z, row, 1, gr, gt);
}

void buildbasis(const FitFamily& fam, const std::vector<FitColumn>& cols, const FitPoints& pts,
                bool slopes, FitBasis& out)
{
    const std::int64_t n = static_cast<std::int64_t>(pts.x.size());
    const int nc = static_cast<int>(cols.size());
    out.npts = n;
    out.ncol = nc;
    const std::size_t total = static_cast<std::size_t>(n) * static_cast<std::size_t>(nc);
    out.b.ensure(total);
    // Without slopes the size becomes 0, but memory from an earlier call is kept for later use.
    out.gr.ensure(slopes ? total : 0);
    out.gt.ensure(slopes ? total : 0);
    // Comes after the sizes are set, so an empty basis is still described correctly.
    if (n == 0 || nc == 0) return;
    FitChunks chunks(n);
    foreachblock(static_cast<std::size_t>(chunks.nblocks), [&](std::size_t ublk) {
        const auto blk = static_cast<std::int64_t>(ublk);
        // Each block has its own evaluator and slope buffers because point overwrites them. Blocks
        // write only the entries of their own points, so they do not disturb each other in the
        // shared output.
        Evaluator ev(fam, cols);
        std::vector<double> gr(slopes ? static_cast<std::size_t>(nc) : 0), gt(gr.size());
        for (std::int64_t j = chunks.blockbegin(blk); j < chunks.blockend(blk); ++j) {
            const std::size_t sj = static_cast<std::size_t>(j);
            // The matrix is stored column by column: starting at j with stride n puts column c of
            // point j at j + n * c. With n = 1000, point 4 of column 2 is entry 2004.
            ev.point(pts.x[sj], pts.y[sj], pts.z[sj], out.b.data() + j, n,
                     slopes ? gr.data() : nullptr, slopes ? gt.data() : nullptr);
            // point writes its slopes packed, so they are spread here into the same column layout
            // as the values.
            if (slopes) {
                for (int c = 0; c < nc; ++c) {
                    std::size_t at = sj + static_cast<std::size_t>(n) * static_cast<std::size_t>(c);
                    out.gr.data()[at] = gr[static_cast<std::size_t>(c)];
                    out.gt.data()[at] = gt[static_cast<std::size_t>(c)];
                }
            }
        }
    });
}

}  // namespace marvex
