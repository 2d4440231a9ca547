// The field readers of the deck and the tabs in a deck line: a tab between the characters
// of a number stops the run with the conversion error, which shows the tab as <TAB>; a tab
// beside the number in its field is passed over; the warnings of a word or a keyword
// holding a tab show it the same way. And the deck places of the list entries, which the
// checks after the deck name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "deckrun.hpp"
#include "reportlines.hpp"
#include "run/deckplaces.hpp"

namespace marvex::testing {
namespace {

// The lines of the screen, where the warnings of a deck read in memory go.
std::vector<std::string> screenlines(const std::string& screen)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < screen.size()) {
        const std::size_t end = std::min(screen.find('\n', at), screen.size());
        out.emplace_back(rtrim(std::string_view(screen).substr(at, end - at)));
        at = end + 1;
    }
    return out;
}

// The deck's line with field `field` (1-based after the keyword, small form) replaced by
// `text`, which may hold tabs.
std::string withfield(std::string line, int field, const std::string& text)
{
    line.resize(8 + 8 * 8, ' ');
    line.replace(static_cast<std::size_t>(8 * field), 8, padto(text, 8));
    return line;
}

TEST(DeckFields, ATabInsideANumberStopsWithTheTabShown)
{
    struct Case {
        const char* what;
        std::string line;
        std::string second;  // the second line of the stop
    };
    const std::string surface = card({"SURFACE", "2", "EXIT", "PROP", "10"});
    const std::string sol = card({"SOL", "DNDT", "0.0005"});
    const Case cases[] = {
        // Read as a blank, the tab made the VCID 10.
        {"integer", withfield(surface, 4, "1\t0"), "   card SURFACE, field 5, columns 33-40: \"1<TAB>0     \" has a tab inside its number"},
        {"real before its point", withfield(sol, 2, "1\t."), "   card SOL, field 3, columns 17-24: \"1<TAB>.     \" has a tab inside its number"},
        {"real after its sign", withfield(sol, 2, "-\t1."), "   card SOL, field 3, columns 17-24: \"-<TAB>1.    \" has a tab inside its number"},
        {"large field", lcard({"NCELL*", "1\t2", "3"}),
         "   card NCELL*, field 2, columns 9-24: \"1<TAB>2" + std::string(13, ' ') + "\" has a tab inside its number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeckRun run({"$ title", c.line});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.screen.find(" **Error: Input conversion error in deck test.dat, line 2\n" + c.second + "\n"),
                  std::string::npos)
            << run.screen;
    }
}

TEST(DeckFields, ATabBesideANumberIsPassedOverLikeABlank)
{
    for (const char* text : {"\t10", "10\t", " \t10 \t"}) {
        SCOPED_TRACE(text);
        DeckRun run({withfield(card({"SURFACE", "2", "EXIT", "PROP", ""}), 4, text)});
        EXPECT_EQ(run.status, 0) << run.screen;
        EXPECT_EQ(run.ctx.surftab.vcid[1], 10);
    }
    DeckRun real({withfield(card({"SOL", "DNDT", ""}), 2, "\t0.0005\t")});
    EXPECT_EQ(real.status, 0) << real.screen;
    EXPECT_DOUBLE_EQ(real.ctx.solreals.wavelength, 0.0005);
}

TEST(DeckFields, WordsAndKeywordsWithATabShowIt)
{
    // A word field holding a tab matches no word; a tab after a keyword stays in the
    // keyword field, so the line is no card.
    DeckRun run({withfield(card({"SURFACE", "2", "EXIT", "", "10"}), 3, "PROP\t"), "FITPOLY\t2       ZRN     4       4"});
    EXPECT_EQ(run.status, 0) << run.screen;
    const std::vector<std::string> w = screenlines(run.screen);
    EXPECT_TRUE(hasline(w, " **Warning: line 1, SURFACE field 4, columns 25-32:")) << run.screen;
    EXPECT_TRUE(hasrun(w, {" **Warning: deck test.dat, line 2, not read:",
                           "   \"FITPOLY<TAB>\" is no card keyword (blanks, not a tab, after FITPOLY)"}))
        << run.screen;
}

TEST(DeckPlaces, ListEntriesKnowTheirCardAndLine)
{
    // DFCASE1 and DFCASEN entries share one list; the card of each is kept with its line.
    DeckRun run({"$ title", card({"DFCASE", "1", "2"}), card({"DFCASE1", "5"}), "$ comment", card({"DFCASEN", "7"}),
                 "%       LOADS", card({"DFCASE", "43"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    const RunContext& c = run.ctx;
    EXPECT_EQ(cardat(c, c.cardcounts.dfcase, 1, "DFCASE"), "DFCASE on deck line 2");
    EXPECT_EQ(cardat(c, c.cardcounts.dfcase, 2, "DFCASE"), "DFCASE on deck line 7");
    EXPECT_EQ(cardat(c, c.cardcounts.dfcase1, 1, "DFCASE1"), "DFCASE1 on deck line 3");
    EXPECT_EQ(cardat(c, c.cardcounts.dfcase1, 2, "DFCASE1"), "DFCASEN on deck line 5");
    // An entry not noted (a run restored from the run database) is named by its card alone.
    EXPECT_EQ(placeof(c, c.cardcounts.dfcase, 3), nullptr);
    EXPECT_EQ(cardat(c, c.cardcounts.dvcase, 1, "DVCASE"), "DVCASE");
}

}  // namespace
}  // namespace marvex::testing
