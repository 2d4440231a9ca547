// The force tables of a dynamics run: the multiplier `fvf` of each force table (one per
// HARMTYP or TRANTYP card) at every analysis step, from a constant, a LINLIN or LOGLOG
// table of the deck or the table file, the square of the circular frequency (2PIFSQ), a
// TABLED4 polynomial or a COSINE function; and the listing of the steps with them.
#pragma once

#include <span>
#include <vector>

#include "modal/steplist.hpp"
#include "records/rec_dynamics.hpp"

namespace marvex {

struct RunContext;

// One HARMTYP or TRANTYP card as the multipliers need it.
struct ForceTable {
    int id = 0;            // HarmId or TranId
    TableSource source = TableSource::Data;
    ExcForm form = ExcForm::Const;
    int tableid = 0;       // TABLE, TABLED4 or COSINE id
    double amplitude = 0;  // B of the CONST form
};

// The force tables of the run's HARMTYP (harmonic) or TRANTYP cards, in card order.
std::vector<ForceTable> forcetablesfromdeck(const RunContext& ctx, bool harmonic);

// fvf(s, k) at [s + k*S] for the S steps x (frequencies for harmonic, times otherwise).
// Stops on a table form not listed for the card, a missing TABLED4 or COSINE, a TABLED4
// with X2 = 0 or X3 > X4, and a LINLIN or LOGLOG interval holding a step whose abscissae do
// not increase or (LOGLOG) whose data are not above 0.
std::vector<double> forcefactors(RunContext& ctx, bool harmonic, std::span<const ForceTable> tables,
                                 std::span<const double> x);

// With DIAGPRT above 0: the listing of the steps with their multipliers.
void liststeps(RunContext& ctx, bool harmonic, const StepList& steps, std::span<const double> fvf, int nload);

}  // namespace marvex
