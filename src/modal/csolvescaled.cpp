// Scaled Crout factorisation and substitution of a single-precision complex system.
//
// The active rows and columns are gathered into split real and imaginary planes, so that
// the column updates of the left-looking factorisation run down contiguous floats. Every
// entry receives its subtractions in the order of the classic Crout sums (increasing k),
// so the factors are those of the row-by-row description.
#include "modal/csolvescaled.hpp"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace marvex {

namespace {

constexpr double kCsolveTiny = 1e-20;

inline double csolve_mag(float re, float im)
{
    const double r = re, i = im;
    return std::sqrt(r * r + i * i);
}

// Quotient of two single-precision complex numbers, evaluated in double and rounded.
inline void csolve_divide(float nr, float ni, float dr, float di, float& qr, float& qi)
{
    const double ddr = dr, ddi = di, dnr = nr, dni = ni;
    const double den = ddr * ddr + ddi * ddi;
    qr = static_cast<float>((ddr * dnr + ddi * dni) / den);
    qi = static_cast<float>((ddr * dni - ddi * dnr) / den);
}

// Split-plane copy of the active part of the scaled matrix, column-major with order m.
struct CsolvePlanes {
    int m = 0;
    std::vector<float> re, im;
    float* colre(int j) { return re.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(m); }
    float* colim(int j) { return im.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(m); }
};

// y[i] -= x[i] * s for i in [from, to), single-precision complex.
inline void csolve_axpy(float* yr, float* yi, const float* xr, const float* xi, float sr, float si, int from, int to)
{
    for (int i = from; i < to; ++i) {
        const float pr = xr[i] * sr - xi[i] * si;
        const float pi = xr[i] * si + xi[i] * sr;
        yr[i] = yr[i] - pr;
        yi[i] = yi[i] - pi;
    }
}

// Left-looking Crout of the m x m planes with row scales vv; returns -1 when factored, else
// the column whose pivot is singular. last tells whether a column is the last of the full
// system (its subdiagonal is not divided).
int csolve_decompose(CsolvePlanes& p, std::vector<double>& vv, std::vector<int>& indx, const std::vector<int>& kp,
                     int n)
{
    const int m = p.m;
    for (int j = 0; j < m; ++j) {
        float* cr = p.colre(j);
        float* ci = p.colim(j);
        int k = 0;
        // Four earlier columns at a time: the rows among them are finished in turn, then
        // every row below takes the four subtractions in order.
        for (; k + 4 <= j; k += 4) {
            const float* r0 = p.colre(k);
            const float* i0 = p.colim(k);
            const float* r1 = p.colre(k + 1);
            const float* i1 = p.colim(k + 1);
            const float* r2 = p.colre(k + 2);
            const float* i2 = p.colim(k + 2);
            const float* r3 = p.colre(k + 3);
            const float* i3 = p.colim(k + 3);
            const float s0r = cr[k], s0i = ci[k];
            csolve_axpy(cr, ci, r0, i0, s0r, s0i, k + 1, k + 4);
            const float s1r = cr[k + 1], s1i = ci[k + 1];
            csolve_axpy(cr, ci, r1, i1, s1r, s1i, k + 2, k + 4);
            const float s2r = cr[k + 2], s2i = ci[k + 2];
            csolve_axpy(cr, ci, r2, i2, s2r, s2i, k + 3, k + 4);
            const float s3r = cr[k + 3], s3i = ci[k + 3];
            for (int i = k + 4; i < m; ++i) {
                float yr = cr[i], yi = ci[i];
                yr = yr - (r0[i] * s0r - i0[i] * s0i);
                yi = yi - (r0[i] * s0i + i0[i] * s0r);
                yr = yr - (r1[i] * s1r - i1[i] * s1i);
                yi = yi - (r1[i] * s1i + i1[i] * s1r);
                yr = yr - (r2[i] * s2r - i2[i] * s2i);
                yi = yi - (r2[i] * s2i + i2[i] * s2r);
                yr = yr - (r3[i] * s3r - i3[i] * s3i);
                yi = yi - (r3[i] * s3i + i3[i] * s3r);
                cr[i] = yr;
                ci[i] = yi;
            }
        }
        for (; k < j; ++k) {
            const float sr = cr[k], si = ci[k];
            if (sr == 0.0f && si == 0.0f) continue;
            csolve_axpy(cr, ci, p.colre(k), p.colim(k), sr, si, k + 1, m);
        }
        // Pivot: the largest implicitly scaled candidate; a tie goes to the later row.
        double big = 0.0;
        int imax = j;
        for (int i = j; i < m; ++i) {
            const double t = vv[static_cast<std::size_t>(i)] * csolve_mag(cr[i], ci[i]);
            if (t >= big) {
                big = t;
                imax = i;
            }
        }
        if (imax != j) {
            for (int c = 0; c < m; ++c) {
                std::swap(p.colre(c)[j], p.colre(c)[imax]);
                std::swap(p.colim(c)[j], p.colim(c)[imax]);
            }
            vv[static_cast<std::size_t>(imax)] = vv[static_cast<std::size_t>(j)];
        }
        indx[static_cast<std::size_t>(j)] = imax;
        if (csolve_mag(cr[j], ci[j]) < kCsolveTiny) {
            // An ordinary row with a vanishing pivot is singular; a negligible row gets a
            // tiny pivot so that it cannot spoil the rest.
            if (vv[static_cast<std::size_t>(j)] < 1.0 / kCsolveTiny) return j;
            cr[j] = static_cast<float>(kCsolveTiny);
            ci[j] = 0.0f;
        }
        if (kp[static_cast<std::size_t>(j)] < n - 1) {
            float rr = 0.0f, ri = 0.0f;
            csolve_divide(1.0f, 0.0f, cr[j], ci[j], rr, ri);
            for (int i = j + 1; i < m; ++i) {
                const float xr = cr[i], xi = ci[i];
                cr[i] = xr * rr - xi * ri;
                ci[i] = xr * ri + xi * rr;
            }
        }
    }
    return -1;
}

}  // namespace

