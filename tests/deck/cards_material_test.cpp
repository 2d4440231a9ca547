// Optical material cards.
#include <gtest/gtest.h>

#include "cardchecks.hpp"
#include "deckrun.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::CardCase;
using testing::DeckRun;
using testing::lcard;
using testing::runcases;

using testing::Rec;

const std::string kIso = card({"MAT", "5", "GLASS", "ISO", "ISO", "ISO", "ISO", "ISO"});

TEST(MaterialCards, MatBothForms)
{
    DeckRun run({card({"MAT", "5", "SILICA", "PRINC", "TRICL", "ISO", "", "NONE"}),
                 lcard({"MAT*", "6", "LONG NAME 16 CHR", "ISO", "CUBIC2"}), lcard({"*", "ISO", "ISO", "ISO"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    const MatProp& m = run.ctx.matprop;
    ASSERT_EQ(run.ctx.cardcounts.nmat, 2);
    EXPECT_EQ(m.matname[1], "SILICA          ");
    EXPECT_EQ(m.indxtyp[1], IndexType::Princ);
    EXPECT_EQ(m.sotyp[1], StressOptic::Tricl);
    EXPECT_EQ(m.totyp[1], OpticEffect::Iso);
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
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(m.matn[1][i][j], i == j ? 1.5 : 0.0);
    EXPECT_EQ(m.matntyp[1], IndexRef::Rel);  // blank: relative
    EXPECT_EQ(m.nmodel[1], TableForm::Const);
}

// The stress-optic matrix of each symmetry, row by row.
TEST(MaterialCards, StressOpticMatrices)
{
    DeckRun run({kIso, card({"MATSO1", "5", "3.", "1."})});
    auto so = [&run]() -> const Tensor6& { return run.ctx.matprop.socoef[1]; };
    const Tensor6& c = so();
    for (std::size_t i = 0; i < 6; ++i)
        for (std::size_t j = 0; j < 6; ++j) {
            double want = 0.0;
            if (i < 3 && j < 3) want = i == j ? 3.0 : 1.0;
            if (i >= 3 && i == j) want = 2.0;
            EXPECT_EQ(c[i][j], want) << i << "," << j;
        }

    run.read({card({"MAT", "5", "", "", "CUBIC2"}), lcard({"MATSO2*", "5", "3.", "1.", "7."})});
    EXPECT_EQ(so()[4][4], 7.0);
    EXPECT_EQ(so()[0][2], 1.0);

    // Twelve values, the last five on the line after the card whatever it holds.
    run.read({card({"MAT", "5", "", "", "ORTHO"}), card({"MATSO3", "5", "1.", "2.", "3.", "4.", "5.", "6.", "7."}),
                   card({"SOL", "8.", "9.", "10.", "11.", "12."})});
    ASSERT_EQ(run.status, 0) << run.screen;
    const Tensor6& o = so();
    EXPECT_EQ(o[0][1], 2.0);
    EXPECT_EQ(o[2][2], 9.0);
    EXPECT_EQ(o[3][3], 10.0);
    EXPECT_EQ(o[5][5], 12.0);
    EXPECT_EQ(o[3][4], 0.0);
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 1);  // the SOL line was a continuation

    std::vector<std::string> tricl = {card({"MAT", "5", "", "", "TRICL"}),
                                      card({"MATSO4", "5", "1", "2", "3", "4", "5", "6", "7"})};
    int v = 8;
    for (int n : {8, 8, 8, 5}) {
        std::vector<std::string> fields{"DFCASE"};
        for (int k = 0; k < n; ++k) fields.push_back(std::to_string(v++) + ".");
        std::string line;
        for (const auto& f : fields) line += padto(f, 8);
        tricl.push_back(line);
    }
    run.read(tricl);
    ASSERT_EQ(run.status, 0) << run.screen;
    const Tensor6& t = so();
    EXPECT_DOUBLE_EQ(t[0][0], 0.001);  // "1" with three implied decimals
    EXPECT_DOUBLE_EQ(t[1][0], 0.007);
    EXPECT_EQ(t[1][1], 8.0);
    EXPECT_EQ(t[5][5], 36.0);
    EXPECT_EQ(run.ctx.cardcounts.dfcase, 0);  // the four lines were continuations

    std::vector<std::string> large = {card({"MAT", "5", "", "", "TRICL"}), lcard({"MATSO4*", "5", "1.", "2.", "3."})};
    v = 4;
    for (int n = 0; n < 9; ++n) {
        std::vector<std::string> f{"*"};
        for (int k = 0; k < (n < 8 ? 4 : 1); ++k) f.push_back(std::to_string(v++) + ".");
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
    DeckRun run({card({"MATSO1", "7", "3.", "1."}), card({"MAT", "7", "", "", "ISO"}), card({"MATN1", "7", "1.5"}),
                 card({"MATSO2", "7", "1.", "2.", "3."}), card({"SOL", "BIRE"})});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.ctx.matprop.socoef[1][0][0], 3.0);
    EXPECT_EQ(run.ctx.matprop.socoef[1][3][3], 2.0);  // MATSO2 is not this material's form
    EXPECT_NE(run.screen.find(" **Warning: MATN1 card on deck line 3 ignored:\n"
                              "   material 7 is NONE in MAT field 4: the card gives it nothing\n"),
              std::string::npos)
        << run.screen;
    EXPECT_NE(run.screen.find(" **Warning: MATSO2 card on deck line 4 ignored:\n"
                              "   material 7 is ISO in MAT field 5, which takes MATSO1\n"),
              std::string::npos)
        << run.screen;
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
    std::vector<std::string> first{mat}, last = companions;
    first.insert(first.end(), companions.begin(), companions.end());
    last.push_back(mat);
    DeckRun a(first), b(last);
    ASSERT_EQ(a.status, 0) << a.screen;
    ASSERT_EQ(b.status, 0) << b.screen;
    const MatProp &x = a.ctx.matprop, &y = b.ctx.matprop;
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
    lines.push_back(lcard({"MAT*", "201", "", "ISO"}));
    lines.push_back(lcard({"*", "ISO"}));
    lines.push_back(card({"SOL", "HARM"}));
    run.read(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.cardcounts.nmat, 200);
    EXPECT_EQ(run.ctx.matprop.matid[200], 200);
    EXPECT_NE(run.screen.find("\n  **Exceeded limit on # of MAT      per run =     200\n"), std::string::npos);
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);  // the continuation was consumed, the next card read
}

TEST(MaterialCards, BadNumbers)
{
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
