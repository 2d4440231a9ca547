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
    std::vector<double> ylast;  // the last point whose gradient was requested (an iterate)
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
        s->ylast.assign(y, y + n);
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

// What the callbacks of the search for a point that meets the rows see.
struct OptKitNearest {
    const Eigen::VectorXd* centre = nullptr;
    Eigen::MatrixXd rows;  // unit rows
    Eigen::VectorXd rowconst;
};

double optkits_nearestobj(unsigned n, const double* x, double* grad, void* data)
{
    const auto* s = static_cast<const OptKitNearest*>(data);
    const Eigen::Map<const Eigen::VectorXd> xv(x, static_cast<Eigen::Index>(n));
    const Eigen::VectorXd d = xv - *s->centre;
    if (grad) Eigen::Map<Eigen::VectorXd>(grad, static_cast<Eigen::Index>(n)) = d;
    return 0.5 * d.squaredNorm();
}

void optkits_nearestrows(unsigned m, double* result, unsigned n, const double* x, double* grad, void* data)
{
    const auto* s = static_cast<const OptKitNearest*>(data);
    const Eigen::Map<const Eigen::VectorXd> xv(x, static_cast<Eigen::Index>(n));
    Eigen::Map<Eigen::VectorXd>(result, static_cast<Eigen::Index>(m)).noalias() = s->rows * xv + s->rowconst;
    if (grad)
        for (unsigned i = 0; i < m; ++i)
            for (unsigned k = 0; k < n; ++k) grad[i * n + k] = s->rows(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(k));
}

// The point nearest `centre` within the bounds and the rows, for the finish to start from
// when no point of the search meets the rows. In x this is a well-conditioned problem
// (identity second derivative, the bounds as NLopt's own bounds), which SLSQP solves.
// The result is clipped into the bounds; the caller checks the rows.
Eigen::VectorXd optkits_nearest(const OptKitProblem& p, const Eigen::MatrixXd& arows, const Eigen::VectorXd& aconst,
                                const Eigen::VectorXd& centre)
{
    const auto n = static_cast<unsigned>(centre.size());
    OptKitNearest s;
    s.centre = &centre;
    std::vector<Eigen::Index> keep;
    for (Eigen::Index r = 0; r < arows.rows(); ++r)
        if (arows.row(r).norm() > 0.0) keep.push_back(r);
    const auto nk = static_cast<Eigen::Index>(keep.size());
    s.rows.resize(nk, centre.size());
    s.rowconst.resize(nk);
    std::vector<double> tol(keep.size());
    for (Eigen::Index i = 0; i < nk; ++i) {
        const Eigen::Index r = keep[static_cast<std::size_t>(i)];
        const double len = arows.row(r).norm();
        s.rows.row(i) = arows.row(r) / len;
        s.rowconst(i) = aconst(r) / len;
        tol[static_cast<std::size_t>(i)] = 0.1 * std::max(p.ctlmin, 0.0) / len;
    }
    std::vector<double> lo(n), hi(n);
    for (unsigned k = 0; k < n; ++k) {
        lo[k] = p.lower[k] > -kOptOpenBound ? p.lower[k] : -HUGE_VAL;
        hi[k] = p.upper[k] < kOptOpenBound ? p.upper[k] : HUGE_VAL;
    }
    nlopt_opt opt = nlopt_create(NLOPT_LD_SLSQP, n);
    nlopt_set_min_objective(opt, optkits_nearestobj, &s);
    nlopt_set_lower_bounds(opt, lo.data());
    nlopt_set_upper_bounds(opt, hi.data());
    if (nk > 0) nlopt_add_inequality_mconstraint(opt, static_cast<unsigned>(nk), optkits_nearestrows, &s, tol.data());
    nlopt_set_xtol_rel(opt, 1e-12);
    nlopt_set_maxeval(opt, static_cast<int>(20 * (n + static_cast<unsigned>(nk)) + 100));
    Eigen::VectorXd x = centre;
    double fmin = 0.0;
    nlopt_optimize(opt, x.data(), &fmin);
    nlopt_destroy(opt);
    for (unsigned k = 0; k < n; ++k) x(k) = optkits_clip(x(k), p.lower[k], p.upper[k]);
    return x;
}

