// The polynomial coefficient equations of one surface slot: one scalar point per fitted
// coefficient tied by an MPC to the displacements of the slot's grids less their rigid-body
// part, so that the FE program computes the coefficients in waves, and with EQNRES the
// residual equations and responses. `writepolympc` writes the CORR, CORR1 and CORR2 forms
// (the rigid-body part through the corrected least-squares rows), `writepolympc2` the
// NOCORR form (through the rigid-body node that the RBE3 ties to the grids). Both write
// NASTRAN bulk data; an ANSYS run gets none (its command file cannot hold these cards).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace marvex {

struct RunContext;
struct RunBanner;
struct PolyEqnSlot;
struct PolyEqnIds;
struct CardBlock;

// Both return false when the slot's coefficients do not fit the numbering (the slot then
// gets no equations; the messages are written and the run is marked incomplete).
bool writepolympc(RunContext& ctx, const PolyEqnSlot& ps, const RunBanner& banner, PolyEqnIds& ids);
bool writepolympc2(RunContext& ctx, const PolyEqnSlot& ps, const RunBanner& banner, PolyEqnIds& ids);

// Shared steps of the two forms.
void polympc_header(RunContext& ctx, const PolyEqnSlot& ps, const RunBanner& banner, bool orders);
// The SPOINT number of each position, or an empty vector after the capacity messages.
std::vector<std::int64_t> polympc_spoints(RunContext& ctx, const PolyEqnSlot& ps, const std::vector<int>& map);
// The comment lines before the MPC of a fit column (1-based).
void polympc_comment(CardBlock& out, const PolyEqnSlot& ps, int column);
// The fit columns that get a scalar point, in column order, with their positions.
struct PolyMpcColumn {
    int column = 0;        // 1-based fit column
    std::size_t pos = 0;   // its position in the SPOINT table
};
std::vector<PolyMpcColumn> polympc_columns(const PolyEqnSlot& ps, const std::vector<int>& map);

}  // namespace marvex
