// Table gathering and one-dimensional interpolation (see tables.hpp).
#include "solids/tables.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Collects the points of one table, from the stored table data or from the table file, and
// interpolates in them. gathertable runs readtable twice, first to count and then to fill vectors
// of that size. Points keep their input order and are not sorted, so both interpolators rely on
// ascending abscissae. tabinterp searches for the interval and holds the end values outside a
// linear table, while tabinterpu computes the interval from even spacing and extrapolates.
constexpr std::size_t kTableLineCols = 150;            // columns read of a table-file line
constexpr double kTableStepTol = 1e-6;                 // abscissae closer than this form a step
constexpr double kTableSpanTol = 9.999999974752427e-7;  // 1e-6 in single precision

// Does not return, so tables_fromfile can use id, x and y after its tests without another check.
[[noreturn]] void tables_formaterror(RunContext& ctx, const std::string& line)
{
    std::string shown = line;
    shown.resize(kTableLineCols, ' ');
    stoprun(ctx, {" **Format Error while reading table          ", " **The following line cannot be read", " " + shown},
            StopTo::Screen);
}

int tables_fromfile(RunContext& ctx, TableRead mode, int tableid, std::span<double> xout, std::span<double> yout)
{
    const int unit = ctx.units.tab;
    if (!ctx.io.isopen(unit))
        stoprun(ctx, {" **Error: table wanted from the table file without a TABFILE% card",
                      fmt("(A,I8)", {"   Table ID=", tableid})});
    const std::size_t cap = std::min(xout.size(), yout.size());
    int npts = 0;
    // The counting pass leaves the file at its end, so each pass must start again from the top.
    ctx.io.rewind(unit);
    std::string raw;
    while (ctx.io.read(unit, raw)) {
        const std::string line = raw.substr(0, std::min(raw.size(), kTableLineCols));
        if (isblankfield(line) || line[0] == '$' || line[0] == '!') continue;
        const std::vector<std::string> vals = listvalues(line);
        // A line that is not blank but yields no values ends the reading; rows below it are not
        // seen.
        if (vals.empty()) break;
        int id = 0;
        // The id must be readable on every row reached, whichever table it belongs to; x and y are
        // checked only on rows of the wanted table.
        if (!readint(vals[0], id) || isblankfield(vals[0])) tables_formaterror(ctx, line);
        if (id != tableid) continue;
        double x = 0.0, y = 0.0;
        if (vals.size() < 3 || isblankfield(vals[1]) || isblankfield(vals[2]) || !readreal(vals[1], 0, x) ||
            !readreal(vals[2], 0, y))
            tables_formaterror(ctx, line);
        if (mode == TableRead::Fill && static_cast<std::size_t>(npts) < cap) {
            xout[static_cast<std::size_t>(npts)] = x;
            yout[static_cast<std::size_t>(npts)] = y;
        }
        // Counts past the capacity too, so the result can exceed the number of points stored.
        ++npts;
    }
    return npts;
}

}  // namespace

int readtable(RunContext& ctx, TableRead mode, int source, int tableid, std::span<double> xout, std::span<double> yout)
{
    if (source == kTableSourceTabfile) return tables_fromfile(ctx, mode, tableid, xout, yout);
    if (source != kTableSourceData) return 0;
    const std::size_t cap = std::min(xout.size(), yout.size());
    // The entries are 1-based, and the card count is capped at the list size.
    const int ntab = std::min(ctx.cardcounts.table, static_cast<int>(kMaxBigList));
    int npts = 0;
    for (int e = 1; e <= ntab; ++e) {
        const auto k = static_cast<std::size_t>(e);
        if (ctx.tabdata.id[k] != tableid) continue;
        if (mode == TableRead::Fill && static_cast<std::size_t>(npts) < cap) {
            xout[static_cast<std::size_t>(npts)] = ctx.tabdata.x[k];
            yout[static_cast<std::size_t>(npts)] = ctx.tabdata.y[k];
        }
        ++npts;
    }
    return npts;
}

int gathertable(RunContext& ctx, int source, int tableid, std::vector<double>& x, std::vector<double>& y)
{
    double sx = 0.0, sy = 0.0;
    const int n = readtable(ctx, TableRead::Count, source, tableid, std::span<double>(&sx, 1), std::span<double>(&sy, 1));
    // An empty table still gets one zero element in each vector, so callers must go by the
    // returned count and not by the vector size.
    x.assign(static_cast<std::size_t>(std::max(n, 1)), 0.0);
    y.assign(x.size(), 0.0);
    if (n > 0) readtable(ctx, TableRead::Fill, source, tableid, x, y);
    return n;
}

