// The modal damping of a dynamics run: the user's viscous damping (a constant ratio or a
// ratio-versus-frequency table of the DMPTYP or DMPTYP1 card), the user's structural
// damping g, and the modal damping matrices BHH and K4HH of a NASTRAN damping punch file
// (DMPTYP1 NASTDMI). It also settles whether the frequency solution runs coupled, and
// converts every source into an equivalent fraction of critical damping (`damptotal`) for
// the damping table, the FREQ4 steps, the transient solution and the state-space file.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "modal/dampform.hpp"
#include "records/paramindex.hpp"

namespace marvex {

struct RunContext;

struct ModalDamping {
    Coupling couple = Coupling::Uncoupled;  // Auto until resolved
    std::vector<double> dampratio;   // user viscous ratio
    std::vector<double> dampcoef;    // 4 pi f ratio
    std::vector<double> dampstruc;   // g w^2
    std::vector<double> damptotal;   // equivalent ratio of every source
    DampForm ibhh = DampForm::Absent, ik4hh = DampForm::Absent;
    int ncolb = 1, ncolk = 1;
    std::vector<double> bhh, k4hh;   // n x ncolb, n x ncolk, column-major
};

// The coupling switch of the run (PARAM COUPDMP with DMPTYP1 NASTDMI, else uncoupled;
// always uncoupled for TRAN), with the information notes on the warnings file.
Coupling couplingswitch(RunContext& ctx);

// The user damping table (frequency, ratio): two rows for CONST, the table's points for
// LINLIN and LOGLOG.
struct DampTable {
    std::vector<double> x, y;
};
DampTable dampingtable(RunContext& ctx);

// The user viscous ratio of a mode of frequency f from the table: linear in frequency, held
// at the ends, 0 without at least two rows. Stops when an interval holding f does not
// increase.
double dampinterp(RunContext& ctx, const DampTable& t, double f);

// Every damping phase: the user damping, the punch matrices, the damping table in the
// report and damptotal. `couple` comes in from couplingswitch and leaves resolved.
void modaldamping(RunContext& ctx, std::span<const std::array<int, 2>> casemode, std::span<const double> modefreq,
                  ModalDamping& d);

}  // namespace marvex