CsolveStatus csolvescaled(int n, std::complex<float>* a, std::complex<float>* b, std::vector<int>* inactive)
{
    if (inactive) inactive->clear();
    if (n <= 0) return CsolveStatus::Solved;
    const auto un = static_cast<std::size_t>(n);
    auto at = [&](int i, int j) -> std::complex<float>& {
        return a[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * un];
    };

    // 1. Mean magnitude of the non-zero entries (magnitudes rounded to single precision).
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t e = 0; e < un * un; ++e) {
        const float mag = static_cast<float>(csolve_mag(a[e].real(), a[e].imag()));
        if (mag != 0.0f) {
            sum += mag;
            ++count;
        }
    }
    if (sum == 0.0 || count == 0) {
        if (inactive)
            for (int i = 0; i < n; ++i) inactive->push_back(i);
        return CsolveStatus::AllZero;
    }

    // 2. Scaling.
    const double mean = sum / static_cast<double>(count);
    auto scaled = [mean](std::complex<float> z) {
        return std::complex<float>(static_cast<float>(z.real() / mean), static_cast<float>(z.imag() / mean));
    };
    for (std::size_t e = 0; e < un * un; ++e) a[e] = scaled(a[e]);
    for (std::size_t i = 0; i < un; ++i) b[i] = scaled(b[i]);

    // 3. Active modes: a row and column that are both negligible leave the system.
    std::vector<double> rowcolmax(un, 0.0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double mag = csolve_mag(at(i, j).real(), at(i, j).imag());
            auto& ri = rowcolmax[static_cast<std::size_t>(i)];
            auto& cj = rowcolmax[static_cast<std::size_t>(j)];
            if (mag > ri) ri = mag;
            if (mag > cj) cj = mag;
        }
    std::vector<int> kp;
    kp.reserve(un);
    for (int i = 0; i < n; ++i) {
        if (!(rowcolmax[static_cast<std::size_t>(i)] < kCsolveTiny)) {
            kp.push_back(i);
        } else if (inactive) {
            inactive->push_back(i);
        }
    }
    const int m = static_cast<int>(kp.size());
    const auto um = static_cast<std::size_t>(m);

    CsolvePlanes p;
    p.m = m;
    p.re.resize(um * um);
    p.im.resize(um * um);
    for (int jj = 0; jj < m; ++jj)
        for (int ii = 0; ii < m; ++ii) {
            const std::complex<float> z = at(kp[static_cast<std::size_t>(ii)], kp[static_cast<std::size_t>(jj)]);
            p.colre(jj)[ii] = z.real();
            p.colim(jj)[ii] = z.imag();
        }

    // 4. Row scales over the active columns (magnitudes rounded).
    std::vector<double> vv(um, 0.0);
    for (int jj = 0; jj < m; ++jj)
        for (int ii = 0; ii < m; ++ii) {
            const double mag = static_cast<float>(csolve_mag(p.colre(jj)[ii], p.colim(jj)[ii]));
            if (mag > vv[static_cast<std::size_t>(ii)]) vv[static_cast<std::size_t>(ii)] = mag;
        }
    for (double& v : vv) v = 1.0 / (v > kCsolveTiny ? v : kCsolveTiny);

    // 5. Factorisation.
    std::vector<int> indx(um, 0);
    const int bad = csolve_decompose(p, vv, indx, kp, n);
    for (int jj = 0; jj < m; ++jj)
        for (int ii = 0; ii < m; ++ii)
            at(kp[static_cast<std::size_t>(ii)], kp[static_cast<std::size_t>(jj)]) = {p.colre(jj)[ii], p.colim(jj)[ii]};
    if (bad >= 0) return CsolveStatus::Singular;

    // 6. Forward substitution over the active entries, from the first non-zero one on.
    std::vector<float> xr(um), xi(um);
    for (int ii = 0; ii < m; ++ii) {
        xr[static_cast<std::size_t>(ii)] = b[kp[static_cast<std::size_t>(ii)]].real();
        xi[static_cast<std::size_t>(ii)] = b[kp[static_cast<std::size_t>(ii)]].imag();
    }
    int first = -1;
    for (int ii = 0; ii < m; ++ii) {
        const auto pi = static_cast<std::size_t>(indx[static_cast<std::size_t>(ii)]);
        const auto ui = static_cast<std::size_t>(ii);
        float tr = xr[pi], ti = xi[pi];
        xr[pi] = xr[ui];
        xi[pi] = xi[ui];
        if (first >= 0) {
            for (int jj = first; jj < ii; ++jj) {
                const float ar = p.colre(jj)[ii], ai = p.colim(jj)[ii];
                const auto uj = static_cast<std::size_t>(jj);
                tr = tr - (ar * xr[uj] - ai * xi[uj]);
                ti = ti - (ar * xi[uj] + ai * xr[uj]);
            }
        } else if (csolve_mag(tr, ti) != 0.0) {
            first = ii;
        }
        xr[ui] = tr;
        xi[ui] = ti;
    }
    // 7. Back substitution.
    for (int ii = m - 1; ii >= 0; --ii) {
        const auto ui = static_cast<std::size_t>(ii);
        float tr = xr[ui], ti = xi[ui];
        for (int jj = ii + 1; jj < m; ++jj) {
            const float ar = p.colre(jj)[ii], ai = p.colim(jj)[ii];
            const auto uj = static_cast<std::size_t>(jj);
            tr = tr - (ar * xr[uj] - ai * xi[uj]);
            ti = ti - (ar * xi[uj] + ai * xr[uj]);
        }
        csolve_divide(tr, ti, p.colre(ii)[ii], p.colim(ii)[ii], xr[ui], xi[ui]);
    }
    // 8. Inactive modes give 0.
    for (std::size_t i = 0; i < un; ++i) b[i] = {0.0f, 0.0f};
    for (int ii = 0; ii < m; ++ii) b[kp[static_cast<std::size_t>(ii)]] = {xr[static_cast<std::size_t>(ii)], xi[static_cast<std::size_t>(ii)]};
    return CsolveStatus::Solved;
}

}  // namespace marvex
