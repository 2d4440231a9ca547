// Test support for the bounded actuator searches: an independent solution of the bounded,
// linearly constrained least-squares problem min (c0 − 2·b·x + x·Q·x)/s² by enumerating every
// active set (each variable free, on its lower or on its upper bound, each row active or
// not) and keeping the best feasible stationary point, and the problems the tests pose.
#pragma once

#include <Eigen/Dense>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace marvex::testing {

struct BoundQp {
    Eigen::MatrixXd q;       // n × n
    Eigen::VectorXd b;       // n
    Eigen::VectorXd lo, hi;  // n
    Eigen::MatrixXd rows;    // m × n: g = rows·x + rowconst <= 0
    Eigen::VectorXd rowconst;
    double c0 = 0.0, s = 1.0;
};

inline double boundqp_objective(const BoundQp& p, const Eigen::VectorXd& x)
{
    return (p.c0 - 2.0 * p.b.dot(x) + x.dot(p.q * x)) / (p.s * p.s);
}

// The best feasible stationary point over all active sets (small n and m only).
inline Eigen::VectorXd boundqp_enumerate(const BoundQp& p)
{
    const int n = static_cast<int>(p.b.size());
    const int m = static_cast<int>(p.rows.rows());
    std::int64_t combos = 1;
    for (int k = 0; k < n; ++k) combos *= 3;
    Eigen::VectorXd best;
    double bestj = std::numeric_limits<double>::infinity();
    for (std::int64_t code = 0; code < combos; ++code)
        for (int rmask = 0; rmask < (1 << m); ++rmask) {
            std::vector<int> state(static_cast<std::size_t>(n));
            std::int64_t c = code;
            std::vector<int> freev, act;
            Eigen::VectorXd x = Eigen::VectorXd::Zero(n);
            for (int k = 0; k < n; ++k) {
                state[static_cast<std::size_t>(k)] = static_cast<int>(c % 3);
                c /= 3;
                if (state[static_cast<std::size_t>(k)] == 0) freev.push_back(k);
                else x(k) = state[static_cast<std::size_t>(k)] == 1 ? p.lo(k) : p.hi(k);
            }
            for (int r = 0; r < m; ++r)
                if (rmask & (1 << r)) act.push_back(r);
            const auto nu = static_cast<Eigen::Index>(freev.size()), na = static_cast<Eigen::Index>(act.size());
            if (nu > 0 || na > 0) {
                Eigen::MatrixXd kkt = Eigen::MatrixXd::Zero(nu + na, nu + na);
                Eigen::VectorXd rhs = Eigen::VectorXd::Zero(nu + na);
                for (Eigen::Index i = 0; i < nu; ++i) {
                    const int fi = freev[static_cast<std::size_t>(i)];
                    double r = 2.0 * p.b(fi);
                    for (int k = 0; k < n; ++k)
                        if (state[static_cast<std::size_t>(k)] != 0) r -= 2.0 * p.q(fi, k) * x(k);
                    rhs(i) = r;
                    for (Eigen::Index j = 0; j < nu; ++j) kkt(i, j) = 2.0 * p.q(fi, freev[static_cast<std::size_t>(j)]);
                    for (Eigen::Index a = 0; a < na; ++a) {
                        kkt(i, nu + a) = p.rows(act[static_cast<std::size_t>(a)], fi);
                        kkt(nu + a, i) = p.rows(act[static_cast<std::size_t>(a)], fi);
                    }
                }
                for (Eigen::Index a = 0; a < na; ++a) {
                    const int r = act[static_cast<std::size_t>(a)];
                    double v = -p.rowconst(r);
                    for (int k = 0; k < n; ++k)
                        if (state[static_cast<std::size_t>(k)] != 0) v -= p.rows(r, k) * x(k);
                    rhs(nu + a) = v;
                }
                Eigen::FullPivLU<Eigen::MatrixXd> lu(kkt);
                if (!lu.isInvertible()) continue;
                const Eigen::VectorXd sol = lu.solve(rhs);
                for (Eigen::Index i = 0; i < nu; ++i) x(freev[static_cast<std::size_t>(i)]) = sol(i);
            }
            bool feasible = true;
            for (int k = 0; k < n && feasible; ++k) feasible = x(k) >= p.lo(k) - 1e-10 && x(k) <= p.hi(k) + 1e-10;
            for (int r = 0; r < m && feasible; ++r) feasible = p.rows.row(r).dot(x) + p.rowconst(r) <= 1e-10;
            if (!feasible) continue;
            const double j = boundqp_objective(p, x);
            if (j < bestj) {
                bestj = j;
                best = x;
            }
        }
    return best;
}

