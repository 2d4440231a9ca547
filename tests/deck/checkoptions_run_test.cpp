// Option checks on the run-wide options: symmetry, solution type, PARAM copies, binary
// result files, units and wavelengths, pre-tolerance, COSMOS files, state space and the
// system wavefront pairs.
#include <gtest/gtest.h>

#include "checkrun.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::CheckRun;
using testing::hasrun;
using testing::splitlines;

// Runs short decks and checks how run-wide cards are normalised, copied and converted, or why they
// end the run. Settings come from cards or from a hook that writes them into the context before
// the checks use them, and the results are read from ctx. A run that goes on returns 0; one that
// stops returns 1, with its message on the screen and, where tested, in the report as well. Decks
// that are expected to stop carry this OUTNAME card. The tables of several tests use the same ctx
// for row after row, so expectations belong right after their run.
const std::string kCheckoptionsrunOut = "OUTNAME%job";

// An empty fixture that groups these tests under one suite name; the running of decks and the
// captured output come from CheckRun.
class RunChecks : public CheckRun {};

TEST_F(RunChecks, SymmetryRules)
{
    // The field symmtype is the type after the checks, which may differ from the one on the card.
    struct Case {
        const char* what;
        std::vector<std::string> symm;
        std::vector<std::string> screen;  // the stop's lines, empty when the run goes on
        SymmType symmtype;
    };
    // Two sections turn SA into SS and AS into AA. With more sections SA and AS need a multiple of
    // 4: 4 and 8 pass, while 6 and 10 leave a remainder of 2 and stop. SS is content with 6.
    // Without AXI, 1 and 3 fail as odd numbers, whereas AXI accepts its 6.
    const std::vector<Case> cases = {
        {"SA with 2 sections is SS", {"SA", "2"}, {}, SymmType::SS},
        {"AS with 2 sections is AA", {"AS", "2"}, {}, SymmType::AA},
        {"SA with 4 sections", {"SA", "4"}, {}, SymmType::SA},
        {"AS with 8 sections", {"AS", "8"}, {}, SymmType::AS},
        {"SS with 6 sections", {"SS", "6"}, {}, SymmType::SS},
        {"AXI forces one section", {"AXI", "6"}, {}, SymmType::Axi},
        {"SA with 6 sections",
         {"SA", "6"},
         {" **ERROR: Symmetry rules violated", " **For SA or AS nseg must 4,8,12,etc"},
         SymmType::SA},
        {"AS with 2 x 5 sections", {"AS", "10"}, {" **ERROR: Symmetry rules violated", " **For SA or AS nseg must 4,8,12,etc"}, SymmType::AS},
        {"one section without AXI", {"SS", "1"}, {" **ERROR: number symm sections must be EVEN"}, SymmType::SS},
        {"odd sections", {"AA", "3"}, {" **ERROR: number symm sections must be EVEN"}, SymmType::AA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The status is kept and not asserted at once, because the table mixes runs that go on
        // with runs that stop.
        int status = run({kCheckoptionsrunOut, card({"SYMM", c.symm[0], c.symm[1]})});
        // The type is judged before the branch, so the stopped cases also show that a rejected SA
        // or AS is left as it was given.
        EXPECT_EQ(ctx.runcontrol.symmtype, c.symmtype);
        if (c.screen.empty()) {
            EXPECT_EQ(status, 0) << screen;
            continue;
        }
        EXPECT_EQ(status, 1);
        // The screen must hold the message and nothing else, while the report may have other lines
        // around it.
        EXPECT_EQ(splitlines(screen), c.screen);
        EXPECT_TRUE(hasrun(report(), c.screen));
    }
}

TEST_F(RunChecks, StateSpaceNeedsItsEquations)
{
    EXPECT_EQ(run({kCheckoptionsrunOut, card({"SOL", "STATE"})}), 1);
    // The comparison covers the full text with its line ends, so a change to the message wording
    // has to be made here too.
    EXPECT_EQ(screen, " **ERROR: State space requires SSEQN input\n   the card SSGEN YES asks for the state-space equations\n");
    // The same deck passes once SSGEN YES is added, which shows that its absence was the one cause
    // of the stop.
    EXPECT_EQ(run({kCheckoptionsrunOut, card({"SOL", "STATE"}), card({"SSGEN", "YES"})}), 0) << screen;
}

TEST_F(RunChecks, RackingSwitchesItsOutputs)
{
    ASSERT_EQ(run({card({"SOL", "RACK"})}), 0);
    EXPECT_EQ(ctx.outopts.rackout1, RackOut::Segments);
    EXPECT_EQ(ctx.outopts.rackout2, RackOut::Nodes);
    // Another solution must leave both racking outputs off. The enum values are turned into
    // numbers so that one sum covers the two.
    ASSERT_EQ(run({card({"SOL", "FIT"})}), 0);
    EXPECT_EQ(codeof(ctx.outopts.rackout1) + codeof(ctx.outopts.rackout2), 0);
}

TEST_F(RunChecks, ParamCopies)
{
    ASSERT_EQ(run({}), 0);
    EXPECT_EQ(ctx.paramcopy.nclos3d, 8);  // 0 means the default of 8 nodes
    // EQNBLK gives a single 7 that has to fill three block entries. The value of syswfe comes from
    // the hook, since it is copied from the system options and not from a PARAM card.
    ASSERT_EQ(run({card({"PARAM", "NCLOS3D", "4"}), card({"PARAM", "NOROC", "YES"}), card({"PARAM", "EQNBLK", "7"}),
                   card({"PARAM", "OMACWRT", "NOSUB"}), card({"PARAM", "EQNCORR", "NOCORR"}),
                   card({"PARAM", "DR3TEST", "YES"}), card({"PARAM", "CHECK", "YES"}), card({"PARAM", "DFREQ", "2.5"}),
                   card({"PARAM", "PRETOL", "0.02"})},
                  [](RunContext& c) { c.sysopt.syswfe = 1; }),
              0);
    const ParamCopy& p = ctx.paramcopy;
    EXPECT_EQ(p.nclos3d, 4);
    EXPECT_EQ(p.noroc, 1);
    EXPECT_EQ(p.eqnblk, (IVec<3>{7, 7, 7}));
    EXPECT_EQ(p.omacwrt, Omacwrt::NoSub);
    EXPECT_EQ(p.eqncorr, EqnCorr::NoCorr);
    EXPECT_EQ(p.dr3test, 1);
    EXPECT_EQ(p.check, 1);
    // Exact comparison is right for the two reals: the cards give 2.5 and 0.02, and the copy must
    // neither scale nor round them.
    EXPECT_EQ(p.dfreq, 2.5);
    EXPECT_EQ(p.pretol, 0.02);
    EXPECT_EQ(p.syswfe, 1);
}

TEST_F(RunChecks, BinaryResultFilesOfNastran)
{
    struct Case {
        const char* name;
        ResultForm form;
    };
    // The last extension decides, so old.op4x.op2 is Op2 and a.op2.op4x is Op4Text. It is
    // recognised in lower or upper case throughout; the mixed spelling Op2 falls through to the
    // punch form, as does any name here without a known ending.
    const std::vector<Case> cases = {{"model.op2", ResultForm::Op2}, {"MODEL.OP2", ResultForm::Op2}, {"run.op4x", ResultForm::Op4Text}, {"RUN.OP4X", ResultForm::Op4Text},
                                     {"old.op4x.op2", ResultForm::Op2}, {"a.op2.op4x", ResultForm::Op4Text}, {"plain.pch", ResultForm::Punch}, {"mixed.Op2", ResultForm::Punch}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both file cards get the same name, so one run tests the distortion and the actuator file
        // entries together.
        ASSERT_EQ(run({card({"FEAPROG", "NASTRAN"}), std::string("DFFILE% ") + c.name, std::string("AFFILE% ") + c.name}),
                  0);
        EXPECT_EQ(ctx.dffile.binform, c.form);
        EXPECT_EQ(ctx.affile.binform, c.form);
    }
    // Other FE programs read no binary files.
    ASSERT_EQ(run({card({"FEAPROG", "ANSYS"}), "DFFILE% x.op2"}), 0);
    EXPECT_EQ(ctx.dffile.binform, ResultForm::Punch);
}

TEST_F(RunChecks, OldOp4FilesStop)
{
    const std::vector<std::string> message = {"", "  **Old DMAP alter NOT supported",
                                              "   use v2018 alter to write double prec"};
    // The ending .op4 stops the run, although .op4x is accepted; the two must not be matched by a
    // common prefix.
    EXPECT_EQ(run({kCheckoptionsrunOut, card({"FEAPROG", "NASTRAN"}), "DFFILE% cases.op4"}), 1);
    EXPECT_EQ(splitlines(screen), message);
    EXPECT_TRUE(hasrun(report(), message));
    // The second file card is checked as well, and its ending in upper case is treated alike.
    EXPECT_EQ(run({kCheckoptionsrunOut, card({"FEAPROG", "NASTRAN"}), "AFFILE% ACT.OP4"}), 1);
    EXPECT_EQ(splitlines(screen), message);
}

TEST_F(RunChecks, UnitLabelsAndFactors)
{
    struct Case {
        const char* fe;
        const char* opt;
        const char* fename;
        const char* optname;
        double factor;
        int code;
    };
    // The factor is the number of optics units in one FE unit: 1 inch is 25.4 mm, and 1 mm is 1 /
    // 25.4 = 0.03937 inch. The code follows the optics unit, with 0 for mm, 1 for cm, 2 for inch
    // and 3 for m. The name of the metre is padded to two characters, so it must be compared with
    // its blank.
    const std::vector<Case> cases = {
        {"MM", "IN", "mm", "in", 0.03937007874015748, 2}, {"IN", "MM", "in", "mm", 25.4, 0},
        {"IN", "IN", "in", "in", 1.0, 2},                 {"M", "CM", "m ", "cm", 100.0, 1},
        {"CM", "M", "cm", "m ", 0.01, 3},                 {"MM", "", "mm", "mm", 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fe) + " to " + c.opt);
        ASSERT_EQ(run({card({"FEAPROG", "NASTRAN", c.fe}), card({"OPTPROG", "CODEV", c.opt})}), 0);
        EXPECT_EQ(ctx.unitnames[0], c.fename);
        EXPECT_EQ(ctx.unitnames[1], c.optname);
        EXPECT_DOUBLE_EQ(ctx.optunitfactor, c.factor);
        EXPECT_EQ(ctx.optunitcode, c.code);
    }
}

