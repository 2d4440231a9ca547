// The model read phase on a hand-written NASTRAN model split over two nested include
// files, from the deck's records to the kept elements, node records, element node check
// and model copies.
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "common/fortran_format.hpp"
#include "deck/readdeck.hpp"
#include "deck/setdefaults.hpp"
#include "driver/modelrefs.hpp"
#include "driver/readmodel.hpp"
#include "model/chkelemgrids.hpp"
#include "model/modelcopy.hpp"
#include "model/nodelist.hpp"
#include "modeltest.hpp"
#include "../support/onecore.hpp"

namespace marvex {
namespace {

using test::large;
using test::small;

std::string f8(double v)
{
    return fmt_f(v, 8, 4);
}

// main.bdf: a flat disc of 6 CTRIA3 around its centre and 6 CQUAD4 around them (PID 1),
// its grids in small field, and the include of part1.inc.
// part1.inc: a CHEXA block with its 12 mid-side grids (PID 20), grids in large field, and
// the include of part2.inc.
// part2.inc: a CTETRA standing on the plane z = 0 (PID 30) and four grids 501..504 for a
// segment selected by node range, all grids in free field.
void writemodel(test::ModelRun& run)
{
    std::string main = "$ disc\nINCLUDE 'part1.inc'\n";
    main += small({"GRID", "1", "", "0.", "0.", "0."});
    for (int i = 0; i < 6; ++i) {
        double a = 60.0 * i * 0.017453292519943295;
        main += small({"GRID", std::to_string(2 + i), "", f8(std::cos(a)), f8(std::sin(a)), "0."});
        main += small({"GRID", std::to_string(8 + i), "", f8(2 * std::cos(a)), f8(2 * std::sin(a)), "0."});
    }
    for (int i = 0; i < 6; ++i) {
        int a = 2 + i, b = 2 + (i + 1) % 6;
        main += small({"CTRIA3", std::to_string(1 + i), "1", "1", std::to_string(a), std::to_string(b)});
        main += small({"CQUAD4", std::to_string(7 + i), "1", std::to_string(a), std::to_string(a + 6), std::to_string(b + 6),
                       std::to_string(b)});
    }
    run.write("main.bdf", main);

    std::string part1 = large({"CHEXA*", "100", "20", "101", "102"}) + large({"*", "103", "104", "105", "106"}) +
                        large({"*", "107", "108", "109", "110"}) + large({"*", "111", "112", "113", "114"}) +
                        large({"*", "115", "116", "117", "118"}) + large({"*", "119", "120"});
    double corner[8][3] = {{0, 0, -2}, {1, 0, -2}, {1, 1, -2}, {0, 1, -2}, {0, 0, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1}};
    for (int i = 0; i < 20; ++i) {
        double x = i < 8 ? corner[i][0] : 0.5, y = i < 8 ? corner[i][1] : 0.25 * (i - 8), z = i < 8 ? corner[i][2] : -1.5;
        part1 += large({"GRID*", std::to_string(101 + i), "0", fmt_es(x, 16, 8), fmt_es(y, 16, 8)});
        part1 += large({"*", fmt_es(z, 16, 8), "0"});
    }
    part1 += "INCLUDE 'part2.inc'\n";
    run.write("part1.inc", part1);

    std::string part2 = "CTETRA,200,30,201,202,203,204\n";
    part2 += "GRID,201,,10.,0.,0.\nGRID,202,,11.,0.,0.\nGRID,203,,10.,1.,0.\nGRID,204,,10.,0.,-1.\n";
    for (int g = 501; g <= 504; ++g) part2 += "GRID," + std::to_string(g) + ",0,20.," + std::to_string(g - 500) + ".,0.,0\n";
    run.write("part2.inc", part2);
}

// Surface 1 (the disc), surface 2 (the tetrahedron's face), surface 3 made of segment 4
// (grids 500..599) and lens 7 (the hexahedron).
void readmodel_describe(test::ModelRun& run)
{
    int disc = run.addslot(1, 1);
    run.addrange(1, 1, 1);
    run.addslot(2, 1);
    run.addrange(2, 30, 30);
    int parent = run.addslot(3, 99);
    run.addsegment(4, 3, parent);
    run.addrange(4, 500, 599);
    run.addlens(7, 1, disc);
    run.addlensrange(7, 20, 20);
}

TEST(ReadModel, HandWrittenModelOverNestedIncludes)
{
    test::ModelRun run;
    run.openreport();
    run.ctx.outopts.diagprt = 2;
    run.ctx.outopts.outnas = Outnas::Yes;
    run.ctx.outopts.outans = 2;
    writemodel(run);
    readmodel_describe(run);
    run.openmodel(run.path("main.bdf"));
    ModelTables tables;
    readmodel(run.ctx, tables);

    EXPECT_EQ(run.ctx.model.inclist.count(), 2);
    const ElemCounts& e = run.ctx.model.elmcnt;
    EXPECT_EQ(e.total, 13);
    EXPECT_EQ(e.perslot[1], 12);
    EXPECT_EQ(e.perlens[1], 1);
    EXPECT_EQ(e.temptotal, 1);
    EXPECT_EQ(e.tempslot[2], 1);
    ASSERT_EQ(tables.elemtab.size(), 13u);
    EXPECT_EQ(tables.elemtab.back().owner(), -1);
    EXPECT_EQ(tables.elemtab.back().nn(), 20);
    EXPECT_EQ(tables.nelem, 13);

    const NodeCounts& n = run.ctx.model.nodcnt;
    EXPECT_EQ(n.perslot[1], 13);
    EXPECT_EQ(n.perslot[2], 3);  // the grid off the plane z = 0 is not on surface 2
    EXPECT_EQ(n.perslot[3], 4);
    EXPECT_EQ(n.perslot[4], 4);
    EXPECT_EQ(n.perlens[1], 20);
    EXPECT_EQ(n.total, 44);
    EXPECT_EQ(tables.ngrid, 44);

    std::vector<std::string> want{"   Begin Read Elements", listdirected({"  Number 2D+3D Elements Retained =", 13}),
                                  listdirected({"  Number Temporary 3D Elements   =", 1}), "   Begin Read Nodes",
                                  listdirected({"  Number of Nodes Retained       =", 44})};
    EXPECT_EQ(test::splitlines(run.screen), want);
    std::string report = run.report();
    EXPECT_NE(report.find("  Number of include files found=    2"), std::string::npos);
    EXPECT_NE(report.find("  Search for Elems in include file# =    2"), std::string::npos);
    EXPECT_NE(report.find("  Search for Nodes in include file# =    2"), std::string::npos);
    EXPECT_NE(report.find("  For SID =       2  Number temp 3d elem read =       1"), std::string::npos);

    // The rest of the model's road: node list, element node check and the copies.
    std::vector<NodeRec> nodes = loadnodes(run.ctx);
    ASSERT_EQ(nodes.size(), 44u);
    chkelemgrids(run.ctx, tables.elemtab, nodes);
    ElemView hexa = tables.elemtab.back();
    EXPECT_EQ(nodes[static_cast<std::size_t>(hexa.grid(20) - 1)].gid(), 120);
    EXPECT_EQ(nodes[static_cast<std::size_t>(hexa.grid(20) - 1)].owner(), -1);
    std::vector<int> flags = copyflags(run.ctx, nodes);
    writecopybdf(run.ctx, tables.elemtab, nodes, flags);
    writecopyprp(run.ctx, tables.elemtab, nodes, flags);
    auto bdf = test::splitlines(test::readfile(run.path("job_copy.bdf")));
    // 13 + 3 + 4 + 20 distinct grids (the segment's grids appear once), 12 shells, one
    // 20-node hexahedron on three lines.
    EXPECT_EQ(bdf.size(), 2u * 40u + 12u + 3u);
    EXPECT_NE(test::readfile(run.path("job_copy.prp")).find("EMORE,"), std::string::npos);
}

TEST(ReadModel, NoModelFileBuildsTheDecksSystemsAndWarns)
{
    test::ModelRun run;
    run.openreport();
    run.addcord(5, CordKind::Rect, 0, {0, 0, 1}, {0, 0, 2}, {1, 0, 1});
    run.addslot(1, 1, 5);
    ModelTables tables;
    readmodel(run.ctx, tables);
    EXPECT_EQ(run.ctx.cordtab.entries.size(), 2u);
    EXPECT_EQ(tables.ngrid, 1);
    EXPECT_EQ(tables.nelem, 1);
    EXPECT_EQ(run.screen, "\n **Warning: NO Nodes found\n");
    EXPECT_NE(run.report().find("   \n  **Warning: NO Nodes found\n"), std::string::npos);
}

TEST(ReadModel, NodeSelectionsAloneSkipTheElementRead)
{
    test::ModelRun run;
    run.addslot(1, 3);
    run.addrange(1, 1, 9);
    run.model(small({"CQUAD4", "1", "1", "1", "2", "3", "4"}) + small({"GRID", "1"}) + small({"GRID", "2"}));
    ModelTables tables;
    readmodel(run.ctx, tables);
    EXPECT_EQ(run.screen.find("Begin Read Elements"), std::string::npos);
    EXPECT_EQ(run.ctx.model.keptrecs.size(), 0u);
    EXPECT_EQ(run.ctx.model.nodcnt.total, 2);
}

// A deck of solution FIT or MESH read by the deck reader, then the model read phase.
TEST(ReadModel, DeckDrivenRunReportsTheKeptCounts)
{
    for (std::string sol : {"FIT", "MESH"}) {
        test::ModelRun run;
        writemodel(run);
        setdefaults(run.ctx);
        run.ctx.io.capturescreen(&run.screen);
        std::vector<std::string> deck{
            "OUTNAME%" + run.path("job"),
            "MODFILE%" + run.path("main.bdf"),
            small({"SOL", sol}).substr(0, 16),
            small({"FEAPROG", "NASTRAN"}).substr(0, 16),
            small({"SURFACE", "1", "DISC", "PROP", "0"}).substr(0, 40),
            small({"SURDEF", "1", "1"}).substr(0, 24),
        };
        readdecklines(run.ctx, "test.dat", deck);
        ASSERT_EQ(run.ctx.cardcounts.modfile, 1);
        run.openmodel(std::string(rtrim(run.ctx.filenames.modfile)));
        ModelTables tables;
        readmodel(run.ctx, tables);
        EXPECT_NE(run.screen.find(listdirected({"  Number 2D+3D Elements Retained =", 12})), std::string::npos) << sol;
        EXPECT_NE(run.screen.find(listdirected({"  Number of Nodes Retained       =", 13})), std::string::npos) << sol;
    }
}

// The hand-written model again with comment lines between the lines of its cards
// (also inside the large-field hexahedron and between a GRID* and its second line), cards
// written with tabs, and a card the readers pass over with continuation lines; `bad`
// spoils a field of one card in the model file and `badinc` one in the first include file.
// `extra` stands before the ENDDATA of the model file.
void writerichmodel(test::ModelRun& run, bool bad = false, bool badinc = false, const std::string& extra = "")
{
    writemodel(run);
    auto commented = [](const std::string& text, int every) {
        std::string out;
        int n = 0;
        for (const std::string& line : test::splitlines(text)) {
            out += line + "\n";
            if (++n % every == 0) out += "$ a note between the lines\n";
        }
        return out;
    };
    std::string main = commented(test::readfile(run.dir / "main.bdf"), 3);
    main += "GRID\t14\t\t3.\t0.\t0.\nCQUAD4\t13\t1\t8\t14\t9\t2\n";
    main += small({"PSHELL", "1", "1", ".1"}) + small({"+", "1", "", "1"}) + "\t\t\t\t1.0\n";
    main += bad ? small({"CQUAD4", "14", "1", "8", "1x4", "9", "2"}) : small({"CQUAD4", "14", "1", "8", "14", "9", "2"});
    main += small({"CTRIA3", "15", "1", "1", "2", "3"}) + extra + "ENDDATA\n";
    run.write("main.bdf", main);
    std::string part1 = commented(test::readfile(run.dir / "part1.inc"), 3);
    if (badinc) {
        const std::size_t at = part1.find("GRID*   105");
        part1.replace(part1.find("0", at + 40), 1, "x");
    }
    run.write("part1.inc", part1);
}

// What a model read left, the run's folder written as DIR in its texts.
struct ModelOutcome {
    std::vector<std::int32_t> elems, temps;
    std::vector<std::uint64_t> nodes;
    std::vector<int> counts;
    std::string screen, report;
    int code = -1;
};

// `cores`: the first that many cores of the process, 0 for all of them.
ModelOutcome readmodel_with(TextBlocks sizes, int cores, bool bad = false, bool badinc = false, const std::string& extra = "")
{
    test::ModelRun run;
    run.openreport();
    run.ctx.outopts.diagprt = 2;
    writerichmodel(run, bad, badinc, extra);
    readmodel_describe(run);
    run.openmodel(run.path("main.bdf"));
    ModelOutcome out;
    ModelTables tables;
    {
        std::optional<testing::FirstCores> guard;
        if (cores > 0) guard.emplace(cores);
        out.code = run.stopcode([&] { readmodel(run.ctx, tables, nullptr, sizes); });
    }
    for (const ElemView e : run.ctx.model.keptrecs) out.elems.insert(out.elems.end(), e.data(), e.data() + e.size());
    for (const ElemRec& e : run.ctx.model.temprecs) out.temps.insert(out.temps.end(), e.v.begin(), e.v.end());
    for (const NodeRec& n : run.ctx.model.noderecs) {
        out.nodes.insert(out.nodes.end(), n.i.begin(), n.i.end());
        for (double v : n.x) out.nodes.push_back(std::bit_cast<std::uint64_t>(v));
    }
    const auto& e = run.ctx.model.elmcnt;
    const auto& n = run.ctx.model.nodcnt;
    out.counts = {e.total, e.temptotal, e.perslot[1], e.perslot[2], e.perlens[1], static_cast<int>(n.total),
                  n.perslot[1], n.perslot[2], n.perslot[3], n.perslot[4], n.perlens[1]};
    auto bare = [&](std::string text) {
        const std::string dir = run.dir.string();
        for (std::size_t p; (p = text.find(dir)) != std::string::npos;) text.replace(p, dir.size(), "DIR");
        return text;
    };
    out.screen = bare(run.screen);
    out.report = bare(run.report());
    return out;
}

void readmodel_expectsame(const ModelOutcome& a, const ModelOutcome& b)
{
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.elems, b.elems);
    EXPECT_EQ(a.temps, b.temps);
    EXPECT_EQ(a.nodes, b.nodes);
    EXPECT_EQ(a.counts, b.counts);
    EXPECT_EQ(a.screen, b.screen);
    EXPECT_EQ(a.report, b.report);
}

// Windows of a few lines and blocks of a line or so, so that cards and their continuation
// lines stand across the ends of blocks and windows; the defaults hold the whole model.
const TextBlocks kReadmodelSizes[] = {{64, 1}, {100, 30}, {700, 90}, {}};

// The deck's fields that name a grid, a property or an element of the model: the model read
// marks what it meets, walking the cards or reading them in blocks on the cores, and the
// judgment after it names exactly the fields that name nothing.
TEST(ReadModel, DeckFieldsNamingTheModelAreJudgedWhateverTheBlocks)
{
    for (TextBlocks sizes : {TextBlocks{0, 0}, kReadmodelSizes[0], kReadmodelSizes[1], kReadmodelSizes[3]}) {
        for (int cores : {1, 3}) {
            SCOPED_TRACE(std::to_string(sizes.window) + " " + std::to_string(sizes.block) + " cores " + std::to_string(cores));
            test::ModelRun run;
            writemodel(run);
            readmodel_describe(run);
            run.openmodel(run.path("main.bdf"));
            run.addnote(RefKind::Grid, 13, 13, 10);       // a grid of the disc
            run.addnote(RefKind::Grid, 14, 100, 11);      // no grid between the disc and the hexahedron
            run.addnote(RefKind::Grid, 50, 150, 12);      // the hexahedron's grids 101..120 lie in it
            run.addnote(RefKind::Grid, 504, 504, 13);     // the last grid of the innermost include
            run.addnote(RefKind::Property, 20, 20, 14);   // the hexahedron's
            run.addnote(RefKind::Property, 5, 19, 15);    // none
            run.addnote(RefKind::Element, 200, 200, 16);  // the tetrahedron
            run.addnote(RefKind::Element, 300, 300, 17);  // none
            ModelTables tables;
            {
                testing::FirstCores guard(cores);
                ASSERT_EQ(run.stopcode([&] { readmodel(run.ctx, tables, nullptr, sizes); }), -1) << run.screen;
            }
            run.screen.clear();
            EXPECT_EQ(run.stopcode([&] { judgemodel(run.ctx); }), 1);
            for (const char* named : {"SURDEF on deck line 11, field 3, columns 17-24:\n   a grid in 14 to 100 is not defined\n",
                                      "SURDEF on deck line 15, field 3, columns 17-24:\n   a property in 5 to 19 is not defined\n",
                                      "SURDEF on deck line 17, field 3, columns 17-24:\n   element 300 is not defined\n"})
                EXPECT_NE(run.screen.find(named), std::string::npos) << named << "\n" << run.screen;
            for (const char* line : {"line 10,", "line 12,", "line 13,", "line 14,", "line 16,"})
                EXPECT_EQ(run.screen.find(line), std::string::npos) << line << "\n" << run.screen;
        }
    }
}

// A run that reads no element (its surfaces select node ranges alone) judges no field that
// names a property or an element: it cannot tell.
TEST(ReadModel, KindsTheRunDoesNotReadAreNotJudged)
{
    test::ModelRun run;
    run.addslot(1, 3);
    run.addrange(1, 1, 9);
    run.model(small({"CQUAD4", "1", "1", "1", "2", "3", "4"}) + small({"GRID", "1"}) + small({"GRID", "2"}));
    run.addnote(RefKind::Property, 77, 77);
    run.addnote(RefKind::Element, 77, 77);
    run.addnote(RefKind::Grid, 2, 2);
    ModelTables tables;
    readmodel(run.ctx, tables);
    EXPECT_EQ(run.stopcode([&] { judgemodel(run.ctx); }), -1) << run.screen;
    run.addnote(RefKind::Grid, 3, 3);
    EXPECT_EQ(run.stopcode([&] { judgemodel(run.ctx); }), 1) << run.screen;
}

TEST(ReadModel, WindowsAndBlocksOnTheCoresReadAsTheWalk)
{
    const ModelOutcome walked = readmodel_with({0, 0}, 0);
    ASSERT_EQ(walked.code, -1) << walked.screen;
    EXPECT_EQ(walked.counts[0], 16);  // the disc's 12 shells, the tabbed quad and two more, the hexahedron
    for (TextBlocks sizes : kReadmodelSizes) {
        for (int cores : {0, 1, 2, 3}) {
            SCOPED_TRACE(std::to_string(sizes.window) + " " + std::to_string(sizes.block) + " cores " + std::to_string(cores));
            readmodel_expectsame(walked, readmodel_with(sizes, cores));
        }
    }
}

TEST(ReadModel, TheFirstBadCardInFileOrderStopsWhateverTheBlocks)
{
    for (bool inc : {false, true}) {
        const ModelOutcome walked = readmodel_with({0, 0}, 0, !inc, inc);
        ASSERT_EQ(walked.code, 1);
        EXPECT_NE(walked.screen.find(" **Format Error while reading "), std::string::npos) << walked.screen;
        EXPECT_NE(walked.screen.find(inc ? "   in file DIR/part1.inc, line" : "   in file DIR/main.bdf, line"), std::string::npos)
            << walked.screen;
        for (TextBlocks sizes : kReadmodelSizes) {
            SCOPED_TRACE(std::to_string(sizes.window) + " " + std::to_string(sizes.block));
            for (int cores : {0, 1, 3}) readmodel_expectsame(walked, readmodel_with(sizes, cores, !inc, inc));
        }
    }
}

// The grids are assigned on the cores in blocks: a grid given again at its place, a grid of
// no owner in a system the table lacks, a grid given twice at two places and an owned grid
// in a system the table lacks end the read as one by one, at every thread count.
TEST(ReadModel, GridsAssignedInBlocksStopAsOneByOne)
{
    struct Case {
        const char* name;
        std::string extra;
        int code;
        const char* says;
    };
    const std::string again = small({"GRID", "8", "", f8(2 * std::cos(0.0)), f8(0.0), "0."});
    const Case cases[] = {
        {"given again, unknown system without owner", again + small({"GRID", "9999", "77", "1.", "2.", "3."}), -1, ""},
        {"given twice", small({"GRID", "3", "", "5.", "5.", "0."}) + small({"GRID", "502", "", "1.", "1.", "1."}), 1,
         "is given twice with different coordinates"},
        {"unknown system", small({"GRID", "510", "77", "1.", "2.", "3."}) + small({"GRID", "3", "", "5.", "5.", "0."}), 1,
         "COORDINATE SYSTEM NOT FOUND"},
    };
    for (const Case& c : cases) {
        const ModelOutcome walked = readmodel_with({0, 0}, 0, false, false, c.extra);
        ASSERT_EQ(walked.code, c.code) << c.name << "\n" << walked.screen;
        EXPECT_NE(walked.screen.find(c.says), std::string::npos) << c.name << "\n" << walked.screen;
        for (TextBlocks sizes : kReadmodelSizes) {
            for (int cores : {0, 1, 2, 3}) {
                SCOPED_TRACE(std::string(c.name) + " " + std::to_string(sizes.window) + " " + std::to_string(sizes.block) +
                             " cores " + std::to_string(cores));
                readmodel_expectsame(walked, readmodel_with(sizes, cores, false, false, c.extra));
            }
        }
    }
}

// Reads of the model's files that count themselves and fail, from the read numbered
// `readmodel_failfrom` on, with an input/output error: a disk or a network file system
// failing part-way through the model.
std::atomic<long> readmodel_reads{0};
std::atomic<long> readmodel_failfrom{LONG_MAX};
ssize_t readmodel_failingread(int fd, void* buf, std::size_t bytes, off_t at)
{
    if (readmodel_reads++ >= readmodel_failfrom) {
        errno = EIO;
        return -1;
    }
    return ::pread(fd, buf, bytes, at);
}

// The reads of one model read with a read of the files failing from read `from` on.
ModelOutcome readmodel_failing(TextBlocks sizes, int cores, long from, long& reads)
{
    readmodel_reads = 0;
    readmodel_failfrom = from;
    test::ModelRun run;
    run.openreport();
    writerichmodel(run);
    readmodel_describe(run);
    run.openmodel(run.path("main.bdf"));
    run.ctx.io.setpieceread(&readmodel_failingread);
    ModelOutcome out;
    ModelTables tables;
    {
        std::optional<testing::FirstCores> guard;
        if (cores > 0) guard.emplace(cores);
        out.code = run.stopcode([&] { readmodel(run.ctx, tables, nullptr, sizes); });
    }
    reads = readmodel_reads;
    out.screen = run.screen;
    return out;
}

// A read that fails anywhere in the model's files (the include scan, the windows of the
// grid and element scans, the walk line by line) stops the run with the file and the
// system's message: the model is never cut short without a word.
TEST(ReadModel, AReadErrorAnywhereInTheFilesStopsTheRun)
{
    for (TextBlocks sizes : {TextBlocks{0, 0}, TextBlocks{64, 1}, TextBlocks{700, 90}}) {
        for (int cores : {1, 3}) {
            long reads = 0;
            const ModelOutcome whole = readmodel_failing(sizes, cores, LONG_MAX, reads);
            ASSERT_EQ(whole.code, -1) << whole.screen;
            ASSERT_GT(reads, 2);
            for (long from = 0; from < reads; from += std::max(1L, reads / 12)) {
                SCOPED_TRACE(std::to_string(sizes.window) + " cores " + std::to_string(cores) + " failing from read " +
                             std::to_string(from) + " of " + std::to_string(reads));
                long n = 0;
                const ModelOutcome cut = readmodel_failing(sizes, cores, from, n);
                EXPECT_EQ(cut.code, 1);
                const std::size_t at = cut.screen.find(" **Error: Read error in file ");
                ASSERT_NE(at, std::string::npos) << cut.screen;
                const std::string rest = cut.screen.substr(at);
                EXPECT_TRUE(rest.find("main.bdf\n") != std::string::npos || rest.find("part1.inc\n") != std::string::npos ||
                            rest.find("part2.inc\n") != std::string::npos)
                    << rest;
                EXPECT_NE(rest.find("\n   " + std::string(std::strerror(EIO)) + "\n"), std::string::npos) << rest;
            }
        }
    }
}

}  // namespace
}  // namespace marvex

