// Force-table multipliers at the analysis steps.
#include "modal/forcetable.hpp"

#include <cmath>
#include <cstddef>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "solids/tables.hpp"

namespace marvex {

namespace {

// Turns the force cards of a dynamics run into one array of multipliers, a column of analysis
// steps for each card, with value (s, k) at s + k*ns. The cards are first copied into ForceTable
// records; forcefactors then refuses a form the run type does not take, fetches the points,
// polynomial or cosine entry the form needs, and fills the column. The step listing reads the
// finished array by the same layout, so it has to come after. Bad input ends the run through
// stoprun, and no caller has an error value to test.
constexpr double kForceTwoPi = 6.283185307179586;
constexpr double kForceDegToRad = 0.017453292519943295;

// Does not return, so the interpolation can divide and take logarithms right after its checks.
[[noreturn]] void forcetable_tablefault(RunContext& ctx, const char* text)
{
    // The report gets the message only at a raised print level; the screen always.
    stoprun(ctx, {text}, ctx.outopts.diagprt > kDiagNone ? StopTo::ScreenAndReport : StopTo::Screen);
}

// LINLIN (log false) or LOGLOG (log true) multiplier at xs: 0 outside the table and for
// fewer than two points; the last interval holding xs wins.
double forcetable_interp(RunContext& ctx, const std::vector<double>& x, const std::vector<double>& y, int np,
                         bool log, double xs)
{
    // A step beyond either end keeps this 0, so the force is switched off there; dampinterp in the
    // damping phase holds its end values instead.
    double v = 0.0;
    for (int m = 0; m + 1 < np; ++m) {
        const auto um = static_cast<std::size_t>(m);
        const double x0 = x[um], x1 = x[um + 1];
        // Both ends count as inside, so a step on a shared point matches two intervals. With
        // points at 5, 10 and 20, a step at 10 is worked out twice, and both give the value stored
        // at 10.
        if (!(x0 <= xs && xs <= x1)) continue;
        // Guards the divisions below. Only intervals that hold a step get this far, so a repeated
        // abscissa that no step touches does not stop the run.
        if (x1 <= x0) forcetable_tablefault(ctx, "**ERROR in fvf table Xi+1 .LE. Xi");
        const double y0 = y[um], y1 = y[um + 1];
        if (!log) {
            // Points (10, 2) and (20, 4) at 15 give 2 + 2 * 5 / 10 = 3.
            v = y0 + (y1 - y0) * (xs - x0) / (x1 - x0);
            continue;
        }
        // Logarithms of zero or negative data have no value.
        if (!(x0 > 0.0 && x1 > 0.0 && y0 > 0.0 && y1 > 0.0)) forcetable_tablefault(ctx, "**ERROR in fvf table - zero data");
        // The two weights, log(x1/xs)/r and log(xs/x0)/r, add up to 1, which makes a straight line
        // on log-log axes. Points (1, 1) and (100, 10000) at 10 give 100, where the linear rule
        // would give 910.
        const double r = std::log(x1 / x0);
        v = std::exp(std::log(x1 / xs) * std::log(y0) / r + std::log(xs / x0) * std::log(y1) / r);
    }
    return v;
}

// The last TABLED4 card with the table id, checked; its entry number.
std::size_t forcetable_tabled4(RunContext& ctx, int tableid)
{
    const int count = ctx.cardcounts.tabled4;
    if (count <= 0) stoprun(ctx, {listdirected({"  **ERROR: No TABLED4 exist in ssi file"})});
    // Card entries count from 1, so 0 is free to mean that no card matched.
    std::size_t found = 0;
    for (int e = 1; e <= count; ++e)
        if (ctx.tabled4.id[static_cast<std::size_t>(e)] == tableid) found = static_cast<std::size_t>(e);
    if (found == 0) stoprun(ctx, {listdirected({"  **ERROR: TABLED4 not found ID=", tableid})});
    // X2 is the divisor of the polynomial's argument in forcefactors.
    if (ctx.tabled4.x2[found] == 0.0) stoprun(ctx, {listdirected({"  **ERROR: Tabled4 id=", tableid, "  X2=0.0"})});
    // X3 and X4 are the lower and upper limits of the argument. If they were reversed, the clamp
    // in forcefactors would return X4 at every step; equal limits are accepted and hold the
    // argument at one value.
    if (ctx.tabled4.x3[found] > ctx.tabled4.x4[found])
        stoprun(ctx, {listdirected({"  **ERROR: Tabled4 id=", tableid, "  X3>X4"})});
    return found;
}

std::size_t forcetable_cosine(RunContext& ctx, int tableid)
{
    std::size_t found = 0;
    // There is no early exit, so the last of several cards with the same id is used.
    for (int e = 1; e <= ctx.cardcounts.cosine; ++e)
        if (ctx.cosfun.id[static_cast<std::size_t>(e)] == tableid) found = static_cast<std::size_t>(e);
    if (found == 0) stoprun(ctx, {listdirected({"  **ERROR: COSINE not found ID=", tableid})});
    return found;
}

void forcetable_listpoints(RunContext& ctx, bool harmonic, int id, const std::vector<double>& x,
                           const std::vector<double>& y, int np)
{
    reportlines(ctx, {"", fmt(harmonic ? "(2X,'Force vs Freq Input Table for HarmId=',I8)"
                                       : "(2X,'Force vs Time Input Table for TranId=',I8)",
                              {id}),
                      harmonic ? "     Entry        Freq          B(f)" : "     Entry        Time          B(t)"});
    for (int p = 0; p < np; ++p)
        reportlines(ctx, {fmt("(2X,I8,5(1P,E13.4))", {p + 1, x[static_cast<std::size_t>(p)], y[static_cast<std::size_t>(p)]})});
}

bool forcetable_formallowed(bool harmonic, ExcForm form)
{
    switch (form) {
    case ExcForm::Const:
    case ExcForm::Linlin: return true;
    case ExcForm::Loglog:
    case ExcForm::Twopifsq:
    case ExcForm::Tabled4: return harmonic;
    case ExcForm::Cos: return !harmonic;
    }
    // A value that matches no enumerator falls out of the switch and is refused.
    return false;
}

// CONST, LINLIN and LOGLOG: the forms given by points (CONST by two), listed at DIAGPRT.
bool forcetable_haspoints(ExcForm form)
{
    return form == ExcForm::Const || form == ExcForm::Linlin || form == ExcForm::Loglog;
}

}  // namespace

std::vector<ForceTable> forcetablesfromdeck(const RunContext& ctx, bool harmonic)
{
    const int count = harmonic ? ctx.cardcounts.harmtyp : ctx.cardcounts.trantyp;
    const ExcTab& x = ctx.dyninp.exc;
    std::vector<ForceTable> t;
    // The deck arrays start at entry 1 and the result at 0, so card k becomes table k - 1. The
    // card's scale goes into amplitude, which forcefactors reads for CONST alone.
    for (int k = 1; k <= count; ++k) {
        const auto e = static_cast<std::size_t>(k);
        t.push_back({harmonic ? ctx.dyninp.harmid[e] : ctx.dyninp.tranid[e], x.tabsrc[e], x.form[e], x.tabid[e], x.scale[e]});
    }
    return t;
}

std::vector<double> forcefactors(RunContext& ctx, bool harmonic, std::span<const ForceTable> tables,
                                 std::span<const double> x)
{
    const std::size_t ns = x.size();
    std::vector<double> fvf(ns * tables.size(), 0.0);
    const bool diag = ctx.outopts.diagprt > kDiagNone;
    if (diag) ctx.io.write(ctx.units.screen, "  Interpolate force vs analysis step table");
    for (std::size_t k = 0; k < tables.size(); ++k) {
        const ForceTable& t = tables[k];
        // With 3 steps and 2 tables there are 6 values, and the second table starts at index 3.
        double* out = fvf.data() + k * ns;
        // Refused before any data is fetched, so a wrong form is reported as such and not as a
        // missing table.
        if (!forcetable_formallowed(harmonic, t.form))
            stoprun(ctx, {listdirected({harmonic ? "  **ERROR: force table form not valid for HarmId="
                                                 : "  **ERROR: force table form not valid for TranId=",
                                        t.id, " form", codeof(t.form)})});
        std::vector<double> px, py;
        int np = 0;
        if (t.form == ExcForm::Const) {
            // These two points serve the listing only; the multipliers of CONST are set directly
            // below, whatever the step.
            px = {0.0, 1.0e20};
            py = {t.amplitude, t.amplitude};
            np = 2;
        } else if (t.form == ExcForm::Linlin || t.form == ExcForm::Loglog) {
            np = gathertable(ctx, codeof(t.source), t.tableid, px, py);
            // A table id that names no table would give a zero force at every step.
            if (np == 0) stoprun(ctx, {listdirected({"  **ERROR: TABLE not found ID=", t.tableid})});
        }
        if (diag && forcetable_haspoints(t.form)) forcetable_listpoints(ctx, harmonic, t.id, px, py, np);
        switch (t.form) {
            case ExcForm::Const:
                for (std::size_t s = 0; s < ns; ++s) out[s] = t.amplitude;
                break;
            case ExcForm::Linlin:
            case ExcForm::Loglog:
                for (std::size_t s = 0; s < ns; ++s) out[s] = forcetable_interp(ctx, px, py, np, t.form == ExcForm::Loglog, x[s]);
                break;
            case ExcForm::Twopifsq:
                // At 10 Hz the multiplier is 62.83 squared, about 3947.8. No amplitude enters
                // here.
                for (std::size_t s = 0; s < ns; ++s) out[s] = (kForceTwoPi * x[s]) * (kForceTwoPi * x[s]);
                break;
            case ExcForm::Tabled4: {
                const std::size_t e = forcetable_tabled4(ctx, t.tableid);
                const TableD4& d = ctx.tabled4;
                for (std::size_t s = 0; s < ns; ++s) {
                    // The step is clamped to X3..X4 first, then shifted and scaled. With X1 = 0,
                    // X2 = 100, X3 = 10 and X4 = 50, a step at 80 is taken as 50 and gives u =
                    // 0.5.
                    const double u = (std::fmin(d.x4[e], std::fmax(d.x3[e], x[s])) - d.x1[e]) / d.x2[e];
                    double v = 0.0;
                    // Horner's scheme from the highest coefficient down, so a[e][0] ends as the
                    // constant term and a[e][7] multiplies u to the seventh power.
                    for (int c = 7; c >= 0; --c) v = v * u + d.a[e][static_cast<std::size_t>(c)];
                    out[s] = v;
                }
                break;
            }
            case ExcForm::Cos: {
                const std::size_t e = forcetable_cosine(ctx, t.tableid);
                const CosFun& c = ctx.cosfun;
                // The cosine acts from tstart to tend, both included, and is 0 elsewhere. Its
                // phase is in degrees: a frequency of 2 and a phase of 90 at time 0.125 give
                // cos(180 degrees) = -1.
                for (std::size_t s = 0; s < ns; ++s)
                    out[s] = c.tstart[e] <= x[s] && x[s] <= c.tend[e]
                                 ? std::cos(kForceTwoPi * c.freq[e] * x[s] + c.phase[e] * kForceDegToRad)
                                 : 0.0;
                break;
            }
        }
    }
    return fvf;
}

void liststeps(RunContext& ctx, bool harmonic, const StepList& steps, std::span<const double> fvf, int nload)
{
    if (ctx.outopts.diagprt <= kDiagNone) return;
    const std::size_t ns = steps.step.size();
    if (harmonic)
        reportlines(ctx, {"", "  Listing of frequency steps used in analysis", "", "     Freq#    Freq(Hz)      fvf"});
    else
        reportlines(ctx, {"", "  Listing of time steps used in analysis", "    FvT = multiplier on modal force",
                          "    P=1 => print at this time step", "", "   Step# P         Time         FvT"});
    std::vector<FArg> args;
    for (std::size_t s = 0; s < ns; ++s) {
        args.clear();
        args.emplace_back(static_cast<long long>(s + 1));
        // The transient format has an extra I2 field for this flag, so argument and format must
        // change together.
        if (!harmonic) args.emplace_back(steps.print[s]);
        args.emplace_back(steps.step[s]);
        // The main line has room for three multipliers; the fourth and later ones go to
        // continuation lines below. fvf must hold at least nload columns.
        for (int k = 0; k < nload && k < 3; ++k) args.emplace_back(fvf[s + static_cast<std::size_t>(k) * ns]);
        reportlines(ctx, {fmt(harmonic ? "(2X,I8,5(1P,E13.4))" : "(2X,I6,I2,5(1P,E13.4))", std::span<const FArg>(args))});
        if (nload < 4) continue;
        args.clear();
        for (int k = 3; k < nload; ++k) args.emplace_back(fvf[s + static_cast<std::size_t>(k) * ns]);
        for (const std::string& line : fmtrecords("(10X,5(1P,E13.4),/)", std::span<const FArg>(args)))
            reportlines(ctx, {line});
    }
}

}  // namespace marvex
