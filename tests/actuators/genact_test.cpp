// The genetic layout search: one seed gives one search, the population and the history of
// evaluated layouts, the convergence tests, the summary, the seed layouts and the decks that
// stop, and agreement with the enumeration on a small problem.
#include "actuators/genact.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "genmodel.hpp"

namespace marvex::testing {
namespace {

// Six actuators on one surface; the load cases are made of actuators 2 and 5 (and a little
// that no actuator corrects), so choosing 2 of 6 has one best layout.
const std::vector<GenModelAct> kGenActs = {{-0.6, -0.6}, {0.6, -0.6}, {-0.6, 0.6}, {0.6, 0.6}, {0.0, 0.0}, {0.0, -0.8}};
// The two cases are not multiples of each other: in the columns of actuators 2 and 5 the
// determinant is 1.0 * 1.0 - 0.5 * (-0.4) = 1.2. One actuator alone therefore cannot correct both,
// and a choice of two needs exactly this pair. The last number of a case is the part that stays
// after correction, so the best fitness is not zero.
const std::vector<GenModelCase> kGenCases = {{{0.0, 1.0, 0.0, 0.0, 0.5, 0.0}, 0.05}, {{0.0, -0.4, 0.0, 0.0, 1.0, 0.0}, 0.05}};

// Fixture for whole runs: search() leaves the chosen layout in `sel` and the console text in
// `screen`, and the tests read these and the report afterwards. A second search() in one test
// overwrites them, so values to be compared must be copied first.
class GenActSearch : public GenModel {
protected:
    std::string screen;

    // Reads the deck, builds the model and runs the search; false when the run stopped.
    bool search(const std::vector<std::string>& lines, std::int64_t seed, int actdiag = 0)
    {
        // The diagnostic level is set after the deck and the model, so the value passed in is the
        // one genact() sees.
        deck(lines);
        model(1, kGenActs, kGenCases);
        derived.diaglevel = actdiag;
        screen.clear();
        ctx.io.capturescreen(&screen);
        const bool ok = runs([&] {
            // The data is put together inside the lambda from the fixture's own members, so a
            // result written to `sel` is what the tests read.
            GenActData data{grids, ra, cases, fitaxes, sel, acecon, derived};
            genact(ctx, data, seed);
        });
        // runs() reports a stop as false, so this line is reached after a stopped run too and the
        // capture does not outlast the call.
        ctx.io.capturescreen(nullptr);
        return ok;
    }

    // Splits at the newlines and drops them; blank lines stay as empty strings, so fixed offsets
    // from a heading can be used.
    std::vector<std::string> reportlines()
    {
        std::vector<std::string> out;
        std::istringstream in(report());
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }

