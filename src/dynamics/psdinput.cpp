// The input PSD of a random run and the area routine (see psdinput.hpp).
#include "dynamics/psdinput.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "solids/tables.hpp"

namespace marvex {

// Integrates tabulated curves and prepares the input PSD of a random run at the frequencies of the
// response. psdinputstep takes a constant level or a table, has psdinterp evaluate it at each
// frequency, checks the result with psdmeansquare and writes it to the open outputs. psdarea
// stands apart: it groups neighbouring intervals of equal width, so that Simpson's rules can be
// used where the spacing allows and the trapezoid elsewhere.
double psdarea(std::span<const double> x, std::span<const double> y)
{
    const std::size_t n = std::min(x.size(), y.size());
    if (n < 2) return 0.0;
    // 1-based views of the points.
    auto X = [&](std::size_t i) { return x[i - 1]; };
    auto Y = [&](std::size_t i) { return y[i - 1]; };
    // Two widths count as equal if they differ by less than about 1e-4 of the whole range. The
    // factor is a float widened to double, so it is not exactly 1e-4.
    const double tau = std::fabs(X(n) - X(1)) * static_cast<double>(1.0e-4f);
    // c counts the equal intervals waiting in the current group, from 1 to 3, and h is the width
    // of the latest one.
    int c = 1;
    double h = X(2) - X(1);
    double sum = 0.0;
    for (std::size_t i = 1; i + 2 <= n; ++i) {
        const double hp = X(i + 2) - X(i + 1);
        // A change of width closes the group: one interval by the trapezoid, two by Simpson's 1/3
        // rule, three by the 3/8 rule. For x = 0, 1, 2, 4 the first two intervals use Simpson and
        // the last the trapezoid.
        if (std::fabs(h - hp) >= tau) {
            if (c == 1) sum += h * (Y(i) + Y(i + 1)) / 2.0;
            else if (c == 2) sum += 2.0 * h * (Y(i - 1) + 4.0 * Y(i) + Y(i + 1)) / 6.0;
            else sum += 3.0 * h * (Y(i - 2) + 3.0 * Y(i - 1) + 3.0 * Y(i) + Y(i + 1)) / 8.0;
            c = 1;
        } else if (c == 3) {
            // A fourth equal interval: the first two are integrated now, and the third and the new
            // one stay as a group of two. Five evenly spaced points thus give two Simpson pairs.
            sum += 2.0 * h * (Y(i - 2) + 4.0 * Y(i - 1) + Y(i)) / 6.0;
            c = 2;
        } else {
            ++c;
        }
        h = hp;
    }
    // The loop only closes a group when the next width differs, so the last group is still waiting
    // here.
    h = X(n) - X(n - 1);
    if (std::fabs(h) >= tau) {
        if (c == 1) sum += h * (Y(n - 1) + Y(n)) / 2.0;
        else if (c == 2) sum += 2.0 * h * (Y(n - 2) + 4.0 * Y(n - 1) + Y(n)) / 6.0;
        else sum += 3.0 * h * (Y(n - 3) + 3.0 * Y(n - 2) + 3.0 * Y(n - 1) + Y(n)) / 8.0;
    } else if (c == 3) {
        sum += 2.0 * h * (Y(n - 3) + 4.0 * Y(n - 2) + Y(n - 1)) / 6.0;
    }
    return sum;
}

PsdFault psdinterp(std::span<const double> tx, std::span<const double> ty, TableForm form, std::span<const double> f,
                   std::span<double> p)
{
    const std::size_t k = std::min(tx.size(), ty.size());
    const std::size_t nstep = std::min(f.size(), p.size());
    for (std::size_t j = 0; j < nstep; ++j) {
        const double fj = f[j];
        // All intervals are tried, so a frequency on a shared table point takes its value from the
        // later one. A frequency outside the table leaves p[j] as the caller set it.
        for (std::size_t i = 0; i + 1 < k; ++i) {
            const double x1 = tx[i], x2 = tx[i + 1], y1 = ty[i], y2 = ty[i + 1];
            // The min and max let a descending interval match too, so that the next line can
            // report it. Intervals that hold no requested frequency are not checked.
            if (!(std::min(x1, x2) <= fj && fj <= std::max(x1, x2))) continue;
            if (x2 - x1 <= 0.0) return PsdFault::BadInterval;
            if (form == TableForm::Loglog) {
                if (x1 <= 0.0 || x2 <= 0.0 || y1 <= 0.0 || y2 <= 0.0) return PsdFault::ZeroData;
                const double l = std::log(x2 / x1);
                // A straight line in log-log scale. From (10, 1) to (100, 100), the frequency
                // 31.62 lies halfway in the logarithm and gives 10.
                p[j] = std::exp(std::log(fj / x1) * std::log(y2) / l + std::log(x2 / fj) * std::log(y1) / l);
            } else {
                p[j] = (y2 - y1) * (fj - x1) / (x2 - x1) + y1;
            }
        }
    }
    return PsdFault::None;
}

// Trapezoid sum over the steps: f = 10, 20 with p = 2, 4 gives 30. Fewer than two points give 0.
double psdmeansquare(std::span<const double> f, std::span<const double> p)
{
    double s = 0.0;
    const std::size_t n = std::min(f.size(), p.size());
    for (std::size_t j = 0; j + 1 < n; ++j) s += (p[j] + p[j + 1]) / 2.0 * (f[j + 1] - f[j]);
    return s;
}

void psdinputstep(RunContext& ctx, std::span<const double> f, std::vector<double>& p)
{
    const DynInp& d = ctx.dyninp;
    const int rep = ctx.units.report;
    const bool diag = ctx.outopts.diagprt > kDiagNone && ctx.reportopen();
    // The zeros remain wherever a frequency lies outside the table, so there is no input there.
    p.assign(f.size(), 0.0);

    std::vector<double> tx, ty;
    if (d.psdform == TableForm::Const) {
        // Two points of equal level over a very wide range let a constant PSD pass through the
        // same interpolation as a table.
        tx = {0.0, 1.0e20};
        ty = {d.psdlevel, d.psdlevel};
    } else {
        const int n = gathertable(ctx, codeof(d.psdsrc), d.psdtab, tx, ty);
        tx.resize(static_cast<std::size_t>(n));
        ty.resize(static_cast<std::size_t>(n));
        // No table would make the input PSD 0 at every step, and every random response 0.
        // A table of the deck is judged with the deck; one of the table file only here.
        if (n == 0) {
            const std::string id = std::to_string(d.psdtab);
            stoprun(ctx, {" **Error: PSDTYP field 4, columns 25-32: PSD table " + id + " is not defined",
                          d.psdsrc == TableSource::Tabfile
                              ? "   the table file " + std::string(rtrim(ctx.filenames.tabfile)) + " holds no table " + id
                              : "   no TABLE card gives table " + id,
                          "   Run terminated"});
        }
    }

    if (diag) {
        ctx.io.write(rep, "");
        ctx.io.write(rep, "  PSD Input Table");
        ctx.io.write(rep, "     Entry        Freq           PSD");
        for (std::size_t k = 0; k < tx.size(); ++k)
            ctx.io.write(rep, "(2X,I8,1P,2E13.4)", {static_cast<int>(k + 1), tx[k], ty[k]});
    }
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.write(ctx.units.screen, "  Interpolate PSD at frequency list");

    // The report gets the message as well only when diagnostics are on and it is open.
    const StopTo where = diag ? StopTo::ScreenAndReport : StopTo::Screen;
    switch (psdinterp(tx, ty, d.psdform, f, p)) {
    case PsdFault::BadInterval: stoprun(ctx, {" **ERROR in psd table Xi+1 .LE. Xi"}, where);
    case PsdFault::ZeroData: stoprun(ctx, {" **ERROR in psdD table - zero data"}, where);
    case PsdFault::None: break;
    }

    // A decreasing step or a negative PSD value would give negative trapezoids and the
    // square roots of negative moments in the response.
    bool bad = false;
    for (std::size_t j = 0; j < f.size(); ++j) {
        // Equal neighbouring frequencies are accepted, as such a step only adds zero area.
        if (p[j] < 0.0 || (j > 0 && f[j] < f[j - 1])) bad = true;
    }
    const double s = psdmeansquare(f, p);
    if (bad || s < 0.0) {
        if (ctx.reportopen()) ctx.io.write(rep, "  **Error in PSD Input calc, check freq steps");
        stoprun(ctx, {"  **Error in PSD Input calc, check freq steps"}, StopTo::Screen);
    }
    if (diag) {
        ctx.io.write(rep, "");
        ctx.io.write(rep, "(2X,'RMS of Input PSD  =  ',1P,E13.4)", {std::sqrt(s)});
    }
    const int scr = ctx.units.modalscr;
    if (ctx.io.isopen(scr))
        for (std::size_t j = 0; j < f.size(); ++j) ctx.io.write(scr, fmt_e(f[j], 17, 10) + fmt_e(p[j], 17, 10));
}

}  // namespace marvex
