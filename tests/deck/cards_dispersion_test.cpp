// Dispersion, evaluation wavelength and wave shape cards: SELLM, SELLM1, SELLMN, DNDTDSP,
// NDSP, EVLWVL, WAVESHP.
#include <gtest/gtest.h>

#include "cardtable.hpp"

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

// Returns the first entry of a coefficient list as its id followed by its coefficients, so one row
// can check both. The reader's lists count from 1, so index 1 is the first card stored. NDSP needs
// its own helper because its list names the coefficient member differently.
template <std::size_t NC>
V entry1(const CoefList<NC>& list)
{
    // Multiplying by 1.0 gives a floating value; a plain integer variable in these braces would be
    // a narrowing conversion, which does not compile.
    V out{1.0 * list.id[1]};
    out.insert(out.end(), list.c[1].begin(), list.c[1].end());
    return out;
}

V ndsp1(C c)
{
    V out{1.0 * c.ndsp.id[1]};
    out.insert(out.end(), c.ndsp.a[1].begin(), c.ndsp.a[1].end());
    return out;
}

// Collects the stored wavelengths in reading order. The card count bounds the loop, so a
// wavelength too many or too few changes the length of the result and fails the row.
V dispersion_wavelengths(C c)
{
    V out;
    for (int k = 1; k <= c.cardcounts.evlwvl; ++k) out.push_back(c.evlwvl.wl[static_cast<std::size_t>(k)]);
    return out;
}

// Flattens the wave settings in the order the rows expect: type code, shape code, the three
// integers, then the two dimensions.
V wave(C c)
{
    const SysOpt& s = c.sysopt;
    return {1.0 * s.wavetype, 1.0 * s.waveshape, 1.0 * s.waveint[0], 1.0 * s.waveint[1], 1.0 * s.waveint[2], s.wavedim[0], s.wavedim[1]};
}