// The exact finish (see optkits.hpp). x enters within the bounds, with every row at most
// `rowtol`; a row at a positive value is held there once it blocks. Returns whether the
// optimality conditions were met.
bool optkits_finish(const OptKitProblem& p, const OptKitEvaluator& ev, const Eigen::MatrixXd& hess,
                    const Eigen::MatrixXd& arows, const Eigen::VectorXd& aconst, Eigen::VectorXd& x, int& steps)
{
    const Eigen::Index n = x.size(), m = arows.rows();
    std::vector<int> state(static_cast<std::size_t>(n), 0);  // -1 on lower, +1 on upper, 0 free
    for (Eigen::Index k = 0; k < n; ++k) {
        const auto sk = static_cast<std::size_t>(k);
        if (p.lower[sk] > -kOptOpenBound && x(k) <= p.lower[sk]) state[sk] = -1;
        else if (p.upper[sk] < kOptOpenBound && x(k) >= p.upper[sk]) state[sk] = 1;
    }
    std::vector<char> held(static_cast<std::size_t>(m), 0);
    Eigen::VectorXd rownorm(m);
    for (Eigen::Index r = 0; r < m; ++r) rownorm(r) = arows.row(r).norm();
    Eigen::VectorXd grad(n), step(n);
    const Eigen::Index cap = 5 * (n + m) + 20;
    for (steps = 0; steps < cap; ++steps) {
        ev.gradient(x.data(), grad.data(), nullptr);
        std::vector<Eigen::Index> fr, rw;
        for (Eigen::Index k = 0; k < n; ++k)
            if (state[static_cast<std::size_t>(k)] == 0) fr.push_back(k);
        for (Eigen::Index r = 0; r < m; ++r)
            if (held[static_cast<std::size_t>(r)]) rw.push_back(r);
        const auto nf = static_cast<Eigen::Index>(fr.size()), nr = static_cast<Eigen::Index>(rw.size());
        // The equality-constrained step: H·p + grad + Aᵀ·lam = 0 over the free variables, A·p = 0.
        Eigen::VectorXd lam = Eigen::VectorXd::Zero(nr);
        step.setZero();
        if (nf > 0) {
            Eigen::MatrixXd h(nf, nf), af(nr, nf);
            Eigen::VectorXd gf(nf);
            for (Eigen::Index i = 0; i < nf; ++i) {
                gf(i) = grad(fr[static_cast<std::size_t>(i)]);
                for (Eigen::Index j = 0; j < nf; ++j) h(i, j) = hess(fr[static_cast<std::size_t>(i)], fr[static_cast<std::size_t>(j)]);
                for (Eigen::Index r = 0; r < nr; ++r) af(r, i) = arows(rw[static_cast<std::size_t>(r)], fr[static_cast<std::size_t>(i)]);
            }
            const Eigen::LDLT<Eigen::MatrixXd> ldlt(h);
            const Eigen::VectorXd hg = ldlt.solve(gf);
            Eigen::VectorXd pf = -hg;
            if (nr > 0) {
                const Eigen::MatrixXd ha = ldlt.solve(af.transpose());
                const Eigen::MatrixXd schur = af * ha;
                lam = schur.completeOrthogonalDecomposition().solve(-(af * hg));
                pf.noalias() -= ha * lam;
            }
            if (!pf.allFinite() || !lam.allFinite()) return false;
            for (Eigen::Index i = 0; i < nf; ++i) step(fr[static_cast<std::size_t>(i)]) = pf(i);
        }
        // The first bound or row that blocks the step.
        double alpha = 1.0;
        Eigen::Index block = -1;  // a variable, or n + a row
        for (Eigen::Index k : fr) {
            const auto sk = static_cast<std::size_t>(k);
            if (step(k) < 0.0 && p.lower[sk] > -kOptOpenBound) {
                const double a = std::max(0.0, (p.lower[sk] - x(k)) / step(k));
                if (a < alpha) alpha = a, block = k;
            } else if (step(k) > 0.0 && p.upper[sk] < kOptOpenBound) {
                const double a = std::max(0.0, (p.upper[sk] - x(k)) / step(k));
                if (a < alpha) alpha = a, block = k;
            }
        }
        const double steplen = step.lpNorm<Eigen::Infinity>();
        for (Eigen::Index r = 0; r < m; ++r) {
            if (held[static_cast<std::size_t>(r)]) continue;
            const double ap = arows.row(r).dot(step);
            if (!(ap > 1e-14 * rownorm(r) * steplen)) continue;
            const double a = std::max(0.0, -(arows.row(r).dot(x) + aconst(r))) / ap;
            if (a < alpha) alpha = a, block = n + r;
        }
        x.noalias() += alpha * step;
        for (Eigen::Index k : fr) {
            const auto sk = static_cast<std::size_t>(k);
            x(k) = optkits_clip(x(k), p.lower[sk], p.upper[sk]);
        }
        if (block >= n) {
            held[static_cast<std::size_t>(block - n)] = 1;
            continue;
        }
        if (block >= 0) {
            const auto sb = static_cast<std::size_t>(block);
            state[sb] = step(block) < 0.0 ? -1 : 1;
            x(block) = state[sb] < 0 ? p.lower[sb] : p.upper[sb];
            continue;
        }
        // The minimum on the present set: the multipliers of the held rows and bounds.
        ev.gradient(x.data(), grad.data(), nullptr);
        Eigen::VectorXd t = grad;
        for (Eigen::Index r = 0; r < nr; ++r) t.noalias() += lam(r) * arows.row(rw[static_cast<std::size_t>(r)]).transpose();
        const double tol = 1e-9 * grad.lpNorm<Eigen::Infinity>();
        double worst = -tol;
        Eigen::Index release = -1;
        for (Eigen::Index r = 0; r < nr; ++r) {
            const double mu = lam(r) * rownorm(rw[static_cast<std::size_t>(r)]);
            if (mu < worst) worst = mu, release = n + rw[static_cast<std::size_t>(r)];
        }
        for (Eigen::Index k = 0; k < n; ++k) {
            const int st = state[static_cast<std::size_t>(k)];
            if (st == 0) continue;
            const double mu = st < 0 ? t(k) : -t(k);
            if (mu < worst) worst = mu, release = k;
        }
        if (release < 0) return true;
        if (release >= n) held[static_cast<std::size_t>(release - n)] = 0;
        else state[static_cast<std::size_t>(release)] = 0;
    }
    return false;
}

