// INCLUDE entries: name pieces, nested files, and the entries and files that stop a run.
#include "model/nastran_include.hpp"

#include "common/fortran_format.hpp"
#include "model/nastran_bulkline.hpp"
#include "model/nastran_walk.hpp"
#include "modeltest.hpp"
#include "../support/onecore.hpp"

#include <algorithm>
#include <optional>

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
    // The line spelt "Include" is not an entry, and the report says so before the list.
    auto report = test::splitlines(run.report());
    ASSERT_GE(report.size(), 4u);
    EXPECT_EQ(report[0], " **Warning: \"Include\" is not read as an INCLUDE entry:");
    EXPECT_EQ(report[3], "   in file " + run.path("model.bdf") + ", line 2");
    const auto list = std::find(report.begin(), report.end(), "  Number of include files found=    3");
    ASSERT_NE(list, report.end());
    ASSERT_NE(list + 1, report.end());
    EXPECT_EQ(list[1], "  " + padto(run.path("a.bdf"), 78));
}

TEST(ReadInclude, ContinuedNameIsJoined)
{
    test::ModelRun run;
    std::filesystem::create_directories(run.dir / "models");
    run.write("models/part1.bdf", "$\n");
    const std::string dir = run.path("");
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
         {"  **Error: following include entry has format error", "    No apostrophe on this line", "INCLUDE part1.bdf",
          "    INCLUDE entry at line 2 of "}},
        {"INCLUDE '/tmp/x \n\n",
         {"  **Error: following include entry has format error", "    Blank line in include entry",
          "    INCLUDE entry at line 1 of "}},
        {"$\n$\nINCLUDE 'missing.bdf'\n",
         // the name's 492-character field ends at its last character, then the reason
         {"  **Error: INCLUDE Model file NOT found:", " missing.bdf", "   No such file or directory",
          "    INCLUDE entry at line 3 of "}},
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
    // The report names the file as the screen does, without the blanks of its field.
    test::ModelRun run;
    run.openreport();
    run.model("INCLUDE 'missing.bdf'\n");
    EXPECT_EQ(run.stopcode([&] { readinclude(run.ctx); }), 1);
    EXPECT_NE(run.report().find("\n missing.bdf\n   No such file or directory\n"), std::string::npos);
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
    ASSERT_GE(screen.size(), 4u);
    EXPECT_EQ(screen[0], "  **Error: INCLUDE Model file NOT found:");
    EXPECT_EQ(screen[2], "   No such file or directory");
    EXPECT_EQ(screen[3], "    INCLUDE entry at line 1 of " + run.path("model.bdf"));
}


// What an include scan left: the include list, the card counts and every file's stretches,
// or the stop and what it wrote, the run's folder written as DIR.
struct ScanOutcome {
    std::vector<std::string> names, paths;
    std::vector<std::int64_t> table;
    std::string screen;
    int code = -1;
};

// Writes the files of a model into a run; `files` holds (name, text) with the model file
// first. `cores` 0 scans on all the cores.
ScanOutcome scanwith(const std::vector<std::pair<std::string, std::string>>& files, TextBlocks sizes, int cores)
{
    test::ModelRun run;
    run.openreport();
    const std::string dir = run.path("");
    auto placed = [&](std::string text) {
        for (std::size_t p; (p = text.find("DIR/")) != std::string::npos;) text.replace(p, 4, dir);
        return text;
    };
    for (std::size_t k = 1; k < files.size(); ++k) {
        std::filesystem::create_directories((run.dir / files[k].first).parent_path());
        run.write(files[k].first, placed(files[k].second));
    }
    run.model(placed(files[0].second), files[0].first);
    ScanOutcome out;
    run.ctx.outopts.diagprt = 0;
    {
        std::optional<testing::FirstCores> guard;
        if (cores > 0) guard.emplace(cores);
        out.code = run.stopcode([&] { readinclude(run.ctx, sizes); });
    }
    const IncludeList& inc = run.ctx.model.inclist;
    auto bare = [&](std::string text) {
        for (std::size_t p; (p = text.find(dir)) != std::string::npos;) text.replace(p, dir.size(), "DIR/");
        return text;
    };
    for (const std::string& n : inc.name) out.names.push_back(bare(n));
    for (const std::string& n : inc.path) out.paths.push_back(bare(n));
    for (int k = 0; k < inc.count(); ++k) {
        out.table.push_back(inc.parent[static_cast<std::size_t>(k)]);
        out.table.push_back(inc.line[static_cast<std::size_t>(k)]);
    }
    const CardLines& lines = run.ctx.model.cardlines;
    out.table.push_back(lines.grids);
    out.table.push_back(lines.elements);
    for (const FileSpans& f : lines.files) {
        for (const CardSpan& c : f.kind) {
            out.table.insert(out.table.end(), {c.any ? 1 : 0, static_cast<std::int64_t>(c.from),
                                               static_cast<std::int64_t>(c.to), c.lineno});
        }
    }
    out.screen = bare(run.screen);
    return out;
}

