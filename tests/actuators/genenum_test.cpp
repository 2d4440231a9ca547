// The enumeration of layouts: the order of nextcomb, sets with a single pattern, the layout
// count and its limit, progress lines, ties, fixed cases and the best layout against a brute
// force over the same fitness.
#include "actuators/genenum.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "actuators/genact.hpp"
#include "common/fortran_format.hpp"
#include "actuators/genlayout.hpp"
#include "genmodel.hpp"

namespace marvex::testing {
namespace {

// Sets of the given sizes and counts to choose; gene g has the one member case g + 1.
GenLayout genenum_layout(const std::vector<int>& sizes, const std::vector<int>& choose)
{
    GenLayout lay;
    lay.form = LayoutForm::Sets;
    lay.nsets = static_cast<int>(sizes.size());
    for (std::size_t s = 0; s < sizes.size(); ++s) {
        lay.setid.push_back(static_cast<int>(s + 1));
        // Taken before the genes of this set are added, so it is the index of the set's first
        // gene: sizes {3, 2} give 0 and 3.
        lay.setfirst.push_back(lay.ngenes());
        lay.setsize.push_back(sizes[s]);
        lay.choose.push_back(choose[s]);
        // Gene ids run on across the sets: gene 0 is case 1 with id 11, and in sizes {3, 2} the
        // second set starts at gene 3 with case 4 and id 14. The set index stored per gene counts
        // from 0, while the set ids count from 1.
        for (int j = 0; j < sizes[s]; ++j) {
            lay.members.push_back({lay.ngenes() + 1});
            lay.memberids.push_back({11 + lay.ngenes()});
            lay.geneset.push_back(static_cast<int>(s));
            lay.geneid.push_back(11 + lay.ngenes());
        }
    }
    return lay;
}

std::vector<std::string> genenum_order(const GenLayout& lay)
{
    // Walks through the layouts as a caller of nextcomb() must: firstlayout() fills the genes, and
    // the state starts at the last set with `done` false. Each layout becomes a string of 0 and 1
    // with a blank between the sets.
    std::vector<std::string> out;
    std::vector<std::uint8_t> genes;
    firstlayout(lay, genes);
    NextCombState st{lay.nsets, false};
    for (;;) {
        std::string s;
        for (int k = 0; k < lay.nsets; ++k) {
            if (k > 0) s += ' ';
            for (int j = 0; j < lay.setsize[static_cast<std::size_t>(k)]; ++j)
                s += static_cast<char>('0' + genes[static_cast<std::size_t>(lay.setfirst[static_cast<std::size_t>(k)] + j)]);
        }
        // The layout is stored before the step to the next one. nextcomb() sets `done` when there
        // is no further layout, so the last one is not stored twice and a set with a single
        // pattern still gives one string.
        out.push_back(s);
        nextcomb(st.x, st, genes, lay);
        if (st.done) break;
    }
    return out;
}

TEST(GenEnumOrder, LastSetFastestPatternsIncreasing)
{
    // Within a set the patterns rise like binary numbers, and an earlier set moves on when the
    // later ones have run through. Sets with one pattern, such as 0 of 3 or 2 of 2, must pass the
    // step on to the set before them, also when they stand in the middle.
    struct Case {
        std::vector<int> sizes, choose;
        std::vector<std::string> order;
    } table[] = {
        {{4}, {2}, {"0011", "0101", "0110", "1001", "1010", "1100"}},
        {{3, 2}, {1, 1}, {"001 01", "001 10", "010 01", "010 10", "100 01", "100 10"}},
        {{4}, {0}, {"0000"}},
        {{3}, {3}, {"111"}},
        {{2, 3, 2}, {1, 0, 2}, {"01 000 11", "10 000 11"}},
        {{2, 2, 2}, {1, 2, 1}, {"01 11 01", "01 11 10", "10 11 01", "10 11 10"}},
    };
    for (const Case& c : table) {
        const GenLayout lay = genenum_layout(c.sizes, c.choose);
        EXPECT_EQ(genenum_order(lay), c.order);
        // The count is the product of the binomials of the sets: {3, 2} choosing {1, 1} gives 3 *
        // 2 = 6.
        EXPECT_EQ(layoutcount(lay), static_cast<std::int64_t>(c.order.size()));
    }
    // 20 of 40 does not fit 32 bits but is exact in 64.
    EXPECT_EQ(layoutcount(genenum_layout({40}, {20})), 137846528820LL);
    // 50 of 100 is about 1e29, more than 64 bits hold even for one set, so the count stays at the
    // largest value instead of wrapping round.
    EXPECT_EQ(layoutcount(genenum_layout({100, 100, 100}, {50, 50, 50})), std::numeric_limits<std::int64_t>::max());
}

class GenEnum : public GenModel {
protected:
    std::string screen;

