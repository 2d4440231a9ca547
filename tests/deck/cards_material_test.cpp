// Optical material cards.
#include <gtest/gtest.h>

#include "cardchecks.hpp"
#include "checkrun.hpp"
#include "deckrun.hpp"
#include "reportlines.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::CardCase;
using testing::DeckRun;
using testing::lcard;
using testing::runcases;

using testing::Rec;

// Tests the optical material cards in two stages. The first group reads short decks and checks the
// stored material values, the placing of continuation lines, the material limit and the reports of
// bad numbers. The second group puts a material into a one-lens deck, runs the input checks on it
// and looks at the messages and the count of input errors. Both rest on the same rule: a companion
// card finds its MAT card by identity, not by position, and acts only if the material declares the
// form that the card gives. This card declares material 5 isotropic in all five effects.
const std::string kIso = card({"MAT", "5", "GLASS", "ISO", "ISO", "ISO", "ISO", "ISO"});

TEST(MaterialCards, MatBothForms)
{
    // A small MAT card holds everything on one line. The large form has room for fields 2 to 5 on
    // its first line, so the last three effects stand on the '*' line.
    DeckRun run({card({"MAT", "5", "SILICA", "PRINC", "TRICL", "ISO", "", "NONE"}),
                 lcard({"MAT*", "6", "LONG NAME 16 CHR", "ISO", "CUBIC2"}), lcard({"*", "ISO", "ISO", "ISO"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    const MatProp& m = run.ctx.matprop;
    // Materials are stored from slot 1 in deck order, so identity 5 is in slot 1 and identity 6 in
    // slot 2.
    ASSERT_EQ(run.ctx.cardcounts.nmat, 2);
    // Names are stored padded with blanks to 16 characters, the width of a large field, and a
    // comparison must include the padding.
    EXPECT_EQ(m.matname[1], "SILICA          ");
    EXPECT_EQ(m.indxtyp[1], IndexType::Princ);
    EXPECT_EQ(m.sotyp[1], StressOptic::Tricl);
    EXPECT_EQ(m.totyp[1], OpticEffect::Iso);
    // The blank field 7 is read as NONE.
    EXPECT_EQ(m.aotyp[1], OpticEffect::None);
    EXPECT_EQ(m.matname[2], "LONG NAME 16 CHR");
    EXPECT_EQ(m.sotyp[2], StressOptic::Cubic2);
    EXPECT_EQ(m.eotyp[2], OpticEffect::Iso);
}

TEST(MaterialCards, Matn1WithBlankFields)
{
    DeckRun run({kIso, card({"MATN1", "5", "1.5"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    const MatProp& m = run.ctx.matprop;
    // The single index of an isotropic material goes on the diagonal of the 3 by 3 matrix, and the
    // other terms stay 0.
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(m.matn[1][i][j], i == j ? 1.5 : 0.0);
    EXPECT_EQ(m.matntyp[1], IndexRef::Rel);  // blank: relative
    EXPECT_EQ(m.nmodel[1], TableForm::Const);
}

// The stress-optic matrix of each symmetry, row by row.
TEST(MaterialCards, StressOpticMatrices)
{
    // MATSO1 gives two values, the direct term 3 and the cross term 1. The shear diagonal is not
    // on the card; the expected 2 equals 3 - 1.
    DeckRun run({kIso, card({"MATSO1", "5", "3.", "1."})});
    // Each call fetches slot 1 again, so checks made after a later read look at the matrix of the
    // deck just read.
    auto so = [&run]() -> const Tensor6& { return run.ctx.matprop.socoef[1]; };
    const Tensor6& c = so();
    for (std::size_t i = 0; i < 6; ++i)
        for (std::size_t j = 0; j < 6; ++j) {
            double want = 0.0;
            if (i < 3 && j < 3) want = i == j ? 3.0 : 1.0;
            // Shear terms off the diagonal, and those that couple shear with direct stress, must
            // stay 0.
            if (i >= 3 && i == j) want = 2.0;
            EXPECT_EQ(c[i][j], want) << i << "," << j;
        }

    // A new read starts a new deck, so its only material is in slot 1 again. CUBIC2 takes the
    // shear term as a third value of its own, here 7, where the isotropic form would give 3 - 1 =
    // 2.
    run.read({card({"MAT", "5", "", "", "CUBIC2"}), lcard({"MATSO2*", "5", "3.", "1.", "7."})});
    EXPECT_EQ(so()[4][4], 7.0);
    EXPECT_EQ(so()[0][2], 1.0);

    // Twelve values, the last five on the line after the card whatever it holds.
    run.read({card({"MAT", "5", "", "", "ORTHO"}), card({"MATSO3", "5", "1.", "2.", "3.", "4.", "5.", "6.", "7."}),
                   card({"SOL", "8.", "9.", "10.", "11.", "12."})});
    ASSERT_EQ(run.status, 0) << run.screen;
    // The first nine values fill the direct block row by row, and the last three go on the shear
    // diagonal. So value 2 is at [0][1], value 9 at [2][2] and value 10 at [3][3].
    const Tensor6& o = so();
    EXPECT_EQ(o[0][1], 2.0);
    EXPECT_EQ(o[2][2], 9.0);
    EXPECT_EQ(o[3][3], 10.0);
    EXPECT_EQ(o[5][5], 12.0);
    EXPECT_EQ(o[3][4], 0.0);
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 1);  // the SOL line was a continuation

    std::vector<std::string> tricl = {card({"MAT", "5", "", "", "TRICL"}),
                                      card({"MATSO4", "5", "1", "2", "3", "4", "5", "6", "7"})};
    // The card holds values 1 to 7, and the lines below add 8 + 8 + 8 + 5 = 29 more, which makes
    // the 36 terms of a full 6 by 6 matrix.
    int v = 8;
    for (int n : {8, 8, 8, 5}) {
        // A real card name in the first field shows that these lines are taken by position,
        // whatever their first field says.
        std::vector<std::string> fields{"DFCASE"};
        for (int k = 0; k < n; ++k) fields.push_back(std::to_string(v++) + ".");
        std::string line;
        for (const auto& f : fields) line += padto(f, 8);
        tricl.push_back(line);
    }
    run.read(tricl);
    ASSERT_EQ(run.status, 0) << run.screen;
    // Value n goes to row (n - 1) / 6 and column (n - 1) % 6, counted from 0: value 7 opens the
    // second row at [1][0], value 8 follows at [1][1] and value 36 is at [5][5].
    const Tensor6& t = so();
    EXPECT_DOUBLE_EQ(t[0][0], 0.001);  // "1" with three implied decimals
    EXPECT_DOUBLE_EQ(t[1][0], 0.007);
    EXPECT_EQ(t[1][1], 8.0);
    EXPECT_EQ(t[5][5], 36.0);
    EXPECT_EQ(run.ctx.cardcounts.dfcase, 0);  // the four lines were continuations

    // The large form has room for three values beside the identity, so the continuation starts
    // with value 4.
    std::vector<std::string> large = {card({"MAT", "5", "", "", "TRICL"}), lcard({"MATSO4*", "5", "1.", "2.", "3."})};
    v = 4;
    // Eight lines of four values and one line of a single value give 33, which with the first
    // three makes 36 again.
    for (int n = 0; n < 9; ++n) {
        std::vector<std::string> f{"*"};
        for (int k = 0; k < (n < 8 ? 4 : 1); ++k) f.push_back(std::to_string(v++) + ".");
        // Even in large form the first field is 8 columns wide; the 16-column fields start after
        // it.
        std::string line = padto(f[0], 8);
        for (std::size_t k = 1; k < f.size(); ++k) line += padto(f[k], 16);
        large.push_back(line);
    }
    run.read(large);
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(so()[0][5], 6.0);
    EXPECT_EQ(so()[5][5], 36.0);
}

TEST(MaterialCards, StoredValues)
{
    // Most rows weight several stored fields and add them up, so that one number checks them all.
    // In these sums TABFILE counts 1, LINLIN 1, LOGLOG 2, DISP 8 and SELLM 9. Ignored cards must
    // leave 0, and two MAT cards with one identity each take 0.25, giving 0.5. The row ending in
    // 1600 + 80 + 2 also proves that the SOL card after an unfinished MATN1* is still read as a
    // card. A wholly blank line after MATMED1 ends the card, so To stays 15. The literal
    // 0.30000000000000004 is what 3 * 0.1 gives in doubles.
    runcases({
        {"MATN2 for an ISO material is ignored", {kIso, card({"MATN2", "5", "1.4", "1.5", "1.6"})},
         [](Rec c) { return c.matprop.matn[1][1][1]; }, 0.0},
        {"MATN2 after PRINC", {card({"MAT", "5", "", "PRINC"}), card({"MATN2", "5", "1.4", "1.5", "1.6", "ABS", "20."})},
         [](Rec c) { return c.matprop.matn[1][1][1] * 100 + codeof(c.matprop.matntyp[1]) * 10 + c.matprop.matnto[1]; },
         150.0 + codeof(IndexRef::Abs) * 10 + 20.0},
        {"MATN1 before its MAT card acts on it", {card({"MATN1", "5", "1.5"}), kIso},
         [](Rec c) { return c.matprop.matn[1][0][0]; }, 1.5},
        {"MATN1 fields 3-7",
         {kIso, card({"MATN1", "5", "1.5", "ABS", "20.", "TABFILE", "SELLM", "12"})},
         [](Rec c) {
             // Beside the reference code, the sum is 20 * 100 for the temperature, 1 * 1000 for
             // TABFILE, 9 * 10 for SELLM and 12 for the identity, or 3102.
             const MatProp& m = c.matprop;
             return codeof(m.matntyp[1]) * 10000 + m.matnto[1] * 100 + m.nsrc[1] * 1000 + codeof(m.nmodel[1]) * 10 + m.nmodelid[1];
         },
         codeof(IndexRef::Abs) * 10000 + 2000 + 1000 + 90 + 12},
        {"MATN1* continuation", {kIso, lcard({"MATN1*", "5", "1.5", "", "20."}), lcard({"*", "", "LINLIN", "3"})},
         [](Rec c) { return codeof(c.matprop.matntyp[1]) * 100 + codeof(c.matprop.nmodel[1]) * 10 + c.matprop.nmodelid[1]; },
         codeof(IndexRef::Rel) * 100 + 13},
        {"MATN1* without continuation keeps the model fields",
         {kIso, card({"MATN1", "5", "1.5", "", "", "", "DISP", "4"}), lcard({"MATN1*", "5", "1.6"}), card({"SOL", "HARM"})},
         [](Rec c) { return c.matprop.matn[1][2][2] * 1000 + codeof(c.matprop.nmodel[1]) * 10 + codeof(c.runcontrol.soltype); }, 1600 + 80 + 2},
        {"two MAT cards with one identity both take the companion",
         {kIso, kIso, card({"MATEO1", "5", "0.25"})}, [](Rec c) { return c.matprop.eocoef[1] + c.matprop.eocoef[2]; }, 0.5},
        {"MATTO1", {kIso, card({"MATTO1", "5", "0.5", "TABFILE", "LOGLOG", "7", "VRREL"})},
         [](Rec c) {
             const MatProp& m = c.matprop;
             // The off-diagonal term [0][1] is added without a weight and must be 0. The rest is
             // 0.5 * 10000, 1000 for TABFILE, 200 for LOGLOG, 70 for table 7 and the code of
             // VRREL.
             return m.matdndt[1][2][2] * 10000 + m.matdndt[1][0][1] + m.tosrc[1] * 1000 + codeof(m.totabty[1]) * 100 + m.totabid[1] * 10 +
                    codeof(m.todntyp[1]);
         },
         5000 + 1000 + 200 + 70 + codeof(DndtRef::Vrrel)},
        {"MATTO1*", {kIso, lcard({"MATTO1*", "5", "0.5", "", "SELLM"}), lcard({"*", "8", "VRREL"})},
         [](Rec c) { return codeof(c.matprop.totabty[1]) * 100 + c.matprop.totabid[1] * 10 + codeof(c.matprop.todntyp[1]); },
         980 + codeof(DndtRef::Vrrel)},
        {"MATAO1*", {kIso, lcard({"MATAO1*", "5", "0.25", "TABFILE", "LINLIN"}), lcard({"*", "6"})},
         [](Rec c) { return c.matprop.aocoef[1] * 1000 + c.matprop.aosrc[1] * 100 + codeof(c.matprop.aotabty[1]) * 10 + c.matprop.aotabid[1]; },
         250 + 100 + 10 + 6},
        {"MATAO1 for a material without aero-optics", {card({"MAT", "5", "", "ISO"}), card({"MATAO1", "5", "0.25"})},
         [](Rec c) { return c.matprop.aocoef[1]; }, 0.0},
        {"MATMED blank index", {card({"MATMED", "", "20.", "0.001", "TABFILE", "SELLM", "3"})},
         [](Rec c) { return c.matprop.medn * 1000 + c.matprop.mednto + codeof(c.matprop.medtyp) * 100 + c.matprop.medtid * 0.1; },
         1000 + 20 + 900 + 0.30000000000000004},
        {"MATMED index", {card({"MATMED", "1.0003"})}, [](Rec c) { return c.matprop.medn; }, 1.0003},
        {"MATMED *", {lcard({"MATMED *", "1.5", "20.", "", "TABFILE"}), lcard({"*", "LOGLOG", "4"})},
         [](Rec c) { return c.matprop.medn * 10 + c.matprop.mednsrc * 1000 + codeof(c.matprop.medtyp) * 100 + c.matprop.medtid; }, 15 + 1000 + 200 + 4},
        {"MATMED1 with its To line",
         {card({"MATMED1", "", "TABFILE", "LINLIN", "2", "0.5", "TABFILE", "SELLM", "3"}), card({"", "20."})},
         [](Rec c) {
             const MatProp& m = c.matprop;
             // The weights keep the fields of the card apart: blank index 1, then 10, 100 and 2000
             // for the first source, model and table, 0.5 for dn/dT, 1e4, 9e5 and 3e6 for the
             // second set, and 20 * 1e7 for the To value on the second line.
             return m.medn + m.meddtsrc * 10 + codeof(m.meddttyp) * 100 + m.meddttid * 1000 + m.meddndt + m.mednsrc * 1e4 + codeof(m.medtyp) * 1e5 +
                    m.medtid * 1e6 + m.mednto * 1e7;
         },
         1 + 10 + 100 + 2000 + 0.5 + 1e4 + 9e5 + 3e6 + 2e8},
        {"MATMED1 followed by a wholly blank line keeps To", {card({"MATMED", "", "15."}), card({"MATMED1"}), "", card({"", "20."})},
         [](Rec c) { return c.matprop.mednto; }, 15.0},
        {"MATMED1 large with two continuations",
         {lcard({"MATMED1*", "1.2", "", "", "4"}), lcard({"*", "0.5", "", "SELLM", "6"}), lcard({"*", "25."})},
         [](Rec c) { return c.matprop.meddttid + codeof(c.matprop.medtyp) * 10 + c.matprop.medtid * 100 + c.matprop.mednto * 1000; },
         4 + 90 + 600 + 25000},
        {"medium cards are counted", {card({"MATMED"}), lcard({"MATMED*"}), card({"MATMED1"})},
         [](Rec c) { return c.cardcounts.nmatmed; }, 3},
    });
}

// A companion acts on the material wherever its MAT card stands; one for a material that
// declares another form of its effect, or none, is ignored, saying what the material is.
TEST(MaterialCards, CompanionsActWhereverTheirMatCardStands)
{
    // MATSO1 stands before its MAT card and must still act. Field 4 of the MAT card is blank,
    // which makes the index NONE, so MATN1 has nothing to set; MATSO2 does not match the ISO form
    // in field 5.
    DeckRun run({card({"MATSO1", "7", "3.", "1."}), card({"MAT", "7", "", "", "ISO"}), card({"MATN1", "7", "1.5"}),
                 card({"MATSO2", "7", "1.", "2.", "3."}), card({"SOL", "BIRE"})});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.ctx.matprop.socoef[1][0][0], 3.0);
    // Had MATSO2 acted, its third value 3 would stand here instead of 3 - 1 = 2.
    EXPECT_EQ(run.ctx.matprop.socoef[1][3][3], 2.0);  // MATSO2 is not this material's form
    EXPECT_NE(run.screen.find(" **Warning: MATN1 card on deck line 3 ignored:\n"
                              "   material 7 is NONE in MAT field 4: the card gives it nothing\n"),
              std::string::npos)
        << run.screen;
    EXPECT_NE(run.screen.find(" **Warning: MATSO2 card on deck line 4 ignored:\n"
                              "   material 7 is ISO in MAT field 5, which takes MATSO1\n"),
              std::string::npos)
        << run.screen;
    // The card that did act must not be named in a warning, even though it came before its
    // material.
    EXPECT_EQ(run.screen.find("MATSO1 card"), std::string::npos) << run.screen;
}

// The same deck with the MAT card first and last: every material value the same.
TEST(MaterialCards, TheOrderOfTheCardsDoesNotMatter)
{
    const std::string mat = card({"MAT", "5", "GLASS", "ISO", "CUBIC2", "ISO", "ISO", "ISO"});
    const std::vector<std::string> companions = {
        card({"MATN1", "5", "1.5", "ABS", "20.", "DATA", "LINLIN", "12"}), card({"MATSO2", "5", "1.", "2.", "3."}),
        card({"MATTO1", "5", "1.0E-5", "DATA", "LOGLOG", "13", "VRREL"}), card({"MATEO1", "5", "0.25"}),
        card({"MATAO1", "5", "0.2", "TABFILE", "LINLIN", "14"})};
    // Both decks hold the same lines; only the place of the MAT card differs.
    std::vector<std::string> first{mat}, last = companions;
    first.insert(first.end(), companions.begin(), companions.end());
    last.push_back(mat);
    DeckRun a(first), b(last);
    ASSERT_EQ(a.status, 0) << a.screen;
    ASSERT_EQ(b.status, 0) << b.screen;
    const MatProp &x = a.ctx.matprop, &y = b.ctx.matprop;
    // Comparing the two runs is not enough, since both could have ignored a card in the same way.
    // The literal values among these checks show that the companions were really applied.
    EXPECT_EQ(x.matn[1], y.matn[1]);
    EXPECT_EQ(x.nmodelid[1], 12);
    EXPECT_EQ(y.nmodelid[1], 12);
    EXPECT_EQ(x.matntyp[1], y.matntyp[1]);
    EXPECT_EQ(x.socoef[1], y.socoef[1]);
    EXPECT_EQ(y.socoef[1][3][3], 3.0);
    EXPECT_EQ(x.matdndt[1], y.matdndt[1]);
    EXPECT_EQ(y.totabid[1], 13);
    EXPECT_EQ(y.todntyp[1], DndtRef::Vrrel);
    EXPECT_EQ(y.eocoef[1], 0.25);
    EXPECT_EQ(y.aosrc[1], 1);
    EXPECT_EQ(y.aotabid[1], 14);
}

TEST(MaterialCards, TwoHundredMaterials)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 200; ++i) lines.push_back(card({"MAT", std::to_string(i), "", "ISO"}));
    DeckRun run(lines);
    EXPECT_EQ(run.status, 0);
    // The card over the limit is in large form on purpose: its '*' line belongs to it and must be
    // skipped with it, or the SOL card behind would not be reached cleanly.
    lines.push_back(lcard({"MAT*", "201", "", "ISO"}));
    lines.push_back(lcard({"*", "ISO"}));
    lines.push_back(card({"SOL", "HARM"}));
    run.read(lines);
    EXPECT_EQ(run.status, 1);
    // The count stays at the limit and slot 200 still holds material 200, so the extra card
    // overwrote nothing.
    EXPECT_EQ(run.ctx.cardcounts.nmat, 200);
    EXPECT_EQ(run.ctx.matprop.matid[200], 200);
    EXPECT_NE(run.screen.find("\n  **Exceeded limit on # of MAT      per run =     200\n"), std::string::npos);
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);  // the continuation was consumed, the next card read
}

TEST(MaterialCards, BadNumbers)
{
    // A row gives the deck, the deck line of the fault and the place in the card. The two forms
    // name a continuation field differently: MATSO3 counts afresh on the card's second line, so
    // field 4 is columns 25-32, while MATMED1* counts on from field 5, so the fourth value of the
    // '*' line is field 9, at columns 8 + 3 * 16 + 1 = 57 to 72. There 1.5 is bad because the
    // field takes a table number. A companion without a material still has its numbers read.
    testing::expectbadnumbers({
        {"MAT identity", {card({"MAT", "five"})}, "line 1", "card MAT, field 2, columns 9-16"},
        {"MATN1 index", {kIso, card({"MATN1", "5", "1.5x"})}, "line 2", "card MATN1, field 3, columns 17-24"},
        {"MATSO3 continuation value", {card({"MAT", "5", "", "", "ORTHO"}), card({"MATSO3", "5"}), card({"", "", "", "q"})},
         "line 3", "card MATSO3, line 2 field 4, columns 25-32"},
        {"MATMED1* continuation", {lcard({"MATMED1*", "1."}), lcard({"*", "", "", "", "1.5"})}, "line 2",
         "card MATMED1*, field 9, columns 57-72"},
        {"companion of an undefined material still has its numbers read", {card({"MATEO1", "9", "abc"})}, "line 1",
         "card MATEO1, field 3, columns 17-24"},
    });
}

}  // namespace
}  // namespace marvex

namespace marvex {
namespace {

using testing::card;
using testing::lcard;

class MaterialChecks : public testing::CheckRun {
protected:
    // A deck of one lens of material 5 between surfaces 1 and 2, of solution type `sol`,
    // with the material cards given.
    int lensrun(std::string_view sol, std::vector<std::string> material)
    {
        // A line added to or taken from this list shifts every deck line named in the expected
        // messages below. The 5 in the last field of surface 1 is what ties the lens to the
        // material.
        std::vector<std::string> deck = {card({"SOL", sol}), card({"SURFACE", "1", "A", "PROP", "", "", "", "5"}),
                                         card({"SURFACE", "2", "B", "PROP"}), card({"LENS", "1", "L", "PROP", "1", "2"}),
                                         card({"LENDEF", "1", "3"})};
        deck.insert(deck.end(), material.begin(), material.end());
        // The result is the run status. It stays 0 when the checks find input errors, so tests
        // must look at the inputerror count as well.
        return run(deck);
    }
    std::string warned()
    {
        // Each warning line gets its own line break, so one search can cover a message of several
        // lines.
        std::string out;
        for (const std::string& l : warnings()) out += l + "\n";
        return out;
    }
};

// An effect a MAT card declares without the companion that gives its values: an input error
// where the run uses the effect for a lens of the material, a warning elsewhere. One row for
// every declared effect.
TEST_F(MaterialChecks, AnEffectWithoutItsCompanionIsAnInputErrorWhereTheRunUsesIt)
{
    struct Case {
        const char* what;
        std::string mat;             // the MAT card (deck line 6)
        // Cards that supply the other effects of the material, so that just the effect under test
        // lacks its values.
        std::vector<std::string> more;
        const char* used;            // a solution type that uses the effect
        const char* unused;          // one that does not read it for the lens
        // Left empty for the large-form row, whose message has a different card name and deck
        // line.
        std::string head;            // after "MAT on deck line 6, "
        std::string lacks;
    };
    // Without an index card, the rows for the other effects would report a second error and the
    // count of 1 would fail.
    const std::string n1 = card({"MATN1", "5", "1.5"});
    const std::vector<Case> cases = {
        {"index ISO", card({"MAT", "5", "G", "ISO"}), {}, "DNDT", "FIT", "field 4, columns 25-32: ISO without MATN1",
         "   no MATN1 card gives material 5 its index:"},
        {"index PRINC", card({"MAT", "5", "G", "PRINC"}), {}, "DNDE", "FIT", "field 4, columns 25-32: PRINC without MATN2",
         "   no MATN2 card gives material 5 its index:"},
        {"CUBIC2 stress-optic", card({"MAT", "5", "G", "ISO", "CUBIC2"}), {n1}, "BIRE", "DNDT",
         "field 5, columns 33-40: CUBIC2 without MATSO2", "   no MATSO2 card gives material 5 its stress-optic coefficients:"},
        {"ORTHO stress-optic", card({"MAT", "5", "G", "ISO", "ORTHO"}), {n1}, "DNDS", "DNDE",
         "field 5, columns 33-40: ORTHO without MATSO3", "   no MATSO3 card gives material 5 its stress-optic coefficients:"},
        {"TRICL stress-optic", card({"MAT", "5", "G", "ISO", "TRICL"}), {n1}, "BIRE", "FIT",
         "field 5, columns 33-40: TRICL without MATSO4", "   no MATSO4 card gives material 5 its stress-optic coefficients:"},
        {"thermo-optic", card({"MAT", "5", "G", "ISO", "", "ISO"}), {n1}, "DNDT", "BIRE",
         "field 6, columns 41-48: ISO without MATTO1", "   no MATTO1 card gives material 5 its dn/dT:"},
        {"aero-optic", card({"MAT", "5", "G", "ISO", "", "", "ISO"}), {n1}, "AERO", "DNDT",
         "field 7, columns 49-56: ISO without MATAO1", "   no MATAO1 card gives material 5 its density law:"},
        {"strain-optic", card({"MAT", "5", "G", "ISO", "", "", "", "ISO"}), {n1}, "DNDE", "DNDS",
         "field 8, columns 57-64: ISO without MATEO1", "   no MATEO1 card gives material 5 its strain-optic coefficient:"},
        {"large form, field 6 on its '*' line", lcard({"MAT*", "5", "G", "ISO"}), {lcard({"*", "ISO"}), n1}, "DNDT", "FIT",
         "", "   no MATTO1 card gives material 5 its dn/dT:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> material{c.mat};
        material.insert(material.end(), c.more.begin(), c.more.end());
        ASSERT_EQ(lensrun(c.used, material), 0) << screen;
        const std::string head = c.head.empty() ? std::string(" **Error: MAT* on deck line 7, field 6, columns 9-24: ISO without MATTO1")
                                                : " **Error: MAT on deck line 6, " + c.head;
        EXPECT_NE(warned().find(head + "\n" + c.lacks + "\n"), std::string::npos) << warned();
        // Exactly one error: the missing companion is reported once and nothing else in the deck
        // is at fault.
        EXPECT_EQ(ctx.cardcounts.inputerror, 1) << warned();
        // The same cards under a solution type that does not need the effect must give a warning
        // and leave the error count at 0.
        ASSERT_EQ(lensrun(c.unused, material), 0) << screen;
        EXPECT_EQ(ctx.cardcounts.inputerror, 0) << warned();
        EXPECT_NE(warned().find(" **Warning: MAT"), std::string::npos) << warned();
    }
}

// The fault named by the issue: a CUBIC2 window without MATSO2 gave every birefringence
// value 0 with status 0.
TEST_F(MaterialChecks, ACubicWindowWithoutItsStressOpticCardStopsTheBirefringence)
{
    // The index is given here, so the missing stress-optic card is the one fault left to find.
    ASSERT_EQ(lensrun("BIRE", {card({"MAT", "5", "GLASS", "ISO", "CUBIC2"}), card({"MATN1", "5", "1.5"})}), 0);
    EXPECT_TRUE(testing::hasrun(warnings(), {" **Error: MAT on deck line 6, field 5, columns 33-40: CUBIC2 without MATSO2",
                                             "   no MATSO2 card gives material 5 its stress-optic coefficients:",
                                             "   its stresses would change no path"}))
        << warned();
    EXPECT_EQ(ctx.cardcounts.inputerror, 1);
    // A material no lens is of is warned, saying so.
    ASSERT_EQ(lensrun("BIRE", {card({"MAT", "5", "GLASS", "ISO", "ISO"}), card({"MATN1", "5", "1.5"}), card({"MATSO1", "5", "1.", "2."}),
                               card({"MAT", "6", "OTHER", "ISO", "CUBIC2"}), card({"MATN1", "6", "1.5"})}),
              0);
    // Material 5 is now complete. Material 6 has the same gap as before, but no surface refers to
    // it, so it must not count as an error.
    EXPECT_EQ(ctx.cardcounts.inputerror, 0) << warned();
    EXPECT_NE(warned().find("   (no lens of the run is of this material)\n"), std::string::npos) << warned();
}

// The table or formula a material's model names: noted for the card in force and judged by
// the deck's one pass (the table rows run in the table-driven tests; the formulas here).
TEST_F(MaterialChecks, TheFormulasOfTheModelsAreDefined)
{
    // The material declares both an index and a thermo-optic effect, so each row has to give both
    // companions, one of them with the undefined formula.
    const std::string mat = card({"MAT", "5", "G", "ISO", "", "ISO"});
    struct Case {
        const char* what;
        std::vector<std::string> cards;
        std::string head;
        // The line that names the card able to supply the formula and says what the model computes
        // from it.
        std::string giver;
    };
    const std::vector<Case> cases = {
        {"MATN1 DISP", {card({"MATN1", "5", "1.5", "", "", "DATA", "DISP", "3"}), card({"MATTO1", "5", "1.-5"})},
         " **Error: MATN1 on deck line 7, field 8, columns 57-64:\n   dispersion formula 3 is not defined\n",
         "   no NDSP card gives it; the DISP model computes the index from it\n"},
        {"MATN1 SELLM", {card({"MATN1", "5", "1.5", "", "", "DATA", "SELLM", "4"}), card({"MATTO1", "5", "1.-5"})},
         " **Error: MATN1 on deck line 7, field 8, columns 57-64:\n   Sellmeier formula 4 is not defined\n",
         "   no SELLMN card gives it; the SELLM model computes the index from it\n"},
        {"MATTO1 DISP", {card({"MATN1", "5", "1.5"}), card({"MATTO1", "5", "1.-5", "DATA", "DISP", "6"})},
         " **Error: MATTO1 on deck line 8, field 6, columns 41-48:\n   dispersion set 6 is not defined\n",
         "   no DNDTDSP card gives it; the DISP model computes dn/dT from it\n"},
        {"MATTO1 SELLM", {card({"MATN1", "5", "1.5"}), card({"MATTO1", "5", "1.-5", "DATA", "SELLM", "7"})},
         " **Error: MATTO1 on deck line 8, field 6, columns 41-48:\n   Sellmeier set 7 is not defined\n",
         "   no SELLM or SELLM1 card gives it; the SELLM model computes dn/dT from it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> material{mat};
        material.insert(material.end(), c.cards.begin(), c.cards.end());
        ASSERT_EQ(lensrun("DNDT", material), 0) << screen;
        EXPECT_NE(warned().find(c.head + c.giver), std::string::npos) << warned();
        // The valid companion beside the faulty one keeps this at a single error.
        EXPECT_EQ(ctx.cardcounts.inputerror, 1);
        // Given by its card, anywhere in the deck, the formula passes.
        const std::string formula = c.head.find("dispersion formula") != std::string::npos ? card({"NDSP", "3", "2."})
                                    : c.head.find("Sellmeier formula") != std::string::npos ? card({"SELLMN", "4", "1."})
                                    : c.head.find("dispersion set") != std::string::npos  ? card({"DNDTDSP", "6", "1."})
                                                                                          : card({"SELLM1", "7", "1."});
        // The formula card, picked by the wording of the expected message, goes in front of the
        // MAT card to show that a definition need not follow or adjoin its user. It moves the
        // other cards down a line, so only the error count is checked afterwards.
        material.insert(material.begin(), formula);
        ASSERT_EQ(lensrun("DNDT", material), 0) << screen;
        EXPECT_EQ(ctx.cardcounts.inputerror, 0) << warned();
        // A run that does not evaluate the model warns.
        material.erase(material.begin());
        // With the formula card removed again, the deck is the one that failed under DNDT; only
        // the solution type has changed.
        ASSERT_EQ(lensrun("BIRE", material), 0) << screen;
        EXPECT_NE(warned().find("; SOL BIRE does not use it"), std::string::npos) << warned();
    }
}

// Of two cards that give a material its model, the later one is in force: only its table
// is judged.
TEST_F(MaterialChecks, OnlyTheModelInForceIsJudged)
{
    // Neither model is complete by itself: table 12 is not defined anywhere, table 13 is. The run
    // passes only if the second MATN1 card replaces the first before tables are looked up.
    ASSERT_EQ(lensrun("DNDT", {card({"MAT", "5", "G", "ISO"}), card({"MATN1", "5", "1.5", "", "", "DATA", "LINLIN", "12"}),
                               card({"MATN1", "5", "1.5", "", "", "DATA", "LINLIN", "13"}), card({"TABLE", "13", "500.", "1.5"})}),
              0)
        << screen;
    EXPECT_EQ(warned().find("table 12"), std::string::npos) << warned();
    EXPECT_EQ(ctx.cardcounts.inputerror, 0) << warned();
}

// A table of the table file needs a TABFILE% card; its contents are read by the path stage.
TEST_F(MaterialChecks, ATableOfTheTableFileNeedsItsCard)
{
    const std::vector<std::string> material = {card({"MAT", "5", "G", "ISO"}),
                                               card({"MATN1", "5", "1.5", "", "", "TABFILE", "LINLIN", "12"})};
    // The message points at field 6, the TABFILE word, and not at the table number in field 8,
    // because the missing thing is the file itself.
    ASSERT_EQ(lensrun("DNDT", material), 0) << screen;
    EXPECT_TRUE(testing::hasrun(warnings(), {" **Error: MATN1 on deck line 7, field 6, columns 41-48:",
                                             "   TABFILE without a TABFILE% card",
                                             "   table 12 is read from the table file, and no TABFILE% card names one"}))
        << warned();
    EXPECT_EQ(ctx.cardcounts.inputerror, 1);
    std::vector<std::string> withfile = material;
    // This card is written as plain text because the file name follows the percent sign directly
    // and is not set in 8-column fields.
    withfile.push_back("TABFILE%tables.txt");
    ASSERT_EQ(lensrun("DNDT", withfile), 0) << screen;
    EXPECT_EQ(ctx.cardcounts.inputerror, 0) << warned();
}

// The medium: the model in force, from the last card that gives it; SELLM has no formula
// for a medium.
TEST_F(MaterialChecks, TheMediumModelInForceIsJudged)
{
    const std::vector<std::string> glass = {card({"MAT", "5", "G", "ISO"}), card({"MATN1", "5", "1.5"})};
    std::vector<std::string> deck = glass;
    deck.push_back(card({"MATMED", "1.0", "20.", "0.", "DATA", "SELLM"}));
    ASSERT_EQ(lensrun("DNDT", deck), 0) << screen;
    EXPECT_TRUE(testing::hasrun(warnings(), {" **Error: MATMED on deck line 8, field 6, columns 41-48:",
                                             "   SELLM has no formula for a medium", "   give the dn/dT of the medium as a CONST, LINLIN or LOGLOG model"}))
        << warned();
    // A later MATMED1 gives the dn/dT model: its table is the one judged.
    deck.push_back(card({"MATMED1", "1.0", "DATA", "CONST", "0", "0.", "DATA", "LINLIN", "21"}));
    // The MATMED card with SELLM is still in the deck, but its model has been replaced, so its
    // complaint must disappear. What remains is table 21 in field 9 of the new card, at columns 8
    // * 8 + 1 = 65 to 72.
    ASSERT_EQ(lensrun("DNDT", deck), 0) << screen;
    EXPECT_EQ(warned().find("SELLM"), std::string::npos) << warned();
    EXPECT_NE(warned().find(" **Error: MATMED1 on deck line 9, field 9, columns 65-72:\n   table 21 is not defined\n"),
              std::string::npos)
        << warned();
    // The TABLE card comes right after MATMED1, where a To line could stand. It must be read as a
    // card of its own, otherwise table 21 would remain undefined.
    deck.push_back(card({"TABLE", "21", "20.", "1.-6"}));
    ASSERT_EQ(lensrun("DNDT", deck), 0) << screen;
    EXPECT_EQ(ctx.cardcounts.inputerror, 0) << warned();
}

}  // namespace
}  // namespace marvex