// The start clipped into the bounds and what one request there gives of the linear
// constraint rows: their gradients (row-major, ncon × ndv) and values.
struct OptKitStart {
    Eigen::VectorXd x0;
    int ncon = 0;
    std::vector<double> cgrad, g0;
};

OptKitStart optkits_start(const OptKitProblem& p, const OptKitEvaluator& ev)
{
    const int n = p.ndv;
    const auto nn = static_cast<std::size_t>(n);
    OptKitStart st;
    st.x0.resize(static_cast<Eigen::Index>(n));
    for (int k = 0; k < n; ++k) {
        const auto sk = static_cast<std::size_t>(k);
        st.x0(k) = optkits_clip(p.start[sk], p.lower[sk], p.upper[sk]);
    }
    st.ncon = std::max(p.ncon, 0);
    std::vector<double> df(nn, 0.0);
    st.cgrad.assign(static_cast<std::size_t>(st.ncon) * nn, 0.0);
    st.g0.assign(static_cast<std::size_t>(std::max(st.ncon, 1)), 0.0);
    double obj0 = 0.0;
    ev.gradient(st.x0.data(), df.data(), st.ncon > 0 ? st.cgrad.data() : nullptr);
    ev.function(st.x0.data(), obj0, st.g0.data());
    return st;
}

// The rows of the search in y, unit length: constraint rows first, then finite bounds; zero
// rows cannot change and are left out. Returns their tolerances.
std::vector<double> optkits_searchrows(const OptKitProblem& p, const OptVarMap& map, const OptKitStart& st, OptKitSearch& s)
{
    const int n = p.ndv;
    const auto nn = static_cast<std::size_t>(n);
    const auto ni = static_cast<Eigen::Index>(n);
    std::vector<Eigen::RowVectorXd> rowlist;
    std::vector<double> constlist, tollist;
    auto addrow = [&](const Eigen::RowVectorXd& a, double c, double tol) {
        const double len = a.norm();
        if (!(len > 0.0) || !std::isfinite(len)) return;
        rowlist.push_back(a / len);
        constlist.push_back(c / len);
        tollist.push_back(tol / len);
    };
    for (int i = 0; i < st.ncon; ++i) {
        const Eigen::Map<const Eigen::RowVectorXd> bi(st.cgrad.data() + static_cast<std::size_t>(i) * nn, ni);
        double c = st.g0[static_cast<std::size_t>(i)];
        for (Eigen::Index k = 0; k < ni; ++k) c -= bi(k) * st.x0(k);
        addrow(bi * map.tox, c, p.ctlmin);
    }
    for (int k = 0; k < n; ++k) {
        const auto sk = static_cast<std::size_t>(k);
        const Eigen::RowVectorXd tk = map.tox.row(k);
        if (p.lower[sk] > -kOptOpenBound) addrow(-tk, p.lower[sk], 1e-9 * (1.0 + std::fabs(p.lower[sk])));
        if (p.upper[sk] < kOptOpenBound) addrow(tk, -p.upper[sk], 1e-9 * (1.0 + std::fabs(p.upper[sk])));
    }
    const auto nrow = static_cast<Eigen::Index>(rowlist.size());
    s.rows.resize(nrow, ni);
    s.rowconst.resize(nrow);
    for (Eigen::Index r = 0; r < nrow; ++r) {
        s.rows.row(r) = rowlist[static_cast<std::size_t>(r)];
        s.rowconst(r) = constlist[static_cast<std::size_t>(r)];
    }
    return tollist;
}

