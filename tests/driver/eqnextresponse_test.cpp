// External-response values of the EQNEXT entries: which entries answer the run, the value of
// each quantity, the running maximum over the cases and the DR3TEST report lines.
#include "driver/eqnextresponse.hpp"

#include <gtest/gtest.h>

#include "arrays/cof1out.hpp"
#include "driverfixture.hpp"
#include "run/warnings.hpp"

namespace marvex {
namespace {

using testing::DriverRun;

// One slot (surface 7) with two disturbance cases: R1, R2 of (3e-6, 4e-6) and (0, -1e-5).
void eqnexttest_setup(DriverRun& run, SolType sol)
{
    RunContext& ctx = run.ctx;
    ctx.runcontrol.soltype = sol;
    ctx.cardcounts.nslot = 1;
    ctx.surftab.id[1] = 7;
    run.ds.cases.results.ndt = 2;
    run.ds.rbres.dist.create(1, 2);
    run.ds.rbres.dist.at(1, 1) = {1e-3, -2e-3, 0.5e-3, 3e-6, 4e-6, 0.0};
    run.ds.rbres.dist.at(1, 2) = {-4e-3, 3e-3, 0.0, 0.0, -1e-5, 0.0};
    run.ds.fits.resize(1);
    // per case: input RMS, P-V, less rigid body RMS, P-V, residual (or corrected) RMS, P-V
    run.ds.fits[0].fitstats = {0.2, 0.9, 0.1, 0.5, 0.05, 0.3, -0.4, 1.1, 0.2, 0.6, 0.07, 0.2};
}

void eqnexttest_entry(RunContext& ctx, int e, int dr3id, SolType sol, EqnQty qty, int surf, EqnComp comp)
{
    const auto ee = static_cast<std::size_t>(e);
    ctx.cardcounts.eqnext = std::max(ctx.cardcounts.eqnext, e);
    ctx.eqnext.on[ee] = 1;
    ctx.eqnext.dr3id[ee] = dr3id;
    ctx.eqnext.sol[ee] = sol;
    ctx.eqnext.qty[ee] = qty;
    ctx.eqnext.id[ee] = surf;
    ctx.eqnext.comp[ee] = comp;
    ctx.eqnext.space[ee] = EqnSpace::Img;
}

TEST(EqnExtResponse, RotationMagnitudeUnderDr3test)
{
    DriverRun run;
    eqnexttest_setup(run, SolType::Fit);
    run.ctx.paramcopy.dr3test = 1;
    eqnexttest_entry(run.ctx, 1, 12, SolType::Fit, EqnQty::Rbm, 7, EqnComp::Rv);
    eqnextresponse(run.ctx, run.ds);
    EXPECT_EQ(run.ds.dr3id, 12);
    EXPECT_DOUBLE_EQ(run.ds.dresp, 1e-5);
    const auto rep = run.report();
    std::vector<std::string> lines;
    for (const auto& l : rep)
        if (l.find("dr3id=") != std::string::npos) lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "   dr3id=      12  SID=       7  LID=       1  DR3OUT= 5.000000E-06");
    EXPECT_EQ(lines[1], "   dr3id=      12  SID=       7  LID=       2  DR3OUT= 1.000000E-05");
}

TEST(EqnExtResponse, WithoutDr3testNoEntryAnswersTheRun)
{
    DriverRun run;
    eqnexttest_setup(run, SolType::Fit);
    eqnexttest_entry(run.ctx, 1, 12, SolType::Fit, EqnQty::Rbm, 7, EqnComp::Rv);
    run.ds.dresp = 0.25;
    eqnextresponse(run.ctx, run.ds);
    EXPECT_DOUBLE_EQ(run.ds.dresp, 0.25);
    // A restarted run carries the host's id: the entry answers, without report lines.
    run.ds.dr3id = 12;
    eqnextresponse(run.ctx, run.ds);
    EXPECT_DOUBLE_EQ(run.ds.dresp, 1e-5);
    for (const auto& l : run.report()) EXPECT_EQ(l.find("dr3id="), std::string::npos) << l;
}

TEST(EqnExtResponse, LastMatchingEntryWinsAndOthersArePassedOver)
{
    DriverRun run;
    eqnexttest_setup(run, SolType::Fit);
    run.ctx.paramcopy.dr3test = 1;
    eqnexttest_entry(run.ctx, 1, 12, SolType::Fit, EqnQty::InpRms, 7, EqnComp::Tx);   // INPRMS: max |0.2|, |-0.4|
    eqnexttest_entry(run.ctx, 2, 13, SolType::Fit, EqnQty::Rbm, 7, EqnComp::Tx);   // another id
    eqnexttest_entry(run.ctx, 3, 12, SolType::Act, EqnQty::Rbm, 7, EqnComp::Tx);   // another solution
    eqnexttest_entry(run.ctx, 4, 12, SolType::Fit, EqnQty::Rbm, 99, EqnComp::Tx);  // names no slot
    eqnextresponse(run.ctx, run.ds);
    EXPECT_DOUBLE_EQ(run.ds.dresp, 0.4);
    eqnexttest_entry(run.ctx, 5, 12, SolType::Fit, EqnQty::ResPv, 7, EqnComp::Tx);   // RESPV: 0.3, 0.2
    eqnextresponse(run.ctx, run.ds);
    EXPECT_DOUBLE_EQ(run.ds.dresp, 0.3);
}

TEST(EqnExtResponse, LineOfSightEntriesKeepTheirOwnValue)
{
    DriverRun run;
    eqnexttest_setup(run, SolType::Fit);
    run.ctx.paramcopy.dr3test = 1;
    eqnexttest_entry(run.ctx, 1, 12, SolType::Fit, EqnQty::Los, 7, EqnComp::Tx);
    run.ds.dresp = 3.5;  // left by the line-of-sight report
    eqnextresponse(run.ctx, run.ds);
    EXPECT_DOUBLE_EQ(run.ds.dresp, 3.5);
}

TEST(EqnExtResponse, OnlyFitAndActRuns)
{
    DriverRun run;
    eqnexttest_setup(run, SolType::Dndt);
    run.ctx.paramcopy.dr3test = 1;
    eqnexttest_entry(run.ctx, 1, 12, SolType::Dndt, EqnQty::Rbm, 7, EqnComp::Tx);
    eqnextresponse(run.ctx, run.ds);
    EXPECT_DOUBLE_EQ(run.ds.dresp, 0.0);
}

TEST(EqnExtResponse, QuantitiesByRunKind)
{
    RbSet rb;
    rb.create(1, 1);
    rb.at(1, 1) = {3.0, -4.0, 1.0, 6.0, 8.0, 2.0};
    FitStatTab st;
    st.nslot = 1;
    st.ndt = 1;
    st.v = {11, 12, 13, 14, 15, 16};
    struct Row {
        EqnQty qty;
        EqnComp comp;
        bool act, evaluated;
        double value;
    };
    const Row rows[] = {
        {EqnQty::Rbm, EqnComp::Tx, false, true, 3.0},  {EqnQty::Rbm, EqnComp::Ty, true, true, -4.0},  {EqnQty::Rbm, EqnComp::Rz, false, true, 2.0},
        {EqnQty::Rbm, EqnComp::Tv, false, true, 5.0},  {EqnQty::Rbm, EqnComp::Rv, true, true, 10.0},  {EqnQty::InpRms, EqnComp::Tx, false, true, 11.0},
        {EqnQty::InpPv, EqnComp::Tx, true, true, 12.0},  {EqnQty::ResRms, EqnComp::Tx, false, true, 15.0}, {EqnQty::ResPv, EqnComp::Tx, false, true, 16.0},
        {EqnQty::ResRms, EqnComp::Tx, true, false, 0.0},  {EqnQty::CorRms, EqnComp::Tx, true, true, 15.0},  {EqnQty::CorPv, EqnComp::Tx, true, true, 16.0},
        {EqnQty::CorRms, EqnComp::Tx, false, false, 0.0}, {EqnQty::Los, EqnComp::Tx, false, false, 0.0},
    };
    for (const Row& r : rows) {
        double v = 0.0;
        EXPECT_EQ(eqnextvalue(r.qty, r.comp, r.act, rb, st, 1, 1, v), r.evaluated) << codeof(r.qty) << " " << r.act;
        if (r.evaluated) {
            EXPECT_DOUBLE_EQ(v, r.value) << codeof(r.qty) << " " << codeof(r.comp);
        }
    }
}

// Whether the report holds the line (the warnings section pads its lines with blanks).
bool eqnexttest_warned(const std::vector<std::string>& rep, const std::string& line)
{
    for (std::string l : rep) {
        l.erase(l.find_last_not_of(' ') + 1);
        if (l == line) return true;
    }
    return false;
}

// Every quantity and component through the whole step: the largest magnitude over the two
// cases of the fixture.
TEST(EqnExtResponse, EachQuantityGivesItsLargestMagnitude)
{
    struct Row {
        SolType sol;
        EqnQty qty;
        EqnComp comp;
        double value;
    } rows[] = {
        {SolType::Fit, EqnQty::Rbm, EqnComp::Tx, 4e-3},   {SolType::Fit, EqnQty::Rbm, EqnComp::Ty, 3e-3},  {SolType::Fit, EqnQty::Rbm, EqnComp::Tz, 0.5e-3},
        {SolType::Fit, EqnQty::Rbm, EqnComp::Rx, 3e-6},   {SolType::Fit, EqnQty::Rbm, EqnComp::Ry, 1e-5},  {SolType::Fit, EqnQty::Rbm, EqnComp::Rz, 0.0},
        {SolType::Fit, EqnQty::Rbm, EqnComp::Tv, 5e-3},   {SolType::Act, EqnQty::Rbm, EqnComp::Rv, 1e-5},  {SolType::Fit, EqnQty::InpRms, EqnComp::Tx, 0.4},
        {SolType::Act, EqnQty::InpPv, EqnComp::Tx, 1.1},    {SolType::Fit, EqnQty::ResRms, EqnComp::Tx, 0.07},  {SolType::Fit, EqnQty::ResPv, EqnComp::Tx, 0.3},
        {SolType::Act, EqnQty::CorRms, EqnComp::Tx, 0.07},   {SolType::Act, EqnQty::CorPv, EqnComp::Tx, 0.3},
    };
    for (const Row& r : rows) {
        DriverRun run;
        eqnexttest_setup(run, r.sol);
        run.ctx.paramcopy.dr3test = 1;
        eqnexttest_entry(run.ctx, 1, 12, r.sol, r.qty, 7, r.comp);
        run.ds.dresp = -1.0;
        eqnextresponse(run.ctx, run.ds);
        EXPECT_DOUBLE_EQ(run.ds.dresp, r.value) << codeof(r.qty) << " " << codeof(r.comp);
    }
}

// A response that cannot be computed: the residual of an ACT run, the correction of a FIT
// run, a surface that names no slot. Under DR3TEST, and for an earlier entry of an
// evaluation run, it is a warning and the value stays; as the last entry answering an
// evaluation run it stops the run, since the host would take any value for a response.
TEST(EqnExtResponse, ResponsesThatCannotBeComputedAreNeverValues)
{
    struct Row {
        const char* what;
        SolType sol;
        EqnQty qty;
        int surf;
        const char* what_id;
        const char* why;
    } rows[] = {
        {"RESRMS in an ACT run", SolType::Act, EqnQty::ResRms, 7, "DR3ID=12 SID=7 RESRMS", "not evaluated in SOL ACT"},
        {"CORPV in a FIT run", SolType::Fit, EqnQty::CorPv, 7, "DR3ID=12 SID=7 CORPV", "not evaluated in SOL FIT"},
        {"a surface with no slot", SolType::Fit, EqnQty::Rbm, 99, "DR3ID=12 SID=99 RBM", "no surface slot has this id"},
    };
    for (const Row& r : rows) {
        {  // DR3TEST: a warning, the value left as it was
            DriverRun run;
            eqnexttest_setup(run, r.sol);
            run.ctx.paramcopy.dr3test = 1;
            eqnexttest_entry(run.ctx, 1, 12, r.sol, r.qty, r.surf, EqnComp::Tx);
            run.ds.dresp = 0.25;
            eqnextresponse(run.ctx, run.ds);
            EXPECT_DOUBLE_EQ(run.ds.dresp, 0.25) << r.what;
            printwarn(run.ctx, run.ctx.units.warn, run.ctx.units.report);
            const auto rep = run.report();
            EXPECT_TRUE(eqnexttest_warned(rep, std::string(" **Warning: EQNEXT entry 1 ") + r.what_id)) << r.what;
            EXPECT_TRUE(eqnexttest_warned(rep, std::string("   ") + r.why + ": no response value")) << r.what;
        }
        {  // evaluation run, faulty entry before a good one: warning, the good one answers
            DriverRun run;
            eqnexttest_setup(run, r.sol);
            run.ds.dr3id = 12;
            eqnexttest_entry(run.ctx, 1, 12, r.sol, r.qty, r.surf, EqnComp::Tx);
            eqnexttest_entry(run.ctx, 2, 12, r.sol, EqnQty::Rbm, 7, EqnComp::Rv);
            eqnextresponse(run.ctx, run.ds);
            EXPECT_DOUBLE_EQ(run.ds.dresp, 1e-5) << r.what;
            printwarn(run.ctx, run.ctx.units.warn, run.ctx.units.report);
            const auto rep = run.report();
            EXPECT_TRUE(eqnexttest_warned(rep, std::string(" **Warning: EQNEXT entry 1 ") + r.what_id)) << r.what;
            for (const auto& l : rep) EXPECT_EQ(l.find("DR3OUT="), std::string::npos) << l;
        }
        {  // evaluation run, faulty last entry: the run stops, exit status 1
            DriverRun run;
            eqnexttest_setup(run, r.sol);
            run.ds.dr3id = 12;
            eqnexttest_entry(run.ctx, 1, 12, r.sol, EqnQty::Rbm, 7, EqnComp::Rv);
            eqnexttest_entry(run.ctx, 2, 12, r.sol, r.qty, r.surf, EqnComp::Tx);
            eqnexttest_entry(run.ctx, 3, 13, r.sol, EqnQty::Rbm, 7, EqnComp::Rv);  // another id after it
            run.expectstop([&] { eqnextresponse(run.ctx, run.ds); });
            EXPECT_NE(run.screen.find(std::string(" **Error: EQNEXT response ") + r.what_id + ": " + r.why), std::string::npos)
                << r.what << "\n" << run.screen;
        }
    }
}

}  // namespace
}  // namespace marvex
