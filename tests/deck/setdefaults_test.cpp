// The run-wide defaults that the deck's absent cards leave in place.
#include <gtest/gtest.h>

#include "run/runcontext.hpp"
#include "deck/paramtab.hpp"
#include "deck/setdefaults.hpp"

namespace marvex {
namespace {

// gtest builds a new fixture object for each TEST_F, so each test starts from its own context and
// nothing one test changes can reach the next.
class SetDefaults : public ::testing::Test {
protected:
    void SetUp() override { setdefaults(ctx); }
    RunContext ctx;
};

TEST_F(SetDefaults, RunOptionsAndPrintLevel)
{
    EXPECT_EQ(codeof(ctx.runcontrol.soltype), 1);  // ACT
    EXPECT_EQ(codeof(ctx.runcontrol.optunit), 1);  // MM
    EXPECT_EQ(codeof(ctx.runcontrol.lenunit), 0);  // IN
    EXPECT_EQ(ctx.runcontrol.radcor, 0);
    EXPECT_EQ(ctx.solreals.wavelength, 1.0);
    EXPECT_EQ(ctx.outopts.diagprt, 1);
    EXPECT_EQ(ctx.outopts.csvcols, 200);
    EXPECT_EQ(ctx.outopts.loscomp, LossComp::LiTv);
    EXPECT_EQ(ctx.outopts.losrcomp, LosComp::LiTv);
    EXPECT_EQ(ctx.units.report, 31);
    EXPECT_EQ(ctx.units.warn, 50);
    EXPECT_EQ(ctx.units.deck, 10);
    // Text that is not set is a fixed width of blanks, here 492, and the comparison counts them:
    // an empty string would fail.
    EXPECT_EQ(ctx.jobname, std::string(492, ' '));
    EXPECT_EQ(ctx.cardcounts.nslot, 0);
}

TEST_F(SetDefaults, EverySurfaceSlot)
{
    // The index is the slot, counted from 1, and not the surface's id: a lone SURFACE 2 card fills
    // slot 1. Three slots stand for the whole table.
    for (int k : {1, 500, 999}) {
        EXPECT_EQ(ctx.fitopts.fittype[k], 10);
        EXPECT_EQ(ctx.fitopts.maxn[k], 8);
        EXPECT_EQ(ctx.fitopts.maxm[k], 6);
        EXPECT_EQ(ctx.fitopts.rbsub[k], 1);
        EXPECT_EQ(ctx.fitopts.powsub[k], 0);
        EXPECT_EQ(ctx.fitopts.subcid[k], -1);
        EXPECT_EQ(ctx.surftab.geomtype[k], 0);
        EXPECT_EQ(ctx.surftab.geomunit[k], GeomUnit::NotGiven);
        EXPECT_EQ(ctx.surftab.rbwt[k], WeightOpt::Same);
        EXPECT_EQ(ctx.surftab.fitwt[k], WeightOpt::Calc);
        EXPECT_EQ(ctx.surftab.label[k], std::string(16, ' '));
    }
    EXPECT_EQ(ctx.datumbase, 90000000);
    EXPECT_EQ(ctx.aperscale, 1.0);
}

TEST_F(SetDefaults, LensBoxHoldsEveryPoint)
{
    for (int k : {1, 200}) {
        // The first index is the slot, from 1; the second is the component, from 0. One component
        // of each bound is sampled, so a changed default in another would pass unseen.
        EXPECT_EQ(ctx.lenstab.boxmin[k][2], -1e20);
        EXPECT_EQ(ctx.lenstab.boxmax[k][0], 1e20);
        // This is 0.01 rounded to single precision and widened again. EXPECT_EQ is exact, so a
        // default rewritten as the double 0.01 fails here.
        EXPECT_EQ(ctx.lenstab.stol[k], 0.009999999776482582);
        EXPECT_EQ(ctx.lenstab.grinparm[k], 0.10000000149011612);
    }
    EXPECT_EQ(ctx.matprop.medn, 1.0);
}

TEST_F(SetDefaults, SinglePrecisionConstantsKeepTheirValue)
{
    EXPECT_EQ(ctx.genprm.reltol, 0.0010000000474974513);
    EXPECT_EQ(ctx.genprm.pswap, 0.6000000238418579);
    EXPECT_EQ(ctx.rparam[5], 0.0010000000474974513);  // FSTTOL
    EXPECT_EQ(ctx.rparam[8], 0.009999999776482582);   // TOL2D
    EXPECT_EQ(ctx.sysopt.wfedel[0], 9.999999747378752e-06);
    EXPECT_EQ(ctx.sysopt.wfedel[3], 0.009999999776482582);
}

TEST_F(SetDefaults, ParamDefaultsComeFromTheTable)
{
    EXPECT_EQ(ctx.iparam[3], -1);   // OUTSMCS
    EXPECT_EQ(ctx.iparam[14], 1);   // ZEROSLP
    EXPECT_EQ(ctx.iparam[45], 1);   // SKIPFAC
    EXPECT_EQ(ctx.iparam[97], 1);
    EXPECT_EQ(ctx.iparam[11], 0);   // MAXPOL
    // These two are plain double values, unlike rparam[5] and rparam[8]; a default stored through
    // a float would not compare equal.
    EXPECT_EQ(ctx.rparam[3], 1e-10);
    EXPECT_EQ(ctx.rparam[4], 1e-18);
}

TEST_F(SetDefaults, OptionRecords)
{
    // Names are padded with blanks to eight characters, and the padding is part of the comparison.
    EXPECT_EQ(ctx.optprm.name[1], "ISTRAT  ");
    EXPECT_EQ(ctx.optprm.name[10], "CTLMIN  ");
    EXPECT_EQ(ctx.optprm.ivalue[5], 100);
    EXPECT_EQ(ctx.optprm.rvalue[10], 2e-6);
    EXPECT_EQ(ctx.mcprm.pctile, 95.0);
    EXPECT_EQ(ctx.mcprm.writecsv, McWriteCsv::Yes);
    EXPECT_EQ(ctx.eqnopt.gridinc, 100000);
    EXPECT_EQ(ctx.eqnopt.losopt, LosEqnForm::Large);
    EXPECT_EQ(ctx.sysopt.raycs, -1);
    EXPECT_EQ(ctx.sysopt.raypos[2], -1.0);
    EXPECT_EQ(ctx.sysopt.wfdata, 128);
    EXPECT_EQ(ctx.distsel.fea, FeaSel::All);
    EXPECT_EQ(ctx.actctl.fea, FeaSel::All);
    EXPECT_EQ(ctx.opdopt.dndtmeth, DndtMethod::Surf1);
    EXPECT_EQ(ctx.opdopt.nstep, 10);
}

TEST_F(SetDefaults, CallingAgainResetsTheConfiguration)
{
    // One array slot, one counter and one text are moved off their defaults, so the second call
    // has to write each of them again and cannot rely on a newly built context.
    ctx.fitopts.fittype[7] = 52;
    ctx.cardcounts.nsurf = 4;
    ctx.surftab.label.set(3, "changed");
    setdefaults(ctx);
    EXPECT_EQ(ctx.fitopts.fittype[7], 10);
    EXPECT_EQ(ctx.cardcounts.nsurf, 0);
    EXPECT_EQ(ctx.surftab.label[3], std::string(16, ' '));
}

TEST(ParamTable, FormsOfTheName)
{
    // The flag goes with the width of the name: 8 characters when false, 16 when true, as in the
    // small and large fields of a card.
    EXPECT_NE(findparam("ZEROSLP ", false), nullptr);
    EXPECT_NE(findparam("DR3TEST*        ", true), nullptr);
    // With the flag true the star belongs to the name: the same 16 characters without it find
    // nothing.
    EXPECT_EQ(findparam("DR3TEST         ", true), nullptr);
    EXPECT_EQ(findparam("XHITOUT         ", true), nullptr);
    // The name must start in the first column: "92" set to the right of its field is not found,
    // while the next line finds it set to the left.
    EXPECT_EQ(findparam("      92", false), nullptr);
    EXPECT_NE(findparam("92      ", false), nullptr);
    EXPECT_EQ(findparam("zeroslp ", false), nullptr);
}

}  // namespace
}  // namespace marvex
