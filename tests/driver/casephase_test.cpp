// The driver's case reading: the stops when nothing can be analysed, the sources this
// build does not have, the actuator counts with rigid-body augmentation, a run whose
// surfaces kept no grid entries, the timing lines around the load of the cases and around
// the CGNS density read, the warning on temperatures read from TEMP cards and the AERO
// screen of the lens elements without a density.
#include <gtest/gtest.h>

#include <regex>

#include "../cases/casefixture.hpp"
#include "../cases/lensfixture.hpp"
#include "cases/resultsarray.hpp"
#include "driver/casephase.hpp"

namespace marvex::testing {
namespace {

struct CasePhaseRun : DriverRun {
    CasePhaseRun()
    {
        quadmodel(ctx, ds.grids);
        ctx.runcontrol.soltype = SolType::Fit;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.outopts.diagprt = 1;
        ctx.distsel.fea = FeaSel::All;
        ctx.dffile.form = DfForm::Single;
        ctx.dffile.name = input("cases.pch", quadblock("A", 1, 1e-3));
    }
};

TEST(CasePhase, NoDisturbancesStops)
{
    CasePhaseRun r;
    r.ctx.distsel.fea = FeaSel::None;
    r.expectstop([&] { casephase(r.ctx, r.ds); });
    EXPECT_NE(r.screen.find("**Error: NO Disturbances found, can NOT continue"), std::string::npos);
    auto rep = r.report();
    EXPECT_TRUE(contains(rep, " **Error: NO Disturbances found"));
    EXPECT_TRUE(contains(rep, "   Check Disturbance input and file data"));
    EXPECT_TRUE(contains(rep, "   Run terminated"));
}

TEST(CasePhase, ActuatorRunWithAugmentationOnly)
{
    CasePhaseRun r;
    auto& ctx = r.ctx;
    ctx.runcontrol.soltype = SolType::Act;
    ctx.actctl.fea = FeaSel::None;
    ctx.cardcounts.arbaug = 2;
    ctx.arbaug.slot[1] = 1, ctx.arbaug.dof[1] = 3;
    ctx.arbaug.slot[2] = 2, ctx.arbaug.dof[2] = 4;
    ASSERT_TRUE(casephase(ctx, r.ds));
    EXPECT_EQ(r.ds.sizes.nact, 2);
    auto rep = r.report();
    EXPECT_TRUE(contains(rep, "  # Augment Act cases   =        2"));
    EXPECT_TRUE(contains(rep, "  Total # Act Used      =        2"));
    resultsphase(ctx, r.ds);
    EXPECT_EQ(ctx.casecnt.nat, 2);
    ASSERT_EQ(r.ds.cases.tab.act.size(), 2u);
    EXPECT_EQ(r.ds.cases.tab.act[0].actsub, -103);
    EXPECT_EQ(r.ds.cases.tab.act[1].actsub, -204);
    const ResultsArray& ra = r.ds.cases.results;
    EXPECT_EQ(ra.get(ra.row(ctx, RowGroup::Act, 1, 5) + 3), 1.0);   // T3 of a slot 1 grid
    EXPECT_EQ(ra.get(ra.row(ctx, RowGroup::Act, 1, 17) + 3), 0.0);  // not of the segment's
}

TEST(CasePhase, RunWithoutGridEntriesPassesTheCasesOver)
{
    DriverRun r;
    r.ctx.runcontrol.feaprog = FeaProg::Nastran;
    EXPECT_FALSE(casephase(r.ctx, r.ds));
    EXPECT_EQ(r.screen, "");
}

TEST(CasePhase, ConvertedCgnsRunsTimeTheLoadOfTheCases)
{
    struct Case {
        const char* what;
        FeaProg prog;
        int diagprt;
        bool lines;
    } cases[] = {
        {"CGNS at MED", FeaProg::Cgns, 2, true},
        {"CGNS at DEBUG", FeaProg::Cgns, 4, true},
        {"CGNS at STD", FeaProg::Cgns, 1, false},
        {"NASTRAN at MED", FeaProg::Nastran, 2, false},
    };
    const std::regex before(" before readscr  time= [0-9]{2}:[0-9]{2}:[0-9]{2}");
    const std::regex after(" after  readscr  time= [0-9]{2}:[0-9]{2}:[0-9]{2}");
    for (const Case& c : cases) {
        CasePhaseRun r;
        ASSERT_TRUE(casephase(r.ctx, r.ds)) << c.what;
        r.ctx.runcontrol.feaprog = c.prog;
        r.ctx.outopts.diagprt = c.diagprt;
        resultsphase(r.ctx, r.ds);
        const auto rep = r.report();
        std::ptrdiff_t at[2] = {-1, -1}, table = -1;
        for (std::size_t i = 0; i < rep.size(); ++i) {
            if (std::regex_match(rep[i], before)) at[0] = static_cast<std::ptrdiff_t>(i);
            if (std::regex_match(rep[i], after)) at[1] = static_cast<std::ptrdiff_t>(i);
            if (rep[i].find("Load case data, listed by LID") != std::string::npos) table = static_cast<std::ptrdiff_t>(i);
        }
        if (!c.lines) {
            EXPECT_EQ(at[0], -1) << c.what;
            EXPECT_EQ(at[1], -1) << c.what;
            continue;
        }
        ASSERT_GE(at[0], 0) << c.what;
        EXPECT_GT(at[1], at[0]) << c.what;
        EXPECT_GT(table, at[1]) << c.what;  // the load-case table follows the load
    }
}

// The lines the warnings file holds.
std::string casephase_warnings(RunContext& ctx)
{
    ctx.io.rewind(ctx.units.warn);
    std::string all, line;
    while (ctx.io.read(ctx.units.warn, line)) all += line + "\n";
    return all;
}

// Temperatures read from TEMP cards, the file holding no punch temperature block: the
// TEMP SID stood for the subcase id, which the warnings and the screen say at DIAGPRT
// above 0; punch temperature blocks say nothing.
TEST(CasePhase, TemperaturesFromTempCardsWarnThatTheSidIsTheSubcase)
{
    const std::string warning =
        "  \n  **Warning: Temperature file NOT in standard\n    PCH format with Subcase Id, etc.\n"
        "    Therefore TEMP SID was used as Subcase ID\n    Review Temperature file for correctness\n";
    const std::string onscreen = warning.substr(2);  // screen lines end at their last character
    struct Case {
        const char* what;
        bool cards;
        int diagprt;
    } cases[] = {{"cards at STD", true, 1}, {"cards at NONE", true, 0}, {"punch block at STD", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LensRun r;
        r.ctx.runcontrol.soltype = SolType::Dndt;
        r.ctx.iparam[6] = 1;  // NODATA YES: one grid has a temperature
        r.ctx.outopts.diagprt = c.diagprt;
        const std::string card = "TEMP    " + fmt("(I8,I8,A8)", {5, 1, "20."});
        std::vector<std::string> l;
        if (!c.cards) {
            l = {"$TITLE   =T", "$SUBTITLE=", "$LABEL   =", "$TEMPERATURE", "$REAL OUTPUT", fmt("(A,I10)", {"$SUBCASE ID =  ", 5})};
        }
        l.push_back(card);
        r.results(l);
        ASSERT_TRUE(casephase(r.ctx, r.ds));
        ASSERT_EQ(r.ctx.casecnt.ndt, 1);
        const bool warned = c.cards && c.diagprt > 0;
        EXPECT_EQ(casephase_warnings(r.ctx).find(warning) != std::string::npos, warned) << casephase_warnings(r.ctx);
        EXPECT_EQ(r.screen.find(onscreen) != std::string::npos, warned) << r.screen;
    }
}

// A CGNS density run: the density read is timed at DIAGPRT above 1 (for a CGNS model also
// when the run reads no densities), and the lens elements around a grid without a density
// leave the path whether or not the FEA selection reads the densities.
struct CgnsDensRun : LensRun {
    CgnsDensRun(SolType sol, FeaSel fea, int diagprt)
    {
        ctx.runcontrol.soltype = sol;
        ctx.runcontrol.feaprog = FeaProg::Cgns;
        ctx.outopts.diagprt = diagprt;
        ctx.distsel.fea = fea;
        ds.model.cfd.nodes = 13;
        ds.model.cfd.cases = 1;
        ctx.io.open(ctx.units.densscr, dir.file("job_dens.temp"), FileStatus::Unknown);
        // Every lens grid but 13 has a density.
        for (int n = 1; n <= 12; ++n) ctx.io.write(ctx.units.densscr, fmt("(2I8,1P,2E16.8)", {1, n, 0.5 * n, 1.0}));
    }
};

TEST(CasePhase, CgnsDensityReadIsTimed)
{
    const std::regex before(" before readdens time= [0-9]{2}:[0-9]{2}:[0-9]{2}");
    const std::regex after(" after  readdens time= [0-9]{2}:[0-9]{2}:[0-9]{2}");
    struct Case {
        const char* what;
        SolType sol;
        int diagprt;
        bool lines;
    } cases[] = {{"AERO at MED", SolType::Aero, 2, true},
                 {"AERO at STD", SolType::Aero, 1, false},
                 {"FIT at MED, no density kind", SolType::Fit, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CgnsDensRun r(c.sol, FeaSel::All, c.diagprt);
        if (c.sol == SolType::Aero) {
            ASSERT_TRUE(casephase(r.ctx, r.ds));
        } else {
            r.expectstop([&] { casephase(r.ctx, r.ds); });  // nothing read: no disturbances
        }
        const auto rep = r.report();
        std::ptrdiff_t at[2] = {-1, -1}, summary = -1;
        for (std::size_t i = 0; i < rep.size(); ++i) {
            if (std::regex_match(rep[i], before)) at[0] = static_cast<std::ptrdiff_t>(i);
            if (std::regex_match(rep[i], after)) at[1] = static_cast<std::ptrdiff_t>(i);
            if (rep[i].find("# FEA Disturbance case=") != std::string::npos) summary = static_cast<std::ptrdiff_t>(i);
        }
        if (!c.lines) {
            EXPECT_EQ(at[0], -1);
            EXPECT_EQ(at[1], -1);
            continue;
        }
        ASSERT_GE(at[0], 0);
        EXPECT_GT(at[1], at[0]);
        if (c.sol == SolType::Aero) {
            EXPECT_GT(summary, at[1]);
        }
    }
    // A NASTRAN model has no density read to time.
    CasePhaseRun r;
    r.ctx.outopts.diagprt = 2;
    ASSERT_TRUE(casephase(r.ctx, r.ds));
    for (const std::string& line : r.report()) EXPECT_FALSE(std::regex_match(line, before)) << line;
}

TEST(CasePhase, AeroScreenDropsLensElementsWithoutADensityWhateverTheFeaSelection)
{
    {
        // The densities read: the two tetrahedra around grid 13 leave the path.
        CgnsDensRun r(SolType::Aero, FeaSel::All, 1);
        ASSERT_TRUE(casephase(r.ctx, r.ds));
        EXPECT_EQ(r.ds.grids.elemact, (std::vector<std::int32_t>{1, 1, 0, 0}));
    }
    {
        // No density read: no lens element stays in the path, and the run has nothing to
        // analyse.
        CgnsDensRun r(SolType::Aero, FeaSel::None, 1);
        r.expectstop([&] { casephase(r.ctx, r.ds); });
        EXPECT_EQ(r.ds.grids.elemact, (std::vector<std::int32_t>{0, 0, 0, 0}));
        EXPECT_NE(r.screen.find("**Error: NO Disturbances found, can NOT continue"), std::string::npos);
    }
    {
        // Not an AERO run: no screen.
        CgnsDensRun r(SolType::Fit, FeaSel::None, 1);
        r.expectstop([&] { casephase(r.ctx, r.ds); });
        EXPECT_EQ(r.ds.grids.elemact, (std::vector<std::int32_t>{1, 1, 1, 1}));
    }
}

}  // namespace
}  // namespace marvex
