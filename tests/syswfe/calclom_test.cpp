// The models from the optics program through a stand-in for the library call: the values
// land in the right rows, planes and models (motion components in their own planes, the
// power column in plane 7), a size that does not match stops the run before anything is
// stored, a value that is not finite stops it, and the platform's own layer stops the run
// with its message.
#include <gtest/gtest.h>

#include <limits>

#include "platform/opticalinterface.hpp"
#include "syswfe/calclom.hpp"
#include "syswfefixture.hpp"

namespace marvex::testing {
namespace {

// What the stand-in delivers: per model l, slot s, column c and row j the value
// 1000 l + 100 s + 10 c + j (rigid body) or its negative (polynomials).
int calclomtest_extra = 0;      // values added past the expected count
bool calclomtest_nan = false;   // one value not finite

int calclomtest_library(OptLib&, GetLomArgs& a)
{
    const int nlom = static_cast<int>(a.fields.size() * a.wavelengths.size());
    const int n = 8;  // ZRN 2 2
    a.nsyslom = nlom;
    a.rblom.clear();
    a.polylom.clear();
    for (int l = 1; l <= nlom; ++l)
        for (int s = 1; s <= a.nsurfp; ++s) {
            const auto i = static_cast<std::size_t>(s - 1);
            const int rb = a.subtrb[i], ncols = (rb == 0 ? 2 : rb == 1 ? 6 : 0) + (a.subtpow[i] > 0 ? 1 : 0);
            for (int c = 1; c <= ncols; ++c)
                for (int j = 1; j <= n; ++j) a.rblom.push_back(1000 * l + 100 * s + 10 * c + j);
        }
    for (int l = 1; l <= nlom; ++l)
        for (int s = 1; s <= a.nsurfp; ++s) {
            const int ncoef = 2 * (a.surfmaxn[static_cast<std::size_t>(s - 1)]);  // the test's nzp is N
            for (int c = 1; c <= ncoef; ++c)
                for (int j = 1; j <= n; ++j) a.polylom.push_back(-(1000 * l + 100 * s + 10 * c + j));
        }
    for (int k = 0; k < calclomtest_extra; ++k) a.rblom.push_back(0.0);
    if (calclomtest_nan) a.polylom[3] = std::numeric_limits<double>::quiet_NaN();
    a.nrblom = static_cast<int>(a.rblom.size());
    a.npolylom = static_cast<int>(a.polylom.size());
    a.fieldx.assign(static_cast<std::size_t>(nlom), 0.5);
    a.wavenm.assign(static_cast<std::size_t>(nlom), 633.0);
    return kIfaceNothing;
}

// Slot 1 DEC with ROC1D power subtraction (Tx, Ty, power), slot 2 ALL without power,
// slot 3 BFP without power (no rigid-body columns); nzp = N of each slot's FITPOLY.
struct CalcLomRun : SysWfeRun {
    SysColumns cols;
    std::vector<int> nzp{0, 1, 2, 1}, ncoef{0, 2, 4, 2};
    CalcLomRun() : SysWfeRun(3)
    {
        calclomtest_extra = 0;
        calclomtest_nan = false;
        ctx.fitopts.rbsub[1] = 0;
        ctx.fitopts.powsub[1] = 3;
        ctx.fitopts.rbsub[3] = 2;
        for (int s = 1; s <= 3; ++s) ctx.fitopts.maxn[static_cast<std::size_t>(s)] = nzp[static_cast<std::size_t>(s)];
        ctx.sysopt.nfld = 2;
        ctx.sysopt.fld[1] = 1;
        ctx.sysopt.fld[2] = 3;
        ctx.sysopt.nwvl = 1;
        ctx.sysopt.wvl[1] = 1;
        ctx.syspairs = {{1, 1}, {3, 1}};
        ctx.syswfe.lomattr.assign(2, {});
        ctx.runcontrol.optprog = OptProg::Codev;
        ctx.paramcopy.wfebias = ctx.paramcopy.wfetilt = 1;
        cols = columns();
    }
    void run(GetLomCall call = calclomtest_library)
    {
        createallmodels(ctx, 3, cols.ncol, 6, 2);
        calclom(ctx, cols, 3, 6, 2, nzp, ncoef, call);
    }
    double rb(int s, int j, int p) const
    {
        const SysWfeState& st = ctx.syswfe;
        return st.sensrb[static_cast<std::size_t>(s - 1 + 3 * (j - 1 + cols.ncol * (p - 1)))];
    }
    double zn(int s, int j, int p) const
    {
        const SysWfeState& st = ctx.syswfe;
        return st.senszn[static_cast<std::size_t>(s - 1 + 3 * (j - 1 + cols.ncol * (p - 1)))];
    }
};

TEST(ModelsFromTheOpticsProgram, ValuesLandInTheirRowsPlanesAndModels)
{
    CalcLomRun run;
    run.run();
    EXPECT_EQ(run.ctx.syswfe.lomnrb, (std::vector<int>{0, 3, 6, 0}));
    EXPECT_EQ(run.ctx.syswfe.lomnpol, (std::vector<int>{0, 1, 2, 1}));
    for (int l = 1; l <= 2; ++l)
        for (int j = 1; j <= 8; ++j) {
            const int base = 7 * (l - 1);
            // DEC slot: Tx and Ty in planes 1-2, the power column in plane 7, nothing between.
            EXPECT_EQ(run.rb(1, j, base + 1), 1000 * l + 100 + 10 + j);
            EXPECT_EQ(run.rb(1, j, base + 2), 1000 * l + 100 + 20 + j);
            for (int p = 3; p <= 6; ++p) EXPECT_EQ(run.rb(1, j, base + p), 0.0);
            EXPECT_EQ(run.rb(1, j, base + 7), 1000 * l + 100 + 30 + j);
            for (int p = 1; p <= 6; ++p) EXPECT_EQ(run.rb(2, j, base + p), 1000 * l + 200 + 10 * p + j);
            EXPECT_EQ(run.rb(2, j, base + 7), 0.0);
            for (int p = 1; p <= 7; ++p) EXPECT_EQ(run.rb(3, j, base + p), 0.0);
            for (int c = 1; c <= 4; ++c) EXPECT_EQ(run.zn(2, j, 6 * (l - 1) + c), -(1000 * l + 200 + 10 * c + j));
            EXPECT_EQ(run.zn(3, j, 6 * (l - 1) + 2), -(1000 * l + 300 + 20 + j));
            EXPECT_EQ(run.zn(3, j, 6 * (l - 1) + 3), 0.0);
        }
    EXPECT_EQ(run.ctx.syswfe.lomattr[1][0], 0.5);
    EXPECT_EQ(run.ctx.syswfe.lomattr[1][3], 633.0);
}

TEST(ModelsFromTheOpticsProgram, BiasAndTiltRowsAreClearedUnlessKept)
{
    CalcLomRun run;
    run.ctx.paramcopy.wfebias = 0;
    run.ctx.paramcopy.wfetilt = 0;
    run.run();
    // ZRN 2 2: row 1 the bias, rows 3 and 4 both parts of the tilt term (N 1, M 1).
    for (int l = 1; l <= 2; ++l)
        for (int j = 1; j <= 8; ++j) {
            const bool cleared = j == 1 || j == 3 || j == 4;
            EXPECT_EQ(run.rb(1, j, 7 * (l - 1) + 7) == 0.0, cleared) << l << " " << j;
            EXPECT_EQ(run.zn(2, j, 6 * (l - 1) + 1) == 0.0, cleared) << l << " " << j;
            if (!cleared) {
                EXPECT_EQ(run.rb(2, j, 7 * (l - 1) + 3), 1000 * l + 200 + 30 + j) << l << " " << j;
            }
        }
}

TEST(ModelsFromTheOpticsProgram, TiltRowsStayWhenKeptAndTheClearingIsTraced)
{
    for (int tilt : {0, 1}) {
        SCOPED_TRACE(tilt);
        CalcLomRun run;
        run.ctx.paramcopy.wfetilt = tilt;
        run.ctx.outopts.diagprt = 3;
        run.run();
        for (int l = 1; l <= 2; ++l)
            for (int j : {3, 4}) {
                EXPECT_EQ(run.rb(2, j, 7 * (l - 1) + 1), tilt == 1 ? 1000 * l + 200 + 10 + j : 0.0) << l << " " << j;
                EXPECT_EQ(run.zn(2, j, 6 * (l - 1) + 2), tilt == 1 ? -(1000 * l + 200 + 20 + j) : 0.0) << l << " " << j;
            }
        // One line per model and slot that has such columns: two models, slots 1 and 2 with
        // rigid-body columns, slots 1 to 3 with polynomial columns.
        const std::string rep = run.report();
        auto count = [&rep](const std::string& what) {
            std::size_t n = 0;
            for (std::size_t p = rep.find(what); p != std::string::npos; p = rep.find(what, p + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count("Zero sensrb tilt for syslom="), tilt == 0 ? 4u : 0u) << rep;
        EXPECT_EQ(count("Zero senszn tilt for syslom="), tilt == 0 ? 6u : 0u) << rep;
        EXPECT_EQ(count("Zero sensrb bias for syslom="), 0u);  // WFEBIAS YES in this run
    }
}

TEST(ModelsFromTheOpticsProgram, OneValueTooManyStopsWithTheSizeMessage)
{
    CalcLomRun run;
    calclomtest_extra = 1;
    const std::string screen = run.stopof([&] { run.run(); });
    EXPECT_NE(run.report().find("***Size of LOM does not match expected size, cannot continue"), std::string::npos);
    EXPECT_NE(screen.find("Size of LOM does not match"), std::string::npos);
    for (double v : run.ctx.syswfe.sensrb) EXPECT_EQ(v, 0.0);  // nothing stored
}

TEST(ModelsFromTheOpticsProgram, AValueThatIsNotFiniteStopsTheRun)
{
    CalcLomRun run;
    calclomtest_nan = true;
    const std::string screen = run.stopof([&] { run.run(); });
    EXPECT_NE(screen.find("not finite"), std::string::npos) << screen;
    EXPECT_NE(screen.find("surface slot ="), std::string::npos) << screen;
}

TEST(ModelsFromTheOpticsProgram, ThePlatformLayerStopsWithItsMessage)
{
    CalcLomRun run;
    const std::string screen = run.stopof([&] { run.run(GETLOM); });
    EXPECT_NE(screen.find("EXECUTION CANCELLED"), std::string::npos) << screen;
    EXPECT_NE(screen.find("linear optics model must be given as a file"), std::string::npos) << screen;
}

}  // namespace
}  // namespace marvex::testing
