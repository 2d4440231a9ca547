// The load cases of the Monte Carlo cards against the run's cases: a variable or a nominal
// case that names no case stops the run naming the card, the field and the id; one that
// names a case, and a nominal type NONE or ALL, pass.
#include <gtest/gtest.h>

#include "casedata/casetab.hpp"
#include "montecarlo/mcrefs.hpp"
#include "run/runcontext.hpp"
#include "../support/stopcapture.hpp"

namespace marvex {
namespace {

using testing::screenofstop;
using testing::splitlines;

// Builds a small run in memory, fills in variable cards and nominal settings, and passes it to
// checkmcrefs, which must either return quietly or stop with an exact screen text. The constructor
// sets up a run that would execute, so each test changes only the card under test. Variables are
// added through var before check is called, because the check reads the card count and arrays in
// ctx. The expected texts are compared line by line, so a change of wording or order in the
// messages shows up here.
struct McRefsRun {
    RunContext ctx;
    CaseTab tab;

    // Disturbance cases of the subcases given (FE results), actuator cases 101 and 102.
    explicit McRefsRun(SolType sol)
    {
        ctx.runcontrol.soltype = sol;
        ctx.mcprm.on = 1;
        ctx.mcprm.ntrials = 10;
        for (int sub : {1, 2, 3}) {
            CaseRow row;
            row.subcase = sub;
            row.srctype = srctype::kFea;
            tab.dist.push_back(row);
        }
        for (int sub : {101, 102}) tab.act.push_back({sub, srctype::kFea});
    }
    void var(int id, int caseid, McCaseType kind)
    {
        // Raises the count before using it as the index, so the first variable lands in entry 1
        // and entry 0 stays unused.
        const auto e = static_cast<std::size_t>(++ctx.cardcounts.mcvar);
        ctx.mcvar.id[e] = id;
        ctx.mcvar.nomval[e] = 0.0;
        ctx.mcvar.varval[e] = 1.0;
        ctx.mcvar.caseid[e] = caseid;
        ctx.mcvar.kind[e] = kind;
    }
    // The two counts come from the table itself, so they cannot drift from the rows the
    // constructor added.
    void check() { checkmcrefs(ctx, tab, static_cast<std::int64_t>(tab.dist.size()), static_cast<std::int64_t>(tab.act.size())); }
};

TEST(McRefs, CasesThatTheRunHasPass)
{
    McRefsRun r(SolType::Act);
    r.var(1, 2, McCaseType::Fea);      // FEA subcase 2
    r.var(2, 102, McCaseType::FeaAct); // FEAACT case 102
    // Subcase 1 exists as an FEA row, so the nominal case passes even though its type is left
    // unset.
    r.ctx.mcprm.nomsid = 1;
    r.ctx.mcprm.nomkind = McCaseType::Unset;  // blank: FEA
    EXPECT_NO_THROW(r.check());
    // Id 0 names no case of the run; it passes because the type None means the id is not looked
    // up.
    r.ctx.mcprm.nomsid = 0;
    r.ctx.mcprm.nomkind = McCaseType::None;  // no nominal case
    EXPECT_NO_THROW(r.check());
    EXPECT_TRUE(montecarlowillrun(r.ctx));
    // The switch mcprm.on is still 1 here, so the trial count alone decides that the analysis will
    // not run.
    r.ctx.mcprm.ntrials = 0;
    EXPECT_FALSE(montecarlowillrun(r.ctx));
}

TEST(McRefs, ACaseTheRunLacksStops)
{
    struct Case {
        const char* what;
        SolType sol;
        int caseid;
        McCaseType kind;
        std::vector<std::string> screen;
    };
    const std::vector<Case> cases = {
        {"a subcase the results do not hold", SolType::Fit, 4, McCaseType::Fea,
         {" **Error: MCVAR 7, field 7: load case 4 (FEA) is not a case of the run",
          "   no disturbance case of the run has subcase id 4 and the type FEA",
          "   the variable would be left out of every trial"}},
        {"a hit-map case of an FE subcase", SolType::Fit, 2, McCaseType::Hit,
         {" **Error: MCVAR 7, field 7: load case 2 (HIT) is not a case of the run",
          "   no disturbance case of the run has subcase id 2 and the type HIT",
          "   the variable would be left out of every trial"}},
        {"an actuator case the run lacks", SolType::Act, 103, McCaseType::FeaAct,
         {" **Error: MCVAR 7, field 7: load case 103 (FEAACT) is not a case of the run",
          "   no actuator case of the run has case id 103 and the type FEAACT",
          "   the variable would be left out of every trial"}},
        {"an actuator case of another source", SolType::Act, 101, McCaseType::CombAct,
         {" **Error: MCVAR 7, field 7: load case 101 (COMBACT) is not a case of the run",
          "   no actuator case of the run has case id 101 and the type COMBACT",
          "   the variable would be left out of every trial"}},
        {"an actuator case in a fitting run", SolType::Fit, 101, McCaseType::FeaAct,
         {" **Error: MCVAR 7, field 7: load case 101 (FEAACT) is not a case of the run",
          "   actuator cases (field 8 FEAACT) take part in ACT runs only",
          "   the variable would be left out of every trial"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh run for each row keeps the variable count at one; a shared run would still carry
        // the variables of earlier rows.
        McRefsRun r(c.sol);
        // With All the nominal settings raise no message, so the captured screen holds only the
        // lines about the variable.
        r.ctx.mcprm.nomkind = McCaseType::All;  // no nominal case
        r.var(7, c.caseid, c.kind);
        EXPECT_EQ(splitlines(screenofstop(r.ctx, [&] { r.check(); })), c.screen);
    }
    // No variable is added here, so the stop can come only from the nominal case: id 5 lies
    // outside subcases 1 to 3.
    McRefsRun r(SolType::Fit);
    r.ctx.mcprm.nomsid = 5;
    r.ctx.mcprm.nomkind = McCaseType::Fea;
    EXPECT_EQ(splitlines(screenofstop(r.ctx, [&] { r.check(); })),
              (std::vector<std::string>{" **Error: MONTE field 3: nominal case 5 (FEA) is not a case of the run",
                                        "   no disturbance case of the run has subcase id 5 and the type FEA (field 4)",
                                        "   NONE in field 4 takes no nominal case"}));
}

}  // namespace
}  // namespace marvex
