// Comma-separated grid tables (see csvwrite.hpp).
#include "arrays/csvwrite.hpp"

#include <string>

#include "arrays/cofreal.hpp"
#include "run/runcontext.hpp"

namespace marvex {

// Joins a row into one line of 12-column values, each with its comma, the last included: 3 values
// take 39 characters.
void csvwrite(RunContext& ctx, int unit, std::span<const double> row)
{
    std::string line;
    line.reserve(row.size() * 13);
    for (double v : row) {
        line += cofreal(v, 12, 5);
        line += ',';
    }
    ctx.io.write(unit, line);
}

}  // namespace marvex
