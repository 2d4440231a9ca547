// Polynomial card files: the head lines, the SURPOLY* blocks with their gaps, the DPPRM
// line, the files of a run without terms, replacing an earlier file, names of codes
// without a family name, and the cards read back through the engine's deck reader.
#include "arrays/cofcards.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "../deck/deckrun.hpp"
#include "../driver/driverfixture.hpp"

namespace marvex {
namespace {

using testing::DriverRun;

// Writes fitted coefficients through cof4out and cof5out and checks the resulting card files line
// by line. Small term lists and coefficient pairs are turned into fit results, which the fixture
// combines with titles, banner, two cases and three surface slots. The first file groups its cards
// by case and then surface, the second by surface and then case. Further tests cover empty fits,
// replaced files and codes without a name, and the last one feeds the cards to the deck reader and
// compares what it stored.
struct CofTerm {
    int n, m, a, b;  // a, b: the cosine and sine coefficients were fitted
};

// A fitted slot: its terms and per case the coefficient pairs (k-th pair for term k).
FitSlotResult cofcardfit(const std::vector<CofTerm>& terms, const std::vector<std::vector<double>>& coefs)
{
    FitSlotResult r;
    r.fitted = true;
    r.nterms = static_cast<int>(terms.size());
    // Each term owns two coefficients even when it was not fitted, so term k keeps its pair at 2k
    // and 2k+1 (from zero) whatever gaps precede it.
    r.nzc = 2 * r.nterms;
    r.ncases = static_cast<int>(coefs.size());
    for (const CofTerm& t : terms) r.terms.rows.push_back(TermRow{0, t.n, t.m, 1, t.a, t.b});
    // The cases lie one after another, nzc values apart. Each case list must therefore hold a pair
    // for every term.
    for (const auto& c : coefs) r.coef.insert(r.coef.end(), c.begin(), c.end());
    return r;
}

// The values differ by slot (ids 11, 22, 33, radii 25, 50, 75), so a line built from the wrong
// slot can be told apart. The 9.0 pairs belong to the unfitted term and must not turn up in either
// file.
struct CofCardRun : DriverRun {
    FitRunInfo run;
    std::vector<FitSlotResult> fits;

    CofCardRun()
    {
        ctx.titles.count = 2;
        ctx.titles.line.set(1, "Primary mirror, thermal soak");
        ctx.titles.line.set(2, "second title line");
        run.maker = ds.banner.maker, run.product = ds.banner.product, run.version = ds.banner.version;
        run.date = ds.banner.date, run.time = ds.banner.time;
        for (int id : {101, 102}) {
            FitCaseInfo ci;
            ci.id = id;
            run.cases.push_back(ci);
        }
        ctx.solreals.wavelength = 0.5;
        for (int s = 1; s <= 3; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            ctx.surftab.id[ss] = 11 * s;
            ctx.surftab.fcid[ss] = 7 * s;
            ctx.fitopts.fittype[ss] = 10;
            ctx.fitopts.normrad[ss] = 25.0 * s;
            ctx.fitopts.norm2[ss] = 0.0;
        }
        // slot 1: three terms, the second not fitted; slot 2 without fit; slot 3: one term
        fits.push_back(cofcardfit({{0, 0, 1, 0}, {1, 1, 0, 0}, {2, 0, 1, 0}},
                                  {{1.25e-3, 0.0, 9.0, 9.0, -3.5e-4, 2.5e-4}, {2.0e-3, 0.0, 9.0, 9.0, 1.0e-5, 0.0}}));
        fits.emplace_back();
        fits.push_back(cofcardfit({{2, 2, 1, 1}}, {{4.0e-4, -6.0e-4}, {-1.5e-6, 7.25e-2}}));
    }