TEST_F(RunChecks, WavelengthUnits)
{
    struct Case {
        const char* unit;
        const char* wavelength;
        double um;
    };
    // The wavelength is given in FE units: 0.000633 mm times 1000 is 0.633 micrometres. The form
    // 6.33-5 is an exponent written without its E, so 6.33e-5 cm times 10000 gives the same. The
    // inch row expects 1000 times 25.4 rounded to single precision, which is why it falls just
    // short of 25400.
    const std::vector<Case> cases = {{"MM", "0.000633", 0.633},
                                     {"IN", "1.", 25399.999618530273},
                                     {"CM", "6.33-5", 0.633},
                                     {"M", "6.33E-7", 0.633}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        ASSERT_EQ(run({card({"FEAPROG", "NASTRAN", c.unit}), card({"SOL", "FIT", c.wavelength})}), 0);
        EXPECT_DOUBLE_EQ(ctx.solreals.wavelength_um, c.um);
        EXPECT_DOUBLE_EQ(ctx.solreals.wavelength_nm, 1000.0 * c.um);
        // Without EVLWVL cards the analysis wavelength is the one evaluation wavelength.
        EXPECT_EQ(ctx.cardcounts.evlwvl, 1);
        EXPECT_DOUBLE_EQ(ctx.evlwvl.wl[1], 1000.0 * c.um);
    }
    // With two evaluation wavelengths already stored, the analysis wavelength must not replace the
    // first or be added as a third. The stored 550 is not rescaled.
    ASSERT_EQ(run({card({"FEAPROG", "NASTRAN", "MM"}), card({"SOL", "FIT", "0.000633"})}, [](RunContext& r) {
                  r.cardcounts.evlwvl = 2;
                  r.evlwvl.wl[1] = 550.0;
                  r.evlwvl.wl[2] = 800.0;
              }),
              0);
    EXPECT_EQ(ctx.cardcounts.evlwvl, 2);
    EXPECT_EQ(ctx.evlwvl.wl[1], 550.0);
}

