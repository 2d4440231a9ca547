// One block of the corrected surface data (see syscorrectblock.hpp).
#include "syswfe/syscorrectblock.hpp"

#include "cases/resultsarray.hpp"
#include "records/rec_surface.hpp"
#include "surface/gridarrays.hpp"
#include "syswfe/sysactmath.hpp"
#include "syswfe/sysstrokeproduct.hpp"

namespace marvex {

namespace {

// Entries per dense product: the run's actuator values, the strokes and the product stay
// in the core's own cache.
constexpr std::int64_t kSysCorrectRows = 128;
// Records fetched ahead in each case's walk: a case's records are one stream among many
// (every case, every actuator), more than the processor follows by itself.
constexpr std::int64_t kSysCorrectAhead = 16;

// Adds the product and the restored motion t to the records of one case over a run of nb
// entries starting at record r; dc holds the product's six values per entry. The restore
// is sysrbrestore's, written out per SUBT rule.
template <int Subt>
void sysaddcase(double* r, int stride, const double* dc, std::int64_t nb, const std::array<double, 6>& tc,
                const std::array<double, 10>* xyz, const std::array<double, 3>* dir, const SysCorrectPlan& plan)
{
    // Local copies: the records written could otherwise alias every value read.
    const double t0 = tc[0], t1 = tc[1], t2 = tc[2], t3 = tc[3], t4 = tc[4], t5 = tc[5];
    const int p9 = plan.p9, p13 = plan.p13, p14 = plan.p14;
    for (std::int64_t j = 0; j < nb; ++j, r += stride, dc += 6) {
        __builtin_prefetch(r + kSysCorrectAhead * stride, 1);
        const double c0 = dc[0], c1 = dc[1], c2 = dc[2], c3 = dc[3], c4 = dc[4], c5 = dc[5];
        double rb0 = 0.0, rb1 = 0.0, rb2 = 0.0, rb3 = 0.0, rb4 = 0.0, rb5 = 0.0;
        if constexpr (Subt == kRbsubDec) {
            const double x = xyz[j][0], y = xyz[j][1];
            rb0 = t0 - y * t5;
            rb1 = t1 + x * t5;
            rb5 = t5;
        } else if constexpr (Subt == kRbsubAll) {
            const double x = xyz[j][0], y = xyz[j][1], z = xyz[j][2];
            rb0 = t0 + z * t4 - y * t5;
            rb1 = t1 + x * t5 - z * t3;
            rb2 = t2 + y * t3 - x * t4;
            rb3 = t3;
            rb4 = t4;
            rb5 = t5;
        }
        const double along = dir ? c0 * dir[j][0] + c1 * dir[j][1] + c2 * dir[j][2] : c2;
        r[0] += c0 + rb0;
        r[1] += c1 + rb1;
        r[2] += c2 + rb2;
        r[3] += c3 + rb3;
        r[4] += c4 + rb4;
        r[5] += c5 + rb5;
        if (p13 >= 0) r[p13] = along;
        if (p14 >= 0) r[p14] = (p9 >= 0 ? r[p9] : 0.0) + along;
    }
}

// Values 13 and 14 of a run when no actuator takes part: no correction.
void sysnocorrection(double* r, int stride, std::int64_t nb, const SysCorrectPlan& plan)
{
    for (std::int64_t j = 0; j < nb; ++j, r += stride) {
        if (plan.p13 >= 0) r[plan.p13] = 0.0;
        if (plan.p14 >= 0) r[plan.p14] = (plan.p9 >= 0 ? r[plan.p9] : 0.0) + 0.0;
    }
}

}  // namespace

void syscorrectblock(ResultsArray& ra, const SysCorrectInput& in, const SysCorrectPlan& plan, std::int64_t b, std::int64_t e,
                     SysCorrectWork& work)
{
    const GridArrays& g = in.grids;
    const std::int64_t ngt = ra.ngt, nd = plan.nd;
    const auto nu = static_cast<std::int64_t>(plan.used.size());
    const int stride = ra.stride;
    if (nu > 0) {
        work.src.resize(static_cast<std::size_t>(nu));
        work.corr.resize(static_cast<std::size_t>(6 * kSysCorrectRows * nd));
    }
    std::int64_t j0 = b;
    while (j0 < e) {
        const int s = g.gridtab[static_cast<std::size_t>(j0)][0];
        if (s < 1 || s > in.nsurf) {
            ++j0;
            continue;
        }
        std::int64_t j1 = j0 + 1;
        while (j1 < e && j1 - j0 < kSysCorrectRows && g.gridtab[static_cast<std::size_t>(j1)][0] == s) ++j1;
        const std::int64_t nb = j1 - j0;
        if (nu == 0) {
            for (std::int64_t d = 0; d < nd; ++d) sysnocorrection(ra.dist.data() + (d * ngt + j0) * stride, stride, nb, plan);
            j0 = j1;
            continue;
        }
        // The run's values of each actuator: one contiguous stretch of its record.
        const std::int64_t rows = 6 * nb;
        for (std::size_t i = 0; i < work.src.size(); ++i) work.src[i] = ra.act.data() + ((plan.used[i] - 1) * ngt + j0) * kActValues;
        sysstrokeproduct(work.src.data(), nu, plan.cp.data(), nd, rows, work.corr.data(), work.gather, true);

        const int subt = plan.subt[static_cast<std::size_t>(s)];
        const std::array<double, 10>* xyz = g.gridxyz.data() + j0;
        const std::array<double, 3>* dir = in.norm ? g.gridnorm.data() + j0 : nullptr;
        for (std::int64_t d = 0; d < nd; ++d) {
            double* r = ra.dist.data() + (d * ngt + j0) * stride;
            const double* dc = work.corr.data() + rows * d;
            const std::array<double, 6>& t = plan.tsum[static_cast<std::size_t>(s * nd + d)];
            if (subt == kRbsubDec)
                sysaddcase<kRbsubDec>(r, stride, dc, nb, t, xyz, dir, plan);
            else if (subt == kRbsubAll)
                sysaddcase<kRbsubAll>(r, stride, dc, nb, t, xyz, dir, plan);
            else
                sysaddcase<kRbsubNone>(r, stride, dc, nb, t, xyz, dir, plan);
        }
        j0 = j1;
    }
}

}  // namespace marvex