TEST(DispersionCards, StoredValues)
{
    // Each row gives a name, the deck lines, a function that picks values from the run, and the
    // values expected. SELLM scales its wavelength by 1000 (0.25 becomes 250) while SELLM1 stores
    // 0.25 as written. In EVLWVL*, 25000000 has no decimal point and becomes 2.5 through seven
    // implied decimals, while 550. keeps its value. A single WAVESHP dimension is repeated for
    // RECT and POLARTC but left 0 for HEX.
    runrows({
        {"SELLM wavelength in micrometres", {card({"SELLM", "1", "1.", "2.", "3.", "4.", "5.", "0.25"})},
         [](C c) { return entry1(c.sellmtab); }, {1, 1, 2, 3, 4, 5, 250.0}},
        {"SELLM1 wavelength in nanometres", {card({"SELLM1", "1", "1.", "2.", "3.", "4.", "5.", "0.25"})},
         [](C c) { return entry1(c.sellmtab); }, {1, 1, 2, 3, 4, 5, 0.25}},
        {"SELLM* with its '*' line", {lcard({"SELLM*", "2", "1.", "2.", "3."}), lcard({"*", "4.", "5.", "0.5"})},
         [](C c) { return entry1(c.sellmtab); }, {2, 1, 2, 3, 4, 5, 500.0}},
        {"SELLM1* without its '*' line", {lcard({"SELLM1*", "2", "1.", "2.", "3."}), kHarm},
         [](C c) {
             // The solution code is added to show that the card after SELLM1* is still read as a
             // card of its own. The coefficients and wavelength of the absent line stay 0, and the
             // final 2 comes from kHarm.
             V out = entry1(c.sellmtab);
             out.push_back(codeof(c.runcontrol.soltype));
             return out;
         },
         {2, 1, 2, 3, 0, 0, 0, 2}},
        {"SELLMN", {card({"SELLMN", "3", "1.03", "0.23", "1.01", "0.006", "0.02", "103.6"})},
         [](C c) { return entry1(c.sellmn); }, {3, 1.03, 0.23, 1.01, 0.006, 0.02, 103.6}},
        {"SELLMN*", {lcard({"SELLMN*", "3", "1.", "2.", "3."}), lcard({"*", "4.", "5.", "6."})},
         [](C c) { return entry1(c.sellmn); }, {3, 1, 2, 3, 4, 5, 6}},
        {"DNDTDSP reads four coefficients", {card({"DNDTDSP", "4", "1.", "2.", "3.", "4.", "junk"})},
         [](C c) { return entry1(c.dndtdsp); }, {4, 1, 2, 3, 4}},
        {"DNDTDSP*", {lcard({"DNDTDSP*", "4", "1.", "2.", "3."}), lcard({"*", "4."})},
         [](C c) { return entry1(c.dndtdsp); }, {4, 1, 2, 3, 4}},
        {"NDSP followed by a card keeps a8 0", {card({"NDSP", "5", "1.", "2.", "3.", "4.", "5.", "6.", "7."}), kHarm}, ndsp1,
         {5, 1, 2, 3, 4, 5, 6, 7, 0}},
        {"NDSP eighth coefficient on a blank-keyword line", {card({"NDSP", "5", "1.", "2.", "3.", "4.", "5.", "6.", "7."}), card({"", "2.5E-9"})},
         ndsp1, {5, 1, 2, 3, 4, 5, 6, 7, 2.5e-9}},
        {"NDSP* all lines", {lcard({"NDSP*", "6", "1.", "2.", "3."}), lcard({"*", "4.", "5.", "6.", "7."}), lcard({"*", "8."})}, ndsp1,
         {6, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"NDSP* one '*' line", {lcard({"NDSP*", "6", "1.", "2.", "3."}), lcard({"*", "4.", "5.", "6.", "7."}), kHarm}, ndsp1,
         {6, 1, 2, 3, 4, 5, 6, 7, 0}},
        {"EVLWVL skips zeros", {card({"EVLWVL", "632.8", "0", "550."})}, dispersion_wavelengths, {632.8, 550.0}},
        {"EVLWVL one continuation line only", {card({"EVLWVL", "500."}), card({"", "600.", "700."}), card({"", "800."})}, dispersion_wavelengths,
         {500.0, 600.0, 700.0}},
        {"two EVLWVL cards append", {card({"EVLWVL", "500."}), kHarm, card({"EVLWVL", "400."})}, dispersion_wavelengths, {500.0, 400.0}},
        {"EVLWVL continuation that is not numbers ends the card", {card({"EVLWVL", "500."}), card({"", "600.", "x"}), kHarm},
         [](C c) {
             // The valid 600. is dropped together with the x beside it, so 500 is the one
             // wavelength left. The trailing 2 shows that the next card is read normally.
             V out = dispersion_wavelengths(c);
             out.push_back(codeof(c.runcontrol.soltype));
             return out;
         },
         {500.0, 2}},
        {"EVLWVL* seven implied decimals", {lcard({"EVLWVL*", "25000000", "550."}), lcard({"*", "1.", "", "2."})}, dispersion_wavelengths,
         {2.5, 550.0, 1.0, 2.0}},
        {"EVLWVL* takes only a '*' keyword line", {lcard({"EVLWVL*", "550."}), lcard({"*X", "1."})}, dispersion_wavelengths, {550.0}},
        {"WAVESHP second dimension repeats the first", {card({"WAVESHP", "SPHERE", "RECT", "1", "2", "3", "10."})}, wave,
         {1, 3, 1, 2, 3, 10.0, 10.0}},
        {"WAVESHP hexagon keeps 0", {card({"WAVESHP", "", "HEX", "", "", "", "10."})}, wave, {0, 2, 0, 0, 0, 10.0, 0.0}},
        {"WAVESHP blank shape is ELLI", {card({"WAVESHP", "", "", "", "", "", "4.", "2."})}, wave, {0, 1, 0, 0, 0, 4.0, 2.0}},
        {"WAVESHP* with its '*' line", {lcard({"WAVESHP*", "PLANE", "POLARTC", "4", "5"}), lcard({"*", "6", "7."})}, wave,
         {0, 11, 4, 5, 6, 7.0, 7.0}},
        {"WAVESHP* without its '*' line", {card({"WAVESHP", "", "", "", "", "9", "8.", "1."}), lcard({"WAVESHP*", "SPHERE", "POLARQR"}), kHarm},
         wave, {1, 4, 0, 0, 9, 8.0, 1.0}},
    });
}

// A continuation line that holds something other than numbers adds no wavelength, and
// the warnings name its line and field.
TEST(DispersionCards, EvlwvlContinuationThatIsNotNumbersIsWarned)
{
    // A bad continuation is a warning, so the status stays 0 and the first line's 500. is kept.
    // Field 3 of a small-form line starts at column 2 * 8 + 1 = 17.
    DeckRun run({card({"EVLWVL", "500."}), card({"", "600.", "63x.8"}), card({"SOL", "DNDT"})});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.ctx.cardcounts.evlwvl, 1);
    // The whole screen text is compared, so an additional message would fail the test too.
    EXPECT_EQ(run.screen, " **Warning: line 2, EVLWVL line 2 field 3, columns 17-24:\n"
                          "   \"63x.8\" is not a number\n"
                          "   the continuation line adds no wavelength\n");
    // In the large form, field numbers run on across lines: the first line ends with field 5, so
    // the '*' line starts with field 6 in columns 9-24 and the bad word is field 7.
    DeckRun large({lcard({"EVLWVL*", "550."}), lcard({"*", "1.", "one"}), card({"SOL", "DNDT"})});
    EXPECT_EQ(large.ctx.cardcounts.evlwvl, 1);
    EXPECT_EQ(large.screen, " **Warning: line 2, EVLWVL* field 7, columns 25-40: \"one\" is not a number\n"
                            "   the continuation line adds no wavelength\n");
}

TEST(DispersionCards, SellmAndSellm1ShareOneList)
{
    // Neither keyword reaches 200 with its 150 cards. The limit is passed only if both fill the
    // same list, which happens at the 51st SELLM1.
    std::vector<std::string> lines(150, card({"SELLM", "1"}));
    for (int i = 0; i < 150; ++i) lines.push_back(card({"SELLM1", "2"}));
    // One EVLWVL card more than the list holds, placed after the SELLM overflow, so its message
    // also shows that reading went on.
    std::vector<std::string> wl(201, card({"EVLWVL", "500."}));
    lines.insert(lines.end(), wl.begin(), wl.end());
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.cardcounts.sellm, 200);
    EXPECT_EQ(run.ctx.cardcounts.evlwvl, 200);
    // The message names SELLM although the cards that overflow are SELLM1.
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of SELLM    per run =     200\n"));
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of evlwvl     per run =     200\n"));
}

}  // namespace
}  // namespace marvex