    // Calls the enumeration directly with a layout made by hand, so no layout cards are needed;
    // the best layout comes back in `sel`.
    bool enumerate(const GenLayout& lay, const FitnessFactors& f)
    {
        screen.clear();
        ctx.io.capturescreen(&screen);
        const bool ok = runs([&] { genenumerate(ctx, lay, f, sel, acecon, derived); });
        ctx.io.capturescreen(nullptr);
        return ok;
    }
};

TEST_F(GenEnum, TooManyLayoutsStopBeforeTheFirstEvaluation)
{
    deck({});
    // No model is built and the factors are empty, so the stop has to come from the count alone.
    // The limit in the message is the largest signed 32-bit integer.
    const GenLayout lay = genenum_layout({40}, {20});
    sel.assign(40, 0);
    EXPECT_FALSE(enumerate(lay, FitnessFactors{}));
    EXPECT_NE(screen.find("  Number of layouts to evaluate = 137846528820"), std::string::npos) << screen;
    EXPECT_NE(screen.find("**ERROR: NUMBER OF LAYOUTS TO EVALUATE = 137846528820 EXCEEDS 2147483647."), std::string::npos);
    EXPECT_NE(screen.find("USE THE GENETIC SEARCH"), std::string::npos);
}

TEST_F(GenEnum, ProgressEveryHundredEvaluations)
{
    deck({});
    // Set before model(), which builds the grid from it: 5 * 5 = 25 points per surface keep 250
    // evaluations quick.
    side = 5;
    std::vector<GenModelAct> acts;
    // x runs from -0.9 to 0.8 in steps of 0.05 and y cycles through five values from -0.6 to 0.6,
    // so no two actuators share a place.
    for (int j = 0; j < 35; ++j) acts.push_back({-0.9 + 0.05 * j, 0.3 * ((j % 5) - 2)});
    model(1, acts, {{std::vector<double>(35, 0.1), 0.1}});
    // 10 * 25 = 250 layouts: progress lines are due at 100 and 200, and the last 50 give none.
    EXPECT_TRUE(enumerate(genenum_layout({10, 25}, {1, 1}), factors())) << screen;
    EXPECT_NE(screen.find("  Number of layouts to evaluate =         250\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("         100 completed.\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("         200 completed.\n"), std::string::npos);
    EXPECT_EQ(screen.find("300 completed."), std::string::npos);
    EXPECT_NE(report().find("\n Best Corrected Surface: "), std::string::npos);
}

TEST_F(GenEnum, TiesGoToTheFirstLayout)
{
    // Actuators 1 and 2 are the same; the case is theirs, so both correct it equally.
    deck({});
    model(1, {{0.2, 0.1}, {0.2, 0.1}, {-0.5, 0.5}}, {{{1.0, 0.0, 0.0}, 0.1}});
    // Order: 001 (actuator 3), 010 (actuator 2), 100 (actuator 1).
    EXPECT_TRUE(enumerate(genenum_layout({3}, {1}), factors())) << screen;
    // Layout 100 is evaluated after 010 with an equal fitness and must not replace it: a later
    // layout has to be strictly better to win.
    EXPECT_EQ(sel, flags({2}));
}

TEST_F(GenEnum, AFixedCaseInAnUnchosenGeneEndsUsed)
{
    // Case 11 is fixed and also a member of group 1. The load is made of actuator 3, so the one
    // group chosen is group 2, and the fixed case must be on although its own group is off.
    deck({card({"ACTPRM", "", "1"}), card({"GENFIX", "FEA", "11"}), card({"GENGRP", "1", "FEA", "11", "12"}),
          card({"GENGRP", "2", "FEA", "13"}), card({"PARAM", "ALOPTM", "FULLPRM"})});
    model(1, {{-0.5, 0.0}, {0.5, 0.0}, {0.0, 0.6}}, {{{0.0, 0.0, 1.0}, 0.1}});
    GenActData data{grids, ra, cases, fitaxes, sel, acecon, derived};
    ASSERT_TRUE(runs([&] { genact(ctx, data, 1); }));
    // Actuator 2 stays off: fixing case 11 does not bring in the other member of its group.
    EXPECT_EQ(sel, flags({1, 3}));
}

TEST_F(GenEnum, BestLayoutEqualsABruteForce)
{
    deck({});
    model(2, {{-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5}, {0.0, 0.0}},
          {{{0.3, -1.0, 0.2, 0.8, 0.5}, 0.2, 1.5}, {{1.0, 0.1, -0.5, 0.0, 0.4}, 0.1, 0.5}});
    const FitnessFactors f = factors();
    const GenLayout lay = genenum_layout({5}, {2});
    double best = 1e300;
    std::vector<int> want;
    // The ten pairs are taken from (1, 2) upwards, while the enumeration starts with 00011, the
    // pair (4, 5). Agreement therefore does not come from a shared order.
    for (int a = 1; a <= 5; ++a)
        for (int b = a + 1; b <= 5; ++b) {
            FitnessResult r;
            boundsearch(ctx, f, flags({a, b}), 0, acecon, derived, r);
            if (r.fitness < best) {
                best = r.fitness;
                want = flags({a, b});
            }
        }
    EXPECT_TRUE(enumerate(lay, f)) << screen;
    EXPECT_EQ(sel, want);
    // The fitness is compared as printed, with four decimals in the mantissa; the layout itself is
    // compared exactly above.
    EXPECT_NE(screen.find("Best Corrected Surface: " + fmt_e(best, 11, 4)), std::string::npos) << screen;
}

}  // namespace
}  // namespace marvex::testing
