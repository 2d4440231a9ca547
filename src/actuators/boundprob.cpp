// The bounded actuator problem shared by the ADS and DOT drivers (see boundprob.hpp).
#include "actuators/boundprob.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <string>

#include "common/channels.hpp"
#include "common/fortran_format.hpp"

namespace marvex {

namespace {

// The problem over the design variables: actuator j_k of design variable k (0-based), the
// packed normal matrix, right side and constraint rows.
struct BoundPacked {
    // Links the compact numbering to the full one: selection flags 1, 0, 1 give act = {0, 2}, so
    // design variable 1 is actuator 2, both 0-based.
    std::vector<int> act;             // j_k, 0-based
    std::vector<double> lower, upper, start;
    Eigen::MatrixXd q;                // ndv × ndv
    Eigen::VectorXd b;                // ndv
    Eigen::MatrixXd brows;            // m × ndv
    Eigen::VectorXd bconst;           // m
};

// Reduces the full-size arrays to the selected actuators, so the optimiser never sees the others.
// Everything is copied; the result keeps no pointer into the caller's data.
BoundPacked boundprob_pack(const BoundedProblem& p, const BoundedRows& rows)
{
    BoundPacked k;
    const auto ld = static_cast<std::size_t>(p.ld);
    for (int j = 0; j < p.n; ++j)
        if (p.sel[j] == 1) k.act.push_back(j);
    const auto ndv = static_cast<Eigen::Index>(k.act.size());
    k.q.resize(ndv, ndv);
    k.b.resize(ndv);
    for (Eigen::Index a = 0; a < ndv; ++a) {
        const auto ja = static_cast<std::size_t>(k.act[static_cast<std::size_t>(a)]);
        // Upper bounds start ld entries after the lower ones, the layout the caller must supply.
        const double lo = p.bounds[ja], hi = p.bounds[ld + ja];
        k.lower.push_back(lo);
        k.upper.push_back(hi);
        // The start is clipped into its bounds: 3 with bounds -1 and 1 becomes 1.
        k.start.push_back(std::min(hi, std::max(lo, p.start[ja])));
        k.b(a) = p.b[ja];
        // The full matrix is stored by columns, ld apart. With ld = 3 and act = {0, 2}, packed
        // entry (0, 1) comes from index 0 + 2 * 3 = 6.
        for (Eigen::Index c = 0; c < ndv; ++c)
            k.q(a, c) = p.q[ja + static_cast<std::size_t>(k.act[static_cast<std::size_t>(c)]) * ld];
    }
    const int m = std::max(rows.m, 0);
    k.brows.resize(m, ndv);
    k.bconst.resize(m);
    const auto lc = static_cast<std::size_t>(rows.lc);
    for (int i = 0; i < m; ++i) {
        const auto si = static_cast<std::size_t>(i);
        // The constant of each row sits in column kc, counted from 1; the coefficients use the
        // actuator's own column.
        k.bconst(i) = rows.bmat[si + static_cast<std::size_t>(rows.kc - 1) * lc];
        for (Eigen::Index a = 0; a < ndv; ++a)
            k.brows(i, a) = rows.bmat[si + static_cast<std::size_t>(k.act[static_cast<std::size_t>(a)]) * lc];
    }
    return k;
}

// J at x: c0, then minus 2·b_k·x_k in design-variable order, then plus x·Q·x, over s².
double boundprob_objective(const BoundPacked& k, const BoundedProblem& p, const double* x)
{
    const auto ndv = static_cast<Eigen::Index>(k.act.size());
    const Eigen::Map<const Eigen::VectorXd> xv(x, ndv);
    double obj = p.c0;
    // For one variable with c0 = 4, b = 1, Q = 1 and s = 1, x = 1 gives 4 - 2 + 1 = 3.
    for (Eigen::Index a = 0; a < ndv; ++a) obj -= 2.0 * k.b(a) * xv(a);
    obj += xv.dot(k.q * xv);
    return obj / (p.s * p.s);
}

// Each value is the row's constant plus its coefficients times x. g needs room for one value per
// row; with no rows nothing is written.
void boundprob_constraints(const BoundPacked& k, const double* x, double* g)
{
    const auto ndv = static_cast<Eigen::Index>(k.act.size());
    const Eigen::Map<const Eigen::VectorXd> xv(x, ndv);
    const Eigen::VectorXd gv = k.bconst + k.brows * xv;
    for (Eigen::Index i = 0; i < gv.size(); ++i) g[i] = gv(i);
}

std::string boundprob_header() { return "  DV#    Lower Bnd     Value       Upper Bnd"; }

void boundprob_put(const BoundedPrint& pr, const std::string& line) { pr.io->write(pr.channel, line); }

}  // namespace

// The second derivative of J is 2Q/s², whatever the right side, start, bounds or linear rows. That
// is why one map serves every load case with the same matrix, selection and scale. Packing still
// reads those other arrays, so their pointers must be valid.
OptVarMap boundedvarmap(const BoundedProblem& p)
{
    BoundedRows none;
    const BoundPacked k = boundprob_pack(p, none);
    return optvarmap(k.q * (2.0 / (p.s * p.s)));
}

// Packs the problem, runs the chosen kit on the design variables, then spreads the answer over all
// actuators and evaluates objective and constraints afresh from it.
BoundedFinal boundedrun(const BoundedCall& call, BoundedKit kit, const OptKitProblem& settings, bool printstart,
                        bool printresult)
{
    const BoundedProblem& p = call.prob;
    const BoundedRows& rows = call.rows;
    const BoundPacked k = boundprob_pack(p, rows);
    const int ndv = static_cast<int>(k.act.size());
    const int m = std::max(rows.m, 0);
    const BoundedPrint& pr = call.print;

    if (printstart && pr.io) {
        boundprob_put(pr, "");
        boundprob_put(pr, boundprob_header());
        for (int a = 0; a < ndv; ++a) {
            const auto sa = static_cast<std::size_t>(a);
            // The fifth column shows the actuator number of the design variable.
            boundprob_put(pr, fmt_i(a + 1, 5) + fmt_e(k.lower[sa], 13, 4, 0, 1) + fmt_e(k.start[sa], 13, 4, 0, 1) +
                                  fmt_e(k.upper[sa], 13, 4, 0, 1) + fmt_i(k.act[sa] + 1, 5));
        }
    }

    BoundedFinal fin;
    // With no selected actuator the search is skipped, xk stays empty and the objective below
    // reduces to c0/s².
    std::vector<double> xk(k.start);
    if (ndv > 0) {
        // A copy, so the caller's settings are not changed by the sizes, bounds and start filled
        // in here.
        OptKitProblem op = settings;
        op.ndv = ndv;
        op.ncon = m;
        op.lower = k.lower;
        op.upper = k.upper;
        op.start = k.start;
        const double s2 = p.s * p.s;
        // The callbacks capture locals by reference and are valid only while this function runs.
        OptKitEvaluator ev;
        ev.function = [&](const double* x, double& obj, double* g) {
            obj = boundprob_objective(k, p, x);
            boundprob_constraints(k, x, g);
        };
        // 2Qx - 2b is the gradient only for a symmetric Q. In the one-variable case Q = 1, b = 1,
        // it is zero at x = 1, the minimum.
        ev.gradient = [&](const double* x, double* df, double* cgrad) {
            const Eigen::Map<const Eigen::VectorXd> xv(x, ndv);
            Eigen::Map<Eigen::VectorXd>(df, ndv) = (k.q * (2.0 * xv) - 2.0 * k.b) / s2;
            // Constraint gradients are optional and stored row after row: with 4 variables, row 1
            // and variable 2 (0-based) go to index 6. They are constant because the rows are
            // linear.
            if (cgrad)
                for (int i = 0; i < m; ++i)
                    for (int a = 0; a < ndv; ++a) cgrad[static_cast<std::size_t>(i) * static_cast<std::size_t>(ndv) + static_cast<std::size_t>(a)] = k.brows(i, a);
        };
        OptVarMap own;
        const OptVarMap* map = call.map;
        // Only the size of a supplied map is checked. The caller must make sure it was built from
        // the same matrix, selection and scale; otherwise a local one is made, which has to
        // outlive the kit call.
        if (!map || map->n != ndv) {
            own = boundedvarmap(p);
            map = &own;
        }
        const OptKitResult r = kit == BoundedKit::Ads ? adskit(op, ev, *map) : dotkit(op, ev, *map);
        xk = r.x;
        fin.end = r.end;
        fin.iterations = r.iterations;
    }

    // Unpack, and the final values at the result.
    for (int j = 0; j < p.n; ++j) call.x[j] = 0.0;
    // Unselected actuators keep the zero just written: act = {0, 2} with answers 5 and 7 gives
    // strokes 5, 0, 7.
    for (int a = 0; a < ndv; ++a) call.x[k.act[static_cast<std::size_t>(a)]] = xk[static_cast<std::size_t>(a)];
    fin.obj = boundprob_objective(k, p, xk.data());
    // The absolute value keeps the root defined when rounding takes a near-zero objective below
    // zero. The result is in units of s.
    fin.rms = std::sqrt(std::fabs(fin.obj));
    fin.g.assign(static_cast<std::size_t>(m), 0.0);
    if (m > 0) boundprob_constraints(k, xk.data(), fin.g.data());
    // The table is optional, its column counts from 1 and its rows are lc apart: with lc = 3,
    // column 2, row index 1 lands at 4. The caller must have sized it for this column.
    if (rows.values && rows.column >= 1)
        for (int i = 0; i < m; ++i)
            rows.values[static_cast<std::size_t>(i) + static_cast<std::size_t>(rows.column - 1) * static_cast<std::size_t>(rows.lc)] =
                fin.g[static_cast<std::size_t>(i)];

    if (printresult && pr.io) {
        boundprob_put(pr, "");
        boundprob_put(pr, "");
        boundprob_put(pr, "  ADS Optimization results");
        boundprob_put(pr, "     Obj = " + fmt_e(fin.obj, 13, 5, 0, 1) + "  RMS =" + fmt_e(fin.rms, 13, 5, 0, 1));
        boundprob_put(pr, "");
        boundprob_put(pr, boundprob_header());
        // Rows lead with the actuator number here, whereas the start table leads with the
        // design-variable number and puts the actuator last. A star marks a value within
        // kBoundMark of the bound beside it.
        for (int a = 0; a < ndv; ++a) {
            const auto sa = static_cast<std::size_t>(a);
            const double v = xk[sa];
            boundprob_put(pr, fmt_i(k.act[sa] + 1, 5) + fmt_e(k.lower[sa], 13, 4, 0, 1) +
                                  (std::fabs(v - k.lower[sa]) < kBoundMark ? "*" : " ") + fmt_e(v, 12, 4, 0, 1) +
                                  fmt_e(k.upper[sa], 13, 4, 0, 1) + (std::fabs(v - k.upper[sa]) < kBoundMark ? "*" : " "));
        }
        if (m > 0) {
            boundprob_put(pr, "");
            boundprob_put(pr, "  Constraint values");
            boundprob_put(pr, "    #   ConId            g");
            for (int i = 0; i < m; ++i) {
                const double g = fin.g[static_cast<std::size_t>(i)];
                // For ADS, rows near zero or anywhere above it get the star; for DOT, only rows
                // close to zero on either side.
                const bool mark = kit == BoundedKit::Ads ? g > -kBoundMark : std::fabs(g) < kBoundMark;
                boundprob_put(pr, fmt_i(i + 1, 5) + fmt_i(rows.ids ? rows.ids[i] : 0, 8) + fmt_e(g, 13, 4, 0, 1) +
                                      (mark ? "*" : " "));
            }
        }
    }
    return fin;
}

}  // namespace marvex