double tabinterp(std::span<const double> x, std::span<const double> y, TableForm form, double xq, int& fail)
{
    fail = 0;
    const std::size_t n = std::min(x.size(), y.size());
    if (form == TableForm::Const) return n > 0 ? y[0] : 0.0;
    if (!tabulated(form)) return 0.0;
    // A log-log table needs an interval and fails with fewer than two points; an empty table of
    // another tabulated form gives 0 without failing.
    if (n == 0 || (form == TableForm::Loglog && n < 2)) {
        fail = form == TableForm::Loglog ? 1 : 0;
        return 0.0;
    }
    std::size_t i = 0;
    bool found = false;
    // Both ends of an interval count as inside and the first match wins. At a step such as x = 1,
    // 2, 2, 3 a query at 2 therefore takes the value on the lower side.
    for (; i + 1 < n; ++i)
        if (x[i] <= xq && xq <= x[i + 1]) {
            found = true;
            break;
        }
    if (!found) {
        // Log-log tables are not held constant beyond their ends; the caller learns of it through
        // fail.
        if (form == TableForm::Loglog) {
            fail = 1;
            return 0.0;
        }
        if (xq < x[0]) return y[0];
        if (xq > x[n - 1]) return y[n - 1];
        return y[0];  // only a single point or an unordered table reaches here
    }
    const double x0 = x[i], x1 = x[i + 1], y0 = y[i], y1 = y[i + 1];
    // Across a step the division would blow up, so the lower point's value is taken.
    const double lin = std::abs(x1 - x0) < kTableStepTol ? y0 : y0 + (xq - x0) * (y1 - y0) / (x1 - x0);
    if (form == TableForm::Linlin) return lin;
    // A logarithm needs positive values at both ends of the interval.
    if (!(x0 > 0.0 && x1 > 0.0 && y0 > 0.0 && y1 > 0.0 && xq > 0.0)) {
        // The linear value is still returned along with the failure flag.
        fail = 1;
        return lin;
    }
    const double span = std::log(x1 / x0);
    if (span == 0.0) return y0;
    // Weights the logarithms of y by distance in log x. Between (1, 10) and (100, 1000) a query at
    // 10 weighs both ends by one half and gives 100.
    return std::exp((std::log(x1 / xq) * std::log(y0) + std::log(xq / x0) * std::log(y1)) / span);
}

// The interval is computed, not searched, which presumes evenly spaced abscissae. nbelow and
// nabove are only incremented here, so the caller must set them first and can total them over many
// queries.
double tabinterpu(std::span<const double> x, std::span<const double> y, double xq, double& slope, int& nbelow,
                  int& nabove)
{
    const std::size_t n = std::min(x.size(), y.size());
    slope = 0.0;
    if (n == 0) return 0.0;
    // A single point or a vanishing span gives a constant with zero slope; past this test there
    // are at least two points for the end slopes.
    if (n == 1 || std::abs(x[n - 1] - x[0]) < kTableSpanTol) return y[0];
    auto tables_slope = [&](std::size_t a, std::size_t b) {
        const double dx = x[b] - x[a];
        return dx != 0.0 ? (y[b] - y[a]) / dx : 0.0;
    };
    if (xq < x[0]) {
        slope = tables_slope(0, 1);
        ++nbelow;
        return y[0] + (xq - x[0]) * slope;
    }
    if (xq > x[n - 1]) {
        slope = tables_slope(n - 2, n - 1);
        ++nabove;
        return y[n - 2] + (xq - x[n - 2]) * slope;
    }
    // For x = 0, 10, 20, 30 a query at 25 gives f = 2.5, so k = 2 and the line runs through the
    // points at 20 and 30.
    const double f = (xq - x[0]) / (x[n - 1] - x[0]) * static_cast<double>(n - 1);
    std::size_t k = static_cast<std::size_t>(std::max(0.0, std::trunc(f)));  // 0-based: k + 1 of the 1-based rule
    k = std::min(k, n - 1);
    // At the last abscissa k is n - 1 and has no upper neighbour, so the slope comes from the
    // point before it.
    const std::size_t partner = k + 1 < n ? k + 1 : k - 1;
    slope = tables_slope(k, partner);
    return y[k] + (xq - x[k]) * slope;
}

}  // namespace marvex
