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
#include <functional>
#include <string>
#include <vector>

namespace marvex {

struct RunContext;
struct RunBanner;
struct PolyEqnSlot;
struct PolyEqnIds;

// Both return false when the slot's coefficients do not fit the numbering (the slot then
// gets no equations; the messages are written and the run is marked incomplete).
bool writepolympc(RunContext& ctx, const PolyEqnSlot& ps, const RunBanner& banner, PolyEqnIds& ids);
bool writepolympc2(RunContext& ctx, const PolyEqnSlot& ps, const RunBanner& banner, PolyEqnIds& ids);

// Shared steps of the two forms.
void polympc_header(RunContext& ctx, const PolyEqnSlot& ps, const RunBanner& banner, bool orders);
// The SPOINT number of each position, or an empty vector after the capacity messages.
std::vector<std::int64_t> polympc_spoints(RunContext& ctx, const PolyEqnSlot& ps, const std::vector<int>& map);

// The rows of a block of fit columns (0-based, at most kPolyMpcRowBlock): `rows` receives
// them laid out as the card loop's form takes them (see polympc_cards).
using PolyMpcRows = std::function<void(const std::vector<int>& block, std::vector<double>& rows)>;

// Fit columns whose map values are gathered in one pass over the map.
inline constexpr std::size_t kPolyMpcRowBlock = 8;

// How an equation takes a grid's displacement: SAG through the fitter's operator on the
// grid's three translations along its own axes (a block's rows interleaved: the value of
// column b and translation t at rows[b + nb t]); the normal form through the grid's normal
// displacement along its measured direction, the rigid-body node's six components taking
// away the part its motion makes (row b whole at rows[b n]).
enum class PolyMpcForm { Sag, Normal };

// The MPC card loop of both forms: for each fit column that gets a scalar point, in column
// order, the comment lines and the MPC card tying its SPOINT (sp[pos]) to the grids' terms
// above `drop` (and in the normal form the rigid-body node's), a zero term on the first
// grid when none is left; then "$ End Polynomial MPC". spoint[column - 1] receives the
// SPOINT of each column written, 0 for the others.
void polympc_cards(RunContext& ctx, const PolyEqnSlot& ps, const std::vector<int>& map,
                   const std::vector<std::int64_t>& sp, PolyMpcForm form, double drop, const PolyMpcRows& rowsof,
                   std::vector<std::int64_t>& spoint);

}  // namespace marvex
