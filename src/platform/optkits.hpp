// The engine's layer in place of the two optimiser kits (ADS and DOT) that the bounded
// actuator searches drive. Neither kit exists on this platform: NLopt's SLSQP does the
// minimisation behind one entry per kit. The drivers hand over the packed problem (design
// variables with their bounds and start, the number of constraint rows, the settings), an
// evaluator that answers the kits' two request kinds, and the objective's constant
// second-derivative matrix.
//
// The objective of a bounded actuator search is an exact quadratic whose normal matrix is
// often badly conditioned (overlapping influence functions). The layer therefore hands NLopt
// the variables y = Λ^½·Vᵀ·x, M = V·Λ·Vᵀ the symmetric eigen-decomposition of the
// second-derivative matrix, in which the objective has the identity as second derivative:
// SLSQP's first quadratic subproblem is then the bounded problem itself. Finite bounds become
// linear rows in y beside the constraint rows, each row scaled to unit length. The result
// is mapped back and clipped into the bounds, so every variable lies exactly within them.
//
// SLSQP alone does not reach the optimum of a badly conditioned problem: in y the bound rows
// are nearly parallel, its least-distance subproblem then ends a little outside them, and
// NLopt hands back its last point within the tolerances, often the start. So the layer ends
// every search with an exact finish in x: from the best point of the search that meets the
// rows (clipped into the bounds; when none does, the point within the bounds and rows nearest
// NLopt's answer, a well-conditioned problem that SLSQP solves in x), a primal active-set
// loop solves the equality-constrained problem of the variables off their bounds and the
// rows that hold, steps to the first bound or row that blocks, and frees the bound or row of
// the most negative multiplier, until the multipliers all have the right sign. J never rises on the way, and every point stays within
// the bounds and the rows. A search ended by the iteration budget is not finished.
// Nothing here has a capacity that is not sized from the data.
#pragma once

#include <Eigen/Core>
#include <functional>
#include <vector>

namespace marvex {

inline constexpr double kOptOpenBound = 1.0e20;  // a bound at or beyond this magnitude is open

// The change of variables of one second-derivative matrix (ndv × ndv), computed once and
// used for every problem with that matrix (every load case of a surface).
struct OptVarMap {
    int n = 0;
    Eigen::MatrixXd toy;  // y = toy · x  (Λ^½ Vᵀ)
    Eigen::MatrixXd tox;  // x = tox · y  (V Λ^-½)
    Eigen::MatrixXd hess; // V Λ Vᵀ with the floored eigenvalues (the finish's second derivative)
};

// Eigenvalues below n·ε·λ_max are raised to that floor (all taken as 1 when the matrix has
// no positive eigenvalue).
OptVarMap optvarmap(const Eigen::MatrixXd& hessian);

// The packed problem: ndv design variables, ncon constraint rows g_i(x) <= 0.
struct OptKitProblem {
    int ndv = 0, ncon = 0;
    std::vector<double> lower, upper, start;  // ndv each
    double dabobj = 1e-5;  // absolute tolerance on the objective
    double delobj = 1e-5;  // relative tolerance on the objective
    double ctlmin = 2e-6;  // tolerance of each constraint row
    int itmax = 100;       // most gradient requests (iterations)
};

// The driver's answers to the two request kinds.
struct OptKitEvaluator {
    // Function request: the objective and the ncon constraint values at x.
    std::function<void(const double* x, double& obj, double* g)> function;
    // Gradient request: the objective gradient df (ndv) at x and, when cgrad is not null,
    // the constraint gradients, row i at cgrad[i*ndv .. i*ndv+ndv).
    std::function<void(const double* x, double* df, double* cgrad)> gradient;
};

enum class OptKitEnd {
    Converged,       // the tolerances were met (or round-off limited at a feasible point)
    Failed,          // NLopt stopped with a failure
    IterationLimit,  // the iteration budget ITMAX ended the search
    Violated,        // a constraint row is left above CTLMIN at the result
};

struct OptKitResult {
    std::vector<double> x;  // the best point found, clipped into the bounds
    OptKitEnd end = OptKitEnd::Converged;
    int code = 0;           // NLopt's return code
    int iterations = 0;     // gradient requests answered
    int finishsteps = 0;    // steps of the exact finish
    bool certified = false; // the finish met the optimality conditions
};

// One complete minimisation through the kit of the ADS driver and of the DOT driver. The
// two kits run the same minimiser; they are separate entries so that each driver keeps its
// own call.
OptKitResult adskit(const OptKitProblem& p, const OptKitEvaluator& ev, const OptVarMap& map);
OptKitResult dotkit(const OptKitProblem& p, const OptKitEvaluator& ev, const OptVarMap& map);

}  // namespace marvex
