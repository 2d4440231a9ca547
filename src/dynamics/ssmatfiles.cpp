// The state-space matrix files (see ssmatfiles.hpp).
#include "dynamics/ssmatfiles.hpp"

#include <algorithm>
#include <vector>

#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_format_fast.hpp"
#include "dynamics/dyncsv.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/openoutput.hpp"

namespace marvex {

namespace {

// Most entries of A, B and C are 0: their text is made once.
const std::string& ssmat_zerotext()
{
    static const std::string zero = dyncsvreal(0.0, 16, 8) + ",";
    return zero;
}

}  // namespace

void ssappendvalue(std::string& line, double v)
{
    // The comparison also holds for -0.0.
    if (v == 0.0) {
        line += ssmat_zerotext();  // also -0.0: a structural zero is written unsigned
        return;
    }
    // The buffer is kept between calls, one per thread, to spare an allocation per value.
    thread_local std::string field;
    // The slower formatter takes over when the fast one declines or its text has no E. In Fortran
    // form 1.5E-120 would read 1.50000000-120, which a CSV reader does not take as a number.
    if (!fmtfast::fastexpfield(v, 16, 8, 1, false, 'E', field) || field.find('E') == std::string::npos)
        field = dyncsvreal(v, 16, 8);
    line += field;
    line += ',';
}

std::int64_t sswritematrix(RunContext& ctx, const std::string& suffix, std::int64_t nrows, std::int64_t ncols,
                           const std::function<void(std::int64_t, double*)>& fill)
{
    const int unit = ctx.units.dynmat;
    const std::string name = std::string(uptoblank(ctx.jobname)) + suffix;
    ctx.io.close(unit);
    openoutput(ctx, unit, name);
    ctx.io.rewind(unit);
    const auto nc = static_cast<std::size_t>(std::max<std::int64_t>(ncols, 0));
    std::vector<double> row(nc);
    std::string line;
    // Sixteen characters and a comma per value.
    line.reserve(nc * 17);
    std::int64_t bytes = 0;
    for (std::int64_t r = 1; r <= nrows; ++r) {
        // The callback may set only its nonzero entries, so nothing of the previous row may
        // remain.
        std::fill(row.begin(), row.end(), 0.0);
        if (nc > 0) fill(r, row.data());
        line.clear();
        for (double v : row) ssappendvalue(line, v);
        ctx.io.write(unit, line);
        // The added 1 counts the line end: four values give 4 * 17 + 1 = 69.
        bytes += static_cast<std::int64_t>(line.size()) + 1;
    }
    ctx.io.flush(unit);
    return bytes;
}

}  // namespace marvex
