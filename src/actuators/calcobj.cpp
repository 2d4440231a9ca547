// The objective routine of the actuator correction and its check block (see calcobj.hpp).
// Only the surface's own entries are visited.
#include "actuators/calcobj.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// The third value of the first group of six of an entry: disturbance or actuator case.
double calcobj_value(RunContext& ctx, const ResultsArray& ra, RowGroup kind, std::int64_t lc, std::int64_t e)
{
    // For a disturbance row lc is the load case, while for an actuator row it is the 1-based
    // actuator number.
    return ra.get(ra.row(ctx, kind, lc, e) + 3);
}

bool calcobj_member(const CalcObjSurface& s, std::int64_t e)
{
    // Entry numbers count from 1, hence e - 1. The first column of gridtab names the slot that
    // owns the entry.
    return s.grids.gridtab[static_cast<std::size_t>(e - 1)][0] == s.slot;
}

void calcobj_values(RunContext& ctx, const std::vector<double>& v)
{
    // An empty list writes no record at all, not even a blank line.
    if (v.empty()) return;
    std::vector<FArg> args(v.begin(), v.end());
    for (const std::string& l : fmtrecords("(7(1P,E12.3))", args)) ctx.io.write(ctx.units.report, l);
}

}  // namespace

void calcobj(RunContext& ctx, const CalcObjSurface& s, std::int64_t dcase, const double* x, double scale2,
             double& objective, std::vector<double>& gradient)
{
    const auto nat = static_cast<std::size_t>(s.ra.nat);
    // A zero scale would turn the objective and gradient into infinities or NaN, so the plain
    // weighted sums are returned instead.
    const double div = scale2 == 0.0 ? 1.0 : scale2;
    gradient.assign(nat, 0.0);
    objective = 0.0;
    std::vector<double> phi(nat, 0.0);
    // The residual r needs every selected actuator before the gradient can use it, hence two inner
    // loops, with phi keeping the values read in the first. With a disturbance of 3, phi = {1, 2},
    // x = {-1, 0.5} and w = 0.5, r is 3, the objective grows by 4.5 and the gradient by 3 and 6.
    for (std::int64_t e = s.first; e < s.first + s.count; ++e) {
        if (!calcobj_member(s, e)) continue;
        double r = calcobj_value(ctx, s.ra, RowGroup::DistFirst, dcase, e);
        for (std::size_t j = 0; j < nat; ++j) {
            if (s.sel[j] != 1) continue;
            phi[j] = calcobj_value(ctx, s.ra, RowGroup::Act, static_cast<std::int64_t>(j + 1), e);
            r += phi[j] * x[j];
        }
        const double w = s.grids.gridwt[static_cast<std::size_t>(e - 1)][0];
        objective += w * r * r;
        for (std::size_t j = 0; j < nat; ++j)
            if (s.sel[j] == 1) gradient[j] += 2.0 * phi[j] * w * r;
    }
    objective /= div;
    for (double& g : gradient) g /= div;
}

void calcobjcheck(RunContext& ctx, const CalcObjSurface& s, const double* c1, const double* f1, double refrms)
{
    const auto nat = static_cast<std::size_t>(s.ra.nat);
    const int rep = ctx.units.report;
    std::vector<double> start(c1, c1 + nat), rhs(f1, f1 + nat), grad;
    double obj = 0.0;
    ctx.io.write(rep, "");
    ctx.io.write(rep, "");
    ctx.io.write(rep, " ############### check calcobj");
    // calcobj divides by its scale argument as given, so the reference RMS is squared here: a
    // refrms of 2 divides the sums by 4.
    calcobj(ctx, s, 1, start.data(), refrms * refrms, obj, grad);
    ctx.io.write(rep, " obj=" + fmt_e(obj, 12, 3, 0, 1));
    ctx.io.write(rep, listdirected({"b0 = rhs"}));
    calcobj_values(ctx, rhs);
    ctx.io.write(rep, listdirected({"b1 = act"}));
    calcobj_values(ctx, start);
    ctx.io.write(rep, listdirected({"b2 = fgrad"}));
    calcobj_values(ctx, grad);
    // These sums are formed apart from calcobj because the two RMS values are printed without the
    // division by the reference RMS.
    double sin = 0.0, sout = 0.0;
    for (std::int64_t e = s.first; e < s.first + s.count; ++e) {
        if (!calcobj_member(s, e)) continue;
        const double d = calcobj_value(ctx, s.ra, RowGroup::DistFirst, 1, e);
        double r = d;
        for (std::size_t j = 0; j < nat; ++j)
            if (s.sel[j] == 1) r += calcobj_value(ctx, s.ra, RowGroup::Act, static_cast<std::int64_t>(j + 1), e) * start[j];
        const double w = s.grids.gridwt[static_cast<std::size_t>(e - 1)][0];
        sin += w * d * d;
        sout += w * r * r;
    }
    ctx.io.write(rep, listdirected({"input rms"}));
    // The floor at 0 keeps a negative weighted sum from reaching sqrt, which would give NaN.
    ctx.io.write(rep, " rms=" + fmt_e(std::sqrt(std::max(sin, 0.0)), 12, 3, 0, 1));
    ctx.io.write(rep, listdirected({"corrected rms"}));
    ctx.io.write(rep, " rms=" + fmt_e(std::sqrt(std::max(sout, 0.0)), 12, 3, 0, 1));
}

}  // namespace marvex
