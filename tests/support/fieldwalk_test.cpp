// The field walk of the tests: two equal runs give no difference; one changed leaf of each
// kind of field (number, enum, text, 1-based table, text table, vector, map, element table,
// nested record) gives exactly one difference, named by its path.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "deck/setdefaults.hpp"
#include "run/runcontext.hpp"
#include "fieldwalk.hpp"

namespace marvex {
namespace {

// Both contexts go through the same set-up, so a difference that walk() reports comes from what a
// test changes in one of them beforehand.
struct FieldWalkRuns {
    std::unique_ptr<RunContext> a = std::make_unique<RunContext>(), b = std::make_unique<RunContext>();
    FieldWalkRuns()
    {
        for (RunContext* c : {a.get(), b.get()}) {
            setdefaults(*c);
            resetcord(c->cordtab);
            // The record gives the walk an element to go into: its last value, 13 at index 6, is
            // the one a case below sets to 14 through grid(3).
            c->model.keptrecs = ElemTable{ElemRec{{1, 3, 500, 9, 11, 12, 13}}};
        }
    }
    testing::FieldWalk walk()
    {
        testing::FieldWalk w;
        // The empty prefix makes these paths start at the field's own name, as in "rparam[2]"; the
        // two walks below put theirs in front.
        w.compare(static_cast<const DeckRecords&>(*a), static_cast<const DeckRecords&>(*b), "");
        w.compare(a->cordtab, b->cordtab, "cordtab");
        w.compare(a->model, b->model, "model");
        return w;
    }
};

TEST(FieldWalk, EqualRunsGiveNoDifference)
{
    FieldWalkRuns runs;
    const testing::FieldWalk w = runs.walk();
    EXPECT_TRUE(w.diffs.empty()) << testing::difflines(w.diffs);
    // An empty list of differences would also come from a walk that skipped fields, so the leaf
    // count must be large too.
    EXPECT_GT(w.leaves, 1000000u);
}

TEST(FieldWalk, OneChangedLeafIsNamedByItsPath)
{
    // The expected text follows the walk's notation: an enum as its number, text in quotes without
    // jobname's padding, a new map key as "(present)", and a grown vector as its size alone.
    struct Case {
        const char* path;
        const char* b;  // the changed value as the walk writes it
        std::function<void(RunContext&)> change;
    } cases[] = {
        {"surftab.id[5]", "7", [](RunContext& c) { c.surftab.id[5] = 7; }},
        {"rparam[2]", "0.25", [](RunContext& c) { c.rparam[2] = 0.25; }},
        {"runcontrol.soltype", "-1", [](RunContext& c) { c.runcontrol.soltype = SolType::Eqngen; }},
        {"jobname", "\"mirror\"", [](RunContext& c) { c.jobname = padto("mirror", kFileLen); }},
        {"titles.line[3]", "\"TITLE\"", [](RunContext& c) { c.titles.line.set(3, "TITLE"); }},
        {"losconv[1]", "-2", [](RunContext& c) { c.losconv[1] = -2; }},
        {"decklines.size()", "1", [](RunContext& c) { c.decklines.push_back("SOL FIT"); }},
        {"cordtab.entries[0].origin[2]", "1.5", [](RunContext& c) { c.cordtab.entries[0].origin[2] = 1.5; }},
        {"cordtab.index[12]", "(present)", [](RunContext& c) { c.cordtab.index[12] = 0; }},
        {"model.keptrecs[0][6]", "14", [](RunContext& c) { c.model.keptrecs[0].grid(3) = 14; }},
        {"model.nodcnt.perslot[4]", "3", [](RunContext& c) { c.model.nodcnt.perslot[4] = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new pair for each case keeps earlier changes out of the count.
        FieldWalkRuns runs;
        c.change(*runs.b);
        const testing::FieldWalk w = runs.walk();
        // Stops the test here unless there is one difference, since diffs[0] is read next.
        ASSERT_EQ(w.diffs.size(), 1u) << testing::difflines(w.diffs);
        EXPECT_EQ(w.diffs[0].path, c.path);
        EXPECT_NE(w.diffs[0].a, w.diffs[0].b);
        EXPECT_EQ(w.diffs[0].b, c.b);
        EXPECT_TRUE(testing::notallowed(w.diffs, {std::string(c.path)}).empty());
    }
}

}  // namespace
}  // namespace marvex