// -1 on the lower bound, +1 on the upper bound, 0 free (within tol of a bound counts as on it).
inline std::vector<int> boundqp_activeset(const BoundQp& p, const Eigen::VectorXd& x, double tol)
{
    std::vector<int> s(static_cast<std::size_t>(x.size()), 0);
    for (Eigen::Index k = 0; k < x.size(); ++k) {
        if (std::fabs(x(k) - p.lo(k)) <= tol) s[static_cast<std::size_t>(k)] = -1;
        if (std::fabs(x(k) - p.hi(k)) <= tol) s[static_cast<std::size_t>(k)] = 1;
    }
    return s;
}

// Uniform draws in [0, 1) written out, so every library gives the same numbers.
inline double boundqp_uniform(std::mt19937_64& gen) { return static_cast<double>(gen() >> 11) * 0x1.0p-53; }

// A problem of n variables with a known optimum: Q = V·diag(λ)·Vᵀ with λ spread
// logarithmically from 1 down to 1/cond, bounds [−1, 1], every third variable on a bound
// (alternately lower and upper) with multiplier in [0.5, 1.5], the others inside at
// |x| <= 0.5; b from the optimality conditions and c0 so that the optimum J* is 1/s².
struct KnownQp {
    BoundQp p;
    Eigen::VectorXd xstar;
    double jstar = 0.0;
};

inline KnownQp boundqp_known(int n, double cond, std::uint64_t seed)
{
    std::mt19937_64 gen(seed);
    KnownQp k;
    Eigen::MatrixXd r(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) r(i, j) = boundqp_uniform(gen) - 0.5;
    const Eigen::MatrixXd v = Eigen::HouseholderQR<Eigen::MatrixXd>(r).householderQ();
    Eigen::VectorXd lam(n);
    for (int i = 0; i < n; ++i) lam(i) = std::pow(cond, -static_cast<double>(i) / (n - 1));
    k.p.q = v * lam.asDiagonal() * v.transpose();
    k.p.q = 0.5 * (k.p.q + k.p.q.transpose());
    k.p.lo = Eigen::VectorXd::Constant(n, -1.0);
    k.p.hi = Eigen::VectorXd::Constant(n, 1.0);
    k.xstar.resize(n);
    Eigen::VectorXd grad = Eigen::VectorXd::Zero(n);  // of x·Q·x − 2·b·x at the optimum
    for (int i = 0; i < n; ++i) {
        const double mu = 0.5 + boundqp_uniform(gen);
        if (i % 3 == 0) {
            const bool upper = (i / 3) % 2 == 1;
            k.xstar(i) = upper ? 1.0 : -1.0;
            grad(i) = upper ? -mu : mu;
        } else {
            k.xstar(i) = boundqp_uniform(gen) - 0.5;
        }
    }
    k.p.b = k.p.q * k.xstar - 0.5 * grad;
    k.p.rows.resize(0, n);
    k.p.rowconst.resize(0);
    k.p.s = 1.0;
    k.p.c0 = 2.0 * k.p.b.dot(k.xstar) - k.xstar.dot(k.p.q * k.xstar) + 1.0;
    k.jstar = boundqp_objective(k.p, k.xstar);
    return k;
}

}  // namespace marvex::testing