// NLopt's search in y from the start; y comes back as its answer.
nlopt_result optkits_search(const OptKitProblem& p, const OptVarMap& map, const OptKitStart& st, OptKitSearch& s,
                            Eigen::VectorXd& y)
{
    const std::vector<double> tollist = optkits_searchrows(p, map, st, s);
    const auto nrow = s.rows.rows();
    s.opt = nlopt_create(NLOPT_LD_SLSQP, static_cast<unsigned>(p.ndv));
    nlopt_set_min_objective(s.opt, optkits_objective, &s);
    if (nrow > 0) nlopt_add_inequality_mconstraint(s.opt, static_cast<unsigned>(nrow), optkits_rows, &s, tollist.data());
    nlopt_set_ftol_rel(s.opt, std::max(p.delobj, 0.0));
    nlopt_set_ftol_abs(s.opt, std::max(p.dabobj, 0.0));
    y = map.toy * st.x0;
    double fmin = 0.0;
    const nlopt_result code = nlopt_optimize(s.opt, y.data(), &fmin);
    nlopt_destroy(s.opt);
    return code;
}

// The constraint rows in x, as the choice of the finish's start and the finish use them.
struct OptKitXRows {
    Eigen::MatrixXd a;
    Eigen::VectorXd c;
};

OptKitXRows optkits_xrows(const OptKitStart& st, Eigen::Index ni)
{
    const int ncon = st.ncon;
    const auto nn = static_cast<std::size_t>(ni);
    OptKitXRows xr{Eigen::MatrixXd(ncon, ni), Eigen::VectorXd(ncon)};
    for (int i = 0; i < ncon; ++i) {
        for (Eigen::Index k = 0; k < ni; ++k) xr.a(i, k) = st.cgrad[static_cast<std::size_t>(i) * nn + static_cast<std::size_t>(k)];
        xr.c(i) = st.g0[static_cast<std::size_t>(i)] - xr.a.row(i).dot(st.x0);
    }
    return xr;
}

Eigen::VectorXd optkits_clipped(const OptKitProblem& p, const Eigen::VectorXd& v)
{
    Eigen::VectorXd c(v.size());
    for (int k = 0; k < p.ndv; ++k) {
        const auto sk = static_cast<std::size_t>(k);
        c(k) = optkits_clip(v(k), p.lower[sk], p.upper[sk]);
    }
    return c;
}

bool optkits_rowsmet(const OptKitProblem& p, const OptKitXRows& xr, const Eigen::VectorXd& v)
{
    return xr.a.rows() == 0 || (xr.a * v + xr.c).maxCoeff() <= p.ctlmin;
}

double optkits_value(const OptKitEvaluator& ev, OptKitSearch& s, const Eigen::VectorXd& v)
{
    double obj = 0.0;
    ev.function(v.data(), obj, s.g.data());
    return obj;
}

// Whether x lies within the bounds up to round-off: a point that leaves one by more was not
// a solution, whatever the return code said.
bool optkits_inbounds(const OptKitProblem& p, const Eigen::VectorXd& x)
{
    bool inbounds = true;
    for (int k = 0; k < p.ndv; ++k) {
        const auto sk = static_cast<std::size_t>(k);
        const double slack = 1e-6 * (1.0 + std::max(std::fabs(p.lower[sk]), std::fabs(p.upper[sk])));
        inbounds = inbounds && x(k) >= p.lower[sk] - slack && x(k) <= p.upper[sk] + slack;
    }
    return inbounds;
}

