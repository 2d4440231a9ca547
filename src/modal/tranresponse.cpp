// Exact transient integration of the modal oscillators and the files that carry it.
#include "modal/tranresponse.hpp"

#include <cstddef>
#include <vector>

#include "common/fortran_format.hpp"
#include "modal/modalsolve.hpp"
#include "modal/trancoef.hpp"
#include "report/reportfields.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Column-major offset with 0-based indices: row 1 of column 2 with ld = 3 is 1 + 2 * 3 = 7. Both
// factors are widened before the product, so it is not bound by the range of int.
inline std::size_t tran_at(int i, int j, int ld)
{
    return static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * static_cast<std::size_t>(ld);
}

// Sums table multiplier times modal force over the loads. The two arrays have different leading
// dimensions, nmode and ldfvf, which must not be swapped.
double tran_force(const TranInput& in, int i, int s)
{
    double f = 0.0;
    for (int k = 0; k < in.nload; ++k) f += in.modeforce[tran_at(i, k, in.nmode)] * in.fvf[tran_at(s, k, in.ldfvf)];
    return f;
}

}  // namespace

void tranmarch(const TranInput& in,
               const std::function<void(int, std::span<const double>, std::span<const double>, std::span<const double>,
                                        std::span<const double>)>& visit)
{
    // A negative mode count acts as zero: the steps are still visited, with empty spans.
    const int n = in.nmode > 0 ? in.nmode : 0;
    const auto un = static_cast<std::size_t>(n);
    const int ns = static_cast<int>(in.steplist.size());
    std::vector<double> x(un, 0.0), v(un, 0.0), f0(un, 0.0), f1(un, 0.0);
    std::vector<TranCoef> coef(un);
    // Increasing times give h > 0, so -1 makes the first step compute its coefficients.
    double hcoef = -1.0;  // the step length the coefficients hold
    for (int s = 0; s < ns; ++s) {
        if (s >= 1) {
            const double h = in.steplist[static_cast<std::size_t>(s)] - in.steplist[static_cast<std::size_t>(s) - 1];
            // The comparison is exact: step lengths that differ only by rounding cost a
            // recomputation, never accuracy.
            if (h != hcoef) {
                for (std::size_t i = 0; i < un; ++i) coef[i] = trancoef(in.modefreq[i], in.damptotal[i], h);
                hcoef = h;
            }
            for (int i = 0; i < n; ++i) {
                const auto ui = static_cast<std::size_t>(i);
                f0[ui] = tran_force(in, i, s - 1);
                f1[ui] = tran_force(in, i, s);
                const TranCoef& c = coef[ui];
                // Both new values come from the old x and v, so neither is stored until both are
                // formed. A rigid mode at rest with h = 0.1 and F0 = F1 = 1 gets xn = 0.01/3 +
                // 0.01/6 = 0.005 and vn = 0.05 + 0.05 = 0.1.
                const double xn = c.c * f0[ui] + c.d * f1[ui] + c.a * x[ui] + c.b * v[ui];
                const double vn = c.cp * f0[ui] + c.dp * f1[ui] + c.ap * x[ui] + c.bp * v[ui];
                x[ui] = xn;
                v[ui] = vn;
            }
        }
        // The spans view the working vectors, which the next step overwrites; a visitor must copy
        // what it keeps.
        visit(s, x, v, f0, f1);
    }
}

std::string factscrtimerecord(double time, double x)
{
    return fmt_e(time, 17, 10) + fmt_e(x, 17, 10) + fmt_i(0, 5);
}

std::string modefacttimeline(int step, double time, std::span<const double> x)
{
    std::string line = csvint(step, 8);
    // Room for a comma and 12 characters per value, the time included.
    line.reserve(line.size() + (x.size() + 1) * 13);
    line += ',';
    line += csvreal(time, 12, 5);
    for (double xi : x) {
        line += ',';
        line += csvreal(xi, 12, 5);
    }
    return line;
}

int tranresponse(RunContext& ctx, const TranInput& in)
{
    ChannelTable& io = ctx.io;
    const int scr = ctx.units.modalscr;
    // A new scratch file: the dynamic response reads exactly the records of this phase.
    io.close(scr, CloseMode::Delete);
    io.open(scr, "", FileStatus::Scratch);
    const bool csv = ctx.iparam[kParamPrtfact] == 1;
    if (csv) {
        const std::string name = modefactname(ctx);
        io.close(ctx.units.modefact);
        std::string why;
        if (!io.open(ctx.units.modefact, name, FileStatus::Unknown, FileForm::Formatted, &why))
            stoprun(ctx, {"  **ERROR: cannot open " + name + ": " + why});
    }
    const bool trace = ctx.outopts.diagprt > kDiagHigh && ctx.reportopen();
    int marked = 0;
    tranmarch(in, [&](int s, std::span<const double> x, std::span<const double> v, std::span<const double> f0,
                      std::span<const double> f1) {
        const auto us = static_cast<std::size_t>(s);
        const double t = in.steplist[us];
        // A step past the end of the marks counts as unmarked.
        const int mark = us < in.stepprint.size() ? in.stepprint[us] : 0;
        // Step 0 has no interval behind it and is not traced; the first traced step prints as 2.
        if (trace && s >= 1)
            for (std::size_t i = 0; i < x.size(); ++i)
                io.write(ctx.units.report, "(5X,I5,I5,I5,4(1P,E12.4))",
                         {s + 1, static_cast<int>(i) + 1, mark, f0[i], f1[i], x[i], v[i]});
        if (mark == 1) {
            // Counts steps, not records: 2 marked steps of 3 modes write 6 records and return 2.
            ++marked;
            for (double xi : x) io.write(scr, factscrtimerecord(t, xi));
        }
        if (csv) io.write(ctx.units.modefact, modefacttimeline(s + 1, t, x));
    });
    return marked;
}

}  // namespace marvex
