// System wavefront-error cards: SYSWFE, FITWFE, SYSFLDN, SYSWVLN, WFEDATA, SYSDATA,
// WFEFILE%.
#include <gtest/gtest.h>

#include "cardtable.hpp"
#include "deck/setdefaults.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::contains;
using testing::DeckRun;
using testing::lcard;
using testing::runrows;

using C = const RunContext&;
using V = testing::Values;

using testing::kHarm;

// The order is switch, source, output, mesh. In the source place NONE is 0, the optical model 1
// and FILE 3, which is how the rows tell the small card's default (0) from the large card's (1).
// On the large card the word NONE is not a source, so a FILE set earlier stays 3.
V syswfe_syswfe(C c)
{
    const SysOpt& s = c.sysopt;
    return {1.0 * s.syswfe, 1.0 * codeof(s.lomsrc), 1.0 * codeof(s.wfeout), 1.0 * s.wfemesh};
}

V syswfe_fitwfe(C c)
{
    // The wanted triples show the type code and then the two orders: blank orders become 8 and 6,
    // typed ones are kept, and ZFR gives 12 and 5 even when the card says 10 and 10.
    return {1.0 * c.sysopt.fitwfe, 1.0 * c.sysopt.fitn, 1.0 * c.sysopt.fitm};
}

// The count comes first, then that many values from entry 1 on. A deck without the card gives {1,
// 1}; the first SYSFLDN card replaces this default instead of adding to it, so 1, 0, 3 gives {2,
// 1, 3}.
V fields(C c)
{
    V out{1.0 * c.sysopt.nfld};
    for (int k = 1; k <= c.sysopt.nfld; ++k) out.push_back(c.sysopt.fld[static_cast<std::size_t>(k)]);
    return out;
}

// Same layout as the field points. Blanks are skipped but negative numbers are kept: 2, blank, 4
// and then -1 give {3, 2, 4, -1}.
V syswfe_wavelengths(C c)
{
    V out{1.0 * c.sysopt.nwvl};
    for (int k = 1; k <= c.sysopt.nwvl; ++k) out.push_back(c.sysopt.wvl[static_cast<std::size_t>(k)]);
    return out;
}

// Four spacings and then the sampling. Rows compare doubles exactly, with no tolerance, so the
// defaults are wanted as single-precision values through sp(), while typed numbers such as 0.1 are
// wanted as plain doubles.
V syswfe_wfedata(C c)
{
    const SysOpt& s = c.sysopt;
    return {s.wfedel[0], s.wfedel[1], s.wfedel[2], s.wfedel[3], 1.0 * s.wfdata};
}

