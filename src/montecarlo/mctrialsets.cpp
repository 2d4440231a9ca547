// The trial sets of the Monte Carlo analysis (see mctrialsets.hpp).
#include "montecarlo/mctrialsets.hpp"

#include <algorithm>

#include "common/fortran_format.hpp"
#include "common/sorting.hpp"
#include "montecarlo/mcdraws.hpp"
#include "montecarlo/mcformat.hpp"
#include "montecarlo/mcstats.hpp"
#include "montecarlo/mcvariables.hpp"
#include "montecarlo/readmccon.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Draws the trial sets, writes them as comma-separated lines and summarises them. mcwritegamhead
// starts the file, mcdrawtrials appends each accepted set as it is found and also keeps it in
// memory, and mcvariablestatistics reads that memory to append its lines, so the three belong in
// this order on one channel. Heading values and trials share one line format. mcreportconstraints
// writes only to the report.
std::string mctrial_line(std::int64_t i, const double* x, std::size_t nvar)
{
    std::string s = mccsvint(i, 7);
    for (std::size_t j = 0; j < nvar; ++j) s += "," + mccsvreal(x[j]);
    return s;
}

}  // namespace

// The nominal values are written as step 0; accepted sets are numbered from 1.
void mcwritegamhead(RunContext& ctx, int unit, const McVarList& v)
{
    std::string head = "  Step ";
    for (int id : v.id) head += ",  " + fmt_i(id, 8) + "   ";
    ctx.io.write(unit, head);
    ctx.io.write(unit, mctrial_line(0, v.nom.data(), v.size()));
}

void mcreportconstraints(RunContext& ctx, const McConTab& con)
{
    if (!ctx.reportopen()) return;
    const int rep = ctx.units.report;
    reportlines(ctx, {"", "   MC constraint matrix"});
    for (int k = 0; k < con.k; ++k) {
        ctx.io.write(rep, "");
        ctx.io.write(rep, fmt_i(con.id[static_cast<std::size_t>(k)], 8) + "     " + mcreportreal(con.bound[static_cast<std::size_t>(k)]));
        std::string row(13, ' ');
        for (int j = 0; j < con.nvar; ++j) {
            row += mcreportreal(con.at(k, j));
            // Six coefficients go on a line, so eight variables print as six and two.
            if ((j + 1) % 6 == 0 || j + 1 == con.nvar) {
                ctx.io.write(rep, row);
                row.clear();
            }
        }
    }
}

