// INCLUDE entries: name pieces, nested files, and the entries and files that stop a run.
#include "model/nastran_include.hpp"

#include "common/fortran_format.hpp"
#include "model/nastran_bulkline.hpp"
#include "model/nastran_walk.hpp"
#include "modeltest.hpp"

namespace marvex {
namespace {

TEST(IncludePiece, NameRunsToTheApostropheOrBlankOrColumn72)
{
    std::string name;
    EXPECT_TRUE(includepiece("INCLUDE 'part1.bdf'", 10, name));
    EXPECT_EQ(name, "part1.bdf");

    name.clear();
    EXPECT_FALSE(includepiece("INCLUDE '/data/ ", 10, name));
    EXPECT_EQ(name, "/data/");
    EXPECT_TRUE(includepiece("     models/part1.bdf'", 6, name));
    EXPECT_EQ(name, "/data/models/part1.bdf");

    // Through column 72 without an apostrophe: the characters to 72 are taken.
    std::string line = "INCLUDE '" + std::string(63, 'a') + "bbbbbbbb";
    name.clear();
    EXPECT_FALSE(includepiece(line, 10, name));
    EXPECT_EQ(name, std::string(63, 'a'));

    // A start column beyond 71 contributes nothing; the start character is always taken.
    name.clear();
    EXPECT_FALSE(includepiece(test::indent(71, "xy"), 72, name));
    EXPECT_EQ(name, "");
    EXPECT_TRUE(includepiece("INCLUDE ''", 10, name) == false);
    EXPECT_EQ(name, "'");
}

TEST(ReadInclude, NestedFilesAreAppendedAndOpenedInOrder)
{
    test::ModelRun run;
    run.openreport();
    run.write("a.bdf", "GRID     1\ninclude 'c.bdf'\n");
    run.write("b.bdf", "GRID     2\n");
    run.write("c.bdf", "GRID     3\n");
    run.model("INCLUDE '" + run.path("a.bdf") + "'\nInclude 'nothere.bdf'\nINCLUDE '" +
              run.path("b.bdf") + "'\n");
    readinclude(run.ctx);
    const IncludeList& inc = run.ctx.model.inclist;
    ASSERT_EQ(inc.count(), 3);
    EXPECT_EQ(inc.name[0], run.path("a.bdf"));
    EXPECT_EQ(inc.name[1], run.path("b.bdf"));
    EXPECT_EQ(inc.name[2], "c.bdf");  // found beside a.bdf, which names it
    EXPECT_EQ(inc.path[2], run.path("c.bdf"));
    std::string line;
    ASSERT_TRUE(run.ctx.io.read(run.ctx.units.model, line));  // the model channel is rewound
    EXPECT_EQ(line.substr(0, 7), "INCLUDE");
    // A walk over the model reads the model file, then a, b and c in that order.
    ModelWalk walk;
    startwalk(run.ctx, walk, "x");
    std::vector<std::string> grids;
    while (nextline(run.ctx, walk, line))
        if (line.starts_with("GRID")) grids.push_back(std::string(rtrim(line)) + " in " + walkfile(run.ctx, walk));
    EXPECT_EQ(grids, (std::vector<std::string>{"GRID     1 in " + run.path("a.bdf"), "GRID     2 in " + run.path("b.bdf"),
                                               "GRID     3 in " + run.path("c.bdf")}));
    auto report = test::splitlines(run.report());
    ASSERT_GE(report.size(), 6u);
    EXPECT_EQ(report[2], "  Number of include files found=    3");
    EXPECT_EQ(report[3], "  " + padto(run.path("a.bdf"), 78));
}

TEST(ReadInclude, ContinuedNameIsJoined)
{
    test::ModelRun run;
    std::filesystem::create_directories(run.dir / "models");
    run.write("models/part1.bdf", "$\n");
    std::string dir = run.path("");
    run.model("INCLUDE '" + dir + " \n        models/part1.bdf'\n");
    readinclude(run.ctx);
    ASSERT_EQ(run.ctx.model.inclist.count(), 1);
    EXPECT_EQ(run.ctx.model.inclist.name[0], dir + "models/part1.bdf");
}

TEST(ReadInclude, BadEntriesStopNamingTheFileAndLine)
{
    struct Case {
        std::string model;
        std::vector<std::string> lines;  // expected in order on the screen
    } cases[] = {
        {"$\nINCLUDE part1.bdf\n",
         {"  **Error: following include entry has format error", "    No apostrophe on this line",
          cardline("INCLUDE part1.bdf"), "    INCLUDE entry at line 2 of "}},
        {"INCLUDE '/tmp/x \n\n",
         {"  **Error: following include entry has format error", "    Blank line in include entry",
          "    INCLUDE entry at line 1 of "}},
        {"$\n$\nINCLUDE 'missing.bdf'\n",
         {"  **Error: INCLUDE Model file NOT found:", " " + padto("missing.bdf", 492), "    INCLUDE entry at line 3 of "}},
    };
    for (const Case& c : cases) {
        test::ModelRun run;
        run.openreport();
        run.model(c.model);
        EXPECT_EQ(run.stopcode([&] { readinclude(run.ctx); }), 1) << c.model;
        auto screen = test::splitlines(run.screen);
        ASSERT_EQ(screen.size(), c.lines.size()) << run.screen;
        for (std::size_t i = 0; i + 1 < c.lines.size(); ++i) EXPECT_EQ(screen[i], c.lines[i]);
        EXPECT_EQ(screen.back(), c.lines.back() + run.path("model.bdf"));
        EXPECT_NE(run.report().find(c.lines[0]), std::string::npos);
    }
}

TEST(ReadInclude, CycleStopsInsteadOfLoopingForever)
{
    test::ModelRun run;
    run.write("a.bdf", "GRID     1\nINCLUDE 'b.bdf'\n");
    run.write("b.bdf", "$ back to the first\nINCLUDE 'a.bdf'\n");
    run.model("INCLUDE 'a.bdf'\n");
    run.openreport();
    EXPECT_EQ(run.stopcode([&] { readinclude(run.ctx); }), 1);
    auto screen = test::splitlines(run.screen);
    ASSERT_EQ(screen.size(), 3u) << run.screen;
    EXPECT_EQ(screen[0], "  **Error: INCLUDE Model file is already being read:");
    EXPECT_EQ(rtrim(screen[1]), " a.bdf");
    EXPECT_EQ(screen[2], "    INCLUDE entry at line 2 of " + run.path("b.bdf"));
}

TEST(ReadInclude, SameFileIncludedTwiceIsNoCycle)
{
    test::ModelRun run;
    run.write("common.bdf", "$\n");
    run.write("a.bdf", "INCLUDE 'common.bdf'\n");
    run.model("INCLUDE 'a.bdf'\nINCLUDE 'common.bdf'\n");
    readinclude(run.ctx);
    EXPECT_EQ(run.ctx.model.inclist.count(), 3);
}

TEST(ReadInclude, ManyIncludeFilesAreSizedFromTheData)
{
    test::ModelRun run;
    std::string model;
    for (int i = 1; i <= 150; ++i) {
        run.write("p" + std::to_string(i) + ".bdf", "$\n");
        model += "INCLUDE 'p" + std::to_string(i) + ".bdf'\n";
    }
    run.model(model);
    run.ctx.outopts.diagprt = 0;
    readinclude(run.ctx);
    EXPECT_EQ(run.ctx.model.inclist.count(), 150);
    // Every file is read in its turn; none is held open after its walk.
    ModelWalk walk;
    startwalk(run.ctx, walk, "x");
    std::string line;
    int lines = 0;
    while (nextline(run.ctx, walk, line)) ++lines;
    EXPECT_EQ(lines, 150 + 150);
    EXPECT_EQ(walk.file, 150);
    EXPECT_FALSE(run.ctx.io.isopen(kIncludeUnit));
}

TEST(ReadInclude, FileRemovedAfterTheScanStopsTheWalk)
{
    test::ModelRun run;
    run.write("a.bdf", "$\n");
    run.model("INCLUDE 'a.bdf'\n");
    readinclude(run.ctx);
    std::filesystem::remove(run.dir / "a.bdf");
    ModelWalk walk;
    startwalk(run.ctx, walk, "x");
    std::string line;
    EXPECT_EQ(run.stopcode([&] {
        while (nextline(run.ctx, walk, line)) {
        }
    }), 1);
    auto screen = test::splitlines(run.screen);
    ASSERT_GE(screen.size(), 3u);
    EXPECT_EQ(screen[0], "  **Error: INCLUDE Model file NOT found:");
    EXPECT_EQ(screen[2], "    INCLUDE entry at line 1 of " + run.path("model.bdf"));
}

}  // namespace
}  // namespace marvex
