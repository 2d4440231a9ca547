// The displacement-to-coefficient map of one slot.
#include "poly/fitsensitivity.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

#include "common/fortran_format.hpp"
#include "common/hugepages.hpp"
#include "run/runcontext.hpp"
#include "poly/fitbasis.hpp"
#include "poly/fitlistings.hpp"
#include "poly/fitsolve.hpp"
#include "poly/normaleq.hpp"

namespace marvex {

namespace {

// Entries per block of the map product: a multiple of four, so that every block starts
// where one product over all columns would start a group of four columns.
constexpr std::int64_t kSensBlock = 1024;

}  // namespace

void fitsensitivity(RunContext& ctx, const FitSettings& set, const FitSlotInput& in, const FitPoints& pts,
                    const SensitivityInput& si, FitSlotResult& res, FitSensitivity& out)
{
    using Mat = Eigen::MatrixXd;
    fitcolumns(res.terms, res.columns, res.places);
    res.nfit = static_cast<int>(res.columns.size());
    res.ncases = 0;
    FitBasis basis;
    buildbasis(in.family, res.columns, pts, false, basis);
    FitCaseData none;
    normaleqs(basis, pts, none, 0.0, 0.0, res.hmat, res.fmat);
    hrowcheck(res);
    if (set.diagprt >= kDiagMed) listorthogonality(ctx.io, ctx.units.report, res);
    if (set.diagprt >= kDiagHigh) listnormaleqs(ctx.io, ctx.units.report, res);
    solvefit(ctx, in.slot, in.sid, set.diagprt, 1.0, false, res);

    const int nzc = res.nzc, nf = res.nfit;
    const std::int64_t n = static_cast<std::int64_t>(pts.x.size());
    out.slot = in.slot, out.sid = in.sid;
    out.nzc = nzc, out.nfit = nf, out.first = pts.first, out.npts = n;
    out.ncol = static_cast<int>(3 * n);
    // a large slot's map is hundreds of megabytes: its room comes on huge pages
    const std::size_t nbasis = static_cast<std::size_t>(nzc) * static_cast<std::size_t>(n);
    const std::size_t nmap = static_cast<std::size_t>(nzc) * static_cast<std::size_t>(out.ncol);
    reservelarge(out.basismat, nbasis);
    reservelarge(out.weighted, nbasis);
    reservelarge(out.coefsens, nmap);
    out.basismat.assign(nbasis, 0.0);
    out.weighted.assign(nbasis, 0.0);
    Mat Hx = Mat::Zero(nzc, nzc);
    for (int i = 0; i < nf; ++i)
        for (int k = 0; k < nf; ++k)
            Hx(res.places[static_cast<std::size_t>(i)], res.places[static_cast<std::size_t>(k)]) =
                res.hinv[static_cast<std::size_t>(i + nf * k)];
    // The map is Hx x P, P the weighted basis placed in each entry's measured columns. The
    // product is taken a block of entries at a time, straight into the map's storage: a
    // large slot never holds P whole, and each column of the map is the same sum as in
    // one product over all columns (the blocks start at multiples of four columns).
    out.coefsens.resize(nmap);
    const std::int64_t nblocks = std::max<std::int64_t>(1, n / kSensBlock);
    Mat P;
    for (std::int64_t blk = 0; blk < nblocks; ++blk) {
        const std::int64_t j0 = blk * kSensBlock, j1 = blk + 1 == nblocks ? n : j0 + kSensBlock;
        P.setZero(nzc, 3 * (j1 - j0));
        for (std::int64_t j = j0; j < j1; ++j) {
            const auto sj = static_cast<std::size_t>(j);
            const std::int64_t q = j - j0;
            const double w = pts.w[sj];
            for (int i = 0; i < nf; ++i) {
                const int p = res.places[static_cast<std::size_t>(i)];
                const double b = basis.col(i)[j];
                out.basismat[static_cast<std::size_t>(p) + static_cast<std::size_t>(nzc) * sj] = b;
                if (!(w > 0.0)) continue;
                out.weighted[static_cast<std::size_t>(p) + static_cast<std::size_t>(nzc) * sj] = w * b;
                if (si.radialsag) {
                    const double th = (sj < si.thetav.size() ? si.thetav[sj] : 0.0) * 0.017453292519943295;
                    P(p, 3 * q) = -std::cos(th) * w * b;
                    P(p, 3 * q + 1) = -std::sin(th) * w * b;
                } else {
                    P(p, 3 * q + 2) = w * b;
                }
            }
        }
        Eigen::Map<Mat> S(out.coefsens.data() + static_cast<std::size_t>(nzc) * static_cast<std::size_t>(3 * j0), nzc, P.cols());
        S.noalias() = Hx * P;
    }
    out.hinv.assign(Hx.data(), Hx.data() + Hx.size());
    res.fitted = true;
}

void writesensrows(ChannelTable& io, int unit, const FitSensitivity& s)
{
    if (!io.isopen(unit)) return;
    std::vector<FArg> row;
    for (int p = 0; p < s.nzc; ++p) {
        row.clear();
        for (int k = 0; k < s.ncol; ++k)
            row.emplace_back(s.coefsens[static_cast<std::size_t>(p) + static_cast<std::size_t>(s.nzc) * static_cast<std::size_t>(k)]);
        io.write(unit, listdirected(std::span<const FArg>(row)));
    }
}

}  // namespace marvex