namespace marvex {
namespace {

TEST(ReadModel, AssemblyNamesAreReportedForModelsWithAssemblyTrees)
{
    for (int prog : {5, 1}) {
        test::ModelRun run;
        run.openreport();
        run.ctx.runcontrol.feaprog = static_cast<FeaProg>(prog);
        AsmNames& a = run.ctx.asmnames;
        a.nasm = 2;
        a.asmname.set(1, "TOP");
        a.asmname.set(2, "MIRROR-1");
        a.nasmset = 1;
        a.asmsetlen[1] = 2;
        a.asmset[1][1] = 1;
        a.asmset[1][2] = 2;
        run.addrange(4, 10, 20);
        run.ctx.surfrange.asmset[1] = 1;
        ModelTables tables;
        readmodel(run.ctx, tables);
        std::string report = run.report();
        if (prog == 1) {
            EXPECT_EQ(report.find("Assembly"), std::string::npos);
            EXPECT_EQ(run.ctx.asmnames.nasm, 0);
            continue;
        }
        std::string want = std::string("\n\n  Unique Assembly names in mvx file\n") + "      1  " + padto("TOP", 64) + "\n" +
                           "      2  " + padto("MIRROR-1", 64) + "\n" + "\n\n  Assembly trees in mvx file\n" +
                           "      1=    1    2\n" + "\n\n  surdef input: surf id=    4  tree=    1\n" +
                           "         (      10,      20)\n" + "      1  " + padto("TOP", 64) + "\n" + "      2  " +
                           padto("MIRROR-1", 64) + "\n";
        EXPECT_EQ(report.substr(0, want.size()), want);
    }
}

}  // namespace
}  // namespace marvex