    // Individuals listed for generation g at ACTDIAG 1 (fitness line and one line per further gene).
    int individuals(int g, int genes)
    {
        // The count depends on line lengths. An individual starts with a line of 24 characters,
        // made of a 12-wide field ending in five blanks and its first gene in the next 12. Its
        // further genes are lines of 12, which are passed over, and a line of another shape ends
        // the listing.
        const std::vector<std::string> lines = reportlines();
        const std::string head = "Generation " + fmt_i(g, 4);
        int n = 0;
        bool in = false;
        for (const std::string& l : lines) {
            // The whole line must match, number field included: generation 1 is "Generation    1",
            // which cannot be taken for generation 10.
            if (l == head) {
                in = true;
                continue;
            }
            if (!in) continue;
            if (l.size() == 24u && l.substr(7, 5) == "     ")
                ++n;
            else if (l.size() != 12u)
                break;
        }
        (void)genes;
        // Zero when the heading was not found, so a test that expects individuals also fails if
        // the listing is absent.
        return n;
    }
};

TEST_F(GenActSearch, OneSeedGivesOneSearch)
{
    const std::vector<std::string> cards = {card({"ACTPRM", "", "2"}), card({"GENPRM", "5", "", "", "", "", "8"}), card({"DIAGPRT", "NONE"})};
    ASSERT_TRUE(search(cards, 4242)) << screen;
    // Copies, because the next search rewrites `sel` and the report. The second run reads the deck
    // and builds the model again, so a random state carried over from the first run would show up
    // as a difference in the text.
    const std::string first = report();
    const std::vector<int> firstsel = sel;
    ASSERT_TRUE(search(cards, 4242)) << screen;
    EXPECT_EQ(report(), first);
    EXPECT_EQ(sel, firstsel);
    EXPECT_NE(first.find("  Random seed        =" + fmt_i(4242, 12) + "\n"), std::string::npos) << first;
    EXPECT_NE(first.find(" Genetic optimization results summary"), std::string::npos);
    // The flags are 0 or 1, so their sum is the number of actuators used, which must be the 2
    // asked for on ACTPRM.
    int used = 0;
    for (int f : sel) used += f;
    EXPECT_EQ(used, 2);
}

TEST_F(GenActSearch, GeneticSearchFindsTheLayoutEnumerationFinds)
{
    // Choosing 2 of 6 gives 15 layouts. Ten generations of 20 individuals are ample for that, and
    // the fixed seed keeps the outcome repeatable.
    ASSERT_TRUE(search({card({"ACTPRM", "", "2"}), card({"GENPRM", "10", "", "", "", "", "20"})}, 77)) << screen;
    const std::vector<int> genetic = sel;
    // The same model with the ALOPTM parameter at FULLPRM takes the enumeration instead. Its
    // result is checked against the known pair first, so a failure tells which of the two methods
    // is off.
    ASSERT_TRUE(search({card({"ACTPRM", "", "2"}), card({"PARAM", "ALOPTM", "FULLPRM"})}, 77)) << screen;
    EXPECT_EQ(sel, flags({2, 5}));
    EXPECT_EQ(genetic, sel);
}

TEST_F(GenActSearch, AnOddPopulationGrowsByOne)
{
    // GENPRM carries the number of generations in its first value and the population size in its
    // sixth. ACTDIAG 1 is needed because individuals() counts from the listing: 25 requested, 26
    // listed.
    ASSERT_TRUE(search({card({"ACTPRM", "", "2"}), card({"GENPRM", "1", "", "", "", "", "25"})}, 5, 1)) << screen;
    EXPECT_EQ(individuals(1, 6), 26);
}

TEST_F(GenActSearch, ALayoutDrawnTwiceIsEvaluatedOnce)
{
    // Choose 5 of 6: six layouts, so a population of 20 repeats most of them.
    ASSERT_TRUE(search({card({"ACTPRM", "", "5"}), card({"GENPRM", "1", "", "", "", "", "20"})}, 9, 1)) << screen;
    // The repeated layouts still count as individuals; what the test limits is the number of
    // evaluations, not the size of the population.
    EXPECT_EQ(individuals(1, 6), 20);
    const std::string rep = report();
    std::size_t evaluations = 0;
    // An evaluation writes one such heading per surface, and the model here has one surface, so
    // headings equal evaluations. Starting the next find at p + 1 moves past the current match.
    for (std::size_t p = rep.find("  Surface ="); p != std::string::npos; p = rep.find("  Surface =", p + 1)) ++evaluations;
    EXPECT_GE(evaluations, 1u);
    EXPECT_LE(evaluations, 6u);
}

TEST_F(GenActSearch, OneGenerationSummarisesWithRealValues)
{
    ASSERT_TRUE(search({card({"ACTPRM", "", "2"}), card({"GENPRM", "1", "", "", "", "", "4"}), card({"DIAGPRT", "NONE"})}, 3))
        << screen;
    const std::vector<std::string> lines = reportlines();
    std::vector<std::string> rows;
    // A summary row begins with the generation number right-aligned in 12 columns: eleven blanks,
    // the 1 and then a gap of two. Matching the whole prefix keeps other lines with a 1 in them
    // out.
    for (const std::string& l : lines)
        if (l.rfind(std::string(11, ' ') + "1  ", 0) == 0) rows.push_back(l);
    ASSERT_EQ(rows.size(), 1u) << report();
    std::istringstream row(rows[0]);
    int g = 0;
    double best = 0, disp = 0, slope = 0;
    // The columns are read in the order generation, best fitness, displacement and slope. The
    // variables start at 0, so a field that cannot be read fails the checks for positive values.
    row >> g >> best >> disp >> slope;
    EXPECT_GT(best, 0.0);
    // The tolerance is relative and wide because the row holds rounded, printed numbers.
    EXPECT_NEAR(disp, best, 1e-4 * best);  // no slope fraction: the fitness is the displacement RMS
    EXPECT_GT(slope, 0.0);
    EXPECT_NE(screen.find("  GENETIC OPTIMIZATION TERMINATED DUE TO MAXIMUM GENERATIONS."), std::string::npos) << screen;
}

TEST(GenActConvergence, StopsByTheTestsInTheirOrder)
{
    // The tolerance is 0.001 rounded to single precision and then widened. In the final check the
    // best value falls from 1.0 to 0.9995: the relative change of 0.0005 is above 1e-6, while the
    // absolute change of 0.0005 is below this tolerance, so the absolute test decides.
    const double tol = static_cast<double>(0.001f);
    struct Case {
        const char* what;
        std::vector<double> best;
        int maxgen;
        double rel;
        const char* why;
    } table[] = {
        {"best 2, 1, 1, 1, 1", {2.0, 1.0, 1.0, 1.0, 1.0}, 25, 0.5, nullptr},
        {"a constant best", {1.0, 1.0, 1.0, 1.0, 1.0}, 25, 0.0, "RELATIVE CONVERGENCE."},
        {"the last generation", {3.0, 2.0, 1.5}, 3, 0.5, "MAXIMUM GENERATIONS."},
        {"perfect layouts", {0.0, 0.0, 0.0, 0.0, 0.0}, 25, 0.0, "RELATIVE CONVERGENCE."},
    };
    // The look-back of 4 compares generation g with g - 4. For 2, 1, 1, 1, 1 that is (2 - 1) / 2 =
    // 0.5, so the search goes on although the last four values are equal. With three values the
    // first one is the reference: (3 - 1.5) / 3 = 0.5. An all-zero history must give 0 and not a
    // division 0 / 0. A constant best meets both tests, and the relative one is named because it
    // comes first.
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        const int g = static_cast<int>(c.best.size());
        EXPECT_DOUBLE_EQ(genrelative(c.best, g, 4), c.rel);
        const char* why = genstopreason(c.best, g, tol, 4, tol, 4, c.maxgen);
        // A null reason means that the search continues; it is turned into "-" so that both sides
        // compare as strings and no string is built from a null pointer.
        EXPECT_EQ(why == nullptr ? std::string("-") : std::string(why), c.why == nullptr ? std::string("-") : std::string(c.why));
    }
    // Not before the look-back is complete.
    EXPECT_EQ(genstopreason({1.0, 1.0, 1.0, 1.0}, 4, tol, 4, tol, 4, 25), nullptr);
    // The absolute test when the relative one is not met.
    EXPECT_STREQ(genstopreason({1.0, 1.0, 1.0, 1.0, 0.9995}, 5, 1e-6, 4, tol, 4, 25), "ABSOLUTE CONVERGENCE.");
}

TEST_F(GenActSearch, SeedLayoutsStartThePopulation)
{
    // Both GENSED cards carry seed id 1, so they form one seed with ids 12 and 15, which are genes
    // 2 and 5. The second individual of the population of 2 is not given by the deck.
    ASSERT_TRUE(search({card({"ACTPRM", "", "2"}), card({"GENSED", "1", "12"}), card({"GENSED", "1", "15"}),
                        card({"GENPRM", "1", "", "", "", "", "2"})},
                       11, 1))
        << screen;
    const std::vector<std::string> lines = reportlines();
    // The first individual is the seed: genes 2 and 5.
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != "Generation    1") ++at;
    // Fails when the heading is missing, since `at` then equals the number of lines, and protects
    // the fixed offsets below.
    ASSERT_LT(at + 6, lines.size());
    // Gene g of the first individual stands on line at + g. Gene 1 shares its line with the
    // fitness, hence the substring from column 12.
    EXPECT_EQ(lines[at + 1].substr(12), fmt_i(0, 12));
    EXPECT_EQ(lines[at + 2], fmt_i(1, 12));
    EXPECT_EQ(lines[at + 5], fmt_i(1, 12));
    // The seed is already the best pair, so a single generation of two individuals is enough to
    // return it.
    EXPECT_EQ(sel, flags({2, 5}));
}

