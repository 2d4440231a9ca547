// The constraint test of the trial sets: upper and GT bounds, sets exactly on a bound,
// the switch off, constraints no set meets (the cap), and the try factor 1.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "mcworld.hpp"
#include "montecarlo/mctrialsets.hpp"
#include "montecarlo/mcvariables.hpp"
#include "montecarlo/readmccon.hpp"

namespace marvex::testing {
namespace {

// A uniform draw lies within nom - unc to nom + unc, so 1.0 and 0.5 give values from 0.5 to 1.5.
// With unc zero each draw is exactly nom, which lets a row put a set precisely on its bound.
McVarList mccon_onevar(double nom, double unc)
{
    McVarList v;
    v.id = {1};
    v.name = {std::string(16, ' ')};
    v.nom = {nom};
    v.var = {nom + 1.0};
    v.unc = {unc};
    v.dist = {McDist::Unif};
    v.caseid = {0};
    v.kind = {McCaseType::Fea};
    v.kind2 = {McVarRef::Diff};
    return v;
}

// One constraint with one coefficient: a set passes when a * x <= bound. A GT limit x >= 1 is
// therefore held as -1 * x <= -1, with both signs turned.
McConTab mccon_one(double a, double bound)
{
    McConTab c;
    c.k = 1;
    c.nvar = 1;
    c.id = {9};
    c.bound = {bound};
    c.rejected = {0};
    c.a = {a};
    return c;
}

bool mccon_has(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

TEST(McConstraints, TrialSetsAgainstTheBounds)
{
    struct Row {
        const char* what;
        double nom, unc;
        double a, bound;  // stored row and bound (GT already negated)
        int usecon, trymult;
        std::int64_t n, wantn;
        bool capmessage, summary;
        double lo, hi;    // the accepted values lie in [lo, hi]
    } rows[] = {
        {"upper bound", 1.0, 0.5, 1.0, 1.0, 1, 0, 50, 50, false, true, 0.5, 1.0},
        {"GT bound", 1.0, 0.5, -1.0, -1.0, 1, 0, 50, 50, false, true, 1.0, 1.5},
        {"exactly on an upper bound", 2.0, 0.0, 1.0, 2.0, 1, 0, 5, 5, false, true, 2.0, 2.0},
        {"exactly on a GT bound", 2.0, 0.0, -1.0, -2.0, 1, 0, 5, 5, false, true, 2.0, 2.0},
        {"switch NO: no test, no summary", 1.0, 0.5, 1.0, -100.0, 0, 0, 20, 20, false, false, 0.5, 1.5},
        {"no set can meet it: the cap", 1.0, 0.5, 0.0, -1.0, 1, 0, 10, 0, true, true, 0.0, 0.0},
        {"try factor 1, always met: no cap", 1.0, 0.5, 0.0, 1.0, 1, 1, 10, 10, false, true, 0.5, 1.5},
        {"try factor 1, one rejection reaches the cap", 2.0, 0.0, 1.0, 1.0, 1, 1, 3, 0, true, true, 0.0, 0.0},
    };
    // The bound of -100 would reject values from 0.5 to 1.5, so the 20 sets of that row show that
    // the switch skips the test. A coefficient of 0 makes the left side 0 whatever is drawn: it
    // fails against -1 and passes against 1.
    for (const Row& r : rows) {
        DriverRun run;
        run.ctx.io.open(101, run.dir.file("gam.csv"), FileStatus::Replace);
        McSettings set;
        set.ntrials = r.n;
        set.usecon = r.usecon;
        set.trymult = r.trymult;
        McConTab con = mccon_one(r.a, r.bound);
        std::mt19937_64 gen(4242);
        const McTrials t = mcdrawtrials(run.ctx, set, mccon_onevar(r.nom, r.unc), &con, gen, 101);
        EXPECT_EQ(t.n, r.wantn) << r.what;
        // When the cap ends the search with no accepted set this loop does not run, so the 0.0
        // limits of those rows are placeholders.
        for (std::int64_t i = 0; i < t.n; ++i) {
            EXPECT_GE(t.at(i, 0), r.lo) << r.what;
            EXPECT_LE(t.at(i, 0), r.hi) << r.what;
        }
        const auto rep = run.report();
        EXPECT_EQ(mccon_has(rep, "**Random generator failed to find desired number"), r.capmessage) << r.what;
        EXPECT_EQ(mccon_has(rep, "**Random variable summary with constraints"), r.summary) << r.what;
        if (r.capmessage) {
            // A try factor of 0 stands for 100: 10 wanted sets give a cap of 1000 tries, while
            // factor 1 with 3 wanted sets stops at 3.
            const std::int64_t cap = (r.trymult > 0 ? r.trymult : 100) * r.n;
            EXPECT_TRUE(mccon_has(rep, "    Number random sets tried =" + fmt_i(cap, 8))) << r.what;
            EXPECT_TRUE(mccon_has(rep, "    Number sets successful   =       0")) << r.what;
        }
        // Closed before it is read back, so that buffered lines are in the file.
        run.ctx.io.close(101);
        // The file holds one line per accepted set and no heading; rejected sets leave no line.
        EXPECT_EQ(DriverRun::lines(run.dir.file("gam.csv")).size(), static_cast<std::size_t>(t.n)) << r.what;
    }
}

}  // namespace
}  // namespace marvex::testing
