// The COSMOS actuator reader: AFCASE selection, actuator case numbering by load case, both
// file forms with a page break inside a case, the actuator values in the results array, and
// the case limit and the missing-node rule.
#include <gtest/gtest.h>

#include "casedata/casetab.hpp"
#include "cases/readcosact.hpp"
#include "resulttextfixture.hpp"
#include "run/warnings.hpp"

namespace marvex::testing {
namespace {

std::array<double, 6> readcosact_t1(double a) { return {a, 0, 0, 0, 0, 0}; }

// Actuator tables: load cases 10, 21 (not selected), 20, then 10 again with grid 101 twice.
// The output form breaks the page inside the first table of load case 10.
std::vector<std::string> actfile(bool outform)
{
    auto header = [&](int lc) {
        return outform ? std::vector<std::string>{cosouthdr(lc), "  skipped", "  skipped", cosheading()}
                       : std::vector<std::string>{coslisthdr(lc), "   Node  X-Disp"};
    };
    std::vector<std::string> l = {"  COSMOS/M actuator results"};
    append(l, header(10));
    l.push_back(cosdata(101, readcosact_t1(1.0)));
    if (outform) append(l, {"", "  page header 1", "  page header 2", "  page header 3", "  page header 4", cosheading()});
    l.push_back(cosdata(102, readcosact_t1(2.0)));
    l.push_back("");
    append(l, header(21));
    append(l, {cosdata(101, readcosact_t1(7.0)), ""});
    append(l, header(20));
    append(l, {cosdata(101, readcosact_t1(3.0)), ""});
    append(l, header(10));
    append(l, {cosdata(101, readcosact_t1(0.5)), cosdata(101, readcosact_t1(0.25))});
    return l;
}

TEST(ReadCosAct, SelectedLoadCasesBecomeActuatorCases)
{
    for (bool outform : {false, true}) {
        TextResultsRun r(FeaProg::Cosmos, SolType::Act);
        r.ctx.dffile.cosout = 1;
        // The disturbance file holds grid 101 only: PARAM NODATA YES lets the run go on to
        // the actuators.
        r.ctx.iparam[6] = 1;
        r.results("dist.out", {cosouthdr(1), "  skipped", "  skipped", cosheading(), cosdata(101, readcosact_t1(1e-3))});
        r.ctx.actctl.fea = FeaSel::Ranges;
        r.ctx.cardcounts.afcase = 1;
        r.ctx.afcase.lo[1] = 10;
        r.ctx.afcase.hi[1] = 20;
        r.ctx.affile.given = 1;
        r.ctx.affile.cosout = outform ? 1 : 0;
        r.ctx.affile.name = r.input(outform ? "act.out" : "act.lis", actfile(outform));
        r.run();
        ASSERT_EQ(r.ctx.casecnt.nat, 2) << outform;
        const CaseTab& tab = r.ds.cases.tab;
        EXPECT_EQ(tab.act[0].actsub, 10);
        EXPECT_EQ(tab.act[1].actsub, 20);
        EXPECT_EQ(tab.act[0].actsrc, 1);
        // T1 in the turned CD is T2 in the vertex frame; the tables of one load case and a
        // grid listed twice add up.
        EXPECT_DOUBLE_EQ(r.six(1, 1, RowGroup::Act)[1], 1.75) << outform;
        EXPECT_DOUBLE_EQ(r.six(1, 17, RowGroup::Act)[1], 1.75) << outform;
        EXPECT_DOUBLE_EQ(r.six(1, 2, RowGroup::Act)[1], 2.0) << outform;
        EXPECT_DOUBLE_EQ(r.six(2, 1, RowGroup::Act)[1], 3.0) << outform;
        EXPECT_EQ(r.six(2, 2, RowGroup::Act), (std::array<double, 6>{}));
        EXPECT_TRUE(r.onscreen("  Begin Read of Act  Subcase     =          20"));
        EXPECT_TRUE(contains(r.report(), "  # FEA Actuator cases  =        2"));
    }
}

// An actuator file cut short: the grids it no longer holds are listed and the run stops,
// as with the other actuator readers, unless PARAM NODATA is YES; then the missing
// influence stays zero and the warnings list the grids.
TEST(ReadCosAct, FileCutShortStopsOnTheMissingNodes)
{
    auto table = [](int lc, bool cut) {
        std::vector<std::string> l = {coslisthdr(lc), "   Node"};
        for (int id = 101; id <= 116; ++id)
            if (!cut || (id != 105 && id != 112)) l.push_back(cosdata(id, readcosact_t1(1.0)));
        return l;
    };
    for (bool nodata : {false, true}) {
        SCOPED_TRACE(nodata ? "PARAM NODATA YES" : "no PARAM NODATA");
        TextResultsRun r(FeaProg::Cosmos, SolType::Act);
        r.ctx.iparam[6] = nodata ? 1 : 0;
        r.results("dist.lis", table(1, false));
        r.ctx.actctl.fea = FeaSel::All;
        r.ctx.affile.given = 1;
        r.ctx.affile.name = r.input("act.lis", table(7, true));
        if (!nodata) {
            r.expectstop([&] { r.run(); });
            const auto rep = r.report();
            EXPECT_TRUE(contains(rep, " **FATAL ERROR: Missing nodal data"));
            EXPECT_TRUE(contains(rep, padto(" **Warning: Actuator data missing for nodes", 80)));
            EXPECT_TRUE(contains(rep, padto("           105      112", 80)));
            EXPECT_TRUE(r.onscreen("   To force execution, use PARAM NODATA  YES"));
            continue;
        }
        r.run();
        EXPECT_EQ(r.ctx.casecnt.nat, 1);
        EXPECT_DOUBLE_EQ(r.six(1, 1, RowGroup::Act)[1], 1.0);
        EXPECT_EQ(r.six(1, 5, RowGroup::Act), (std::array<double, 6>{}));
        printwarn(r.ctx, r.ctx.units.warn, r.ctx.units.report);
        EXPECT_TRUE(contains(r.report(), padto(" **Warning: Actuator data missing for nodes", 80)));
        EXPECT_TRUE(contains(r.report(), padto("           105      112", 80)));
    }
}

TEST(ReadCosAct, TooManyActuatorSetsStop)
{
    for (int diag : {0, 1}) {
        TextResultsRun r(FeaProg::Cosmos, SolType::Act);
        r.ctx.outopts.diagprt = diag;
        r.ctx.actctl.fea = FeaSel::All;
        r.ctx.affile.name = r.input("act.lis", {coslisthdr(1), "   Node", cosdata(101, readcosact_t1(1.0)), coslisthdr(2), "   Node",
                                                cosdata(101, readcosact_t1(1.0)), coslisthdr(3), "   Node", cosdata(101, readcosact_t1(1.0))});
        r.ctx.io.open(r.ctx.units.scr2, "", FileStatus::Scratch);
        CaseTab& tab = r.ds.cases.tab;
        createcasetab(r.ctx, tab);
        tab.mxact = 2;
        r.expectstop([&] { readcosact(r.ctx, tab, r.ds.grids); });
        EXPECT_TRUE(r.onscreen("\n\n     **ERROR: too many actuator sets\n"));
        EXPECT_EQ(contains(r.report(), "     **ERROR: too many actuator sets"), diag > 0);
        EXPECT_EQ(r.ctx.casecnt.nactrun, 2);
    }
}

TEST(ReadCosAct, MissingActuatorFileStops)
{
    TextResultsRun r(FeaProg::Cosmos, SolType::Act);
    r.ctx.actctl.fea = FeaSel::All;
    r.ctx.affile.name = padto(r.dir.file("absent.out"), kFileLen);
    CaseTab& tab = r.ds.cases.tab;
    createcasetab(r.ctx, tab);
    r.expectstop([&] { readcosact(r.ctx, tab, r.ds.grids); });
    EXPECT_TRUE(r.onscreen(" **Error: AFFILE Actuator file NOT found:"));
    EXPECT_TRUE(contains(r.report(), "  **Error: AFFILE Actuator file NOT found:"));
}

}  // namespace
}  // namespace marvex