// Windows of a few lines and blocks of a line or so, so that cards, INCLUDE entries and
// their continued names stand across the ends of blocks and windows; the defaults hold
// each file whole.
const TextBlocks kScanSizes[] = {{64, 1}, {100, 30}, {300, 50}, {2, 0}, {}};

ScanOutcome expectscansame(const std::vector<std::pair<std::string, std::string>>& files)
{
    const ScanOutcome walked = scanwith(files, {0, 0}, 0);
    for (TextBlocks sizes : kScanSizes) {
        for (int cores : {1, 2, 3, 5, 0}) {
            SCOPED_TRACE(std::to_string(sizes.window) + " " + std::to_string(sizes.block) + " cores " + std::to_string(cores));
            const ScanOutcome b = scanwith(files, sizes, cores);
            EXPECT_EQ(b.code, walked.code);
            EXPECT_EQ(b.names, walked.names);
            EXPECT_EQ(b.paths, walked.paths);
            if (walked.code == -1) {
                EXPECT_EQ(b.table, walked.table);  // a stopped run has no model to read
            }
            EXPECT_EQ(b.screen, walked.screen);
        }
    }
    return walked;
}

// The include scan on the cores gives the list, the counts and the stretches of the scan
// line by line: names continued over lines (one of them a line that reads as a GRID card
// on its own), comments, tabs (keywords ended by a tab too), carriage returns, cards of
// every kind in turn, nested files, a file without cards and a last line without its
// line end.
TEST(ReadInclude, BlocksOnTheCoresScanAsTheWalk)
{
    const std::string quad = "CQUAD4        10       1       1       2       3       4\n";
    std::string model = "$ model\r\n" + quad + "GRID           1               0.      0.      0.\r\n" +
                        "INCLUDE 'DIR/\nGRID\n        part.bdf'\n" + quad + "\t+ tab line\n$ comment\n" +
                        "CORD2R         9       0      0.      0.      0.      0.      0.      1.\n+       1.      0.      0.\n" +
                        "PSHELL         1\n" + "include 'empty.bdf' $ an entry with a remark\n";
    for (int i = 0; i < 12; ++i) model += "GRID    " + std::to_string(100 + i) + "\n" + (i % 3 == 0 ? quad : "$\n");
    model += "GRID\t201\ncquad4\t11\t1\t1\t2\t3\t4\nCTRIA3,7,1,1,2,3\nGRIDX\t1\nCTRIA3\t\t8\n";  // keywords a tab or comma ends
    model += "CTRIA3         5       1      11      12      14";  // no line end
    const std::string part = "CHEXA          7       1       1       2       3       4       5       6\n"
                             "+       7       8\n"
                             "INCLUDE 'DIR/sub/\n        inner.bdf'\n"
                             "GRID*                 13               9              1.              1.\n*       0.\n";
    const std::string inner = "cord1r         4       1       2       3\ngrid           5\n";
    const ScanOutcome walked =
        expectscansame({{"model.bdf", model}, {"GRIDpart.bdf", part}, {"empty.bdf", "$ nothing\n\n"}, {"sub/inner.bdf", inner}});
    ASSERT_EQ(walked.code, -1) << walked.screen;
    EXPECT_EQ(walked.names, (std::vector<std::string>{"DIR/GRIDpart.bdf", "empty.bdf", "DIR/sub/inner.bdf"}));
    ASSERT_EQ(walked.table.size(), 8u + 4 * 4 * 3);
    EXPECT_EQ(std::vector<std::int64_t>(walked.table.begin(), walked.table.begin() + 8),
              (std::vector<std::int64_t>{0, 4, 0, 13, 1, 3, 16, 11}));
}

