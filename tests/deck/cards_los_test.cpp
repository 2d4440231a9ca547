// Line-of-sight cards: SYSLOS, LOSRAY, LOSDATA, LOSMTF, LOSREAD.
#include <gtest/gtest.h>

#include "cardtable.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::lcard;
using testing::runrows;

using C = const RunContext&;
using V = testing::Values;

using testing::kHarm;

// Checks that the line-of-sight cards leave the right values in the run's system options, in small
// and large form. The helpers flatten groups of options into lists of doubles, so a table row can
// pair a deck with a helper and the numbers it must return. The last two tests compare status and
// screen text instead, because they cover how a wrong word is reported.
V ray(C c)
{
    const SysOpt& s = c.sysopt;
    return {1.0 * s.raycs, s.raypos[0], s.raypos[1], s.raypos[2], s.raydir[0], s.raydir[1], s.raydir[2]};
}

// The values come in the order of the LOSDATA fields, so an expected list reads like the card; the
// FIRST flag is fifth, as 0 or 1.
V los_data(C c)
{
    const SysOpt& s = c.sysopt;
    return {s.objindex, s.raystep, s.rayconv, s.raysurftol, 1.0 * s.losfirst, s.raystep2};
}

// LOSMTF field order. Unit and component are compared by code, and in the rows below a blank unit
// gives -1 and a blank component 3, so a default there is not 0.
V mtf(C c)
{
    const SysOpt& s = c.sysopt;
    return {1.0 * s.mtfsrc, 1.0 * s.mtfinterp, 1.0 * s.mtftab, s.mtfscale, s.mtfc1, s.mtfc2, 1.0 * codeof(s.mtfunit), 1.0 * codeof(s.mtfcomp)};
}

TEST(LineOfSightCards, StoredValues)
{
    // Where a large card lacks its '*' line, the fields of that line must keep what they had,
    // while blank numbers on the first line take their defaults: LOSDATA* with 2. gives a first
    // step of 1.0e-5 but keeps the second step 0.5 of the card before. Zeros differ by field: an
    // index typed 0 stays 0, a second step typed 0 becomes 1.0e-5. A blank FIRST field leaves the
    // flag at 1, and MAYBE leaves an earlier YES in force.
    runrows({
        {"SYSLOS", {card({"SYSLOS", "YES", "YES"})}, [](C c) { return V{1.0 * c.sysopt.losflag, 1.0 * c.sysopt.mtf}; }, {1, 1}},
        {"SYSLOS* blank is NO", {card({"SYSLOS", "YES", "YES"}), lcard({"SYSLOS*", "", "YES"})},
         [](C c) { return V{1.0 * c.sysopt.losflag, 1.0 * c.sysopt.mtf}; }, {0, 1}},
        {"defaults", {kHarm}, [](C c) {
             // Seven ray values, then the six of LOSDATA, make the thirteen expected numbers.
             V out = ray(c);
             V more = los_data(c);
             out.insert(out.end(), more.begin(), more.end());
             return out;
         },
         {-1, 0, 0, -1, 0, 0, 1, 1.0, 1.0e-5, 1.0e-5, 1.0e-8, 0, 1.0e-5}},
        {"LOSRAY blank system is -1", {card({"LOSRAY", "", "1.", "2.", "3.", "0.", "1.", "0."})}, ray, {-1, 1, 2, 3, 0, 1, 0}},
        {"LOSRAY typed 0 system", {card({"LOSRAY", "0", "1.", "2.", "3."})}, ray, {0, 1, 2, 3, 0, 0, 0}},
        {"LOSRAY* with its '*' line", {lcard({"LOSRAY*", "5", "1.", "2.", "3."}), lcard({"*", "0.", "0.", "-1."})}, ray,
         {5, 1, 2, 3, 0, 0, -1}},
        {"LOSRAY* without its '*' line keeps the direction", {lcard({"LOSRAY*", "5", "1.", "2.", "3."}), kHarm}, ray, {5, 1, 2, 3, 0, 0, 1}},
        {"LOSDATA all blank", {card({"LOSDATA", "1.5", "1.", "1.", "1.", "FIRST", "1."}), card({"LOSDATA"})}, los_data,
         {1.0, 1.0e-5, 1.0e-5, 1.0e-8, 1, 1.0e-5}},
        {"LOSDATA values", {card({"LOSDATA", "1.5", "0.001", "0.002", "0.003", "FIRST", "0.004"})}, los_data,
         {1.5, 0.001, 0.002, 0.003, 1, 0.004}},
        {"LOSDATA typed 0 index is kept", {card({"LOSDATA", "0."})}, los_data, {0.0, 1.0e-5, 1.0e-5, 1.0e-8, 0, 1.0e-5}},
        {"LOSDATA* with its '*' line", {lcard({"LOSDATA*", "", "0.1", "0.2", "0.3"}), lcard({"*", "FIRST", "0."})}, los_data,
         {1.0, 0.1, 0.2, 0.3, 1, 1.0e-5}},
        {"LOSDATA* without its '*' line", {card({"LOSDATA", "", "", "", "", "", "0.5"}), lcard({"LOSDATA*", "2."}), kHarm}, los_data,
         {2.0, 1.0e-5, 1.0e-5, 1.0e-8, 0, 0.5}},
        {"LOSMTF table of the table file", {card({"LOSMTF", "TABFILE", "LOGLOG", "7"})}, mtf, {1, 2, 7, 1.0, 0, 0, -1, 3}},
        {"LOSMTF constants", {card({"LOSMTF", "DATA", "CONST", "", "2.", "0.5", "0.25", "URAD", "LORY"})}, mtf,
         {0, 0, 0, 2.0, 0.5, 0.25, 6, 8}},
        {"LOSMTF units", {card({"LOSMTF", "", "", "", "", "", "", "FE"})}, mtf, {0, 0, 0, 1.0, 0, 0, -3, 3}},
        {"LOSMTF* with its '*' line", {lcard({"LOSMTF*", "", "LINLIN", "3", ""}), lcard({"*", "1.", "2.", "OPT", "LITX"})}, mtf,
         {0, 1, 3, 1.0, 1.0, 2.0, -2, 1}},
        {"LOSMTF* without its '*' line", {card({"LOSMTF", "", "", "", "", "", "", "DEG", "LIRV"}), lcard({"LOSMTF*", "TABFILE"}), kHarm},
         mtf, {1, 0, 0, 1.0, 0, 0, 7, 6}},
        {"LOSREAD", {card({"LOSREAD", "YES"}), lcard({"LOSREAD*", "MAYBE"})}, [](C c) { return V{1.0 * c.sysopt.losread}; }, {1}},
    });
}

