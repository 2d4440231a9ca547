// Line-of-sight equations: the LoS node numbering, NASTRAN MPC cards in small and large
// field and ANSYS CE commands read back term by term, the id limits, and the equations
// applied to rigid-body motions giving the line of sight.
#include "los/loseqn.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../eqngen/eqnfilereader.hpp"
#include "common/fixedfield.hpp"
#include "eqngen/eqncards.hpp"
#include "lostest.hpp"
#include "model/nastran_bulkcard.hpp"

namespace marvex {
namespace {

using lostest::LosRun;

// Fills a coefficient table by hand, has loswriteequations turn it into an equation file, and
// parses that file back into terms to compare with the table. LosEqnSetup carries the shared
// state: its constructor lays out the surfaces, sets the options and opens the output unit, a test
// then changes the table or options, and write() runs the writer, closes the unit and returns the
// text. That text is split into lines here and goes on to the MPC reader below, to
// testing::readnastran or to testing::readansys. Table and options must be set before write(), and
// a setup serves one write because its unit is opened once.
std::vector<std::string> loseqntest_lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Reads MPC cards of either field form through the model's card reader: the fields of
// each card in logical lines of eight, (G, C, A) in fields 2-4 and 5-7 of each.
std::vector<testing::ReadEqn> loseqntest_readmpc(RunContext& ctx, const std::vector<std::string>& lines,
                                                 std::map<std::int64_t, int>& gridps)
{
    std::vector<testing::ReadEqn> eqns;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // Four characters tell the two field forms apart, "MPC " for small and "MPC*" for large;
        // the min keeps short lines such as a lone "$" within bounds.
        const std::string kw = l.substr(0, std::min<std::size_t>(l.size(), 4));
        if (kw == "GRID") {
            EXPECT_LE(l.size(), 72u);
            std::int64_t id = 0;
            int ps = 0;
            EXPECT_TRUE(fixedint(std::string_view(l).substr(8, 8), id));
            // Columns 57-64 hold the permanent constraints of the GRID card. They are kept by node
            // id so that a test can check which components were left free for the equations.
            EXPECT_TRUE(fixedint(std::string_view(l).substr(56, 8), ps));
            gridps[id] = ps;
            continue;
        }
        if (kw != "MPC " && kw != "MPC*") continue;
        EXPECT_LE(l.size(), 72u) << "columns 73-80 of the first line must be blank";
        CardLine first;
        makecardline(l, first);
        CardFields cf;
        startcard(cf, first, fieldform(first.card(), 1, 8));
        // Lines starting with '+' or '*' belong to the card just begun. The inner loop advances i
        // itself, so the outer loop resumes after the whole card and does not meet its
        // continuations again.
        while (i + 1 < lines.size() && !lines[i + 1].empty() && (lines[i + 1][0] == '+' || lines[i + 1][0] == '*')) {
            CardLine next;
            makecardline(lines[++i], next);
            EXPECT_TRUE(addcontinuation(cf, next));
        }
        testing::ReadEqn e;
        bool head = true;
        // Field 0 of the first logical line is the set id, so the terms start at fields 1 and 4 of
        // each group of eight. The fourth term, for example, is read at 8 + 4 = 12, 13 and 14.
        for (int at = 0; at < cf.count; at += 8)
            for (int t : {1, 4}) {
                // A blank grid field means that half of the logical line carries no term, as after
                // the last term of a card.
                if (at + t >= cf.count || cf.text[static_cast<std::size_t>(at + t)].empty()) continue;
                int gid = 0, comp = 0;
                double a = 0.0;
                cardint(ctx, "MPC", cf, at + t, gid);
                cardint(ctx, "MPC", cf, at + t + 1, comp);
                cardreal(ctx, "MPC", cf, at + t + 2, 0, a);
                // The first term is the dependent one. Its coefficient of -1 makes the card, whose
                // terms sum to zero, read as node motion = sum of coefficient times surface
                // motion, so the later coefficients compare with the table without a change of
                // sign.
                if (head) {
                    e.node = gid;
                    e.comp = comp;
                    EXPECT_DOUBLE_EQ(a, -1.0);
                    head = false;
                } else {
                    e.terms.push_back({gid, comp, a});
                }
            }
        eqns.push_back(e);
    }
    return eqns;
}

// Three surfaces with equation base 9,000,000 and three term digits: grids 9,001,000 ...
struct LosEqnSetup {
    // The run owns the context and the output files; the table has room for just the three
    // surfaces.
    LosRun run;
    LosCoefTab tab{3};
    EqnNumbering num;
    LosEqnSetup(FeaProg prog, LosEqnForm losopt)
    {
        // Surface ids are 10, 20 and 30, while the grids count by position (9,001,000, 9,002,000,
        // 9,003,000), so a mix-up of id and position would show. Only the last surface uses system
        // 7, which is the system the tests expect on the line-of-sight nodes.
        for (int s = 1; s <= 3; ++s) run.addsurf(10 * s, s == 3 ? 7 : 0, 0, 0.0, 0.0, -1, 1.0);
        run.ctx.runcontrol.feaprog = prog;
        run.ctx.eqnopt.los = 1;
        run.ctx.eqnopt.losmpc = 5;
        // With the default digits this start value gives node 9,999,000.
        run.ctx.eqnopt.losstart = 9;
        run.ctx.eqnopt.losopt = static_cast<LosEqnForm>(losopt);
        num.on = true;
        // The writer needs its unit open beforehand; the tests read the file under this same name.
        EXPECT_TRUE(run.ctx.io.open(run.ctx.units.eqnbdf, run.path("job_mpc.bdf"), FileStatus::Replace));
    }
    std::string write()
    {
        // The unit is closed before the file is read, so that the text returned is complete.
        loswriteequations(run.ctx, tab, 3, num);
        run.ctx.io.close(run.ctx.units.eqnbdf);
        return run.file("job_mpc.bdf");
    }
};

// The second argument counts nines and the third counts zeros after the start number: (9, 1, 2)
// gives 9, 9, 00 = 9900 and (9, 2, 1) gives 9, 99, 0 = 9990. Zeros for both counts give the same
// id as 3 and 3. With four and two the result is the start times 10^6, without nines.
TEST(LosEqn, NodeIdsFromTheEqnlosDigits)
{
    EXPECT_EQ(losnodeid(9, 3, 3), 9999000);
    EXPECT_EQ(losnodeid(9, 0, 0), 9999000);
    EXPECT_EQ(losnodeid(9, 1, 2), 9900);
    EXPECT_EQ(losnodeid(9, 2, 1), 9990);
    EXPECT_EQ(losnodeid(1, 4, 2), 1000000);
}

// One run of the writer. Term counts from one to four make a small field card end on its first,
// second or third line, since the first line has room for one term after the dependent one and
// each continuation for two.
struct LosEqnFormCase {
    const char* name;
    FeaProg prog;
    LosEqnForm losopt;
    int nterms;  // surface terms of LI-TX
};

// Runs the writer in each form and compares node, component, surface grid and coefficient of the
// terms read back, together with the node definitions and comments around them.
TEST(LosEqn, EquationsReadBackWithTheTableCoefficients)
{
    const LosEqnFormCase cases[] = {
        {"small 1", FeaProg::Nastran, LosEqnForm::Small, 1}, {"small 2", FeaProg::Nastran, LosEqnForm::Small, 2},
        {"small 3", FeaProg::Nastran, LosEqnForm::Small, 3}, {"small 4", FeaProg::Nastran, LosEqnForm::Small, 4},
        {"large 1", FeaProg::Nastran, LosEqnForm::Large, 1}, {"large 2", FeaProg::Nastran, LosEqnForm::Large, 2},
        {"large 3", FeaProg::Nastran, LosEqnForm::Large, 3}, {"large 4", FeaProg::Nastran, LosEqnForm::Large, 4},
        {"ansys 1", FeaProg::Ansys, LosEqnForm::Large, 1}, {"ansys 2", FeaProg::Ansys, LosEqnForm::Large, 2},
        {"ansys 4", FeaProg::Ansys, LosEqnForm::Large, 4},
    };
    // LI-TX terms in the writer's order (surface, then dof); every other position has one
    // term on surface 2, dof 4, and LI-RY none; dRoC never appears.
    const int order[4][2] = {{1, 1}, {1, 5}, {2, 2}, {3, 6}};
    // The last value has nine significant digits, which the large field's -1.23456789E-02 holds in
    // full; eight columns cannot, hence the looser small field tolerance below.
    const double values[4] = {0.75, -1.25e-3, 2.5, -0.0123456789};
    for (const LosEqnFormCase& c : cases) {
        LosEqnSetup t(c.prog, c.losopt);
        for (int n = 0; n < c.nterms; ++n) t.tab.at(order[n][0], order[n][1], 1) = values[n];
        // Position 2 gets 1.0, position 4 gets 2.0, and so on. Position 5 stays zero, so LI-RY
        // must produce its comment but no equation.
        for (int pos : {2, 4, 7, 8}) t.tab.at(2, 4, pos) = 0.5 * pos;
        // This entry and the next are decoys: if either reached an equation, the term or equation
        // counts checked below would no longer match.
        t.tab.at(1, 7, 1) = 9.0;  // dRoC
        t.tab.at(1, 3, 3) = 9.0;  // position 3 has no equation
        const std::string text = t.write();
        const std::vector<std::string> lines = loseqntest_lines(text);
        std::vector<testing::ReadEqn> eqns;
        std::map<std::int64_t, int> gridps;
        if (c.prog == FeaProg::Ansys) {
            testing::readansys(lines, eqns);
            EXPECT_NE(text.find("! Eqns for LoS, Units= FEA units= mm & rad"), std::string::npos) << text;
            // The object space node is the image space node plus one.
            EXPECT_NE(text.find("N, 9999001,0.0,0.0,0.0\nNROTAT, 9999001\nEN, 9999001, 9999001\n"), std::string::npos) << text;
            EXPECT_NE(text.find("CSYS,       7\n"), std::string::npos) << text;
            EXPECT_NE(text.find("! End LoS Equation"), std::string::npos);
        } else {
            eqns = loseqntest_readmpc(t.run.ctx, lines, gridps);
            EXPECT_NE(text.find("$ Eqns for LoS, Units= FEA units= mm & rad"), std::string::npos) << text;
            // The image node fixes 3 and 6 and leaves 1, 2, 4 and 5 free for its equations; the
            // object space node leaves just 4 and 5 free. A component set by an equation must not
            // also be constrained.
            EXPECT_EQ(gridps[9999000], 36);
            EXPECT_EQ(gridps[9999001], 1236);
            EXPECT_NE(text.find("GRID     9999000       7     0.0     0.0     0.0       7      36\n"), std::string::npos) << text;
            EXPECT_NE(text.find("$ End LoS Equation"), std::string::npos);
            const char* ruler = c.losopt == LosEqnForm::Small ? "$--1---><--2---><--3---><--4---><--5---><--6---><--7---><--8---><--9--->"
                                              : "$--1---><-----2or6-----><-----3or7-----><-----4or8-----><-----5or9----->";
            EXPECT_NE(text.find(ruler), std::string::npos) << c.name;
        }
        // LI-TX, LI-TY, LI-RX, LO-RX, LO-RY; LI-RY has only its comment.
        ASSERT_EQ(eqns.size(), 5u) << c.name << "\n" << text;
        EXPECT_NE(text.find(" Image Space LIS-RY = Node id = 9999000 Component = 5"), std::string::npos) << text;
        EXPECT_EQ(eqns[0].node, 9999000);
        EXPECT_EQ(eqns[0].comp, 1);
        ASSERT_EQ(eqns[0].terms.size(), static_cast<std::size_t>(c.nterms)) << c.name << "\n" << text;
        for (int n = 0; n < c.nterms; ++n) {
            // The grid number comes from the surface position: the fourth term, on surface 3, is
            // grid 9,003,000 with component 6.
            EXPECT_EQ(eqns[0].terms[static_cast<std::size_t>(n)].id, 9000000 + 1000 * order[n][0]) << c.name;
            EXPECT_EQ(eqns[0].terms[static_cast<std::size_t>(n)].comp, order[n][1]) << c.name;
            // The small field keeps what eight columns hold.
            const double tol = c.losopt == LosEqnForm::Small && c.prog == FeaProg::Nastran ? 1e-4 * std::abs(values[n]) : 1e-12;
            EXPECT_NEAR(eqns[0].terms[static_cast<std::size_t>(n)].coef, values[n], tol) << c.name;
        }
        // The equations after LI-TX in file order: LI-TY and LI-RX on the image node, then LO-RX
        // and LO-RY on the object space node.
        const int comps[4][2] = {{9999000, 2}, {9999000, 4}, {9999001, 4}, {9999001, 5}};
        for (int e = 1; e <= 4; ++e) {
            EXPECT_EQ(eqns[static_cast<std::size_t>(e)].node, comps[e - 1][0]) << c.name;
            EXPECT_EQ(eqns[static_cast<std::size_t>(e)].comp, comps[e - 1][1]) << c.name;
            ASSERT_EQ(eqns[static_cast<std::size_t>(e)].terms.size(), 1u);
            EXPECT_EQ(eqns[static_cast<std::size_t>(e)].terms[0].id, 9002000);
            EXPECT_EQ(eqns[static_cast<std::size_t>(e)].terms[0].comp, 4);
        }
    }
}

// Pins the exact columns, which a reader tolerant of shifted text would not check.
TEST(LosEqn, LayoutOfTheSmallAndLargeFieldCards)
{
    {
        LosEqnSetup t(FeaProg::Nastran, LosEqnForm::Small);
        t.tab.at(2, 4, 1) = 0.5;
        const std::string text = t.write();
        const std::vector<std::string> l = loseqntest_lines(text);
        std::size_t at = 0;
        while (at < l.size() && l[at].rfind("MPC ", 0) != 0) ++at;
        ASSERT_LT(at + 1, l.size()) << text;
        EXPECT_EQ(l[at].substr(0, 56), "MPC            5 9999000      1 -1.0     9002000      4 ") << text;
        // Seven fields of eight columns are compared as text; the eighth, the coefficient, is
        // checked here by width alone, 56 + 8 = 64.
        EXPECT_EQ(l[at].size(), 64u);
        EXPECT_EQ(l[at + 1], "$");  // the next equation's comment
    }
    {
        LosEqnSetup t(FeaProg::Nastran, LosEqnForm::Large);
        // Four terms after the dependent one show the alternating layout: the first and third
        // start right after the '*' field, the second and fourth leave sixteen columns blank
        // because that field of the logical line is unused.
        for (int s = 1; s <= 3; ++s) t.tab.at(s, 1, 1) = s;
        t.tab.at(3, 2, 1) = 4.0;
        const std::vector<std::string> l = loseqntest_lines(t.write());
        std::size_t at = 0;
        while (at < l.size() && l[at].rfind("MPC*", 0) != 0) ++at;
        ASSERT_LT(at + 3, l.size());
        EXPECT_EQ(l[at], "MPC*                   5         9999000               1 -1.00000000E+00");
        EXPECT_EQ(l[at + 1], "*                9001000               1  1.00000000E+00");
        EXPECT_EQ(l[at + 2], "*                                9002000               1  2.00000000E+00");
        EXPECT_EQ(l[at + 3], "*                9003000               1  3.00000000E+00");
        EXPECT_EQ(l[at + 4], "*                                9003000               2  4.00000000E+00");
        EXPECT_EQ(l[at + 5], "$");  // the next equation's comment: no lone '*' line
    }
    {
        // A form value that is neither Small nor Large still gets the equation comments, but no
        // cards.
        LosEqnSetup t(FeaProg::Nastran, static_cast<LosEqnForm>(3));  // no card form
        t.tab.at(2, 4, 1) = 0.5;
        const std::string text = t.write();
        EXPECT_EQ(text.find("MPC"), std::string::npos);
        EXPECT_NE(text.find("$ Image Space LIS-TX = Node id = 9999000 Component = 1"), std::string::npos);
    }
}

// Two different ids can outgrow eight digits, the line-of-sight node and a surface grid. Either
// one stops the run with code 1 and a message naming the cause.
TEST(LosEqn, IdsBeyondEightDigitsStop)
{
    {
        LosEqnSetup t(FeaProg::Nastran, LosEqnForm::Large);
        t.run.ctx.eqnopt.losstart = 100;  // 100 x 10^6 + 999,000 has nine digits
        t.tab.at(1, 1, 1) = 1.0;
        EXPECT_EQ(t.run.stopcode([&] { t.write(); }), 1);
        EXPECT_NE(t.run.screen.find("EQNLOS"), std::string::npos) << t.run.screen;
        // The node id is checked before anything is written, so the file stays empty.
        EXPECT_EQ(t.run.file("job_mpc.bdf"), "");
    }
    {
        LosEqnSetup t(FeaProg::Nastran, LosEqnForm::Large);
        // The start value is still 9 here, so the node id fits and the surface grid, 99,999,000 +
        // 1000, is what stops the run.
        t.num.eqnbase = 99999000;  // surface 1 at 100,000,000
        t.tab.at(1, 1, 1) = 1.0;
        EXPECT_EQ(t.run.stopcode([&] { t.write(); }), 1);
        EXPECT_NE(t.run.screen.find("surface grid id 100000000"), std::string::npos) << t.run.screen;
    }
}

// For Abaqus the step is announced on the screen but the equation file stays empty. The second
// setup checks what the report repeats from a NASTRAN run.
TEST(LosEqn, OtherFeProgramsAndTheReportCopy)
{
    LosEqnSetup t(FeaProg::Abaqus, LosEqnForm::Large);
    t.tab.at(1, 1, 1) = 1.0;
    EXPECT_EQ(t.write(), "");
    EXPECT_NE(t.run.screen.find("  Begin Write LoS Eqn"), std::string::npos);

    LosEqnSetup n(FeaProg::Nastran, LosEqnForm::Large);
    n.tab.at(1, 1, 1) = 1.0;
    n.write();
    const std::string rep = n.run.report();
    EXPECT_NE(rep.find(" Begin Write LoS Eqn"), std::string::npos);
    EXPECT_NE(rep.find("MPC*                   5         9999000"), std::string::npos) << rep;
    EXPECT_NE(rep.find("$ End LoS Equation"), std::string::npos);
    EXPECT_EQ(rep.find("GRID "), std::string::npos);  // node definitions stay in the file
}

// Checks the equations as a whole: applying those read back to made-up surface motions must give
// the same line of sight as multiplying the table directly.
TEST(LosEqn, EquationsAppliedToRigidBodyMotionsGiveTheLineOfSight)
{
    LosEqnSetup t(FeaProg::Nastran, LosEqnForm::Large);
    // The sine arguments run from 1.37 to 5.36 in steps that miss pi, so no coefficient is zero
    // and all 18 terms of an equation are written.
    for (int s = 1; s <= 3; ++s)
        for (int k = 1; k <= 6; ++k)
            for (int c : {1, 2, 4, 5, 7, 8}) t.tab.at(s, k, c) = std::sin(1.0 * s + 0.3 * k + 0.07 * c);
    const std::vector<std::string> lines = loseqntest_lines(t.write());
    // Eighteen terms an equation: more lines than the model's card reader holds a card.
    std::map<std::int64_t, testing::ReadGrid> grids;
    std::vector<testing::ReadEqn> eqns;
    testing::readnastran(lines, eqns, grids);
    ASSERT_EQ(eqns.size(), 6u);
    // A case: surface s moves by u(s, k).
    auto motion = [](std::int64_t grid, int k) { return 1e-3 * static_cast<double>((grid / 1000) % 10) + 1e-4 * k; };
    // Table positions in equation order; 3 and 6 are absent because they have no equation.
    const int pos[6] = {1, 2, 4, 5, 7, 8};
    for (std::size_t e = 0; e < 6; ++e) {
        double los = 0.0, want = 0.0;
        for (const testing::ReadTerm& r : eqns[e].terms) los += r.coef * motion(r.id, r.comp);
        for (int s = 1; s <= 3; ++s)
            for (int k = 1; k <= 6; ++k) want += t.tab.at(s, k, pos[e]) * motion(9000000 + 1000 * s, k);
        // Rounding costs at most 5e-9 a coefficient, so 18 terms with motions up to 0.0036 stay
        // below about 3.3e-10.
        EXPECT_NEAR(los, want, 1e-9) << e;  // nine printed digits a coefficient
    }
}

}  // namespace
}  // namespace marvex