// A line that spells INCLUDE in mixed case is not an entry (the rule stands), but it is not
// passed over in silence: the first such line of the model is named once, with its file
// and line, however the scan's blocks and windows fall; later ones add nothing.
TEST(ReadInclude, AnIncludeInMixedCaseIsNamedOnceAndNotRead)
{
    std::string lead;
    for (int i = 0; i < 20; ++i) lead += "GRID    " + std::to_string(i + 1) + "\n$\n";
    const std::string model = lead + "Include 'a.bdf'\n" + lead + "inClude 'b.bdf'\nINCLUDE 'c.bdf'\n";
    const ScanOutcome walked =
        expectscansame({{"model.bdf", model}, {"a.bdf", "GRID    99\n"}, {"c.bdf", "iNCLUDE 'd.bdf'\n"}});
    ASSERT_EQ(walked.code, -1) << walked.screen;
    EXPECT_EQ(walked.names, (std::vector<std::string>{"c.bdf"}));
    EXPECT_EQ(walked.screen, " **Warning: \"Include\" is not read as an INCLUDE entry:\n"
                             "   the keyword is read in upper case (INCLUDE) or in lower case (include)\n"
                             " Include 'a.bdf'\n"
                             "   in file DIR/model.bdf, line 41\n");
    // Words that only begin like it are other cards.
    const ScanOutcome other = scanwith({{"model.bdf", "Includ 'x'\nExclude 'y'\n"}}, {0, 0}, 1);
    EXPECT_EQ(other.screen.find("Warning"), std::string::npos) << other.screen;
}

// The first line the scan cannot take, in file order, stops the run with the message of
// the scan line by line, wherever the blocks and windows end: later faults and faults in
// include files not yet reached say nothing.
TEST(ReadInclude, FirstFaultInFileOrderStopsOnTheCores)
{
    std::string lead;
    for (int i = 0; i < 20; ++i) lead += "GRID    " + std::to_string(i + 1) + "\n$\n";
    const std::string bad = "INCLUDE 'bad.bdf'\n";
    const std::vector<std::pair<std::string, std::string>> cases[] = {
        {{"model.bdf", lead + "=       *1\n" + lead + "BEGIN SUPER=2\n"}},
        {{"model.bdf", lead + "INCLUDE 'DIR/\n\n" + lead + "=\n"}},
        {{"model.bdf", lead + "INCLUDE 'DIR/\n        a.bdf'\n" + lead + "INCLUDE a.bdf\n" + "=\n"}, {"a.bdf", "=\n"}},
        {{"model.bdf", bad + lead + "begin bulk super=1\n"}, {"bad.bdf", "=\n"}},
        {{"model.bdf", bad + lead}, {"bad.bdf", lead + "BEGIN BULK SUPER = 3\n"}},
        {{"model.bdf", lead + "INCLUDE 'DIR/\n        nothere"}},
    };
    for (const auto& files : cases) {
        SCOPED_TRACE(files[0].second);
        const ScanOutcome walked = expectscansame(files);
        EXPECT_EQ(walked.code, 1);
        EXPECT_NE(walked.screen.find("Error"), std::string::npos) << walked.screen;
    }
    EXPECT_NE(scanwith(cases[0], {}, 0).screen.find("DIR/model.bdf, line 41"), std::string::npos);
}

}  // namespace
}  // namespace marvex
