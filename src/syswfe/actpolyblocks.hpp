// The sums over a slot's node entries behind the influence fits (`actpolyfit`): the normal
// equations of every actuator at once and the weighted squares of the residuals left by
// the fitted polynomials. The entries are taken in the fixed blocks and chunks of the
// surface fits (poly/fitparallel.hpp) across the cores; a block's influence values are
// read straight out of the actuator records and multiplied against the slot's basis as
// dense products with the actuators as columns (the fitted surfaces by the stroke
// product of sysstrokeproduct.hpp). Each chunk keeps its own partial sums, added in chunk
// order afterwards, so the sums do not depend on the number of threads.
#pragma once

#include <Eigen/Core>
#include <cstdint>
#include <vector>

namespace marvex {

struct RunContext;
struct FitBasis;
struct ActPolyFitInput;

// What the block sums read.
struct ActPolyBlocks {
    const ActPolyFitInput& in;      // slot, results array, normals, selection
    const FitBasis& basis;          // the slot's columns at its entries
    const std::vector<double>& w;   // weight per entry, negative weights as 0
    bool norm = false;              // NORM runs: values along the entry's normal
    std::int64_t npts = 0, n = 0, nat = 0;
};

// Stops the run, as the results-array position function does, when the slot's entries
// reach beyond the actuator part of the array.
void actpolycheckrows(RunContext& ctx, const ActPolyFitInput& in, std::int64_t npts);

// H = Bᵀ·diag(w)·B (n × n) and F = (diag(w)·B)ᵀ·Z (n × nat), Z the influence values along
// the fit direction (FE units; 0 for actuators that take no part and entries of no weight).
void actpolynormaleqs(const ActPolyBlocks& blk, Eigen::MatrixXd& h, Eigen::MatrixXd& f);

// Per actuator Σ w·(Z/λ − B·cw)², cw (n × nat) the coefficients in waves.
Eigen::VectorXd actpolyresiduals(const ActPolyBlocks& blk, const Eigen::MatrixXd& cw, double lambda);

}  // namespace marvex
