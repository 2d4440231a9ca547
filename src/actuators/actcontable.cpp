// The constraint-value table of the correction report (see actcontable.hpp).
#include "actuators/actcontable.hpp"

#include <algorithm>
#include <string>

#include "actuators/acecon.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"

namespace marvex {

// Prints the rows in blocks of up to six cases, each block with its own heading and all rows
// repeated. With no rows or no cases, the explanatory lines still appear.
void writeactconstraints(RunContext& ctx, const Acecon& a, int ncon, std::int64_t ndt)
{
    const int rep = ctx.units.report;
    // The single-precision constant lies just below 0.005 once widened, so a double g of 0.005 is
    // already marked "V".
    const double lim = static_cast<double>(0.005f);
    ctx.io.write(rep, "");
    for (const char* l : {"Constraint values for ACEQN constraints", "Each col represents an actuated loadcase",
                          "All constraints converted to LT constraints", "GT constraints mutiplied by -1 to convert",
                          "EQ constraints converted to 2 constraints LT&GT", "Constraints normalized by dividing by RHS",
                          "Constraints written as: g=sum(coef/RHS)-1.0<0.0", "* indicates active constraint: abs(g)<0.005",
                          "V indicates violated constraint:    g>0.005"})
        ctx.io.write(rep, std::string("  ") + l);
    // The arrays keep one row even when ncon is 0; the minimum then prints none.
    const int nrow = std::min(ncon, a.rows);
    for (std::int64_t d0 = 1; d0 <= ndt; d0 += 6) {
        const std::int64_t d1 = std::min(ndt, d0 + 5);
        // Nine characters here match the id and blank of a row, and each case takes twelve in
        // both.
        std::string head = "  Con_Id ";
        for (std::int64_t d = d0; d <= d1; ++d) head += fmt_i(d, 8) + "    ";
        ctx.io.write(rep, "");
        ctx.io.write(rep, head);
        for (int r = 1; r <= nrow; ++r) {
            std::string line = fmt_i(a.ids[static_cast<std::size_t>(r - 1)], 8) + " ";
            for (std::int64_t d = d0; d <= d1; ++d) {
                // Stored by columns, one per case: with 5 rows, row 2 of case 3 is at 1 + 2 × 5 =
                // 11.
                const double g = a.values[static_cast<std::size_t>(r - 1) +
                                          static_cast<std::size_t>(d - 1) * static_cast<std::size_t>(a.rows)];
                // The tests run from the top: g equal to lim gives "*", while g equal to -lim
                // gives a blank.
                line += fmt_e(g, 11, 4, 0, 1) + (g > lim ? "V" : g > -lim ? "*" : " ");
            }
            ctx.io.write(rep, line);
        }
    }
}

}  // namespace marvex
