// OASIS grid files (see oaswrite.hpp).
#include "arrays/oaswrite.hpp"

#include <algorithm>
#include <cstdint>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"

namespace marvex {

// Writes a grid file piece by piece straight to its unit and keeps no state between calls, so the
// caller must keep the order: oasheader, oasrow for each row, then oasfinish.
std::string oasvalue(double v) { return " " + fmt_e(v, 12, 5, 0, 1); }

void oasheader(RunContext& ctx, int unit, int nx, int ny, double dx, double dy, double x0, double y0)
{
    // Widened before the product, which could overflow an int; 3 by 4 points give 20.
    const std::int64_t count = static_cast<std::int64_t>(nx) * ny + 8;
    ctx.io.write(unit, " " + fmt_i(count, 10));
    ctx.io.write(unit, " 1 " + fmt_i(nx, 4) + "  " + fmt_i(ny, 4) + oasvalue(dx) + oasvalue(dy) + oasvalue(x0) +
                           oasvalue(y0) + oasvalue(990000000.0));
}

void oasrow(RunContext& ctx, int unit, std::span<const double> row)
{
    std::string line;
    // A row's last record may be short, as the next row starts its own.
    for (std::size_t i = 0; i < row.size(); i += 6) {
        line.clear();
        for (std::size_t k = i; k < std::min(row.size(), i + 6); ++k) line += oasvalue(row[k]);
        ctx.io.write(unit, line);
    }
}

void oasfinish(RunContext& ctx, int unit) { ctx.io.write(unit, " 0 "); }

}  // namespace marvex
