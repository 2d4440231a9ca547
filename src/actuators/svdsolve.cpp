// The actuator SVD solver (see svdsolve.hpp). The decomposition is Eigen's: the one-sided
// Jacobi method for small orders, the divide-and-conquer bidiagonal method above.
#include "actuators/svdsolve.hpp"

#include <cmath>
#include <cstddef>
#include <limits>

#include <Eigen/SVD>

namespace marvex {

namespace {

constexpr int kSvdJacobiOrder = 16;  // orders up to this use the Jacobi method

// Solves through the factors as x = V · diag(1/w) · Uᵀ · b, leaving x in `b`, U in `a` and the
// singular values in `w`. A failed decomposition returns before any of the three is written.
template <class Svd>
SvdSolveResult svdsolve_apply(Svd& svd, double* a, int n, std::size_t ld, double* b, int nrhs, double* w)
{
    SvdSolveResult r;
    if (svd.info() != Eigen::Success) {
        r.converged = false;
        return r;
    }
    const Eigen::VectorXd& sv = svd.singularValues();
    const Eigen::MatrixXd& u = svd.matrixU();
    const Eigen::MatrixXd& v = svd.matrixV();
    const double wmax = n > 0 ? sv(0) : 0.0;
    // Eigen sorts singular values in decreasing order, so sv(0) is the largest. With n = 100 and
    // wmax = 2 the floor is about 4.4e-14.
    const double floor = static_cast<double>(n) * std::numeric_limits<double>::epsilon() * wmax;
    Eigen::VectorXd inv(n);
    for (int j = 0; j < n; ++j) {
        w[j] = sv(j);
        if (sv(j) == 0.0 || sv(j) <= floor) {
            // A zero inverse drops this direction from the solution; dividing by so small a value
            // would swamp `b` with rounding error.
            inv(j) = 0.0;
            ++r.leftout;
        } else {
            inv(j) = 1.0 / sv(j);
        }
    }
    Eigen::Map<Eigen::MatrixXd, 0, Eigen::OuterStride<>> bm(b, n, nrhs, Eigen::OuterStride<>(static_cast<Eigen::Index>(ld)));
    Eigen::MatrixXd t = u.transpose() * bm;
    for (int j = 0; j < n; ++j) t.row(j) *= inv(j);
    bm = v * t;
    Eigen::Map<Eigen::MatrixXd, 0, Eigen::OuterStride<>> am(a, n, n, Eigen::OuterStride<>(static_cast<Eigen::Index>(ld)));
    am = u;
    return r;
}

}  // namespace

// Matrix and right-hand sides are divided by the same mean magnitude, which leaves the solution
// unchanged, but `w` then holds the singular values of the scaled matrix.
SvdSolveResult svdsolve(double* a, int n, int np, double* b, int nrhs, double* w)
{
    SvdSolveResult r;
    const auto ld = static_cast<std::size_t>(np > 0 ? np : 1);
    for (int j = 0; j < n; ++j) w[j] = 0.0;
    double sum = 0.0;
    long long count = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double v = a[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * ld];
            // Zeros stay out of the mean: entries 2, 4, 0 and 6 give 12 / 3 = 4. A NaN compares
            // unequal to zero, so it reaches the sum and the finiteness test below.
            if (v != 0.0) {
                sum += std::fabs(v);
                ++count;
            }
        }
    // This exit comes before any scaling, so `a` and `b` are unchanged and `w` is all zeros.
    if (n <= 0 || sum == 0.0 || count == 0 || !std::isfinite(sum)) {
        r.ierr = 1;
        return r;
    }
    const double avg = sum / static_cast<double>(count);
    for (int c = 0; c < nrhs; ++c)
        for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(i) + static_cast<std::size_t>(c) * ld] /= avg;
    Eigen::Map<Eigen::MatrixXd, 0, Eigen::OuterStride<>> am(a, n, n, Eigen::OuterStride<>(static_cast<Eigen::Index>(ld)));
    am /= avg;
    const Eigen::MatrixXd scaled = am;
    if (n <= kSvdJacobiOrder) {
        Eigen::JacobiSVD<Eigen::MatrixXd> svd(scaled, Eigen::ComputeFullU | Eigen::ComputeFullV);
        return svdsolve_apply(svd, a, n, ld, b, nrhs, w);
    }
    Eigen::BDCSVD<Eigen::MatrixXd> svd(scaled, Eigen::ComputeFullU | Eigen::ComputeFullV);
    return svdsolve_apply(svd, a, n, ld, b, nrhs, w);
}

}  // namespace marvex