TEST_F(RunChecks, BlankPretolIsTenMicrometres)
{
    struct Case {
        const char* unit;
        double tol;
    };
    // Ten micrometres are 0.01 mm, 0.001 cm, 0.00001 m and about 0.0003937 inch. The odd trailing
    // digits are those values rounded to single precision, and the exact comparison below depends
    // on them.
    for (const Case& c : std::vector<Case>{{"IN", 0.0003937007859349251},
                                           {"MM", 0.009999999776482582},
                                           {"CM", 0.0010000000474974513},
                                           {"M", 9.999999747378752e-06}}) {
        SCOPED_TRACE(c.unit);
        ASSERT_EQ(run({card({"FEAPROG", "NASTRAN", c.unit}), card({"PARAM", "PRETOL"})}), 0);
        EXPECT_EQ(ctx.surftab.pretol[1], c.tol);
        // The deck has no surface, so the tolerance must be filled in for the whole table up to
        // slot 999 and not just for the slots in use.
        EXPECT_EQ(ctx.surftab.pretol[999], c.tol);
    }
    // A tolerance given on the card is taken as it stands, without the rounding seen in the blank
    // case.
    ASSERT_EQ(run({card({"PARAM", "PRETOL", "0.05"})}), 0);
    EXPECT_EQ(ctx.surftab.pretol[7], 0.05);
}

