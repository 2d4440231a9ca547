// Report tables and residual files of the lens temperature polynomial fit.
#include "solids/fit3dreport.hpp"

#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "solids/fit3dpoly.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

// The numbers all come from the finished fit: this routine only looks them up. For each case it
// prints the statistics of the input first, then one row per kept term, so RMS and P-V can be read
// downwards as the terms are subtracted one after another. A report that is not open skips the
// tables without a message.
void fit3dcasetables(RunContext& ctx, const Fit3dLens& f, std::int64_t ndt)
{
    if (!ctx.reportopen()) return;
    const int u = ctx.units.report;
    for (std::int64_t k = 0; k < ndt; ++k) {
        ctx.io.write(u,
                     "(/,/,2X,\"Solution for loadcase =\",I4,/,5X,\"J = counter in 3D terms (incl z poly)\",/,5X,"
                     "\"K = counter in 2D terms (in plane)\",/,5X,\"N = X power or R wave #\",/,5X,\"M = Y power or Th wave #\",/,5X,"
                     "\"L = Z power\",/,5X,\"C = Fit power or Zernike Cos\",/,5X,\"S = Fit Zernike Sin\",/,5X,"
                     "\"COF = polynomial cefficient\",/,5X,\"RMS = residual RMS after coef subtracted\",/,5X,"
                     "\"P-V = peak-valley  after coef subtracted\",/,5X,\"J   K   N   M   L   C   S      COF      \","
                     "\"     RMS          P-V\")",
                     {static_cast<long>(k + 1)});
        const auto sk = static_cast<std::size_t>(k);
        ctx.io.write(u, "(5X,\"Input\",35X,1PE13.4,1PE13.4)", {f.rms0[sk], f.pv0[sk]});
        for (int J = 0; J < f.nnz; ++J) {
            const auto& t = f.terms[static_cast<std::size_t>(J)];
            // Coefficients are stored term by term, but the statistics case by case, so the two
            // need different indexes. With nnz = 10 and ndt = 3, term J = 2 of case k = 1 has its
            // coefficient at 2 * 3 + 1 = 7 and its RMS at 1 * 10 + 2 = 12.
            const double c = f.coef[static_cast<std::size_t>(J) * static_cast<std::size_t>(ndt) + sk];
            const auto at = sk * static_cast<std::size_t>(f.nnz) + static_cast<std::size_t>(J);
            ctx.io.write(u,
                         std::abs(c) < 99999.0 ? "(2X,I4,6I4,2X,F11.5,2X,1PE13.4,1PE13.4)"
                                               : "(2X,I4,6I4,2X,1PE13.4,1PE13.4,1PE13.4)",
                         {J + 1, t[0], t[1], t[2], t[3], t[4], t[5], c, f.rms[at], f.pv[at]});
        }
    }
}

namespace {

// A CSV real keeps its exponent letter also when the exponent has three digits.
std::string fit3d_csvreal(double v)
{
    const double a = std::abs(v);
    // With a plain two-digit exponent field, Fortran drops the letter for larger exponents:
    // 1.5E-120 would print as 1.50000-120, which a CSV reader may not take as a number. Zero is
    // kept out of this branch because its exponent always fits.
    if (a != 0.0 && (a < 1e-99 || a >= 1e100)) return fmt("(1PE12.5E3)", {v});
    return fmt("(1PE12.5)", {v});
}

}  // namespace

// Each file holds one case for all the lenses, in lens order and then entry order. Rows are not
// merged, so a grid listed by two lenses gets a row for each. Every lens must arrive with its
// residual array filled for the cases written.
void fit3dresidualfiles(RunContext& ctx, const GridArrays& g, const CaseView& temps, const std::vector<Fit3dLens>& lenses,
                        std::int64_t ndt)
{
    const bool patran = ctx.runcontrol.feapost == FeaPost::Patran;
    // The cap keeps the case number within the three digits of the file name, c001 to c999.
    const std::int64_t ncase = std::min(ndt, kFit3dFileCases);
    if (ndt > kFit3dFileCases)
        writewarn(ctx, {" ", " **Warning: 3D poly residual files written for the first 999 cases only",
                        listdirected({"   cases left out:", static_cast<long>(ndt - kFit3dFileCases)})});
    const int u = ctx.units.nodal;
    const std::string job(uptoblank(ctx.jobname));
    for (std::int64_t k = 0; k < ncase; ++k) {
        const std::string name = job + "_3dp_c" + fmt_i(k + 1, 3, 3) + (patran ? ".nod" : ".csv");
        if (!ctx.io.open(u, name, FileStatus::Unknown))
            stoprun(ctx, {" **Error: can not open the 3D polynomial residual file", "   File = " + name});
        if (patran) {
            ctx.io.write(u, "! Marvex: " + name.substr(0, std::min<std::size_t>(name.size(), 68)));
            ctx.io.write(u, "(I9,8X,\"0\",12X,\"0.0\",8X,\"0\",7X,I2)", {0, 4});
            ctx.io.write(u, "! 0=gid,1-3=Tinp,Tpoly,Terr,4=wt");
            ctx.io.write(u, "(\"! Loadcase =\",I4)", {static_cast<long>(k + 1)});
        } else {
            ctx.io.write(u, "\"Node  \",\"T-input   \",\"T-poly    \",\"T-error   \",\"Vol-Wt    \"");
        }
        for (const Fit3dLens& f : lenses) {
            const std::size_t n = f.entries.size();
            for (std::size_t i = 0; i < n; ++i) {
                const std::int64_t r = f.entries[i];
                const double tin = temps.at(r, k);
                // The residual is input minus polynomial, so tin - res gives back the fitted
                // value: an input of 21.5 with a residual of 0.02 means a polynomial value of
                // 21.48.
                const double res = f.residual[static_cast<std::size_t>(k) * n + i];
                const double w = f.weight[i];
                const int gid = g.gridtab[static_cast<std::size_t>(r)][1];
                if (patran) {
                    // The format has room for five reals but four are passed; output ends when the
                    // list runs out.
                    ctx.io.write(u, "(I8,5(1PE13.5))", {gid, tin, tin - res, res, w});
                } else {
                    std::string line = fmt_i(gid, 8);
                    for (double v : {tin, tin - res, res, w}) line += "," + fit3d_csvreal(v);
                    ctx.io.write(u, line);
                }
            }
        }
        // The same unit serves every case, so it is closed before the next file is opened.
        ctx.io.close(u);
    }
}

}  // namespace marvex
