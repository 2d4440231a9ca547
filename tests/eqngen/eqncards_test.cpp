// Card layouts of the equation writers: MPC* equations, CE commands, the rigid-body GRID
// card and the symmetry codes of the rigid-body node.
#include <gtest/gtest.h>

#include <functional>

#include "eqngen/eqncards.hpp"
#include "../driver/driverfixture.hpp"

namespace marvex {
namespace {

// Opens a fresh file on the equation unit, hands the unit number to the writer under test, and
// closes the unit before reading the lines back. The caller's run owns the directory, so it must
// outlive the call.
std::vector<std::string> eqncardstest_written(testing::DriverRun& run, const std::function<void(int)>& body)
{
    run.ctx.io.open(run.ctx.units.eqnbdf, run.dir.file("cards.bdf"), FileStatus::Replace);
    body(run.ctx.units.eqnbdf);
    run.ctx.io.close(run.ctx.units.eqnbdf);
    return testing::DriverRun::lines(run.dir.file("cards.bdf"));
}

// Term k is node 100 + k, component k and coefficient 0.25 * k, so a term in the wrong place shows
// up in all three values. Keep n at 6 or below, as k is also the component number.
std::vector<EqnCoefTerm> eqncardstest_terms(int n)
{
    std::vector<EqnCoefTerm> t;
    for (int k = 1; k <= n; ++k) t.push_back({100 + k, k, 0.25 * k});
    return t;
}

// The dependent term fills the first line, after the set number. Odd terms start in the first
// field after the star and even ones a field later, because a large-field card is made of pairs of
// lines and the first line of a continued pair leaves that field blank. An even count therefore
// ends in the middle of a pair and a bare star completes it. With no terms not even the ruler is
// written.
TEST(EqnCards, MpcEquationsInLargeFieldsWithStarContinuations)
{
    const std::string ruler = "$--1---><-----2or6-----><-----3or7-----><-----4or8-----><-----5or9----->";
    const std::string head = "MPC*                   7         9001000               2 -1.00000000E+00";
    const std::string t1 = "*                    101               1  2.50000000E-01";
    const std::string t2 = "*                                    102               2  5.00000000E-01";
    const std::string t3 = "*                    103               3  7.50000000E-01";
    const std::string t4 = "*                                    104               4  1.00000000E+00";
    const std::string t5 = "*                    105               5  1.25000000E+00";
    struct Case {
        int n;
        std::vector<std::string> lines;
    } cases[] = {
        {0, {}},
        {1, {ruler, head, t1}},
        {2, {ruler, head, t1, t2, "*"}},
        {4, {ruler, head, t1, t2, t3, t4, "*"}},
        {5, {ruler, head, t1, t2, t3, t4, t5}},
    };
    for (const Case& c : cases) {
        testing::DriverRun run;
        EXPECT_EQ(eqncardstest_written(run, [&](int u) { writempceqn(run.ctx, u, 7, 9001000, 2, eqncardstest_terms(c.n)); }), c.lines) << c.n;
    }
}

// A command holds three node terms, and the dependent node uses one of those in CE, NEXT. Six
// terms are therefore split as 2 + 3 + 1, with CE, HIGH adding to the equation that NEXT opened.
TEST(EqnCards, CeCommandsThreeNodeTermsEach)
{
    // The texts passed in must already have their full widths of 8, 8 and 16 characters, as
    // nothing is padded here.
    auto term = [](const char* id, const char* label, const char* coef) {
        return std::string(",") + id + "," + label + "," + coef;
    };
    const std::string node = term(" 9001000", "    UY  ", "-1.000000000E+00");
    const std::string a = term("     101", "    UX  ", " 2.500000000E-01"), b = term("     102", "    UY  ", " 5.000000000E-01");
    const std::string c = term("     103", "    UZ  ", " 7.500000000E-01"), d = term("     104", "    ROTX", " 1.000000000E+00");
    const std::string e = term("     105", "    ROTY", " 1.250000000E+00"), f = term("     106", "    ROTZ", " 1.500000000E+00");
    struct Case {
        int n;
        std::vector<std::string> lines;
    } cases[] = {
        {1, {"CE, NEXT, 0.0" + node + a}},
        {2, {"CE, NEXT, 0.0" + node + a + b}},
        {6, {"CE, NEXT, 0.0" + node + a + b, "CE, HIGH, 0.0" + c + d + e, "CE, HIGH, 0.0" + f}},
    };
    for (const Case& cs : cases) {
        testing::DriverRun run;
        EXPECT_EQ(eqncardstest_written(run, [&](int u) { writeceeqn(run.ctx, u, 9001000, 2, eqncardstest_terms(cs.n)); }), cs.lines) << cs.n;
    }
}

TEST(EqnCards, GridCardAndBanner)
{
    // The second argument appears twice, in the field before the position and in the one after it.
    // A zero is written as 0, not left blank.
    EXPECT_EQ(rbgridcard(9001000, 12, 246), "GRID     9001000      12     0.0     0.0     0.0      12     246");
    EXPECT_EQ(rbgridcard(9001000, 0, 0), "GRID     9001000       0     0.0     0.0     0.0       0       0");
    testing::DriverRun run;
    const std::vector<std::string> l = eqncardstest_written(run, [&](int u) { writeeqnbanner(run.ctx, u, '!', run.ds.banner); });
    ASSERT_EQ(l.size(), 3u);
    // The comment character and 79 dashes make a line of 80 columns, and the text line between the
    // two rules has its parts at fixed columns.
    EXPECT_EQ(l[0], "!" + std::string(79, '-'));
    EXPECT_EQ(l[2], l[0]);
    EXPECT_EQ(l[1].substr(0, 2), "! ");
    EXPECT_EQ(l[1].substr(2, 15), padto(run.ds.banner.maker, 15));
    EXPECT_EQ(l[1].substr(23, 8), padto(run.ds.banner.product, 8));
    EXPECT_EQ(l[1].substr(32, 20), padto(run.ds.banner.version, 20));
    EXPECT_EQ(l[1].substr(59, 11), run.ds.banner.date);
    EXPECT_EQ(l[1].substr(72, 8), run.ds.banner.time);
}

// The codes are lists of component digits. In each row rbe3ps and refc share no digit and together
// give 1 to 6: 1356 leaves 24, and 0 leaves 123456. The axisym flag reaches rbpscode alone, so the
// row with one segment has 12456 there but 0 for the RBE3.
TEST(EqnCards, SymmetryCodesOfTheRigidBodyNode)
{
    struct Case {
        int nseg;
        SymmType symmtype;
        int axisym, ps, rbe3ps, refc;
    } cases[] = {
        {0, SymmType::SS, 0, 0, 0, 123456},      {1, SymmType::SS, 1, 12456, 0, 123456},  {2, SymmType::SS, 0, 246, 246, 135},  {2, SymmType::SA, 0, 246, 246, 135},
        {2, SymmType::AA, 0, 135, 135, 246},     {2, SymmType::AS, 0, 135, 135, 246},     {4, SymmType::SS, 0, 12456, 12456, 3}, {4, SymmType::SA, 0, 2346, 2346, 15},
        {4, SymmType::AA, 0, 12345, 12345, 6},   {4, SymmType::AS, 0, 1356, 1356, 24},    {4, SymmType::Axi, 0, 0, 0, 123456},   {6, SymmType::SS, 0, 12456, 12456, 3},
        {3, SymmType::SS, 0, 0, 0, 123456},      {-1, SymmType::SS, 0, 0, 0, 123456},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rbpscode(c.nseg, c.symmtype, c.axisym), c.ps) << c.nseg << " " << codeof(c.symmtype);
        // Both start at -1, which is no valid code, so a value that the call leaves unset fails
        // the test.
        int ps = -1, refc = -1;
        rbe3pscodes(c.nseg, c.symmtype, ps, refc);
        EXPECT_EQ(ps, c.rbe3ps) << c.nseg << " " << codeof(c.symmtype);
        EXPECT_EQ(refc, c.refc) << c.nseg << " " << codeof(c.symmtype);
    }
    // The test is for a digit in the code, not for a number: 246 contains 4 but not 3, and 0
    // contains none.
    EXPECT_TRUE(pscomponent(246, 4));
    EXPECT_FALSE(pscomponent(246, 3));
    EXPECT_FALSE(pscomponent(0, 1));
}

TEST(EqnCards, NumberingOfTheRigidBodyNodes)
{
    EqnNumbering num;
    EXPECT_EQ(num.rbnode(5), 9005000);
    // The number is the base plus the index shifted by the digits: 80000000 + 5 * 10000 =
    // 80050000.
    num.eqnbase = 80000000, num.eqndigits = 4;
    EXPECT_EQ(num.rbnode(5), 80050000);
}

}  // namespace
}  // namespace marvex