TEST_F(RunChecks, CosmosFileKinds)
{
    // The outer lambda returns a hook that captures by copy, because the hook is called after the
    // outer parameters have gone. Names are padded to the fixed file length, so an ending has to
    // be found before the trailing blanks.
    auto files = [](const char* dist, const char* act) {
        return [=](RunContext& r) {
            r.dffile.name = padto(dist, kFileLen);
            r.affile.name = padto(act, kFileLen);
            r.affile.given = 1;
        };
    };
    // The .GFM ending counts although further words follow it after a blank, and the .OUT ending
    // counts in either case.
    ASSERT_EQ(run({card({"FEAPROG", "COSMOS"}), "MODFILE%part.GFM and notes"}, files("dist.out", "act.OUT")), 0);
    EXPECT_EQ(ctx.filenames.modgfm, 1);
    EXPECT_EQ(ctx.dffile.cosout, 1);
    EXPECT_EQ(ctx.affile.cosout, 1);
    // Neither part.gfmx nor dist.txt has a matching ending, so the sum of 1 comes from the third
    // file.
    ASSERT_EQ(run({card({"FEAPROG", "COSMOS"}), "MODFILE%part.gfmx"}, files("dist.txt", "out")), 0);
    EXPECT_EQ(ctx.filenames.modgfm + ctx.dffile.cosout + ctx.affile.cosout, 1);  // "out" is a name ending in out
    // The names would match, but the program is NASTRAN, so none of the flags is set.
    ASSERT_EQ(run({card({"FEAPROG", "NASTRAN"}), "MODFILE%part.gfm"}, files("dist.out", "act.out")), 0);
    EXPECT_EQ(ctx.filenames.modgfm + ctx.dffile.cosout + ctx.affile.cosout, 0);
}