// The finish after a search within its budget. It starts from the lowest of NLopt's answer,
// its last iterate and the start, each clipped into the bounds, that meets the rows (or from
// the nearest point that does, when none does); best becomes its result when that meets the
// rows and is no higher.
void optkits_polish(const OptKitProblem& p, const OptKitEvaluator& ev, const OptVarMap& map, const OptKitStart& st,
                    const OptKitXRows& xr, OptKitSearch& s, Eigen::VectorXd& best, OptKitResult& res)
{
    const auto nn = static_cast<std::size_t>(p.ndv);
    const auto ni = static_cast<Eigen::Index>(p.ndv);
    std::vector<Eigen::VectorXd> cands{best};
    if (s.ylast.size() == nn) {
        const Eigen::VectorXd xl = map.tox * Eigen::Map<const Eigen::VectorXd>(s.ylast.data(), ni);
        if (xl.allFinite()) cands.push_back(optkits_clipped(p, xl));
    }
    cands.push_back(st.x0);
    int pick = -1;
    double jpick = 0.0;
    for (std::size_t c = 0; c < cands.size(); ++c) {
        if (!optkits_rowsmet(p, xr, cands[c])) continue;
        const double j = optkits_value(ev, s, cands[c]);
        if (std::isfinite(j) && (pick < 0 || j < jpick)) pick = static_cast<int>(c), jpick = j;
    }
    if (pick < 0 && st.ncon > 0) {
        // No point of the search meets the rows: start from the nearest one that does.
        const Eigen::VectorXd xn = optkits_nearest(p, xr.a, xr.c, best);
        if (xn.allFinite() && optkits_rowsmet(p, xr, xn)) {
            cands.push_back(xn);
            pick = static_cast<int>(cands.size()) - 1;
            jpick = optkits_value(ev, s, xn);
        }
    }
    if (pick < 0) return;
    best = cands[static_cast<std::size_t>(pick)];
    Eigen::VectorXd xf = best;
    const Eigen::MatrixXd hess = map.hess.rows() == ni ? map.hess : Eigen::MatrixXd(map.toy.transpose() * map.toy);
    res.certified = optkits_finish(p, ev, hess, xr.a, xr.c, xf, res.finishsteps);
    xf = optkits_clipped(p, xf);
    if (xf.allFinite() && optkits_rowsmet(p, xr, xf) && optkits_value(ev, s, xf) <= jpick) best = xf;
    else res.certified = false;
}

OptKitResult optkits_solve(const OptKitProblem& p, const OptKitEvaluator& ev, const OptVarMap& map)
{
    const int n = p.ndv;
    OptKitResult res;
    if (n <= 0) return res;
    const auto ni = static_cast<Eigen::Index>(n);
    const OptKitStart st = optkits_start(p, ev);

    OptKitSearch s;
    s.p = &p;
    s.ev = &ev;
    s.map = &map;
    s.x.resize(ni);
    s.df.resize(ni);
    s.g.assign(st.g0.size(), 0.0);
    Eigen::VectorXd y;
    const nlopt_result code = optkits_search(p, map, st, s, y);
    res.code = static_cast<int>(code);
    res.iterations = std::min(s.gradcalls, std::max(p.itmax, 0));

    const OptKitXRows xr = optkits_xrows(st, ni);
    Eigen::VectorXd x = map.tox * y;
    if (!x.allFinite()) x = st.x0;
    const bool inbounds = optkits_inbounds(p, x);
    Eigen::VectorXd best = optkits_clipped(p, x);
    const bool budget = s.overbudget || code == NLOPT_MAXEVAL_REACHED || code == NLOPT_MAXTIME_REACHED;
    if (!budget) optkits_polish(p, ev, map, st, xr, s, best, res);
    res.x.assign(best.data(), best.data() + n);

    if (budget)
        res.end = OptKitEnd::IterationLimit;
    else if (!res.certified && ((code < 0 && code != NLOPT_ROUNDOFF_LIMITED) || !inbounds))
        res.end = OptKitEnd::Failed;
    if (st.ncon > 0 && !optkits_rowsmet(p, xr, best) && res.end == OptKitEnd::Converged) res.end = OptKitEnd::Violated;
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
    m.hess = v * lam.asDiagonal() * v.transpose();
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
