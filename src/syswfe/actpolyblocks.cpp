// Block sums of the influence fits (see actpolyblocks.hpp).
#include "syswfe/actpolyblocks.hpp"

#include <algorithm>
#include <array>

#include "cases/resultsarray.hpp"
#include "poly/fitbasis.hpp"
#include "poly/fitparallel.hpp"
#include "poly/polyfit.hpp"
#include "surface/gridarrays.hpp"
#include "syswfe/actpolyfit.hpp"
#include "syswfe/sysstrokeproduct.hpp"

namespace marvex {

namespace {

using ActBasisRows = Eigen::Map<const Eigen::MatrixXd, 0, Eigen::OuterStride<>>;

// Scratch of one thread, sized once and kept across blocks.
struct ActPolyWork {
    // Each block resizes these before use, and a smaller size keeps the memory, so only the
    // largest block seen by a thread costs an allocation. z holds influence values and wb the
    // weighted basis rows; r first receives the fitted surfaces and then the residuals.
    std::vector<double> z, wb, r, gather;
    std::vector<const double*> src;
};

// An actuator beyond the end of sel counts as taking no part, as does one whose flag is anything
// but 1.
bool actpoly_uses(const std::vector<int>& sel, std::int64_t k)
{
    return k < static_cast<std::int64_t>(sel.size()) && sel[static_cast<std::size_t>(k)] == 1;
}

// Influence values of the entries [s0, s0 + nb) of the slot into z (nb × nat), each
// actuator's run walked along its record.
void actpolyvalues(const ActPolyBlocks& blk, std::int64_t s0, std::int64_t nb, std::vector<double>& z)
{
    const ResultsArray& ra = blk.in.ra;
    // The slot's entries are consecutive in the actuator records, so one offset serves every
    // actuator.
    const std::int64_t e0 = blk.in.slot.points.first + s0;  // 0-based entry of the run's first point
    z.resize(static_cast<std::size_t>(nb * blk.nat));
    for (std::int64_t k = 0; k < blk.nat; ++k) {
        double* zc = z.data() + nb * k;
        if (!actpoly_uses(blk.in.sel, k)) {
            std::fill(zc, zc + nb, 0.0);
            continue;
        }
        // Records follow one another actuator by actuator, ngt entries each. With ngt = 100, k = 2
        // and e0 = 5 the run starts at entry 205, that is at value 205·kActValues.
        const double* u = ra.act.data() + (k * ra.ngt + e0) * kActValues;
        for (std::int64_t j = 0; j < nb; ++j, u += kActValues) {
            // The 0 stands in for a value that the weight would cancel in both sums, so the record
            // is not read here. actpolycheckrows relies on this when it passes over such entries.
            if (blk.w[static_cast<std::size_t>(s0 + j)] == 0.0) {
                zc[j] = 0.0;
                continue;
            }
            // Without NORM the direction (0, 0, 1) picks out the third translation. The normals
            // are indexed by entry alone, without the actuator offset that the records need.
            std::array<double, 3> d{0.0, 0.0, 1.0};
            if (blk.norm) d = blk.in.grids.gridnorm[static_cast<std::size_t>(e0 + j)];
            zc[j] = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
        }
    }
}

}  // namespace

void actpolycheckrows(RunContext& ctx, const ActPolyFitInput& in, std::int64_t npts)
{
    const ResultsArray& ra = in.ra;
    const std::int64_t first = in.slot.points.first;
    // Fast path: when the last entry lies within a record and all records fit in the array, no
    // single position can be out of range. Otherwise each position that will be read is put to the
    // array's own check, with actuator and entry counted from 1.
    if (first + npts <= ra.ngt && kRecordValues * ra.ndt * ra.ngt + kActValues * ra.ngt * ra.nat <= ra.mxx) return;
    for (std::int64_t j = 0; j < npts; ++j) {
        // Written as a negation so that a NaN weight is skipped too, matching the clipping to 0 in
        // actpolyfit.
        if (!(in.slot.points.w[static_cast<std::size_t>(j)] > 0.0)) continue;
        for (std::int64_t k = 0; k < ra.nat; ++k)
            if (actpoly_uses(in.sel, k)) ra.row(ctx, RowGroup::Act, k + 1, first + 1 + j);
    }
}

void actpolynormaleqs(const ActPolyBlocks& blk, Eigen::MatrixXd& h, Eigen::MatrixXd& f)
{
    const std::int64_t npts = blk.npts, n = blk.n, nat = blk.nat;
    const FitChunks chunks(npts);
    // One pair of partial sums per chunk, not per thread: each task writes only its own, so no
    // locking is needed.
    std::vector<Eigen::MatrixXd> hp(static_cast<std::size_t>(chunks.nchunks)), fp(hp.size());
    foreachblock(static_cast<std::size_t>(chunks.nchunks), [&](std::size_t uch) {
        const auto ch = static_cast<std::int64_t>(uch);
        thread_local ActPolyWork work;  // one scratch per thread, sized once
        Eigen::MatrixXd& hc = hp[static_cast<std::size_t>(ch)];
        Eigen::MatrixXd& fc = fp[static_cast<std::size_t>(ch)];
        hc.setZero(n, n);
        fc.setZero(n, nat);
        for (std::int64_t bk = chunks.firstblock(ch); bk < chunks.firstblock(ch + 1); ++bk) {
            const std::int64_t s0 = chunks.blockbegin(bk), nb = chunks.blockend(bk) - s0;
            // The basis columns are npts long, so the block is a window of nb rows whose columns
            // lie npts values apart.
            const ActBasisRows bs(blk.basis.b.data() + s0, nb, n, Eigen::OuterStride<>(npts));
            const Eigen::Map<const Eigen::VectorXd> ws(blk.w.data() + s0, nb);
            work.wb.resize(static_cast<std::size_t>(nb * n));
            Eigen::Map<Eigen::MatrixXd> wb(work.wb.data(), nb, n);
            // The weight enters once, through wb, which then serves both H and F.
            wb.noalias() = ws.asDiagonal() * bs;
            hc.noalias() += bs.transpose() * wb;
            actpolyvalues(blk, s0, nb, work.z);
            const Eigen::Map<const Eigen::MatrixXd> z(work.z.data(), nb, nat);
            fc.noalias() += wb.transpose() * z;
        }
    });
    h = Eigen::MatrixXd::Zero(n, n);
    f = Eigen::MatrixXd::Zero(n, nat);
    for (std::size_t i = 0; i < hp.size(); ++i) {
        h += hp[i];
        f += fp[i];
    }
}

Eigen::VectorXd actpolyresiduals(const ActPolyBlocks& blk, const Eigen::MatrixXd& cw, double lambda)
{
    const std::int64_t npts = blk.npts, n = blk.n, nat = blk.nat;
    const FitChunks chunks(npts);
    std::vector<Eigen::VectorXd> sp(static_cast<std::size_t>(chunks.nchunks));
    // The fitted surfaces B·cw by the stroke product: the basis columns in place of the
    // actuator runs, the coefficients (one row of nat per column) in place of the strokes.
    std::vector<double> cp(static_cast<std::size_t>(n * nat));
    // Stored with the actuator index running fastest: for nat = 3, cw(1, 2) goes to 1·3 + 2 = 5.
    for (std::int64_t i = 0; i < n; ++i)
        for (std::int64_t k = 0; k < nat; ++k) cp[static_cast<std::size_t>(i * nat + k)] = cw(i, k);
    foreachblock(static_cast<std::size_t>(chunks.nchunks), [&](std::size_t uch) {
        const auto ch = static_cast<std::int64_t>(uch);
        thread_local ActPolyWork work;  // one scratch per thread, sized once
        Eigen::VectorXd& sc = sp[static_cast<std::size_t>(ch)];
        sc.setZero(nat);
        for (std::int64_t bk = chunks.firstblock(ch); bk < chunks.firstblock(ch + 1); ++bk) {
            const std::int64_t s0 = chunks.blockbegin(bk), nb = chunks.blockend(bk) - s0;
            const Eigen::Map<const Eigen::VectorXd> ws(blk.w.data() + s0, nb);
            work.src.resize(static_cast<std::size_t>(n));
            // Pointers into the basis columns at the block's first entry take the place of a copy.
            for (std::int64_t i = 0; i < n; ++i) work.src[static_cast<std::size_t>(i)] = blk.basis.col(static_cast<int>(i)) + s0;
            work.r.resize(static_cast<std::size_t>(nb * nat));
            sysstrokeproduct(work.src.data(), n, cp.data(), nat, nb, work.r.data(), work.gather, true);
            actpolyvalues(blk, s0, nb, work.z);
            Eigen::Map<Eigen::MatrixXd> r(work.r.data(), nb, nat);
            // Z is in FE units and cw in waves, hence the division by λ. The expression works
            // element by element, so r can be overwritten while it is being read.
            r = Eigen::Map<const Eigen::MatrixXd>(work.z.data(), nb, nat) / lambda - r;
            // For w = 2, Z = 0.6, λ = 0.5 and a fitted value of 1.0 the residual is 0.2 and adds
            // 0.08. An actuator with zero values and zero coefficients adds nothing.
            for (std::int64_t k = 0; k < nat; ++k) sc(k) += ws.dot(r.col(k).cwiseAbs2());
        }
    });
    Eigen::VectorXd s = Eigen::VectorXd::Zero(nat);
    for (const Eigen::VectorXd& sc : sp) s += sc;
    return s;
}

}  // namespace marvex
