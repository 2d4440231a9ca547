// Check-file rows of the array files (see checkrows.hpp).
#include "arrays/checkrows.hpp"

#include <algorithm>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"

namespace marvex {

// Formats array numbers as 16-column fields and writes them to the check channel; neither writer
// tests the setting or the channel, so checkrowson has to be asked beforehand.
bool checkrowson(const RunContext& ctx)
{
    return ctx.iparam[kParamCheck] > 0 && ctx.io.isopen(ctx.units.check);
}

void checkrowvalues(RunContext& ctx, std::span<const double> row)
{
    std::string line;
    for (std::size_t i = 0; i < row.size(); i += 6) {
        line.clear();
        const std::size_t end = std::min(row.size(), i + 6);
        for (std::size_t k = i; k < end; ++k) line += fmt_e(row[k], 16, 8, 0, 1);
        // Eight values give a line of six with a comma and a line of two without; exactly six give
        // one line without a comma.
        if (end < row.size()) line += ',';
        ctx.io.write(ctx.units.check, line);
    }
}

void checkpointvalues(RunContext& ctx, double z, double sx, double sy, double twist)
{
    std::string line;
    for (double v : {z, sx, sy, twist}) line += fmt_e(v, 16, 8, 0, 1);
    ctx.io.write(ctx.units.check, line);
}

}  // namespace marvex