TEST_F(GenActSearch, MoreSeedsThanIndividualsGrowThePopulation)
{
    ASSERT_TRUE(search({card({"ACTPRM", "", "1"}), card({"GENSED", "1", "11"}), card({"GENSED", "2", "12"}),
                        card({"GENSED", "3", "13"}), card({"GENPRM", "1", "", "", "", "", "2"})},
                       11, 1))
        << screen;
    // Three seeds lift the population from 2 to 3, and the rule for odd sizes then makes it 4.
    EXPECT_EQ(individuals(1, 6), 4);
}

TEST_F(GenActSearch, DecksThatStop)
{
    // `says` holds the start of the expected message without its indent. A repeated gene is
    // counted once, so a seed with 12 twice chooses 1 group, and an id that matches no gene stops
    // the run with its own message.
    struct Case {
        const char* what;
        std::vector<std::string> deck;
        const char* says;
    } table[] = {
        {"no generations", {card({"ACTPRM", "", "2"}), card({"GENPRM", "-1"})},
         "**ERROR: MAXIMUM NUMBER OF GENERATIONS (GENPRM FIELD 2) =      -1 IS BELOW 1."},
        {"no population", {card({"ACTPRM", "", "2"}), card({"GENPRM", "5", "", "", "", "", "-2"})},
         "**ERROR: POPULATION SIZE (GENPRM FIELD 7) =      -2 IS BELOW 1."},
        {"a seed of the wrong count", {card({"ACTPRM", "", "2"}), card({"GENSED", "7", "12"})},
         "**ERROR: SEED ID =       7 CHOOSES       1 GROUPS IN ACTUATOR SET ID =       1, NOT       2."},
        {"a seed naming no gene", {card({"ACTPRM", "", "2"}), card({"GENSED", "7", "12"}), card({"GENSED", "7", "40"})},
         "**ERROR: ACTUATOR GROUP       40 REFERENCED ON A GENSED ENTRY"},
        {"a seed naming one gene twice", {card({"ACTPRM", "", "2"}), card({"GENSED", "7", "12"}), card({"GENSED", "7", "12"})},
         "**ERROR: SEED ID =       7 CHOOSES       1 GROUPS"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(search(c.deck, 1));
        EXPECT_NE(screen.find("     ** EXECUTION CANCELLED **"), std::string::npos) << screen;
        // The five blanks are the indent of the message on the screen, so the match also fixes
        // where the text starts.
        EXPECT_NE(screen.find("     " + std::string(c.says)), std::string::npos) << screen;
    }
}

}  // namespace
}  // namespace marvex::testing
