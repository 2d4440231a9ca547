// The written forms of the card keywords: the large-field forms each card row derives from
// its rule, how the dispatch finds them, and the one table of the file-name cards.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "deck/cards.hpp"
#include "deck/keywords.hpp"
#include "deckrun.hpp"

namespace marvex::testing {
namespace {

// Checks how card rows become the written keyword forms that the dispatch searches. The first test
// expands a small table of its own, whose two handlers do nothing and serve to tell by address
// which row a form came from. The others go through the real rows with findcard, and compare the
// rows handled by filenamecard with the separate file-name table in both directions. The last test
// reads one-line decks to see that the table leads each name and flag to its place in the run
// context.
Next cardformsfirst(DeckReader&) { return Next::Read; }
Next cardformssecond(DeckReader&) { return Next::Read; }

using CardFormsForm = std::pair<std::string, Match>;

// Reduces the rows to keyword and match rule, so that one comparison covers the number, the order
// and the spelling of the forms.
std::vector<CardFormsForm> cardformsof(std::span<const CardRow> rows)
{
    std::vector<CardFormsForm> out;
    for (const CardRow& row : rows) out.emplace_back(std::string(row.keyword), row.match);
    return out;
}

TEST(CardForms, EachRuleGivesItsLargeFieldForms)
{
    // One row for each large-field rule, and one matched by prefix. The five rows give nine forms:
    // Star adds one, StarSpaced two and AnyStar one, while PLAIN and SURFACE add none.
    const CardRow rows[] = {{"PLAIN", Match::Exact, cardformsfirst},
                            {"FREQ", Match::Exact, cardformsfirst, Large::Star},
                            {"VECTOR", Match::Exact, cardformssecond, Large::StarSpaced},
                            {"SOL", Match::Exact, cardformssecond, Large::AnyStar},
                            {"SURFACE", Match::Prefix, cardformsfirst}};
    const CardForms forms(rows);
    // The derived forms stand directly behind the row they come from. AnyStar keeps the keyword
    // SOL without a '*' and leaves the star to the PrefixStar match.
    EXPECT_EQ(cardformsof(forms.rows), (std::vector<CardFormsForm>{{"PLAIN", Match::Exact},
                                                                   {"FREQ", Match::Exact},
                                                                   {"FREQ*", Match::Exact},
                                                                   {"VECTOR", Match::Exact},
                                                                   {"VECTOR*", Match::Exact},
                                                                   {"VECTOR *", Match::Exact},
                                                                   {"SOL", Match::Exact},
                                                                   {"SOL", Match::PrefixStar},
                                                                   {"SURFACE", Match::Prefix}}));
    // The rule is used up by the expansion, so each resulting row, the small form included,
    // carries Large::None. The handler is copied unchanged from the source row.
    for (const CardRow& form : forms.rows) {
        EXPECT_EQ(form.large, Large::None) << form.keyword;
        const bool second = form.keyword.starts_with("VECTOR") || form.keyword == "SOL";
        EXPECT_EQ(form.handler, second ? cardformssecond : cardformsfirst) << form.keyword;
    }
}

TEST(CardForms, DispatchFindsTheDerivedFormsOnly)
{
    struct Case {
        // Padded with blanks to the full keyword field, as findcard expects it.
        const char* kw;    // 8 columns
        const char* card;  // the small form it reaches, or "" for none
    };
    const Case cases[] = {
        {"FREQ*   ", "FREQ    "},  // Star
        {"FREQ *  ", ""},          // Star takes no blank before the '*'
        {"DMPTYP1*", "DMPTYP1 "},  // Star on a 7-letter keyword
        {"VECTOR *", "VECTOR  "},  // StarSpaced
        {"VECTOR* ", "VECTOR  "},
        {"SOL   * ", "SOL     "},  // AnyStar
        {"SOLX*   ", "SOL     "},
        {"DFCASE* ", ""},          // a card without a large-field form
        {"QMAP3M* ", ""},
        {"PARAM*  ", "PARAM   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kw);
        const std::string kw(c.kw);
        if (*c.card == '\0') {
            EXPECT_EQ(findcard(kw), nullptr);
            continue;
        }
        // Without this check a small form that is missing too would pass, since two null results
        // compare equal.
        ASSERT_NE(findcard(c.card), nullptr);
        EXPECT_EQ(findcard(kw), findcard(c.card));
    }
}

TEST(CardForms, EveryWrittenFormFitsTheKeywordFieldAndReachesItsCard)
{
    // Each form is looked up as it would be written and must lead to its own handler. This also
    // catches a form that another row with a different handler takes first.
    for (const CardRow& row : cardrows()) {
        SCOPED_TRACE(std::string(row.keyword));
        EXPECT_LE(row.keyword.size(), 8u);
        std::string kw = padto(row.keyword, 8);
        // The row holds only the part before the star, so one is added: SOL is looked up as "SOL*"
        // and four blanks.
        if (row.match == Match::PrefixStar) kw = padto(std::string(row.keyword) + "*", 8);
        EXPECT_EQ(findcard(kw), row.handler);
    }
}

// Keeps two tables in step: a keyword row without a file-name row would leave filenamecard with
// nothing to look up, and a file-name row without a keyword row could not be reached.
TEST(FileNameCardTable, EachTableRowHasItsKeywordRowAndEachKeywordRowItsTableRow)
{
    std::set<std::string> listed;
    for (const CardRow& row : cardrows()) {
        if (row.handler != filenamecard) continue;
        const FileCard* card = findfilecard(row.keyword);
        ASSERT_NE(card, nullptr) << "no file-name table row for " << row.keyword;
        // The table's spelling is collected, not the row's, so "AFFILE %" and "AFFILE%" count as
        // the same entry.
        listed.emplace(card->keyword);
    }
    std::set<std::string> table;
    for (const FileCard& card : filecards()) {
        // emplace reports false for a keyword already present, which is how a duplicate table row
        // is noticed.
        EXPECT_TRUE(table.emplace(card.keyword).second) << "twice in the table: " << card.keyword;
        EXPECT_TRUE(listed.contains(std::string(card.keyword))) << card.keyword << " is no card of any family";
        EXPECT_NE(card.name, nullptr) << card.keyword;
    }
    EXPECT_EQ(findfilecard("AFFILE %"), findfilecard("AFFILE%"));
    EXPECT_EQ(findfilecard("OUTNAME%"), nullptr);  // the report card keeps its own handler
}

// Each file-name card puts its name, and its given flag, where the readers look for them.
TEST(FileNameCardTable, EachCardStoresItsNameAndFlag)
{
    struct Case {
        const char* line;
        std::function<std::string(const RunContext&)> name;
        std::function<int(const RunContext&)> flag;  // null: the card keeps no flag
    };
    // The decks use one file name throughout, so the accessors alone tell the cards apart. The
    // AFFILE line with blanks on both sides of the '%' must store the same name as the one
    // without.
    const Case cases[] = {
        {"MODFILE%m.bdf", [](Rec c) { return c.filenames.modfile; }, [](Rec c) { return c.cardcounts.modfile; }},
        {"OPTFILE%m.bdf", [](Rec c) { return c.filenames.optfile; }, [](Rec c) { return c.cardcounts.optfile; }},
        {"FACFILE%m.bdf", [](Rec c) { return c.filenames.facfile; }, [](Rec c) { return c.cardcounts.facfile; }},
        {"DMPFILE%m.bdf", [](Rec c) { return c.filenames.dmpfile; }, [](Rec c) { return c.cardcounts.dmpfile; }},
        {"VECFILE%m.bdf", [](Rec c) { return c.filenames.vecfile; }, [](Rec c) { return c.cardcounts.vecfile; }},
        {"OLDFILE%m.bdf", [](Rec c) { return c.filenames.oldfile; }, [](Rec c) { return c.cardcounts.oldfile; }},
        {"TABFILE%m.bdf", [](Rec c) { return c.filenames.tabfile; }, [](Rec c) { return c.cardcounts.tabfile; }},
        {"MFMFILE%m.bdf", [](Rec c) { return c.filenames.mfmfile; }, nullptr},
        {"AFFILE%m.bdf", [](Rec c) { return c.affile.name; }, [](Rec c) { return c.affile.given; }},
        {"AFFILE % m.bdf", [](Rec c) { return c.affile.name; }, [](Rec c) { return c.affile.given; }},
        {"DPFILE%m.bdf", [](Rec c) { return c.distinp.polyfile.name; }, [](Rec c) { return c.distinp.polyfile.given; }},
        {"APFILE%m.bdf", [](Rec c) { return c.actinp.polyfile.name; }, [](Rec c) { return c.actinp.polyfile.given; }},
        {"ACEFILE%m.bdf", [](Rec c) { return c.aceopt.file; }, [](Rec c) { return c.aceopt.filegiven; }},
        {"GRDFILE%m.bdf", [](Rec c) { return c.grdfile.name; }, [](Rec c) { return c.grdfile.given; }},
        {"WFEFILE%m.bdf", [](Rec c) { return c.wfefile.name; }, [](Rec c) { return c.wfefile.given; }},
    };
    DeckRun run;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        run.read({c.line});
        ASSERT_EQ(run.status, 0) << run.screen;
        // Names are kept in fixed-width fields, so the expected text is padded to kFileLen before
        // comparing.
        EXPECT_EQ(c.name(run.ctx), padto("m.bdf", kFileLen));
        // An empty std::function is false here; calling it would throw. MFMFILE is the case
        // without a flag.
        if (c.flag) {
            EXPECT_EQ(c.flag(run.ctx), 1);
        }
    }
    // Only the model and optics-model cards take a name beginning with NONE for no file.
    run.read({"MODFILE%NONE", "VECFILE%NONE"});
    // The same DeckRun had this flag at 1 after the first case, so nothing of that earlier deck
    // may show here.
    EXPECT_EQ(run.ctx.cardcounts.modfile, 0);
    EXPECT_EQ(run.ctx.cardcounts.vecfile, 1);
}

}  // namespace
}  // namespace marvex::testing