TEST(SystemWfeCards, StoredValues)
{
    // The forms differ in what continues them and in what 0 means. SYSFLDN goes on with
    // blank-keyword lines, SYSFLDN* with '*' lines, so the blank-led 9 after the latter is not
    // added. A WFEDATA sampling of 0 stays 0, but on the line after WFEDATA* it becomes 128, and
    // without that line the earlier 64 is kept.
    runrows({
        {"SYSWFE YES alone leaves the source at NONE", {card({"SYSWFE", "YES"})}, syswfe_syswfe, {1, 0, 0, 0}},
        {"SYSWFE* YES alone takes the optical model", {lcard({"SYSWFE*", "YES"})}, syswfe_syswfe, {1, 1, 0, 0}},
        {"SYSWFE words", {card({"SYSWFE", "YES", "FILE", "PNG", "YES"})}, syswfe_syswfe, {1, 3, 1, 1}},
        {"SYSWFE* has no NONE source", {card({"SYSWFE", "", "FILE", "BOTH"}), lcard({"SYSWFE*", "NO", "NONE", "FEA"})}, syswfe_syswfe,
         {0, 3, 2, 0}},
        {"FITWFE blank orders", {card({"FITWFE", "ZRN1"})}, syswfe_fitwfe, {11, 8, 6}},
        {"FITWFE ZFR has fixed orders", {card({"FITWFE", "ZFR", "10", "10"})}, syswfe_fitwfe, {12, 12, 5}},
        {"FITWFE orders", {card({"FITWFE", "ZRN", "10", "4"})}, syswfe_fitwfe, {10, 10, 4}},
        {"defaults: one field point and one wavelength", {kHarm}, [](C c) {
             // Joins both lists into one result, {1, 1} for the fields followed by {1, 1} for the
             // wavelengths.
             V out = fields(c);
             V more = syswfe_wavelengths(c);
             out.insert(out.end(), more.begin(), more.end());
             return out;
         },
         {1, 1, 1, 1}},
        {"SYSFLDN skips zeros", {card({"SYSFLDN", "1", "0", "3"})}, fields, {2, 1, 3}},
        {"SYSFLDN with a blank-keyword line", {card({"SYSFLDN", "1", "0", "3"}), card({"", "5", "6"}), kHarm}, fields, {4, 1, 3, 5, 6}},
        {"a second SYSFLDN replaces the list", {card({"SYSFLDN", "1", "2", "3"}), kHarm, card({"SYSFLDN", "7"})}, fields, {1, 7}},
        {"SYSFLDN* with '*' lines", {lcard({"SYSFLDN*", "1", "2"}), lcard({"*", "3"}), lcard({"*", "0", "4"}), card({"", "9"})}, fields,
         {4, 1, 2, 3, 4}},
        {"SYSWVLN", {card({"SYSWVLN", "2", "", "4"}), card({"", "-1"})}, syswfe_wavelengths, {3, 2, 4, -1}},
        {"SYSWVLN*", {lcard({"SYSWVLN*", "3"}), lcard({"*", "5"})}, syswfe_wavelengths, {2, 3, 5}},
        {"WFEDATA blank fields", {card({"WFEDATA", "1.", "1.", "1.", "1.", "64"}), card({"WFEDATA"})}, syswfe_wfedata,
         {sp(1.0e-5f), sp(1.0e-5f), sp(0.001f), sp(0.01f), 128}},
        {"WFEDATA values", {card({"WFEDATA", "0.1", "0.2", "0.3", "0.4", "0"})}, syswfe_wfedata, {0.1, 0.2, 0.3, 0.4, 0}},
        {"WFEDATA* sampling on a blank-keyword line", {lcard({"WFEDATA*", "0.1", "", "0.3"}), lcard({"", "256"})}, syswfe_wfedata,
         {0.1, sp(1.0e-5f), 0.3, sp(0.01f), 256}},
        {"WFEDATA* sampling 0 is 128", {card({"WFEDATA", "", "", "", "", "64"}), lcard({"WFEDATA*"}), lcard({"", "0"})}, syswfe_wfedata,
         {sp(1.0e-5f), sp(1.0e-5f), sp(0.001f), sp(0.01f), 128}},
        {"WFEDATA* without its sampling line", {card({"WFEDATA", "", "", "", "", "64"}), lcard({"WFEDATA*"}), lcard({"*", "0"})}, syswfe_wfedata,
         {sp(1.0e-5f), sp(1.0e-5f), sp(0.001f), sp(0.01f), 64}},
        {"SYSDATA", {card({"SYSDATA", "0.5", "3DROC"})}, [](C c) { return V{c.sysopt.inttime, 1.0 * c.sysopt.roc3d}; }, {0.5, 1}},
        {"SYSDATA*", {card({"SYSDATA", "0.5", "3DROC"}), lcard({"SYSDATA*", "2.", "NONE"})},
         [](C c) { return V{c.sysopt.inttime, 1.0 * c.sysopt.roc3d}; }, {2.0, 0}},
        {"WFEFILE%", {"WFEFILE%system lom.csv"}, [](C c) { return V{1.0 * c.wfefile.given, 1.0 * (rtrim(c.wfefile.name) == "system lom.csv")}; },
         {1, 1}},
    });
}

// Goes just past the limit of 1000 in both card forms and checks that the surplus is dropped,
// reported, and does not keep the next list from being read.
TEST(SystemWfeCards, ListLimitsPerExcessValue)
{
    std::vector<std::string> lines{card({"SYSFLDN", "1"})};
    for (int i = 0; i < 125; ++i) lines.push_back(card({"", "1", "2", "3", "4", "5", "6", "7", "8"}));  // 1001 values
    lines.push_back(lcard({"SYSWVLN*", "1", "2", "3", "4"}));
    // 4 values on the card line and 250 x 4 on these lines make 1004, four too many.
    for (int i = 0; i < 250; ++i) lines.push_back(lcard({"*", "1", "2", "3", "4"}));  // 1004 values
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.sysopt.nfld, 1000);
    EXPECT_EQ(run.ctx.sysopt.nwvl, 1000);
    // The name in the message depends on the form of the card: sysfld for SYSFLDN here, sysfldn
    // for SYSFLDN* at the end of the test. The blanks that pad it are part of the text searched
    // for.
    std::string fld = "  **Exceeded limit on # of sysfld     per run =    1000";
    std::string wvl = "  **Exceeded limit on # of syswvln    per run =    1000";
    EXPECT_TRUE(contains(run.screen, fld)) << run.screen.substr(0, 300);
    std::size_t messages = 0;
    // Each search starts one character after the last hit, so the loop moves on and ends when no
    // further message is found.
    for (auto at = run.screen.find(wvl); at != std::string::npos; at = run.screen.find(wvl, at + 1)) ++messages;
    EXPECT_EQ(messages, 4u);  // one message per excess value

    // Reads a new deck with the same runner. The full list of the first deck must be gone, leaving
    // 2 entries.
    run.read({lcard({"SYSFLDN*", "1"}), lcard({"*", "2"})});
    EXPECT_EQ(run.ctx.sysopt.nfld, 2);
    std::vector<std::string> large{lcard({"SYSFLDN*", "1"})};
    // 1 + 250 x 4 = 1001 values, the smallest excess, so the large form must report from the first
    // value over the limit.
    for (int i = 0; i < 250; ++i) large.push_back(lcard({"*", "1", "2", "3", "4"}));
    run.read(large);
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of sysfldn    per run =    1000"));
}

}  // namespace
}  // namespace marvex
