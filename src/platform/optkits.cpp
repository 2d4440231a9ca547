// The optimiser kits behind the ADS and DOT drivers (see optkits.hpp): NLopt's SLSQP in the
// variables of the objective's eigen-decomposition.
#include "platform/optkits.hpp"

#include <nlopt.h>

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <limits>

namespace marvex {

namespace {

// What the NLopt callbacks see of one search.
struct OptKitSearch {
    const OptKitProblem* p = nullptr;
    const OptKitEvaluator* ev = nullptr;
    const OptVarMap* map = nullptr;
    nlopt_opt opt = nullptr;
    Eigen::MatrixXd rows;       // linear rows in y, one per row (nrow × ndv), unit length
    Eigen::VectorXd rowconst;   // their constants
    Eigen::VectorXd x, df;      // scratch
    std::vector<double> g;      // scratch constraint values
    int gradcalls = 0;
    bool overbudget = false;
};

double optkits_objective(unsigned n, const double* y, double* grad, void* data)
{
    auto* s = static_cast<OptKitSearch*>(data);
    const Eigen::Map<const Eigen::VectorXd> yv(y, static_cast<Eigen::Index>(n));
    s->x.noalias() = s->map->tox * yv;
    double obj = 0.0;
    s->ev->function(s->x.data(), obj, s->g.data());
    if (grad) {
        if (++s->gradcalls > s->p->itmax) {
            s->overbudget = true;
            nlopt_force_stop(s->opt);
        }
        s->ev->gradient(s->x.data(), s->df.data(), nullptr);
        Eigen::Map<Eigen::VectorXd>(grad, static_cast<Eigen::Index>(n)).noalias() = s->map->tox.transpose() * s->df;
    }
    return obj;
}

void optkits_rows(unsigned m, double* result, unsigned n, const double* y, double* grad, void* data)
{
    auto* s = static_cast<OptKitSearch*>(data);
    const Eigen::Map<const Eigen::VectorXd> yv(y, static_cast<Eigen::Index>(n));
    Eigen::Map<Eigen::VectorXd>(result, static_cast<Eigen::Index>(m)).noalias() = s->rows * yv + s->rowconst;
    if (grad) {
        // NLopt wants row i at grad[i*n .. i*n+n): the row-major layout of rows.
        for (unsigned i = 0; i < m; ++i)
            for (unsigned k = 0; k < n; ++k) grad[i * n + k] = s->rows(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(k));
    }
}

double optkits_clip(double v, double lo, double hi) { return std::min(hi, std::max(lo, v)); }

OptKitResult optkits_solve(const OptKitProblem& p, const OptKitEvaluator& ev, const OptVarMap& map)
{
    const int n = p.ndv;
    const auto nn = static_cast<std::size_t>(n);
    OptKitResult res;
    if (n <= 0) return res;
    const auto ni = static_cast<Eigen::Index>(n);
    Eigen::VectorXd x0(ni);
    for (int k = 0; k < n; ++k) {
        const auto sk = static_cast<std::size_t>(k);
        x0(k) = optkits_clip(p.start[sk], p.lower[sk], p.upper[sk]);
    }

    // The constraint rows are linear: their gradients and constants from one request each.
    const int ncon = std::max(p.ncon, 0);
    std::vector<double> cgrad(static_cast<std::size_t>(ncon) * nn, 0.0), df(nn, 0.0);
    std::vector<double> g0(static_cast<std::size_t>(std::max(ncon, 1)), 0.0);
    double obj0 = 0.0;
    ev.gradient(x0.data(), df.data(), ncon > 0 ? cgrad.data() : nullptr);
    ev.function(x0.data(), obj0, g0.data());

    // Rows in y: constraint rows first, then finite bounds; zero rows cannot change and are left out.
    std::vector<Eigen::RowVectorXd> rowlist;
    std::vector<double> constlist, tollist;
    auto addrow = [&](const Eigen::RowVectorXd& a, double c, double tol) {
        const double len = a.norm();
        if (!(len > 0.0) || !std::isfinite(len)) return;
        rowlist.push_back(a / len);
        constlist.push_back(c / len);
        tollist.push_back(tol / len);
    };
    for (int i = 0; i < ncon; ++i) {
        const Eigen::Map<const Eigen::RowVectorXd> bi(cgrad.data() + static_cast<std::size_t>(i) * nn, ni);
        double c = g0[static_cast<std::size_t>(i)];
        for (Eigen::Index k = 0; k < ni; ++k) c -= bi(k) * x0(k);
        addrow(bi * map.tox, c, p.ctlmin);
    }
    for (int k = 0; k < n; ++k) {
        const auto sk = static_cast<std::size_t>(k);
        const Eigen::RowVectorXd tk = map.tox.row(k);
        if (p.lower[sk] > -kOptOpenBound) addrow(-tk, p.lower[sk], 1e-9 * (1.0 + std::fabs(p.lower[sk])));
        if (p.upper[sk] < kOptOpenBound) addrow(tk, -p.upper[sk], 1e-9 * (1.0 + std::fabs(p.upper[sk])));
    }

    OptKitSearch s;
    s.p = &p;
    s.ev = &ev;
    s.map = &map;
    s.x.resize(ni);
    s.df.resize(ni);
    s.g.assign(g0.size(), 0.0);
    const auto nrow = static_cast<Eigen::Index>(rowlist.size());
    s.rows.resize(nrow, ni);
    s.rowconst.resize(nrow);
    for (Eigen::Index r = 0; r < nrow; ++r) {
        s.rows.row(r) = rowlist[static_cast<std::size_t>(r)];
        s.rowconst(r) = constlist[static_cast<std::size_t>(r)];
    }
    rowlist.clear();

    s.opt = nlopt_create(NLOPT_LD_SLSQP, static_cast<unsigned>(n));
    nlopt_set_min_objective(s.opt, optkits_objective, &s);
    if (nrow > 0) nlopt_add_inequality_mconstraint(s.opt, static_cast<unsigned>(nrow), optkits_rows, &s, tollist.data());
    nlopt_set_ftol_rel(s.opt, std::max(p.delobj, 0.0));
    nlopt_set_ftol_abs(s.opt, std::max(p.dabobj, 0.0));
    Eigen::VectorXd y = map.toy * x0;
    double fmin = 0.0;
    const nlopt_result code = nlopt_optimize(s.opt, y.data(), &fmin);
    nlopt_destroy(s.opt);

    res.code = static_cast<int>(code);
    res.iterations = std::min(s.gradcalls, std::max(p.itmax, 0));
    Eigen::VectorXd x = map.tox * y;
    if (!x.allFinite()) x = x0;
    res.x.resize(nn);
    for (int k = 0; k < n; ++k) {
        const auto sk = static_cast<std::size_t>(k);
        res.x[sk] = optkits_clip(x(k), p.lower[sk], p.upper[sk]);
    }

    // A point that leaves a bound by more than round-off was not a solution, whatever the
    // return code said: the clipped point is used, and the caller warns.
    bool inbounds = true;
    for (int k = 0; k < n; ++k) {
        const auto sk = static_cast<std::size_t>(k);
        const double slack = 1e-6 * (1.0 + std::max(std::fabs(p.lower[sk]), std::fabs(p.upper[sk])));
        inbounds = inbounds && x(k) >= p.lower[sk] - slack && x(k) <= p.upper[sk] + slack;
    }
    if (s.overbudget || code == NLOPT_MAXEVAL_REACHED || code == NLOPT_MAXTIME_REACHED)
        res.end = OptKitEnd::IterationLimit;
    else if ((code < 0 && code != NLOPT_ROUNDOFF_LIMITED) || !inbounds)
        res.end = OptKitEnd::Failed;
    if (ncon > 0) {
        double obj = 0.0;
        ev.function(res.x.data(), obj, g0.data());
        bool met = true;
        for (int i = 0; i < ncon; ++i) met = met && !(g0[static_cast<std::size_t>(i)] > p.ctlmin);
        if (!met && res.end == OptKitEnd::Converged) res.end = OptKitEnd::Violated;
    }
    return res;
}

}  // namespace

OptVarMap optvarmap(const Eigen::MatrixXd& hessian)
{
    OptVarMap m;
    m.n = static_cast<int>(hessian.rows());
    const Eigen::Index n = hessian.rows();
    if (n == 0) return m;
    const Eigen::MatrixXd sym = 0.5 * (hessian + hessian.transpose());
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(sym);
    Eigen::VectorXd lam = es.eigenvalues();
    Eigen::MatrixXd v = es.eigenvectors();
    if (es.info() != Eigen::Success || !lam.allFinite() || !v.allFinite()) {
        lam = Eigen::VectorXd::Ones(n);
        v = Eigen::MatrixXd::Identity(n, n);
    }
    const double lmax = lam.maxCoeff();
    if (!(lmax > 0.0)) {
        lam.setOnes();
    } else {
        const double floor = static_cast<double>(n) * std::numeric_limits<double>::epsilon() * lmax;
        for (Eigen::Index k = 0; k < n; ++k) lam(k) = std::max(lam(k), floor);
    }
    const Eigen::VectorXd root = lam.cwiseSqrt();
    m.toy = root.asDiagonal() * v.transpose();
    m.tox = v * root.cwiseInverse().asDiagonal();
    return m;
}

OptKitResult adskit(const OptKitProblem& p, const OptKitEvaluator& ev, const OptVarMap& map)
{
    return optkits_solve(p, ev, map);
}

OptKitResult dotkit(const OptKitProblem& p, const OptKitEvaluator& ev, const OptVarMap& map)
{
    return optkits_solve(p, ev, map);
}

}  // namespace marvex
