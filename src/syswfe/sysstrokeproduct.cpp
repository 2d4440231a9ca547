// The stroke-weighted product of a run of actuator values (see sysstrokeproduct.hpp).
//
// The tiled kernel keeps an 8-row by up-to-6-case tile of the product in twelve
// registers and walks the actuators once per tile: per actuator two loads of the run,
// one broadcast per case and two fused multiply-adds per case. Rows are taken in tiles of
// eight, so the actuator values of a tile (one cache line per actuator) stay in the first
// level cache while the case tiles are done; the strokes (actuators × cases) stay there
// too. Rows left over at the end of the run are summed one by one in the same order.
#include "syswfe/sysstrokeproduct.hpp"

#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define MARVEX_STROKE_SIMD 1
#else
#define MARVEX_STROKE_SIMD 0
#endif

namespace marvex {

namespace {

#if MARVEX_STROKE_SIMD

constexpr std::int64_t kStrokeTileRows = 8;
constexpr std::int64_t kStrokeTileCases = 6;
constexpr std::int64_t kStrokeFetchAhead = 64;  // values: eight tiles ahead in each actuator's run

template <int NC, bool Fetch>
__attribute__((target("avx2,fma"), always_inline)) inline void stroketile(const double* const* src, std::int64_t nu, const double* cp,
                                                            std::int64_t nd, std::int64_t d0, std::int64_t r0, std::int64_t rows,
                                                            double* out)
{
    __m256d lo[NC], hi[NC];
#pragma GCC unroll 6
    for (int q = 0; q < NC; ++q) lo[q] = hi[q] = _mm256_setzero_pd();
    for (std::int64_t a = 0; a < nu; ++a) {
        const double* s = src[a] + r0;
        if constexpr (Fetch) _mm_prefetch(reinterpret_cast<const char*>(s + kStrokeFetchAhead), _MM_HINT_T0);
        const __m256d u0 = _mm256_loadu_pd(s), u1 = _mm256_loadu_pd(s + 4);
        const double* c = cp + a * nd + d0;
#pragma GCC unroll 6
        for (int q = 0; q < NC; ++q) {
            const __m256d cb = _mm256_broadcast_sd(c + q);
            lo[q] = _mm256_fmadd_pd(u0, cb, lo[q]);
            hi[q] = _mm256_fmadd_pd(u1, cb, hi[q]);
        }
    }
#pragma GCC unroll 6
    for (int q = 0; q < NC; ++q) {
        double* o = out + (d0 + q) * rows + r0;
        _mm256_storeu_pd(o, lo[q]);
        _mm256_storeu_pd(o + 4, hi[q]);
    }
}

// One case tile of nc (1..6) cases at d0.
template <bool Fetch>
__attribute__((target("avx2,fma"), always_inline)) inline void stroketilecases(const double* const* src, std::int64_t nu,
                                                                                 const double* cp, std::int64_t nd, std::int64_t d0,
                                                                                 std::int64_t nc, std::int64_t r0, std::int64_t rows,
                                                                                 double* out)
{
    switch (nc) {
    case 6: stroketile<6, Fetch>(src, nu, cp, nd, d0, r0, rows, out); break;
    case 5: stroketile<5, Fetch>(src, nu, cp, nd, d0, r0, rows, out); break;
    case 4: stroketile<4, Fetch>(src, nu, cp, nd, d0, r0, rows, out); break;
    case 3: stroketile<3, Fetch>(src, nu, cp, nd, d0, r0, rows, out); break;
    case 2: stroketile<2, Fetch>(src, nu, cp, nd, d0, r0, rows, out); break;
    default: stroketile<1, Fetch>(src, nu, cp, nd, d0, r0, rows, out); break;
    }
}

__attribute__((target("avx2,fma"))) void stroketiled(const double* const* src, std::int64_t nu, const double* cp, std::int64_t nd,
                                                     std::int64_t rows, double* out)
{
    const std::int64_t rfull = rows - rows % kStrokeTileRows;
    for (std::int64_t r0 = 0; r0 < rfull; r0 += kStrokeTileRows) {
        // The first case tile fetches the runs' next lines ahead of use.
        stroketilecases<true>(src, nu, cp, nd, 0, std::min(nd, kStrokeTileCases), r0, rows, out);
        for (std::int64_t d0 = kStrokeTileCases; d0 < nd; d0 += kStrokeTileCases)
            stroketilecases<false>(src, nu, cp, nd, d0, std::min(nd - d0, kStrokeTileCases), r0, rows, out);
    }
    for (std::int64_t r = rfull; r < rows; ++r)
        for (std::int64_t d = 0; d < nd; ++d) {
            double v = 0.0;
            for (std::int64_t a = 0; a < nu; ++a) v = std::fma(src[a][r], cp[a * nd + d], v);
            out[d * rows + r] = v;
        }
}

#endif

// The runs copied side by side and multiplied by Eigen.
void strokegathered(const double* const* src, std::int64_t nu, const double* cp, std::int64_t nd, std::int64_t rows, double* out,
                    std::vector<double>& gather)
{
    gather.resize(static_cast<std::size_t>(rows * nu));
    for (std::int64_t a = 0; a < nu; ++a)
        std::memcpy(gather.data() + rows * a, src[a], static_cast<std::size_t>(rows) * sizeof(double));
    const Eigen::Map<const Eigen::MatrixXd> u(gather.data(), rows, nu);
    const Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>> c(cp, nu, nd);
    Eigen::Map<Eigen::MatrixXd> o(out, rows, nd);
    o.noalias() = u * c;
}

}  // namespace

bool sysstrokesimd()
{
#if MARVEX_STROKE_SIMD
    static const bool ok = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return ok;
#else
    return false;
#endif
}

void sysstrokeproduct(const double* const* src, std::int64_t nu, const double* cp, std::int64_t nd, std::int64_t rows,
                      double* out, std::vector<double>& gather, bool simd)
{
    if (rows <= 0 || nd <= 0) return;
    if (nu <= 0) {
        std::memset(out, 0, static_cast<std::size_t>(rows * nd) * sizeof(double));
        return;
    }
#if MARVEX_STROKE_SIMD
    if (simd && sysstrokesimd()) {
        stroketiled(src, nu, cp, nd, rows, out);
        return;
    }
#endif
    (void)simd;
    strokegathered(src, nu, cp, nd, rows, out, gather);
}

}  // namespace marvex

#undef MARVEX_STROKE_SIMD
