// When the fit of the linear path replaces block 1 of the results array by the residual
// field: only for a residual output or a slope fit of the solution and stage that own it.
#include <gtest/gtest.h>

#include "run/runcontext.hpp"
#include "driver/linearfit.hpp"

namespace marvex {
namespace {

TEST(LinearFit, ResidualFieldWanted)
{
    struct Row {
        const char* what;
        SolType sol;
        int stage;
        int rsd, vec1, vec2, hitkind, slope;
        bool wanted;
    };
    const Row rows[] = {
        {"no residual output", SolType::Fit, 1, 0, 0, 0, 0, 0, false},
        {"OUTRSD in a FIT run", SolType::Fit, 1, 1, 0, 0, 0, 0, true},
        {"OUTRSD in an ACT run at stage 1", SolType::Act, 1, 1, 0, 0, 0, 0, false},
        {"OUTRSD in an ACT run at stage 2", SolType::Act, 2, 1, 0, 0, 0, 0, true},
        {"OUTVEC RSD in the second field", SolType::Fit, 1, 0, 5, 0, 0, 0, true},
        {"OUTVEC RSD in the third field", SolType::Fit, 1, 0, 0, 5, 0, 0, true},
        {"OUTVEC MOD", SolType::Fit, 1, 0, 2, 2, 0, 0, false},
        {"HITOUT of the residual, FIT", SolType::Fit, 1, 0, 0, 0, 5, 0, true},
        {"HITOUT of the modified surface, FIT", SolType::Fit, 1, 0, 0, 0, 2, 0, false},
        {"HITOUT of the corrected residual, ACT stage 2", SolType::Act, 2, 0, 0, 0, 5, 0, true},
        {"slope weight in a FIT run", SolType::Fit, 1, 0, 0, 0, 0, 1, true},
        {"slope weight in an ACT run", SolType::Act, 2, 0, 0, 0, 0, 1, false},
        {"OUTRSD in a RACK run", SolType::Rack, 1, 1, 0, 0, 0, 1, false},
    };
    for (const Row& r : rows) {
        RunContext ctx;
        ctx.runcontrol.soltype = r.sol;
        ctx.outopts.rsd = r.rsd;
        ctx.outopts.vecsel1 = r.vec1, ctx.outopts.vecsel2 = r.vec2;
        if (r.hitkind > 0) {
            ctx.cardcounts.hitout = 1;
            ctx.hitreq.kind[1] = r.hitkind;
        }
        ctx.fitopts.real3any = r.slope;
        EXPECT_EQ(residualfieldwanted(ctx, r.stage), r.wanted) << r.what;
    }
}

}  // namespace
}  // namespace marvex
