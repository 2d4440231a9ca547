// The card reference of the user's guide (docs/cards/) against the reader's tables: every
// keyword row of every card family is written on the page of its family, every named
// PARAM on the PARAM page, and every keyword in the index, so the guide cannot fall behind
// the reader.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "deck/cards.hpp"
#include "deck/keywords.hpp"
#include "deck/paramtab.hpp"

namespace marvex::testing {
namespace {

struct CardsDocFamily {
    const char* page;  // docs/cards/<page>.md
    std::span<const CardRow> (*rows)();
};

// The card families as the reader groups them, each with the page that documents it.
const CardsDocFamily kCardsDocFamilies[] = {
    {"runcontrol", runcontrolcards}, {"param", paramcards},         {"surface", surfacecards},
    {"shape", shapecards},           {"aperture", aperturecards},   {"datum", datumcards},
    {"heatmap", heatmapcards},       {"fit", fitcards},             {"cord", cordcards},
    {"material", materialcards},     {"lens", lenscards},           {"opd", opdcards},
    {"distsel", distselcards},       {"polyinput", polyinputcards}, {"loadcomb", loadcombcards},
    {"actuator", actuatorcards},     {"optimiser", optimisercards}, {"dynamics", dynamicscards},
    {"forcevec", forceveccards},     {"statespace", statespacecards}, {"monte", montecards},
    {"genetic", geneticcards},       {"dispersion", dispersioncards}, {"output", outputcards},
    {"arrays", arraycards},          {"eqngen", eqngencards},       {"los", loscards},
    {"syswfe", syswfecards},
};

std::string cardsdocpath(std::string_view page)
{
    std::string path(MARVEX_SOURCE_DIR);
    path.append("/docs/cards/").append(page).append(".md");
    return path;
}

// The whole page, or "" when it cannot be read (the caller reports it).
std::string cardsdocread(std::string_view page)
{
    std::ifstream in(cardsdocpath(page), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// How a row's keyword is written in a deck: a row that needs a '*' is written with it.
std::string cardsdocform(const CardRow& row)
{
    std::string form(row.keyword);
    if (row.match == Match::PrefixStar) form += '*';
    return form;
}

// A form counts as documented when the page names it in backticks or has a heading for it.
bool cardsdocnames(const std::string& page, const std::string& form)
{
    if (page.find("`" + form + "`") != std::string::npos) return true;
    const std::string heading = "## " + form;
    for (std::size_t at = page.find(heading); at != std::string::npos; at = page.find(heading, at + 1)) {
        const bool linestart = at == 0 || page[at - 1] == '\n';
        const std::size_t end = at + heading.size();
        const bool lineend = end == page.size() || page[end] == '\n' || page[end] == '\r';
        if (linestart && lineend) return true;
    }
    return false;
}

// The written forms of `rows` that `page` does not document, in row order.
std::vector<std::string> cardsdocmissing(std::span<const CardRow> rows, const std::string& page)
{
    std::vector<std::string> out;
    for (const CardRow& row : rows) {
        std::string form = cardsdocform(row);
        if (!cardsdocnames(page, form)) out.push_back(form);
    }
    return out;
}

// The keyword a card is listed under in the index: the written form without a large-field
// '*' and without a blank before a closing '%' ("DFFILE %" is listed as DFFILE%).
std::string cardsdocbase(std::string_view kw)
{
    std::string b(kw);
    while (!b.empty() && (b.back() == '*' || b.back() == ' ')) b.pop_back();
    if (b.size() >= 2 && b.back() == '%' && b[b.size() - 2] == ' ') b.erase(b.size() - 2, 1);
    return b;
}

Next cardsdocumentedhandler(DeckReader&)
{
    return Next::Read;
}

TEST(CardsDocumentedTest, UndocumentedNamesEachMissingForm)
{
    const CardRow rows[] = {{"SOL", Match::Exact, cardsdocumentedhandler},
                            {"FEAPROG", Match::Exact, cardsdocumentedhandler},
                            {"MCVAR", Match::PrefixStar, cardsdocumentedhandler},
                            {"OUTNAME%", Match::Exact, cardsdocumentedhandler}};
    const std::string page = "# Run\n\n## SOL\n\nSee `FEAPROGX` and `MCVAR`; the heading ## OUTNAME% is inline.\n";
    EXPECT_EQ(cardsdocmissing(rows, page), (std::vector<std::string>{"FEAPROG", "MCVAR*", "OUTNAME%"}));
    EXPECT_TRUE(cardsdocmissing(rows, page + "`FEAPROG` `MCVAR*`\n## OUTNAME%").empty());
}

TEST(CardsDocumentedTest, BaseKeywordDropsLargeFormMarks)
{
    EXPECT_EQ(cardsdocbase("SURGEOM*"), "SURGEOM");
    EXPECT_EQ(cardsdocbase("SURDEF *"), "SURDEF");
    EXPECT_EQ(cardsdocbase("DFFILE %"), "DFFILE%");
    EXPECT_EQ(cardsdocbase("OUTNAME%"), "OUTNAME%");
}

TEST(CardsDocumentedTest, FamiliesHoldEveryRowOfTheReader)
{
    std::size_t count = 0;
    std::set<std::pair<std::string, int>> family;
    for (const CardsDocFamily& f : kCardsDocFamilies)
        for (const CardRow& row : f.rows()) {
            ++count;
            family.emplace(std::string(row.keyword), static_cast<int>(row.match));
        }
    EXPECT_EQ(count, cardrows().size());
    for (const CardRow& row : cardrows())
        EXPECT_TRUE(family.contains({std::string(row.keyword), static_cast<int>(row.match)}))
            << "keyword row \"" << row.keyword << "\" belongs to no documented family";
}

TEST(CardsDocumentedTest, EveryCardKeywordIsOnTheFamilyPage)
{
    for (const CardsDocFamily& f : kCardsDocFamilies) {
        const std::string page = cardsdocread(f.page);
        if (page.empty()) {
            ADD_FAILURE() << "the card page " << cardsdocpath(f.page) << " is missing or empty";
            continue;
        }
        for (const std::string& form : cardsdocmissing(f.rows(), page))
            ADD_FAILURE() << "card keyword " << form << " is not documented on docs/cards/" << f.page << ".md";
    }
}

TEST(CardsDocumentedTest, EveryParamIsOnTheParamPage)
{
    const std::string page = cardsdocread("param");
    ASSERT_FALSE(page.empty()) << "the PARAM page " << cardsdocpath("param") << " is missing or empty";
    for (const ParamDef& p : paramtable())
        if (page.find("`PARAM " + std::string(p.name) + "`") == std::string::npos)
            ADD_FAILURE() << "PARAM " << p.name << " is not documented on docs/cards/param.md";
}

// The cells of the PARAM page's row of a parameter ("| `PARAM NAME` | value | default |
// what |"), or none.
std::vector<std::string> cardsdocparamrow(const std::string& page, std::string_view name)
{
    const std::string head = "| `PARAM " + std::string(name) + "` |";
    const std::size_t at = page.find(head);
    if (at == std::string::npos) return {};
    const std::string line = page.substr(at, page.find('\n', at) - at);
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] != '|') {
            cell += line[i];
            continue;
        }
        const std::size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
        cells.push_back(a == std::string::npos ? std::string() : cell.substr(a, b - a + 1));
        cell.clear();
    }
    return cells;
}

// The PARAM page says of every parameter what the PARAM table holds: its kind of value, its
// words in the table's order, the word of its default, its forms and the values it takes.
TEST(CardsDocumentedTest, TheParamPageAgreesWithTheParamTable)
{
    const std::string page = cardsdocread("param");
    ASSERT_FALSE(page.empty());
    for (const ParamDef& p : paramtable()) {
        SCOPED_TRACE("PARAM " + std::string(p.name));
        const std::vector<std::string> cells = cardsdocparamrow(page, p.name);
        ASSERT_EQ(cells.size(), 4u);
        const std::string& value = cells[1];
        const std::string& dflt = cells[2];
        const std::string& what = cells[3];
        switch (p.kind) {
        case ParamKind::Word: {
            std::string words, dfltword;
            for (const WordCode& w : p.words) {
                if (w.word.empty()) continue;
                words += (words.empty() ? "`" : ", `") + std::string(w.word) + "`";
                if (dfltword.empty() && w.code == static_cast<int>(p.dflt)) dfltword = "`" + std::string(w.word) + "`";
            }
            EXPECT_EQ(value, words);
            EXPECT_EQ(dflt.substr(0, dfltword.size()), dfltword);
            break;
        }
        case ParamKind::Int: EXPECT_EQ(value, "integer"); break;
        case ParamKind::Real: EXPECT_EQ(value, "real"); break;
        case ParamKind::Label: EXPECT_EQ(value, "label"); break;
        case ParamKind::Convlos: EXPECT_EQ(value, "two integers"); break;
        }
        const bool small = what.find("Small form.") != std::string::npos;
        const bool starred = what.find("Large form `" + std::string(p.name) + "*`.") != std::string::npos;
        EXPECT_EQ(small, p.forms == ParamForms::SmallOnly) << what;
        EXPECT_EQ(starred, p.forms == ParamForms::BothStarred) << what;
        if (p.range.lo > -1e299)
            EXPECT_NE(what.find("takes " + paramrangetext(p.range)), std::string::npos) << what;
        else
            EXPECT_EQ(what.find("; it takes "), std::string::npos) << what;
    }
}

TEST(CardsDocumentedTest, EveryKeywordIsInTheIndex)
{
    const std::string index = cardsdocread("README");
    ASSERT_FALSE(index.empty()) << "the card index " << cardsdocpath("README") << " is missing or empty";
    std::set<std::string> seen;
    for (const CardRow& row : cardrows()) {
        const std::string b = cardsdocbase(row.keyword);
        if (seen.insert(b).second && index.find("`" + b + "`") == std::string::npos)
            ADD_FAILURE() << "card keyword " << b << " is not listed in docs/cards/README.md";
    }
}

}  // namespace
}  // namespace marvex::testing