TEST_F(RunChecks, StateSpaceListsAndPsdSwitch)
{
    // The counts start out nonzero in every run, which makes it visible when the checks clear a
    // list that is not selected.
    auto lists = [](SsNodeSel nodeout, SsNodeSel forcein) {
        return [=](RunContext& r) {
            r.ssopts.nodeout = nodeout;
            r.ssopts.forcein = forcein;
            r.ssopts.nxnode = 3;
            r.ssopts.nxnodeset = 1;
            r.ssopts.nxforce = 2;
            r.ssopts.nxforceset = 1;
            r.outopts.outdyn = DynSel::All;
        };
    };
    // Node output is selected, so its counts 3 and 1 stay, while the force counts 2 and 1 drop to
    // 0.
    ASSERT_EQ(run({card({"SOL", "RAND"})}, lists(SsNodeSel::Node, SsNodeSel::None)), 0);
    EXPECT_EQ(ctx.ssopts.nxnode, 3);
    EXPECT_EQ(ctx.ssopts.nxnodeset, 1);
    EXPECT_EQ(ctx.ssopts.nxforce + ctx.ssopts.nxforceset, 0);
    EXPECT_EQ(ctx.outopts.outdyn, DynSel::All);
    ASSERT_EQ(run({card({"SOL", "HARM"})}, lists(SsNodeSel::None, SsNodeSel::Name)), 0);
    EXPECT_EQ(ctx.ssopts.nxnode + ctx.ssopts.nxnodeset, 0);
    EXPECT_EQ(ctx.ssopts.nxforce, 2);
    // The hook set outdyn to All, and HARM resets it to None, whereas RAND above leaves it in
    // place.
    EXPECT_EQ(ctx.outopts.outdyn, DynSel::None);
}

TEST_F(RunChecks, SystemPairs)
{
    ASSERT_EQ(run({}, [](RunContext& r) {
                  r.sysopt.nfld = 2;
                  r.sysopt.fld[1] = 4;
                  r.sysopt.fld[2] = 7;
                  r.sysopt.nwvl = 3;
                  r.sysopt.wvl[1] = 1;
                  r.sysopt.wvl[2] = 2;
                  r.sysopt.wvl[3] = 5;
              }),
              0);
    // Fields form the outer loop and wavelengths the inner one, so 2 fields and 3 wavelengths give
    // 6 pairs in this order. The pairs hold the listed numbers, such as 7 and 5, and not their
    // positions 2 and 3.
    const std::vector<IVec<2>> want = {{4, 1}, {4, 2}, {4, 5}, {7, 1}, {7, 2}, {7, 5}};
    EXPECT_EQ(ctx.syspairs, want);
    // With no field there is nothing to combine, and the list is empty even though a default
    // wavelength exists.
    ASSERT_EQ(run({}, [](RunContext& r) { r.sysopt.nfld = 0; }), 0);
    EXPECT_TRUE(ctx.syspairs.empty());
    ASSERT_EQ(run({}), 0);  // the defaults: field 1 at wavelength 1
    EXPECT_EQ(ctx.syspairs, (std::vector<IVec<2>>{{1, 1}}));
}

TEST_F(RunChecks, RunCopies)
{
    ASSERT_EQ(run({card({"DIAGPRT", "HIGH"}), card({"SURFACE", "1"}), card({"SURFACE", "2"})}), 0);
    // The word HIGH arrives as level 3, and the slot count matches the two SURFACE cards.
    EXPECT_EQ(ctx.runcopy.diagprt, 3);
    EXPECT_EQ(ctx.runcopy.nslot, 2);
}

}  // namespace
}  // namespace marvex