    std::vector<std::string> cof4()
    {
        cof4out(ctx, run, fits);
        return lines(dir.file("job.cof4"));
    }
    std::vector<std::string> cof5()
    {
        cof5out(ctx, run, fits);
        return lines(dir.file("job.cof5"));
    }
};

std::vector<std::string> cofcardtrimmed(const std::vector<std::string>& lines)
{
    // Fixed-width lines may end in blanks; they are cut here so that the expected text can be
    // written without them.
    std::vector<std::string> out;
    for (const std::string& l : lines) out.emplace_back(rtrim(l));
    return out;
}

const std::string kCof4Ruler = "$--1---><-----2or6-----><-----3or7-----><-----4or8-----><-----5or9----->";

TEST(CofCards, Cof4HeadAndSurpolyBlocks)
{
    CofCardRun run;
    const auto l = cofcardtrimmed(run.cof4());
    // Three head lines, then per case 2 lines for the case, 3 + 4 for surface 11 with two fitted
    // terms on two lines each, and 3 + 2 for surface 33: 14 lines per case, 31 in all.
    ASSERT_EQ(l.size(), 3u + 2 * (2 + 3 + 4 + 3 + 2));
    EXPECT_EQ(l[0], "$ Primary mirror, thermal soak");
    EXPECT_EQ(l[1], "$ second title line");
    EXPECT_EQ(l[2], rtrim(fmt("(A2,A15,6X,A8,1X,A20,T60,A11,2X,A8)",
                              {"$ ", run.run.maker, run.run.product, run.run.version, run.run.date, run.run.time})));
    // T60 puts the date at column 60, which is offset 59.
    EXPECT_EQ(l[2].substr(59, 11), run.run.date);
    const std::vector<std::string> case1 = {
        "$",
        "$ LOADCASE  =     101",
        "$",
        "$ SURFACE ID=      11  Change STYP to ZRN      Change SUNIT to AWVL = " + l[6].substr(70),
        kCof4Ruler,
        "SURPOLY*              11               0               0 1.250000000E-03",
        "*        0.000000000E+00",
        // term 2 was not fitted: term 3 keeps its own pair, coefficients 5 and 6
        "SURPOLY*              11               2               0-3.500000000E-04",
        "*        2.500000000E-04",
        "$",
        "$ SURFACE ID=      33  Change STYP to ZRN      Change SUNIT to AWVL = " + l[6].substr(70),
        kCof4Ruler,
        "SURPOLY*              33               2               2 4.000000000E-04",
        "*       -6.000000000E-04",
    };
    EXPECT_EQ(std::vector<std::string>(l.begin() + 3, l.begin() + 17), case1);
    // The second case starts at 3 + 14 = 17, so its surface 33 card fills the last two lines, 29
    // and 30.
    EXPECT_EQ(l[17], "$");
    EXPECT_EQ(l[18], "$ LOADCASE  =     102");
    EXPECT_EQ(l[29], "SURPOLY*              33               2               2-1.500000000E-06");
    EXPECT_EQ(l[30], "*        7.250000000E-02");
    // the wavelength in one 8-column field, as the deck's cards take it
    EXPECT_DOUBLE_EQ(std::stod(l[6].substr(70)), 0.5);
}

TEST(CofCards, Cof5DpprmLinesAndCaseRows)
{
    // The component changes only the word on the DPPRM line; the rest of the file must be the same
    // for both.
    for (DispComp comp : {DispComp::Sag, DispComp::Norm}) {
        CofCardRun run;
        run.run.dispcomp = comp;
        const auto l = cofcardtrimmed(run.cof5());
        // Each fitted surface has three head lines, then two lines per case plus one row per
        // fitted term: 3 + 11 + 9 = 23. Slot 2 adds nothing.
        ASSERT_EQ(l.size(), 3u + (3 + 2 * (2 + 2)) + (3 + 2 * (2 + 1))) << codeof(comp);
        EXPECT_EQ(l[3], "$");
        EXPECT_EQ(l[4], "$ SURFACE ID=      11  Polytyp =ZRN");
        const std::string& dp = l[5];
        // The last field ends at character 74. The length is asserted first because the cuts below
        // depend on it.
        ASSERT_GE(dp.size(), 74u);
        EXPECT_EQ(dp.substr(0, 34), "$ DPPRM         11 ZRN    " + std::string(comp == DispComp::Norm ? "NORM    " : "SAG     "));
        EXPECT_EQ(dp.substr(34, 8), "AB      ");
        // The leading "$ " shifts the eight-column fields by two, which is why they start at 42,
        // 50, 58 and 66. They hold the two norm values, the wavelength and the slot's fcid.
        EXPECT_DOUBLE_EQ(std::stod(dp.substr(42, 8)), 25.0);
        EXPECT_DOUBLE_EQ(std::stod(dp.substr(50, 8)), 0.0);
        EXPECT_DOUBLE_EQ(std::stod(dp.substr(58, 8)), 0.5);
        EXPECT_EQ(dp.substr(66), "       7");
        EXPECT_EQ(l[6], "$");
        EXPECT_EQ(l[7], "$ LOADCASE  =     101");
        EXPECT_EQ(l[8], "     101,      11,       0,       0, 1.250000000E-03, 0.000000000E+00");
        EXPECT_EQ(l[9], "     101,      11,       2,       0,-3.500000000E-04, 2.500000000E-04");
        EXPECT_EQ(l[11], "$ LOADCASE  =     102");
        EXPECT_EQ(l[14], "$");
        EXPECT_EQ(l[15], "$ SURFACE ID=      33  Polytyp =ZRN");
        EXPECT_EQ(l.back(), "     102,      33,       2,       2,-1.500000000E-06, 7.250000000E-02");
    }
}

TEST(CofCards, RunWithoutTermsWritesTheHeadsAndTheCases)
{
    CofCardRun run;
    run.fits.assign(3, FitSlotResult{});
    // The case lines of this file stand outside the surface blocks, so they are written even when
    // no surface has terms.
    EXPECT_EQ(cofcardtrimmed(run.cof4()).size(), 3u + 2 * 2);
    EXPECT_EQ(cofcardtrimmed(run.cof4())[6], "$ LOADCASE  =     102");
    // Here the case lines belong to the surface blocks, and without a fitted surface only the
    // three head lines remain.
    EXPECT_EQ(run.cof5().size(), 3u);
}

TEST(CofCards, SecondCallReplacesTheFile)
{
    CofCardRun run;
    const std::size_t full4 = run.cof4().size(), full5 = run.cof5().size();
    // One slot and one case make both files shorter. Any lines left over from the longer first
    // files would then break the exact counts of 12 and 10.
    run.fits.resize(1);
    run.run.cases.resize(1);
    const auto l4 = run.cof4();
    const auto l5 = run.cof5();
    EXPECT_EQ(l4.size(), 3u + 2 + 3 + 4);
    EXPECT_EQ(l5.size(), 3u + 3 + 2 + 2);
    EXPECT_LT(l4.size(), full4);
    EXPECT_LT(l5.size(), full5);
    // The channel must be closed after the call, since both writers are called repeatedly within a
    // run.
    EXPECT_FALSE(run.ctx.io.isopen(run.ctx.units.cofcards));
}

TEST(CofCards, CodeWithoutNameShowsItsNumberAfterANamedSlot)
{
    CofCardRun run;
    // Slot 1 before it has the named code 10, so a name carried over from the previous slot would
    // show up as ZRN here.
    run.ctx.fitopts.fittype[3] = 18;
    const auto l4 = cofcardtrimmed(run.cof4());
    EXPECT_EQ(l4[13].substr(0, 45), "$ SURFACE ID=      33  Change STYP to 18     ");
    const auto l5 = cofcardtrimmed(run.cof5());
    // The line is searched for instead of indexed; the DPPRM line must follow it directly.
    const auto at = std::find(l5.begin(), l5.end(), "$ SURFACE ID=      33  Polytyp =18");
    ASSERT_NE(at, l5.end());
    EXPECT_EQ((at + 1)->substr(0, 26), "$ DPPRM         33 18     ");
}

TEST(CofCards, SurpolyCardsReadBackToTheFittedCoefficients)
{
    CofCardRun run;
    // The lines go to the reader untrimmed, exactly as written, with their comment lines.
    const std::vector<std::string> lines = run.cof4();
    testing::DeckRun deck(lines);
    ASSERT_EQ(deck.status, 0) << deck.screen;
    const RunContext& d = deck.ctx;
    // the fitted terms of each case in file order: case, slot, term
    struct Want {
        int sid, n, m;
        double a, b;
    };
    std::vector<Want> want;
    for (int c = 0; c < 2; ++c)
        for (std::size_t s = 0; s < run.fits.size(); ++s) {
            const FitSlotResult& r = run.fits[s];
            for (int k = 0; k < r.nterms; ++k) {
                const TermRow& row = r.terms.rows[static_cast<std::size_t>(k)];
                // A term with neither coefficient fitted has no card, so it must not be expected
                // either.
                if (row.a == 0 && row.b == 0) continue;
                // The pair is taken by the term's own position: the third term uses 4 and 5
                // although it is only the second card.
                want.push_back({11 * static_cast<int>(s + 1), row.n, row.m, r.coefat(2 * k, c), r.coefat(2 * k + 1, c)});
            }
        }
    // Two cases with three fitted terms each give six entries. The same surface and term return in
    // the second case and get their own entry instead of replacing the first.
    ASSERT_EQ(d.cardcounts.surpoly, static_cast<int>(want.size()));
    for (std::size_t i = 0; i < want.size(); ++i) {
        // The deck's arrays count from 1.
        const std::size_t e = i + 1;
        EXPECT_EQ(d.surfpoly.sid[e], want[i].sid) << i;
        EXPECT_EQ(d.surfpoly.n[e], want[i].n) << i;
        EXPECT_EQ(d.surfpoly.m[e], want[i].m) << i;
        EXPECT_NEAR(d.surfpoly.coef[e], want[i].a, 1e-12 * std::abs(want[i].a)) << i;
        // The tolerance is relative, so a coefficient of zero must come back as exactly zero.
        EXPECT_NEAR(d.surfpoly.coef2[e], want[i].b, 1e-12 * std::abs(want[i].b)) << i;
    }
}

}  // namespace
}  // namespace marvex
