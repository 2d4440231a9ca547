// The driver's equation phase in memory: the sharing of the numbering fields, the gate,
// the equation file and its numbering, the wavefront link records, another FE program and
// the stops of the phases this build does not run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>

#include "driver/eqnphase.hpp"
#include "eqngen/eqncards.hpp"
#include "surface/gridarrays.hpp"
#include "driverfixture.hpp"

namespace marvex {
namespace {

// A two-slot model held in memory: entries 0 to 3 belong to slot 1 and 4 to 7 to slot 2, and both
// slots get the same four points at 0, 90, 180 and 270 degrees on a circle of radius 10. A test
// alters the switches of the built run and then calls eqnphase, so the line-of-sight numbering set
// here (9, 3, 3) holds until a test turns on a card that takes precedence.
struct EqnPhaseRun : testing::DriverRun {
    EqnPhaseRun()
    {
        resetcord(ctx.cordtab);
        GridArrays& g = ds.grids;
        creategridarrays(g, 9, 1);
        for (std::size_t e = 0; e < 8; ++e) {
            const int slot = e < 4 ? 1 : 2;
            const double t = 1.5707963267948966 * static_cast<double>(e % 4);
            g.gridtab[e] = {slot, static_cast<int>(100 + e), 0, 0, 0};
            g.gridxyz[e] = {10 * std::cos(t), 10 * std::sin(t), 0, 10, 90.0 * static_cast<double>(e % 4), 0, 0, 0, 0, 0};
            // Four points of a quarter each make the first two weights of a slot sum to 1.
            g.gridwt[e] = {0.25, 0.25, 0.0};
        }
        g.ngt = 8;
        ctx.cardcounts.nslot = ctx.cardcounts.nsurf = 2;
        ctx.surftab.id[1] = 11, ctx.surftab.id[2] = 12;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.runcontrol.soltype = SolType::Fit;
        ctx.eqnopt.los = 1;  // a FIT run with EQNLOS goes on to its cases after the equations
        ctx.eqnopt.losmpc = 1, ctx.eqnopt.losstart = 9, ctx.eqnopt.lossdig = 3, ctx.eqnopt.losndig = 3;
    }
    // The job name is a blank-padded field, so the suffix has to follow the text before its first
    // blank.
    std::string mpcfile() const { return std::string(uptoblank(ctx.jobname)) + "_mpc.bdf"; }
};

TEST(EqnPhase, NumberingFieldsComeFromTheFirstCardThatIsOn)
{
    RunContext ctx;
    EqnOpt& e = ctx.eqnopt;
    // The pol and los groups are both on with different numbers, and pol wins: 5, 8, 2 and 4
    // replace 6, 7, 3 and 3. The wfe group is off and the res group is not set at all, yet both
    // receive the shared values.
    e.pol = 1, e.polmpc = 5, e.polstart = 8, e.polsdig = 2, e.numpdig = 4;
    e.los = 1, e.losmpc = 6, e.losstart = 7, e.lossdig = 3, e.losndig = 3;
    e.wfe = 0, e.wfempc = 1, e.wfestart = 9;
    shareeqnfields(ctx);
    for (int v : {e.losmpc, e.resmpc, e.wfempc}) EXPECT_EQ(v, 5);
    for (int v : {e.losstart, e.resstart, e.wfestart}) EXPECT_EQ(v, 8);
    for (int v : {e.lossdig, e.ressdig, e.wfesdig}) EXPECT_EQ(v, 2);
    for (int v : {e.losndig, e.resndig, e.wfendig}) EXPECT_EQ(v, 4);
}

TEST(EqnPhase, FitRunWithEqnlosWritesTheEquationsAndGoesOn)
{
    EqnPhaseRun run;
    // Start digit 8, two surface digits and four node digits give 8 * 10^6 + slot * 10^4, hence
    // base 8000000 and node 8020000 for slot 2. The fixture's 9, 3, 3 of the los group is
    // overridden.
    run.ctx.eqnopt.pol = 1, run.ctx.eqnopt.polstart = 8, run.ctx.eqnopt.polsdig = 2, run.ctx.eqnopt.numpdig = 4;
    run.ctx.eqnopt.polmpc = 3;
    EXPECT_TRUE(eqnphase(run.ctx, run.ds));
    // The file must still be open when the phase returns true: the line-of-sight step adds its
    // equations only while this channel is open.
    EXPECT_TRUE(run.ctx.io.isopen(run.ctx.units.eqnbdf));
    EXPECT_EQ(run.ds.eqnnum.eqnbase, 8000000);
    EXPECT_EQ(run.ds.eqnnum.eqndigits, 4);
    EXPECT_EQ(run.ds.eqnnum.rbnode(2), 8020000);
    // Closed first so that the whole text is on disk before the test reads the file by name.
    run.ctx.io.close(run.ctx.units.eqnbdf);
    int grids = 0, mpcs = 0;
    for (const std::string& l : testing::DriverRun::lines(run.mpcfile())) {
        // The || binds tighter than the ?:, so a line that matches either slot's node adds exactly
        // one.
        grids += l.rfind("GRID     8010000", 0) == 0 || l.rfind("GRID     8020000", 0) == 0 ? 1 : 0;
        if (l.rfind("MPC*", 0) == 0) {
            ++mpcs;
            // Characters 8 to 23 are the first 16-wide field of the card, with the equation set id
            // 3 right-justified in it.
            EXPECT_EQ(l.substr(8, 16), "               3");
        }
    }
    EXPECT_EQ(grids, 2);
    EXPECT_EQ(mpcs, 12);
}

TEST(EqnPhase, WavefrontLinkRecordsAndPolynomialSwitch)
{
    EqnPhaseRun run;
    // Here pol is left off and wfe alone is turned on; the phase is expected to switch pol on
    // itself.
    run.ctx.eqnopt.wfe = 1;
    EXPECT_TRUE(eqnphase(run.ctx, run.ds));
    EXPECT_EQ(run.ctx.eqnopt.pol, 1);
    ChannelTable& io = run.ctx.io;
    const int u = run.ctx.units.scr6;
    ASSERT_TRUE(io.isscratch(u));
    // The phase leaves the channel positioned after its last record, so reading starts with a
    // rewind.
    io.rewind(u);
    std::vector<std::string> recs;
    for (std::string l; io.read(u, l);) recs.push_back(l);
    ASSERT_EQ(recs.size(), 2u);
    // With the fixture's 9, 3, 3 the node is 9 * 10^6 + slot * 10^3: 9001000 for slot 1 and
    // 9002000 for slot 2.
    EXPECT_EQ(recs[0], listdirected({codeof(EqnIdRecord::RbPoint), 1, 9001000, 0}));
    EXPECT_EQ(recs[1], listdirected({codeof(EqnIdRecord::RbPoint), 2, 9002000, 0}));
}

TEST(EqnPhase, AnotherFeProgramGetsNoFileAndAWarning)
{
    EqnPhaseRun run;
    run.ctx.runcontrol.feaprog = FeaProg::Abaqus;
    run.ctx.eqnopt.pol = 1;
    // An unsupported program is no reason to end the run: the phase returns true and leaves a
    // message on the warning channel.
    EXPECT_TRUE(eqnphase(run.ctx, run.ds));
    EXPECT_FALSE(run.ctx.io.isopen(run.ctx.units.eqnbdf));
    EXPECT_FALSE(std::filesystem::exists(std::string(uptoblank(run.ctx.jobname))));
    run.ctx.io.rewind(run.ctx.units.warn);
    std::string all;
    for (std::string l; run.ctx.io.read(run.ctx.units.warn, l);) all += l + "\n";
    EXPECT_NE(all.find("FE equations are written for NASTRAN and ANSYS only"), std::string::npos) << all;
}

TEST(EqnPhase, GateAndStagesOfTheSolutionTypes)
{
    struct Case {
        SolType sol;
        int los, pol, dr3test, fitted, eqnext;
        int result;          // 1 goes on, 0 End-of-Job, -1 stops
        const char* says;    // screen text of the stop
    } cases[] = {
        {SolType::Fit, 0, 1, 0, 1, 0, 1, ""},  // no gate: nothing written
        {SolType::Sload2d, 0, 0, 0, 0, 0, 0, ""},  // the heat loads, then End-of-Job
        {SolType::Eqngen, 0, 1, 0, 1, 0, 0, ""},  // the polynomial equations are written, then End-of-Job
        {SolType::Eqngen, 0, 1, 0, 0, 0, 0, ""},  // no slot with a fit polynomial: no polynomial equations
        {SolType::Eqngen, 0, 0, 0, 0, 0, 0, ""},
        {SolType::Fit, 0, 0, 1, 0, 0, 0, ""},    // DR3TEST without EQNEXT entries ends after the stage
        {SolType::Fit, 0, 0, 1, 0, 1, 1, ""},    // DR3TEST with EQNEXT entries writes the database and goes on
        {SolType::Eqngen, 0, 0, 0, 0, 1, 0, ""},  // EQNGEN with EQNEXT entries writes the database and ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.sol) << " pol " << c.pol << " dr3test " << c.dr3test);
        // A fresh run for each row, because the phase changes sizes, channels and files that the
        // next row checks.
        EqnPhaseRun run;
        run.ctx.runcontrol.soltype = c.sol;
        run.ctx.eqnopt.los = c.los;
        run.ctx.eqnopt.pol = c.pol;
        run.ctx.paramcopy.dr3test = c.dr3test;
        run.ctx.cardcounts.eqnext = c.eqnext;
        run.ds.sizes.mxz = 28;
        run.ds.sizes.ngrid = 8;
        // The commas make the single if govern the whole chain of assignments. Only slot 1 gets a
        // fit polynomial; slot 2 stays without one.
        if (c.fitted) run.ctx.fitopts.fittype[1] = 10, run.ctx.surftab.fitflag[1] = 1, run.ctx.fitopts.normrad[1] = 10.0,
                                   run.ctx.fitopts.maxn[1] = run.ctx.fitopts.maxm[1] = 0;
        if (c.result < 0) {
            const std::string screen = testing::screenofstop(run.ctx, [&] { eqnphase(run.ctx, run.ds); });
            EXPECT_NE(screen.find(c.says), std::string::npos) << screen;
            continue;
        }
        EXPECT_EQ(eqnphase(run.ctx, run.ds), c.result == 1);
        // No row turns los on, so for a FIT run the gate depends on DR3TEST alone. The file is
        // expected even where no polynomial equation goes into it, as in the EQNGEN row with pol
        // 0.
        const bool gate = c.sol == SolType::Eqngen || c.dr3test > 0;
        EXPECT_EQ(std::filesystem::exists(run.mpcfile()), gate);
        if (c.result == 0) {
            // A run that ends here must have closed the file itself, since no later step will.
            EXPECT_FALSE(run.ctx.io.isopen(run.ctx.units.eqnbdf));
            // At End-of-Job the case counts are already set: 28 disturbance cases, taken from mxz,
            // or 1 for the heat loads. With 8 grid points mxx is then 18 * 8 * 28 = 4032, or 18 *
            // 8 * 1 = 144.
            EXPECT_EQ(run.ds.sizes.ndist, c.sol == SolType::Sload2d ? 1 : 28);
            EXPECT_EQ(run.ds.sizes.nact, 1);
            EXPECT_EQ(run.ds.sizes.mxx, 18 * 8 * (c.sol == SolType::Sload2d ? 1 : 28));
        }
    }
}

}  // namespace
}  // namespace marvex
