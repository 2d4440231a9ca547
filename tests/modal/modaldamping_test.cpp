// User modal damping: constant and tabulated viscous ratios, structural g, the harmonic and
// transient conversions into the damping table, rigid modes, the coupling switch.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"
#include "modal/modaldamping.hpp"
#include "run/runcontext.hpp"
#include "solids/tables.hpp"

namespace marvex {
namespace {

// Sets damping input in a RunContext, runs couplingswitch and modaldamping on three modes, and
// checks the per-mode results, the report text and the screen notes. DampRun holds the context,
// the modes and the ModalDamping result; a test changes its fields first, calls run() and then
// reads d, report() or screen. Table points are appended to the shared card arrays from element 1
// on, in the order of the calls, and are found again through their id. The coupling switch is also
// tested by itself, with a bare context.
void tablepoint(RunContext& ctx, int id, double x, double y)
{
    const auto e = static_cast<std::size_t>(++ctx.cardcounts.table);
    ctx.tabdata.id[e] = id;
    ctx.tabdata.x[e] = x;
    ctx.tabdata.y[e] = y;
}

// casemode and freq describe the same modes and need equal lengths; a test that replaces freq
// keeps three entries. The run is harmonic unless the test changes soltype before run().
struct DampRun {
    RunContext ctx;
    std::vector<std::array<int, 2>> casemode = {{1, 1}, {1, 2}, {1, 3}};
    std::vector<double> freq = {5.0, 15.0, 40.0};
    ModalDamping d;
    std::string screen;
    testing::TempDir dir;