// `tries` holds the number of the attempt about to be made, so completed attempts are tries - 1.
// Three accepted sets and one rejection leave it at 5, and the summary reports 4 tried, 3
// successful and 1 unsuccessful.
McTrials mcdrawtrials(RunContext& ctx, const McSettings& set, const McVarList& v, McConTab* con, std::mt19937_64& gen,
                      int unit)
{
    McTrials t;
    t.nvar = v.size();
    const std::int64_t N = set.ntrials;
    const bool constrained = con != nullptr && con->k > 0 && set.usecon == 1;
    // The cap counts attempts, not rejections: 50 trials with no multiplier given allow 5000.
    const std::int64_t cap = (set.trymult > 0 ? static_cast<std::int64_t>(set.trymult) : 100) * N;
    const bool allones = ctx.iparam[kParam96] == 1;
    if (constrained) std::fill(con->rejected.begin(), con->rejected.end(), 0);
    // The reservation is limited to 2^20 sets; a larger request grows the vector as sets are
    // accepted.
    t.x.reserve(static_cast<std::size_t>(std::min<std::int64_t>(N, 1 << 20)) * t.nvar);
    std::vector<double> x(t.nvar);
    std::int64_t tries = 0, n = 0, rejected = 0;
    bool capped = false;
    for (;;) {
        ++tries;
        // Tested before the cap, so reaching N on the very last permitted attempt still counts as
        // complete.
        if (n == N) break;
        if (constrained && tries > cap) {
            capped = true;
            break;
        }
        for (;;) {
            ++n;
            for (std::size_t j = 0; j < t.nvar; ++j) {
                // Two uniforms are taken per variable whatever its distribution, in separate
                // statements because C++ does not fix the order in which arguments are evaluated.
                // Each attempt thus uses the same number of draws, and a given generator state
                // reproduces its sets.
                const double u1 = mcuniform(gen);
                const double u2 = mcuniform(gen);
                x[j] = v.nom[j] + v.unc[j] * mcstandarddraw(v.dist[j], u1, u2);
            }
            // The overwrite follows the draws, so the generator advances as usual. The constraints
            // then test all ones; if those violate a bound, every attempt fails until the cap.
            if (allones) std::fill(x.begin(), x.end(), 1.0);
            bool bad = false;
            if (constrained) {
                for (int k = 0; k < con->k; ++k) {
                    double s = 0.0;
                    for (std::size_t j = 0; j < t.nvar; ++j) s += con->at(k, static_cast<int>(j)) * x[j];
                    // A sum equal to the bound passes. The loop goes on after a violation, so a
                    // set breaking two constraints adds one to each of their counts but only one
                    // to the total.
                    if (s > con->bound[static_cast<std::size_t>(k)]) {
                        bad = true;
                        ++con->rejected[static_cast<std::size_t>(k)];
                    }
                }
            }
            if (!bad) {
                t.x.insert(t.x.end(), x.begin(), x.end());
                ctx.io.write(unit, mctrial_line(n, x.data(), t.nvar));
                break;
            }
            // Takes back the number given to the rejected set, which keeps accepted sets numbered
            // without gaps.
            --n;
            ++tries;
            ++rejected;
            if (tries > cap) {
                capped = true;
                break;
            }
        }
        if (capped) break;
    }
    // May be below the requested count after a cap; later loops must use t.n.
    t.n = n;
    const bool rep = ctx.reportopen();
    if (capped && rep)
        reportlines(ctx, {"", "", "  **Random generator failed to find desired number", "    Number random sets tried =" + mccsvint(cap, 8),
                          "    Number sets successful   =" + mccsvint(n, 8), "    Analysis will continue with successful sets"});
    if (constrained && rep) {
        reportlines(ctx, {"", "", "  **Random variable summary with constraints", "    Number random sets tried =" + mccsvint(tries - 1, 8),
                          "    Number sets successful   =" + mccsvint(n, 8), "    Number sets unsuccessful =" + mccsvint(rejected, 8),
                          "    Number unsuccessful for each constraint below"});
        for (int k = 0; k < con->k; ++k)
            ctx.io.write(ctx.units.report, "    ConId=" + fmt_i(con->id[static_cast<std::size_t>(k)], 8) +
                                               "  #trys outside constraint=" + mccsvint(con->rejected[static_cast<std::size_t>(k)], 8));
    }
    return t;
}

// The file gets one line per statistic and the report one per variable, so all columns are
// computed before anything is written. File lines appear even if the report is closed.
void mcvariablestatistics(RunContext& ctx, const McSettings& set, const McVarList& v, const McTrials& t, int unit)
{
    if (t.n <= 0) return;
    const std::vector<std::string> labels = mcstatlabels(set.pctile);
    std::vector<std::vector<double>> stats(v.size());
    std::vector<double> col(static_cast<std::size_t>(t.n));
    for (std::size_t j = 0; j < v.size(); ++j) {
        for (std::int64_t i = 0; i < t.n; ++i) col[static_cast<std::size_t>(i)] = t.at(i, j);
        // Sorting works on a copy of the column, so t.x keeps its trial order.
        sortdbl(col);
        stats[j] = mcstatistics(col, set.pctile);
    }
    for (std::size_t r = 0; r < labels.size(); ++r) {
        std::string line = labels[r];
        for (std::size_t j = 0; j < v.size(); ++j) line += "," + mccsvreal(stats[j][r]);
        ctx.io.write(unit, line);
    }
    if (!ctx.reportopen()) return;
    std::string head = "   MCVID     ";
    for (const std::string& l : labels) head += "    " + l;
    reportlines(ctx, {"", head});
    for (std::size_t j = 0; j < v.size(); ++j) {
        std::string line = fmt_i(v.id[j], 8) + "     ";
        for (double s : stats[j]) line += mcreportreal(s);
        ctx.io.write(ctx.units.report, line);
    }
}

}  // namespace marvex
