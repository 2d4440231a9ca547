// When the fit of the linear path replaces block 1 of the results array by the residual
// field: only for a residual output or a slope fit of the solution and stage that own it.
#include <gtest/gtest.h>

#include "run/runcontext.hpp"
#include "driver/linearfit.hpp"
#include "driver/phasecodes.hpp"

namespace marvex {
namespace {

TEST(LinearFit, ResidualFieldWanted)
{
    struct Row {
        const char* what;
        int sol, stage;
        int rsd, vec1, vec2, hitkind, slope;
        bool wanted;
    };
    using namespace code;
    const Row rows[] = {
        {"no residual output", kFit, 1, 0, 0, 0, 0, 0, false},
        {"OUTRSD in a FIT run", kFit, 1, 1, 0, 0, 0, 0, true},
        {"OUTRSD in an ACT run at stage 1", kAct, 1, 1, 0, 0, 0, 0, false},
        {"OUTRSD in an ACT run at stage 2", kAct, 2, 1, 0, 0, 0, 0, true},
        {"OUTVEC RSD in the second field", kFit, 1, 0, 5, 0, 0, 0, true},
        {"OUTVEC RSD in the third field", kFit, 1, 0, 0, 5, 0, 0, true},
        {"OUTVEC MOD", kFit, 1, 0, 2, 2, 0, 0, false},
        {"HITOUT of the residual, FIT", kFit, 1, 0, 0, 0, 5, 0, true},
        {"HITOUT of the modified surface, FIT", kFit, 1, 0, 0, 0, 2, 0, false},
        {"HITOUT of the corrected residual, ACT stage 2", kAct, 2, 0, 0, 0, 5, 0, true},
        {"slope weight in a FIT run", kFit, 1, 0, 0, 0, 0, 1, true},
        {"slope weight in an ACT run", kAct, 2, 0, 0, 0, 0, 1, false},
        {"OUTRSD in a RACK run", kRack, 1, 1, 0, 0, 0, 1, false},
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