    DampRun()
    {
        ctx.runcontrol.soltype = SolType::Harm;
        EXPECT_TRUE(ctx.io.open(ctx.units.report, dir.file("run.fit"), FileStatus::Unknown));
    }
    void run()
    {
        ctx.io.capturescreen(&screen);
        // The switch is stored in d before modaldamping receives d, so the damping step already
        // has the coupling decision at hand.
        d.couple = couplingswitch(ctx);
        modaldamping(ctx, casemode, freq, d);
        ctx.io.capturescreen(nullptr);
    }
    std::string report()
    {
        // Without the flush the second stream could miss the last lines written.
        ctx.io.flush(ctx.units.report);
        std::ifstream in(dir.file("run.fit"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST(ModalDamping, ConstLinlinLoglogTablesWithStructuralG)
{
    struct Case {
        TableForm form;
        std::vector<double> ratio;
        bool warns;
    };
    // The table runs from 0.01 at 10 Hz to 0.05 at 30 Hz. Mode 1 at 5 Hz and mode 3 at 40 Hz lie
    // outside and take the end values, unlike force tables, which give 0 there. Loglog expects the
    // Linlin numbers: at 15 Hz a true log-log curve would give about 0.019, not 0.02.
    const Case cases[] = {{TableForm::Const, {0.02, 0.02, 0.02}, false},
                          {TableForm::Linlin, {0.01, 0.02, 0.05}, false},
                          {TableForm::Loglog, {0.01, 0.02, 0.05}, true}};
    for (const Case& c : cases) {
        DampRun r;
        DynInp& dy = r.ctx.dyninp;
        dy.dmpform = c.form;
        dy.dmptab = 7;
        // Set for all three forms but used by Const alone: with a table, mode 1 has a ratio of
        // 0.01, so this 0.02 is neither added nor preferred.
        dy.viscdamp = 0.02;
        dy.structdamp = 0.04;
        tablepoint(r.ctx, 7, 10.0, 0.01);
        tablepoint(r.ctx, 7, 20.0, 0.03);
        tablepoint(r.ctx, 7, 30.0, 0.05);
        r.run();
        for (std::size_t i = 0; i < 3; ++i) {
            const double w = 2 * M_PI * r.freq[i];
            EXPECT_NEAR(r.d.dampratio[i], c.ratio[i], 1e-15) << codeof(c.form) << " mode " << i;
            // The coefficient is 2 * zeta * omega, for mode 2 that is 4 * pi * 15 * 0.02 = 3.77.
            // The structural term is g * omega^2, and the total adds half of g to the ratio, the
            // same at every frequency.
            EXPECT_NEAR(r.d.dampcoef[i], 4 * M_PI * r.freq[i] * c.ratio[i], 1e-13);
            EXPECT_NEAR(r.d.dampstruc[i], 0.04 * w * w, 1e-9);
            EXPECT_NEAR(r.d.damptotal[i], c.ratio[i] + 0.02, 1e-15);  // g/2 in a harmonic run
        }
        EXPECT_EQ(r.report().find("LOGLOG damping table is interpolated linearly") != std::string::npos, c.warns);
        EXPECT_EQ(r.d.couple, Coupling::Uncoupled);
    }
}

TEST(ModalDamping, TableRowsAndDampingTableInTheReport)
{
    DampRun r;
    r.ctx.outopts.diagprt = 1;
    r.ctx.dyninp.dmpform = TableForm::Linlin;
    r.ctx.dyninp.dmptab = 7;
    tablepoint(r.ctx, 7, 10.0, 0.01);
    tablepoint(r.ctx, 7, 20.0, 0.03);
    r.run();
    const std::string rep = r.report();
    // The texts are matched with their spacing, so a changed column width fails here. The second
    // block shows modes 1 and 2: 5 Hz takes the first table value, 15 Hz the midpoint 0.02.
    EXPECT_NE(rep.find("  Viscous Damping Input Table\n     Entry        Freq          Zeta\n"
                       "         1   1.0000E+01   1.0000E-02\n         2   2.0000E+01   3.0000E-02\n"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("  Mode  Nat-Freq  Usr-Visc Usr-Struc  FEA-Visc FEA-Struc     Total\n"
                       "     1      5.00   0.01000   0.00000   0.00000   0.00000   0.01000\n"
                       "     2     15.00   0.02000   0.00000   0.00000   0.00000   0.02000\n"),
              std::string::npos)
        << rep;
    EXPECT_NE(r.screen.find("Modal damping calc completed"), std::string::npos);
}

// The table's note says where its Total goes: the modes' damping of a transient or
// state-space run; only the FREQ4 bands and the state-space matrices of a harmonic or
// random run, whose response takes each term as it is.
TEST(ModalDamping, TheTableSaysWhereItsTotalIsUsed)
{
    const std::string solves = "    Terms converted to equivalent zeta=fraction crit\n      Total = the zeta the solution uses\n";
    const std::string bands = "    Terms converted to equivalent zeta=fraction crit\n      Total = the zeta of FREQ4 and state space;\n"
                              "      the response takes each term as it is\n";
    // The cases point to the two strings above, which have to outlive the loop.
    const struct {
        SolType sol;
        const std::string* note;
    } cases[] = {{SolType::Tran, &solves}, {SolType::State, &solves}, {SolType::Harm, &bands}, {SolType::Rand, &bands}};
    for (const auto& c : cases) {
        DampRun r;
        r.ctx.runcontrol.soltype = c.sol;
        r.ctx.outopts.diagprt = 1;
        r.run();
        const std::string rep = r.report();
        EXPECT_NE(rep.find(*c.note), std::string::npos) << static_cast<int>(c.sol) << "\n" << rep;
        EXPECT_EQ(rep.find("for this comparison table only"), std::string::npos);
    }
}

// Transient runs convert g at W3; a reference frequency of 0 drops the term, a negative one
// counts as 0 with a warning.
TEST(ModalDamping, TransientStructuralTermsAtW3)
{
    // ustruc is the part that structural damping adds to the total for the 15 Hz mode.
    struct Case {
        double w3;
        double ustruc;  // at 15 Hz
        bool warns;
    };
    // The term is g/2 times the mode's frequency over W3: 0.02 * 15 / 10 = 0.03, for a total of
    // 0.04. With W3 at 0 or below only the viscous 0.01 is left, which also avoids dividing by
    // zero, and only the negative value is reported.
    const Case cases[] = {{10.0, 0.5 * 0.04 * 15.0 / 10.0, false}, {0.0, 0.0, false}, {-5.0, 0.0, true}};
    for (const Case& c : cases) {
        DampRun r;
        r.ctx.runcontrol.soltype = SolType::Tran;
        r.ctx.dyninp.viscdamp = 0.01;
        r.ctx.dyninp.structdamp = 0.04;
        r.ctx.dyninp.usrstructfreq = c.w3;
        r.run();
        EXPECT_NEAR(r.d.damptotal[1], 0.01 + c.ustruc, 1e-15) << c.w3;
        EXPECT_EQ(r.report().find("DMPTYP1 field 8 (W3) is negative") != std::string::npos, c.warns);
    }
}

TEST(ModalDamping, RigidModesHaveNoTotalDamping)
{
    DampRun r;
    // Not only an exact zero counts as rigid, 9.0e-5 Hz does too. The 15 Hz mode shows that the
    // same input damps an elastic mode, 0.02 + 0.04 / 2 = 0.04.
    r.freq = {0.0, 9.0e-5, 15.0};
    r.ctx.dyninp.viscdamp = 0.02;
    r.ctx.dyninp.structdamp = 0.04;
    r.run();
    // The ratio keeps the user's value for a rigid mode; only the total is set to zero.
    EXPECT_EQ(r.d.dampratio[0], 0.02);
    EXPECT_EQ(r.d.damptotal[0], 0.0);
    EXPECT_EQ(r.d.damptotal[1], 0.0);
    EXPECT_NEAR(r.d.damptotal[2], 0.04, 1e-15);
}

TEST(ModalDamping, TableWhoseAbscissaeDoNotIncreaseStops)
{
    DampRun r;
    r.freq = {5.0, 20.0, 40.0};  // 20 Hz lies in the interval from 20 to 20
    r.ctx.dyninp.dmpform = TableForm::Linlin;
    r.ctx.dyninp.dmptab = 7;
    tablepoint(r.ctx, 7, 10.0, 0.01);
    tablepoint(r.ctx, 7, 20.0, 0.03);
    tablepoint(r.ctx, 7, 20.0, 0.05);
    // This point puts the 40 Hz mode in a proper interval, 20 to 50, which leaves the 20 Hz mode
    // as the one that meets the equal pair.
    tablepoint(r.ctx, 7, 50.0, 0.05);
    testing::screenofstop(r.ctx, [&] { r.run(); });  // run() captures the screen itself
    EXPECT_NE(r.screen.find("**ERROR in damp table Xi+1 .LE. Xi"), std::string::npos) << r.screen;
}

TEST(ModalDamping, CouplingSwitch)
{
    struct Case {
        int coupdmp, nastdmi;
        SolType sol;
        Coupling couple;
        const char* note;
    };
    // coupdmp is the user's request and nastdmi tells whether FEA damping is present. Without the
    // latter there is nothing to couple, so a request of 1 is turned down with a note. With it, -1
    // gives uncoupled, 0 leaves the choice open as Auto, and 1 gives coupled except in a transient
    // run. The last row meets both reasons for refusal and expects the diagonal one, so that check
    // comes first.
    const Case cases[] = {
        {0, 0, SolType::Harm, Coupling::Uncoupled, nullptr},
        {1, 0, SolType::Harm, Coupling::Uncoupled, "uncoupled solution used since damping is diagonal"},
        {-1, 1, SolType::Harm, Coupling::Uncoupled, nullptr},
        {0, 1, SolType::Rand, Coupling::Auto, nullptr},
        {1, 1, SolType::Harm, Coupling::Coupled, nullptr},
        {1, 1, SolType::Tran, Coupling::Uncoupled, "uncoupled solution used since transient only supports uncoupled"},
        {1, 0, SolType::Tran, Coupling::Uncoupled, "damping is diagonal"},
    };
    for (const Case& c : cases) {
        RunContext ctx;
        ctx.iparam[17] = c.coupdmp;
        ctx.dyninp.feadamp = c.nastdmi;
        ctx.runcontrol.soltype = c.sol;
        // A new string for each case, so a note from an earlier case cannot satisfy the search. It
        // is destroyed before ctx, which is why the capture has to end within the loop body.
        std::string screen;
        ctx.io.capturescreen(&screen);
        EXPECT_EQ(couplingswitch(ctx), c.couple) << c.coupdmp << " " << c.nastdmi;
        ctx.io.capturescreen(nullptr);
        // A null note means that the choice is made silently, with no info line at all.
        if (c.note != nullptr) EXPECT_NE(screen.find(c.note), std::string::npos) << screen;
        else EXPECT_EQ(screen.find("**Info"), std::string::npos) << screen;
    }
}

}  // namespace
}  // namespace marvex
