// The residual part of the polynomial equations, shared by the CORR and NOCORR forms: per
// weighted grid of a slot a dummy grid whose component 3 an MPC ties to the grid's measured
// displacement less the fitted polynomials and the rigid-body part, in waves; a DRESP1 per
// dummy grid and the DRESP2/DEQATN cards of the weighted RMS and the peak-to-valley.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace marvex {

struct RunContext;
struct PolyEqnSlot;

// Ids the equation file already holds, across the slots of the run.
struct PolyEqnIds {
    std::unordered_set<std::int64_t> modelgrids;  // grid ids of the model
    std::unordered_set<std::int64_t> generated;   // rigid-body nodes, scalar points, dummy grids
    std::unordered_set<std::int64_t> resp;        // DRESP1 and DRESP2 ids
};

struct PolyResidualForm {
    double thresh = 1e-7;     // terms of this magnitude or less are left out
    bool sagslopes = false;   // SAG along the sag axis: direction (-zx, -zy, 1) with slope terms
    int weightw = 12, weightd = 6;  // scientific field of the DEQATN weights
};

// spoint[c]: the scalar point of fit column c (0-based), 0 for none; empty without the
// polynomial terms.
void writepolyresidual(RunContext& ctx, const PolyEqnSlot& ps, const std::vector<std::int64_t>& spoint,
                       const PolyResidualForm& form, PolyEqnIds& ids);

// Stops unless id lies in 1..99,999,999 and, for a grid or point, repeats no id of the
// model nor one generated before; records it.
void polyeqn_claimid(RunContext& ctx, PolyEqnIds& ids, std::int64_t id, const char* what, int sid);

}  // namespace marvex
