// The deck's tables of references, words and uses (deck/cardtables.hpp) against the guide
// and against the engine, row by row:
//   - the guide is the oracle: every field of value `word` on a card page has its word row,
//     every field whose value names another card's id (or the model's, or a case's) has its
//     reference row, and every card's "Used with:" line names the types of its keyword row;
//   - every word row: the card with a word its field does not take gets the one warning,
//     naming the card, the field, the word and the words the field takes;
//   - every reference row: the card with an id nothing defines gets the row's outcome in a
//     run that uses the field (a stop, the "card ignored" warning, a warning) and the
//     warning of an unused field in a run that does not, each naming the card, its deck
//     line, the field and the id.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "cardtables_fixtures.hpp"
#include "cardtables_guide.hpp"
#include "deckrun.hpp"
#include "deck/checkoptions.hpp"
#include "deck/cardtables.hpp"
#include "deck/codes.hpp"
#include "deck/keywords.hpp"
#include "deck/resolverefs.hpp"
#include "driver/runmain.hpp"
#include "../support/tempdir.hpp"

namespace marvex::testing {

namespace {

namespace fs = std::filesystem;

// The kinds a Value column of a field table names: "surface id", "property, element or
// grid id", "datum set", ...; none for a value that names nothing.
std::vector<RefKind> cardtables_kinds(std::string value)
{
    static const std::vector<std::pair<std::string, std::vector<RefKind>>> words = {
        {"surface", {RefKind::Surface}},
        {"segment", {RefKind::Segment}},
        {"lens", {RefKind::Lens}},
        {"material", {RefKind::Material}},
        {"table", {RefKind::Table}},
        {"formula", {RefKind::Ndsp, RefKind::Sellmn, RefKind::Sellm, RefKind::Dndtdsp}},
        {"vector", {RefKind::Vector, RefKind::DistVector, RefKind::ActVector}},
        {"function", {RefKind::Function}},
        {"variable", {RefKind::McVar}},
        {"system", {RefKind::Cord, RefKind::DeckCord}},
        {"grid", {RefKind::Grid}},
        {"property", {RefKind::Property}},
        {"element", {RefKind::Element}},
        {"subcase", {RefKind::Subcase, RefKind::ActSubcase}},
    };
    std::vector<RefKind> out;
    if (value == "datum set") return {RefKind::DatumSet};
    if (value == "component") return {RefKind::Component};
    if (value == "file card") return {RefKind::FileCard};
    if (value == "case number") return {RefKind::CaseNumber};
    if (value.size() < 3 || value.compare(value.size() - 3, 3, " id") != 0) return out;
    value.resize(value.size() - 3);
    std::stringstream in(value);
    for (std::string w; in >> w;) {
        if (!w.empty() && w.back() == ',') w.pop_back();
        if (w == "or" || w == "and") continue;
        bool found = false;
        for (const auto& [name, kinds] : words)
            if (name == w) {
                out.insert(out.end(), kinds.begin(), kinds.end());
                found = true;
            }
        if (!found) return {};  // a value that is no list of kinds
    }
    return out;
}

std::string cardtables_rowname(std::string_view card, int line, int field)
{
    return std::string(card) + (line > 1 ? " line " + std::to_string(line) : std::string()) + " field " +
           std::to_string(field);
}

// The page of a card, as the guide heads it; empty when no page heads it.
std::string cardtables_page(const Guide& g, std::string_view card)
{
    for (const GuideCard& c : g.cards)
        if (c.card == card) return c.page;
    return {};
}

}  // namespace

const RowFixture* rowfixture(std::string_view card, int line, int field)
{
    static const std::vector<RowFixture> all = [] {
        std::vector<RowFixture> v;
        for (auto group : {surfacefixtures, opticsfixtures, casefixtures, dynamicsfixtures, outputfixtures}) {
            std::vector<RowFixture> part = group();
            v.insert(v.end(), part.begin(), part.end());
        }
        return v;
    }();
    for (const RowFixture& f : all)
        if (f.card == card && f.line == line && f.field == field) return &f;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// The guide as the oracle.

TEST(CardGuide, ThePagesReadCleanly)
{
    const Guide& g = guide();
    EXPECT_TRUE(g.problems.empty()) << ::testing::PrintToString(g.problems);
    EXPECT_FALSE(g.cards.empty());
    EXPECT_FALSE(g.fields.empty());
    EXPECT_FALSE(g.phrases.empty());
}

TEST(CardGuide, EveryWordFieldHasItsWordRow)
{
    const Guide& g = guide();
    std::vector<std::string> missing;
    for (const GuideField& f : g.fields) {
        if (f.value != "word") continue;
        const bool found = std::any_of(wordrows().begin(), wordrows().end(), [&](const WordField* w) {
            return w->card == f.card && w->line == f.line && w->field == f.field;
        });
        if (!found) missing.push_back(f.page + ".md:" + std::to_string(f.docline) + " " + cardtables_rowname(f.card, f.line, f.field));
    }
    EXPECT_TRUE(missing.empty()) << "word fields of the guide without a word row:\n" << ::testing::PrintToString(missing);
}

TEST(CardGuide, EveryWordRowIsAWordFieldOfItsPage)
{
    const Guide& g = guide();
    std::vector<std::string> wrong;
    for (const WordField* w : wordrows()) {
        const GuideField* f = guidefield(g, w->card, w->line, w->field);
        if (!f || f->value != "word") wrong.push_back(cardtables_rowname(w->card, w->line, w->field) + (f ? ": value " + f->value : ": no such field on its page"));
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

TEST(CardGuide, EveryFieldThatNamesSomethingHasItsReferenceRow)
{
    const Guide& g = guide();
    std::vector<std::string> missing;
    for (const GuideField& f : g.fields) {
        const std::vector<RefKind> kinds = cardtables_kinds(f.value);
        if (kinds.empty()) continue;
        bool found = false;
        for (const RefRow* r : refrows()) {
            if (r->card != f.card || r->line != f.line || r->field != f.field) continue;
            found = true;
            if (r->kind != RefKind::None && std::find(kinds.begin(), kinds.end(), r->kind) == kinds.end())
                missing.push_back(cardtables_rowname(f.card, f.line, f.field) + ": its row names a " +
                                  std::string(refkindtext(r->kind).noun) + ", its page a " + f.value);
        }
        if (!found) missing.push_back(f.page + ".md:" + std::to_string(f.docline) + " " + cardtables_rowname(f.card, f.line, f.field) + " (" + f.value + ")");
    }
    EXPECT_TRUE(missing.empty()) << "fields of the guide that name something, without their row:\n"
                                 << ::testing::PrintToString(missing);
}

TEST(CardGuide, EveryReferenceRowIsAFieldOfItsPageThatNamesSomething)
{
    const Guide& g = guide();
    std::vector<std::string> wrong;
    for (const RefRow* r : refrows()) {
        const std::string name = cardtables_rowname(r->card, r->line, r->field);
        if (r->kind == RefKind::None && r->note.empty()) wrong.push_back(name + ": a row of no reference says why");
        // A name on a '%' line after the card (a component) has no field table row.
        if (r->kind == RefKind::Component || r->kind == RefKind::FileCard) continue;
        const GuideField* f = guidefield(g, r->card, r->line, r->field);
        if (!f) {
            wrong.push_back(name + ": no such field on its page");
            continue;
        }
        if (cardtables_kinds(f->value).empty()) wrong.push_back(name + ": its page gives the value " + f->value);
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

TEST(CardGuide, UsedWithLinesAgreeWithTheTableOfUses)
{
    const Guide& g = guide();
    std::vector<std::string> wrong;
    std::set<std::string> seen;
    for (const CardRow& row : cardrows()) {
        const std::string card(row.keyword);
        const std::string page = cardtables_page(g, card);
        if (page.empty() || !seen.insert(card).second) continue;
        const auto c = std::find_if(g.cards.begin(), g.cards.end(), [&](const GuideCard& gc) { return gc.card == card; });
        if (c->usedwith.empty()) {
            wrong.push_back(card + ": its page has no \"Used with:\" line");
            continue;
        }
        std::vector<std::string> unknown;
        const SolSet docs = guideuses(g, c->usedwith, &unknown);
        for (const std::string& u : unknown) wrong.push_back(card + ": \"Used with:\" names SOL " + u + ", no solution type");
        if (docs != row.uses)
            wrong.push_back(card + ": \"Used with:\" gives " + solsettext(docs) + "; the table of uses " + solsettext(row.uses));
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

// ---------------------------------------------------------------------------------------
// The rows against the engine.

namespace {

// The deck a row runs in: its fixture's, or the example of the card's page, with the
// card's line `line` present (blank continuation lines added where the example has fewer).
struct CardtablesDeck {
    std::vector<std::string> lines;
    std::size_t at = 0;  // the card line
    bool found = false;
};

CardtablesDeck cardtables_deck(std::string_view card, int line)
{
    (void)line;
    CardtablesDeck d;
    const GuideExample ex = guideexample(guide(), card);
    if (ex.lines.empty()) return d;
    d.lines = ex.lines;
    d.at = ex.cardline;
    d.found = true;
    return d;
}

// Puts `text` into field `field` (the page's number, small form) of the card's line `line`.
void cardtables_setfield(CardtablesDeck& d, int line, int field, const std::string& text)
{
    const std::size_t index = d.at + static_cast<std::size_t>(line - 1);
    while (d.lines.size() <= index) d.lines.emplace_back(8, ' ');
    std::string& l = d.lines[index];
    const std::size_t first = 8 + 8 * static_cast<std::size_t>(field - 2);
    if (l.size() < first + 8) l.resize(first + 8, ' ');
    l.replace(first, 8, padto(text, 8));
}

std::string cardtables_solcard(SolType sol)
{
    return padto("SOL", 8) + padto(wordof(soltypewords, codeof(sol)), 8);
}

std::optional<SolType> cardtables_firstin(SolSet set, bool in)
{
    for (SolType s : kAllSolTypes)
        if (set.has(s) == in) return s;
    return std::nullopt;
}

// The deck read and checked in process, with the warnings file open: as a run does
// before its driver starts. No report is opened (the decks have no OUTNAME% card).
struct CardTablesRun {
    int run(const std::vector<std::string>& lines)
    {
        ctx.io.capturescreen(&screen);
        try {
            setdefaults(ctx);
            ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
            readdecklines(ctx, "test.dat", lines);
            if (allblank(ctx.jobname)) ctx.jobname = padto("job", ctx.jobname.size());
            checkoptions(ctx);
        } catch (const RunStop& stop) {
            return stop.code;
        }
        return 0;
    }
    std::vector<std::string> warnings()
    {
        std::vector<std::string> lines;
        ctx.io.rewind(ctx.units.warn);
        for (std::string line; ctx.io.read(ctx.units.warn, line);) lines.push_back(line);
        return lines;
    }
    RunContext ctx;
    std::string screen;
};

std::string cardtables_joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// A message line as the warnings file holds it: broken at 80 columns, each line without the
// blanks the report pads it with.

std::string cardtables_unpadded(const std::string& text)
{
    std::string out;
    std::stringstream in(text);
    for (std::string l; std::getline(in, l);) out += std::string(rtrim(l)) + "\n";
    return out;
}

}  // namespace

TEST(CardTables, EveryWordFieldWarnsOfAWordItDoesNotTake)
{
    for (const WordField* w : wordrows()) {
        const std::string name = cardtables_rowname(w->card, w->line, w->field);
        SCOPED_TRACE(name);
        const RowFixture* fx = rowfixture(w->card, w->line, w->field);
        CardtablesDeck d;
        if (fx && !fx->deck.empty()) {
            d.lines = fx->deck;
            d.at = fx->at;
            d.found = true;
        } else {
            d = cardtables_deck(w->card, w->line);
        }
        ASSERT_TRUE(d.found) << name << ": no example of the card on its page and no fixture";
        cardtables_setfield(d, w->line, w->field, "QZXW");
        DeckRun run(d.lines);
        const FieldPlace place = fieldplace(CardField{w->card, w->line, w->field}, false);
        const std::string where = "line " + std::to_string(d.at + static_cast<std::size_t>(w->line)) + ", " +
                                  std::string(w->card) + " " + fieldtext(place) + ":";
        if (!w->stops.empty()) {
            // A word that decides the whole run stops it at the deck, naming the same.
            EXPECT_EQ(run.status, 1) << run.screen;
            EXPECT_NE(run.screen.find(where + " unknown " + std::string(w->stops) + " \"QZXW\""), std::string::npos)
                << run.screen;
            EXPECT_NE(run.screen.find("   " + std::string(w->card) + " takes "), std::string::npos) << run.screen;
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.screen;
        EXPECT_NE(run.screen.find(where), std::string::npos) << run.screen;
        EXPECT_NE(run.screen.find("unknown word \"QZXW\""), std::string::npos) << run.screen;
        EXPECT_NE(run.screen.find("   " + std::string(w->card) + " " + fieldtext(place) + " takes "), std::string::npos)
            << run.screen;
    }
}

namespace {

// The lines that a reference naming nothing gives, as resolverefs writes them.
struct CardtablesExpect {
    std::string head;  // the first line, as the warnings file holds it (80 columns at most)
    std::string text;  // the first line before it is broken at 80 columns
    bool inputerror = false;
};

CardtablesExpect cardtables_expect(const RefRow& row, bool used, const std::string& card, std::int64_t line,
                                   const std::string& value)
{
    RefNote note;
    note.row = &row;
    note.card = card;
    note.line = line;
    note.place = fieldplace(CardField{row.card, row.line, row.field}, false);
    const bool name = row.kind == RefKind::Component || row.kind == RefKind::FileCard;
    if (name) {
        note.name = value;
    } else {
        note.first = note.last = std::stoll(value);
    }
    CardtablesExpect e;
    const std::string head = refwhere(note) + ": " + refwhat(note) + " is not defined";
    if (!used) {
        e.text = " **Warning: " + head;
    } else if (row.miss == RefMiss::Ignored) {
        e.text = " **Warning: " + card + " card on deck line " + std::to_string(line) + " ignored:";
    } else if (row.miss == RefMiss::Warn) {
        e.text = " **Warning: " + head;
    } else {
        e.text = " **Error: " + head;
        e.inputerror = refkindtext(row.kind).phase == RefPhase::Deck;
    }
    e.head = reflines(e.text).front();
    e.text = cardtables_joined(reflines(e.text));
    e.text.pop_back();
    return e;
}

// A row of the deck's own targets, in a run of type `sol`.
void cardtables_deckrow(const RefRow& row, const RowFixture* fx, SolType sol, bool used)
{
    SCOPED_TRACE(std::string(used ? "in a run that uses it: " : "in a run that does not: ") + cardtables_solcard(sol));
    CardtablesDeck d;
    if (fx && !fx->deck.empty()) {
        d.lines = fx->deck;
        d.at = fx->at;
        d.found = true;
    } else {
        d = cardtables_deck(row.card, row.line);
    }
    ASSERT_TRUE(d.found) << "no example of the card on its page and no fixture";
    const std::string value = fx && !fx->value.empty() ? fx->value : "9999";
    cardtables_setfield(d, row.line, row.field, value);
    d.lines.push_back(cardtables_solcard(sol));
    CardTablesRun run;
    const int status = run.run(d.lines);
    ASSERT_EQ(status, 0) << run.screen;
    const std::int64_t deckline = static_cast<std::int64_t>(d.at) + row.line;
    const std::string name = fx && !fx->name.empty() ? fx->name : value;
    const CardtablesExpect e = cardtables_expect(row, used, std::string(row.card), deckline, name);
    const std::string warned = cardtables_joined(run.warnings());
    EXPECT_NE(warned.find(e.text + "\n"), std::string::npos) << "want: " << e.text << "\n" << warned;
    if (e.inputerror) {
        EXPECT_EQ(run.ctx.cardcounts.inputerror, 1);
    }
}

// A row the model or the cases judge: the engine on a copy of the fixture's example.
void cardtables_enginerow(const RefRow& row, const RowFixture& fx, SolType sol, bool used)
{
    SCOPED_TRACE(std::string(used ? "in a run that uses it: " : "in a run that does not: ") + cardtables_solcard(sol));
    TempDir tmp;
    const fs::path from = fs::path(MARVEX_SOURCE_DIR) / "examples" / fx.example;
    fs::copy(from, tmp.path, fs::copy_options::recursive);
    const fs::path deckpath = tmp.path / fx.exampledeck;
    std::ifstream in(deckpath);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    in.close();
    const std::string value = fx.value.empty() ? "9999" : fx.value;
    std::int64_t cardline = 0;
    for (const RowEdit& e : fx.edits) {
        std::string to = e.to;
        if (std::size_t at = to.find('@'); at != std::string::npos) to.replace(at, 1, padto(value, 8));
        bool done = false;
        for (std::size_t i = 0; i < lines.size() && !e.from.empty(); ++i) {
            if (lines[i].rfind(e.from, 0) != 0) continue;
            if (to.empty()) {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                lines[i] = to;
                if (e.to.find('@') != std::string::npos) cardline = static_cast<std::int64_t>(i) + 1;
            }
            done = true;
            break;
        }
        if (!done && e.from.empty()) {
            lines.push_back(to);
            if (e.to.find('@') != std::string::npos) cardline = static_cast<std::int64_t>(lines.size());
        }
        ASSERT_TRUE(done || e.from.empty()) << "no line begins with " << e.from;
    }
    lines.push_back(cardtables_solcard(sol));
    {
        std::ofstream out(deckpath);
        for (const std::string& l : lines) out << l << "\n";
    }
    const fs::path home = fs::current_path();
    fs::current_path(tmp.path);
    RunContext ctx;
    std::string screen;
    ctx.io.capturescreen(&screen);
    ctx.args = {fx.exampledeck};
    const int status = runmain(ctx);
    fs::current_path(home);
    const CardtablesExpect e =
        cardtables_expect(row, used, std::string(row.card), cardline + row.line - 1, fx.name.empty() ? value : fx.name);
    std::ifstream rep(tmp.path / (fs::path(fx.exampledeck).stem().string() + ".fit"));
    std::stringstream report;
    report << rep.rdbuf();
    const std::string all = cardtables_unpadded(screen + report.str());
    EXPECT_NE(all.find(e.head), std::string::npos) << "want: " << e.head << "\n" << screen;
    if (used && row.miss == RefMiss::Stop) {
        EXPECT_EQ(status, 1);
    }
}

}  // namespace

TEST(CardTables, EveryReferenceNamingNothingGivesItsOutcome)
{
    for (const RefRow* r : refrows()) {
        if (r->kind == RefKind::None) continue;
        const std::string name = cardtables_rowname(r->card, r->line, r->field);
        SCOPED_TRACE(name);
        const RowFixture* fx = rowfixture(r->card, r->line, r->field);
        const std::optional<SolType> used = fx && fx->used ? fx->used : cardtables_firstin(r->uses, true);
        const std::optional<SolType> unused = fx && fx->nounused ? std::nullopt
                                              : fx && fx->unused ? fx->unused
                                                                  : cardtables_firstin(r->uses, false);
        const bool deck = refkindtext(r->kind).phase == RefPhase::Deck;
        if (!deck || r->usedif) {
            ASSERT_TRUE(fx) << name << ": a row the model or the cases judge, or one with a condition of use, needs a fixture";
        }
        for (int pass = 0; pass < 2; ++pass) {
            const std::optional<SolType>& sol = pass == 0 ? used : unused;
            if (!sol) continue;
            if (deck)
                cardtables_deckrow(*r, fx, *sol, pass == 0);
            else
                cardtables_enginerow(*r, *fx, *sol, pass == 0);
        }
    }
}

}  // namespace marvex::testing