// The units of a LOSREAD card that reads the LOSCOF cards decide every coefficient: a word
// they do not take stops the run at the card; with NO it is warned and converts nothing.
TEST(LosCards, TheUnitsOfLosreadYesStopOnAWordTheyDoNotTake)
{
    // Small fields are 8 columns wide, so field 3 starts at 2 * 8 + 1 = 17.
    testing::DeckRun yes({card({"LOSREAD", "YES", "MILS"})});
    EXPECT_EQ(yes.status, 1);
    EXPECT_TRUE(testing::contains(yes.screen, " **Error: deck test.dat, line 1, LOSREAD field 3, columns 17-24: unknown length unit \"MILS\"\n"
                                              "   LOSREAD takes FE, OPT, IN, MM, CM or M\n"))
        << yes.screen;
    // The blank third field moves GRAD to field 4, the angle unit.
    testing::DeckRun no({card({"LOSREAD", "NO", "", "GRAD"})});
    EXPECT_EQ(no.status, 0);
    EXPECT_TRUE(testing::contains(no.screen, " **Warning: line 1, LOSREAD field 4, columns 25-32: unknown word \"GRAD\" ignored\n"
                                             "   LOSREAD field 4, columns 25-32 takes RAD or DEG\n"))
        << no.screen;
}

// A LOSCOF component is read by its first four letters; another word is warned at the
// deck and the card is passed over when the coefficients are read.
TEST(LosCards, ALoscofComponentIsReadByItsFirstFourLetters)
{
    testing::DeckRun run({card({"LOSCOF", "1", "LITXX"}), card({""}), lcard({"LOSCOF*", "1", "TILT"}), lcard({"*"})});
    EXPECT_EQ(run.status, 0);
    // The whole screen is compared, so this also proves that LITXX was accepted without a message.
    EXPECT_EQ(run.screen, " **Warning: line 3, LOSCOF* field 3, columns 25-40:\n"
                          "   unknown word \"TILT\": the card is passed over\n"
                          "   LOSCOF* field 3, columns 25-40 takes LITX, LITY, LIRX, LIRY, LORX or LORY\n");
}

}  // namespace
}  // namespace marvex
