// The temperature readers on the lens fixture: punch temperature blocks with TEMP cards in
// their three forms, the bulk-data TEMP cards read when no block is selected (through the
// driver's case phase), SID selection, file lists and the stops.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>

#include "../results/op2writer.hpp"
#include "../support/onecore.hpp"
#include "cases/readpchtemp.hpp"
#include "cases/readtemp2.hpp"
#include "driver/casephase.hpp"
#include "lensfixture.hpp"

namespace marvex::testing {
namespace {

std::vector<std::string> tempheader(int subcase, const std::string& title = "THERMAL")
{
    return {"$TITLE   =" + title, "$SUBTITLE=", "$LABEL   =", "$TEMPERATURE", "$REAL OUTPUT",
            fmt("(A,I10)", {"$SUBCASE ID =  ", subcase})};
}

std::string readpchtemp_small(int sid, int g1, const std::string& t1, int g2 = 0, const std::string& t2 = "", int g3 = 0,
                  const std::string& t3 = "", const std::string& name = "TEMP")
{
    std::string l = padto(name, 8) + fmt("(I8,I8,A8)", {sid, g1, t1});
    if (g2 > 0) l += fmt("(I8,A8)", {g2, t2});
    if (g3 > 0) l += fmt("(I8,A8)", {g3, t3});
    return l;
}

double tz(const std::map<std::pair<int, int>, std::array<double, 6>>& rec, int lc, int entry)
{
    auto it = rec.find({lc, entry});
    if (it == rec.end()) return -1.0;
    for (std::size_t c : {0u, 1u, 3u, 4u, 5u}) EXPECT_EQ(it->second[c], 0.0);
    return it->second[2];
}

TEST(ReadPchTemp, TempCardsOfAllThreeFormsFillTheLensEntries)
{
    LensRun r;
    r.ctx.runcontrol.soltype = SolType::Dndt;
    r.ctx.iparam[6] = 1;  // NODATA YES: grids 11 to 13 have no temperature
    std::vector<std::string> l = {readpchtemp_small(1, 12, "5.")};  // before any header: skipped
    appendlines(l, tempheader(1));
    l.push_back(readpchtemp_small(1, 1, "300.", 2, "300", 3, "1.5+2"));
    l.push_back("TEMP*   " + fmt("(I16,I16,F16.1,I16)", {1, 4, 400.0, 5}));
    l.push_back("*       " + fmt("(F16.1,I16,A16)", {410.0, 6, "4.2+2"}));
    l.push_back("TEMP,1,7,700.,8,,9,9.0E2");
    l.push_back(readpchtemp_small(1, 10, "1000.", 0, "", 0, "", "TEMPD"));
    l.push_back(readpchtemp_small(1, 11, "5.", 0, "", 0, "", "Temp"));
    l.push_back(readpchtemp_small(1, 1, "999."));  // grid 1 again: the first value stays
    l.push_back("$ a comment line ends the block");
    l.push_back(readpchtemp_small(1, 12, "12."));
    r.results(l);
    EXPECT_TRUE(readpchtemp(r.ctx, r.ds.cases.tab, r.ds.grids));
    ASSERT_EQ(r.ctx.casecnt.ndt, 1);
    EXPECT_EQ(r.ds.cases.tab.row(1).title.substr(0, 7), "THERMAL");
    auto rec = r.records();
    const std::pair<int, double> want[] = {{2, 300.0},  {3, 0.003}, {4, 150.0},  {15, 150.0}, {5, 400.0}, {6, 410.0},
                                           {7, 420.0},  {8, 700.0}, {9, 0.0},    {10, 900.0}, {11, 1000.0}};
    for (auto [entry, t] : want) EXPECT_DOUBLE_EQ(tz(rec, 1, entry), t) << "entry " << entry;
    for (int entry : {1, 12, 13, 14}) EXPECT_EQ(rec.count({1, entry}), 0u) << "entry " << entry;
    EXPECT_NE(r.screen.find("   Begin Read of Temperatures"), std::string::npos);
    EXPECT_NE(r.screen.find("   Begin Read of Temp Subcase     =       1"), std::string::npos);
}

TEST(ReadPchTemp, RepeatedFirstBlockStartsTheCasesAnew)
{
    LensRun r;
    r.ctx.runcontrol.soltype = SolType::Dndt;
    r.ctx.iparam[6] = 1;
    std::vector<std::string> l;
    for (auto [subcase, t] : {std::pair{1, "1."}, {2, "2."}, {1, "3."}, {2, "4."}}) {
        appendlines(l, tempheader(subcase));
        l.push_back(readpchtemp_small(1, 1, t));
    }
    r.results(l);
    EXPECT_TRUE(readpchtemp(r.ctx, r.ds.cases.tab, r.ds.grids));
    ASSERT_EQ(r.ctx.casecnt.ndt, 2);
    int count = 0;
    auto rec = r.records(&count);
    EXPECT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(tz(rec, 1, 2), 3.0);
    EXPECT_DOUBLE_EQ(tz(rec, 2, 2), 4.0);
}

TEST(ReadPchTemp, MissingLensNodeStopsWithoutNodata)
{
    LensRun r;
    r.ctx.runcontrol.soltype = SolType::Dndt;
    std::vector<std::string> l = tempheader(1);
    for (int grid = 1; grid <= 12; ++grid) l.push_back(readpchtemp_small(1, grid, "1."));
    r.results(l);
    r.expectstop([&] { readpchtemp(r.ctx, r.ds.cases.tab, r.ds.grids); });
    auto rep = r.report();
    EXPECT_TRUE(contains(rep, padto(" **Warning: Temperature data missing for nodes", 80)));
    EXPECT_TRUE(contains(rep, padto("            13", 80)));
    EXPECT_TRUE(contains(rep, " **FATAL ERROR: Missing nodal data"));
}

TEST(ReadPchTemp, UnreadableCardsStopInEachForm)
{
    const std::vector<std::string> bad = {readpchtemp_small(1, 1, "3x0."), "TEMP,1,1,abc", "TEMP*   " + fmt("(I16,A16,F16.1)", {1, "4x", 1.0})};
    for (const std::string& line : bad) {
        LensRun r;
        r.ctx.runcontrol.soltype = SolType::Dndt;
        std::vector<std::string> l = tempheader(1);
        l.push_back(line);
        r.results(l);
        const std::string screen = screenofstop(r.ctx, [&] { readpchtemp(r.ctx, r.ds.cases.tab, r.ds.grids); });
        EXPECT_NE(screen.find(" **Format Error while reading temperatures"), std::string::npos) << line;
        EXPECT_NE(screen.find(" **The following line cannot be read"), std::string::npos);
        EXPECT_NE(screen.find(line), std::string::npos);
        EXPECT_NE(screen.find(", line " + std::to_string(l.size()) + "\n"), std::string::npos) << line << "\n" << screen;
        EXPECT_NE(screen.find("   in file "), std::string::npos) << line << "\n" << screen;
        EXPECT_TRUE(contains(r.report(), " **Format Error while reading temperatures   "));
    }
}

// A tab in a field of a small- or large-field TEMP card of a results file is refused as any
// unreadable value: read as a blank, a tab typed in place of blanks moved the fields after
// it, and the temperature 300. of grid 1 read as 3.
TEST(ReadPchTemp, ATabInAFixedFieldCardStops)
{
    std::string small = readpchtemp_small(1, 1, "300.");
    small.insert(16, "\t");
    std::string large = "TEMP*   " + fmt("(I16,I16,F16.1)", {1, 4, 400.0});
    large.replace(30, 1, "\t");
    for (const std::string& line : {small, large}) {
        LensRun r;
        r.ctx.runcontrol.soltype = SolType::Dndt;
        r.ctx.iparam[6] = 1;
        std::vector<std::string> l = tempheader(1);
        l.push_back(line);
        r.results(l);
        std::string shown = line;
        shown.replace(shown.find('\t'), 1, "<TAB>");
        const std::string screen = screenofstop(r.ctx, [&] { readpchtemp(r.ctx, r.ds.cases.tab, r.ds.grids); });
        EXPECT_NE(screen.find(" **Format Error while reading temperatures\n"), std::string::npos) << screen;
        EXPECT_NE(screen.find(shown), std::string::npos) << screen;
        EXPECT_NE(screen.find(", line " + std::to_string(l.size()) + "\n"), std::string::npos) << screen;
    }
}

TEST(ReadPchTemp, TemperaturesOfAnOp2FileAreReadFromItsConvertedText)
{
    LensRun r;
    r.ctx.runcontrol.soltype = SolType::Dndt;
    testing::Op2Writer w;
    w.label();
    w.header("TOUGV1");
    w.logical(w.ident(1, 1, 0, 4, w.I(0), w.I(0), 8, "HOT OP2"));
    testing::Words d;
    for (int grid = 1; grid <= 13; ++grid) {
        const double v[6] = {grid * 0.5, 0, 0, 0, 0, 0};
        w.resultentry(d, grid, 1, v);
    }
    w.logical(d);
    w.endblock();
    w.endfile();
    ASSERT_TRUE(w.save(r.dir.file("hot.op2")));
    r.ctx.dffile.name = padto(r.dir.file("hot.op2"), kFileLen);
    EXPECT_TRUE(readpchtemp(r.ctx, r.ds.cases.tab, r.ds.grids));
    ASSERT_EQ(r.ctx.casecnt.ndt, 1);
    EXPECT_EQ(r.ds.cases.tab.row(1).subcase, 4);
    auto rec = r.records();
    EXPECT_EQ(rec.size(), 14u);
    EXPECT_DOUBLE_EQ(tz(rec, 1, 2), 0.5);
    EXPECT_DOUBLE_EQ(tz(rec, 1, 14), 6.5);
    EXPECT_DOUBLE_EQ(tz(rec, 1, 15), 1.5);
}

// What a temperature read left: every case scratch record as bits, the case rows, the
// report and the screen, and whether the run stopped.
struct PchtempOutcome {
    std::vector<std::uint64_t> records;
    std::vector<std::string> rows;
    std::vector<std::string> report;
    std::string screen;
    bool stopped = false;
};

PchtempOutcome pchtemp_readwith(const std::vector<std::string>& punch, TextBlocks sizes, int threads)
{
    LensRun r;
    r.ctx.runcontrol.soltype = SolType::Dndt;
    r.ctx.iparam[6] = 1;  // NODATA YES
    r.results(punch);
    PchtempOutcome out;
    {
        FirstCores cores(threads);
        try {
            readpchtemp(r.ctx, r.ds.cases.tab, r.ds.grids, sizes);
        } catch (const RunStop&) {
            out.stopped = true;
        }
    }
    if (!out.stopped) {
        r.ctx.io.rewind(r.ctx.units.scr1);
        CaseRec rec;
        while (getcaserec(r.ctx, r.ctx.units.scr1, rec)) {
            out.records.push_back(static_cast<std::uint64_t>(rec.lc));
            out.records.push_back(static_cast<std::uint64_t>(rec.entry));
            for (double v : rec.v) out.records.push_back(std::bit_cast<std::uint64_t>(v));
        }
        for (int lc = 1; lc <= r.ctx.casecnt.ndt; ++lc) {
            const CaseRow& row = r.ds.cases.tab.row(lc);
            out.rows.push_back(std::to_string(row.subcase) + " " + row.title);
        }
    }
    out.report = r.report();
    out.screen = r.screen;
    return out;
}

void pchtemp_expectsame(const PchtempOutcome& a, const PchtempOutcome& b)
{
    EXPECT_EQ(a.stopped, b.stopped);
    EXPECT_EQ(a.records, b.records);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.report, b.report);
    EXPECT_EQ(a.screen, b.screen);
}

// A large-field card of three grids and its continuation line, as NASTRAN punches them.
std::vector<std::string> largecard(int sid, int g1, double t1, int g2, double t2, int g3, double t3)
{
    return {"TEMP*   " + fmt("(I16,I16,1PE16.8,I16)", {sid, g1, t1, g2}), "*       " + fmt("(1PE16.8,I16,1PE16.8)", {t2, g3, t3})};
}

// Cases of every form of card, the grids in another order in each, every grid twice in a
// case (the first value stays), grids on no lens, lines that are no card, a large-field
// card without its continuation line, a block passed over, a comment that ends a block,
// and the first block again, which starts the cases anew.
std::vector<std::string> manytemps()
{
    std::vector<std::string> l = {readpchtemp_small(1, 12, "5.")};
    for (int subcase : {1, 2, 3, 9, 1, 2, 4}) {
        appendlines(l, tempheader(subcase, "T" + std::to_string(subcase)));
        for (int pass = 0; pass < 3; ++pass) {
            for (int k = 0; k < 14; ++k) {
                const int g = 1 + (k * (subcase + 2) + pass) % 14;  // 14 is on no lens
                const double t = 20.0 + subcase + 0.125 * k + pass;
                switch ((k + pass + subcase) % 5) {
                case 0: l.push_back(readpchtemp_small(subcase, g, fmt("(F8.3)", {t}), 1 + g % 13, "300", 50, "1.5+2")); break;
                case 1: appendlines(l, largecard(subcase, g, t, 1 + (g + 4) % 13, -t, 1 + (g + 7) % 13, 2 * t)); break;
                case 2: l.push_back("TEMP," + std::to_string(subcase) + "," + std::to_string(g) + "," + fmt("(F8.2)", {t}) + ",,"); break;
                case 3: l.push_back(largecard(subcase, g, t, 1 + (g + 1) % 13, t + 1, 0, 0)[0]); break;
                default: l.push_back("GRID    " + std::to_string(g)); break;
                }
            }
        }
        if (subcase == 3) l.push_back("$ a comment ends the block");
        if (subcase == 3) l.push_back(readpchtemp_small(3, 2, "99."));
    }
    return l;
}

TEST(ReadPchTemp, WindowsAndBlocksOnTheCoresReadAsLineByLine)
{
    const std::vector<std::string> punch = manytemps();
    const PchtempOutcome lines = pchtemp_readwith(punch, {0, 0}, 1);
    ASSERT_FALSE(lines.stopped);
    ASSERT_EQ(lines.records.size(), 8u * 3 * 14);  // three cases after the restart, every lens entry
    // Windows of a few lines and blocks of a line or two: large-field cards meet their
    // continuation lines across the windows' ends.
    for (TextBlocks sizes : {TextBlocks{200, 1}, TextBlocks{333, 90}, TextBlocks{4096, 150}, TextBlocks{}}) {
        for (int threads : {1, 2, 3, 64}) {
            SCOPED_TRACE(std::to_string(sizes.window) + " " + std::to_string(sizes.block) + " on " + std::to_string(threads));
            pchtemp_expectsame(lines, pchtemp_readwith(punch, sizes, threads));
        }
    }
}

TEST(ReadPchTemp, TheFirstBadLineInFileOrderStopsWhateverTheBlocks)
{
    std::vector<std::string> punch = manytemps();
    // Two bad cards deep in the sixth block, a continuation line among them: the first stops.
    const std::size_t at = punch.size() - 30;
    ASSERT_EQ(punch[at].compare(0, 4, "TEMP"), 0) << punch[at];
    std::size_t cont = at + 1;
    while (punch[cont][0] != '*') ++cont;
    punch[cont].replace(30, 2, "x1");
    punch[cont + 4] = readpchtemp_small(2, 3, "2.0y");
    const PchtempOutcome lines = pchtemp_readwith(punch, {0, 0}, 1);
    ASSERT_TRUE(lines.stopped);
    ASSERT_TRUE(contains(lines.report, " **Format Error while reading temperatures   "));
    ASSERT_NE(lines.screen.find(punch[cont]), std::string::npos);
    ASSERT_NE(lines.screen.find(", line " + std::to_string(cont + 1) + "\n"), std::string::npos) << lines.screen;
    for (TextBlocks sizes : {TextBlocks{200, 1}, TextBlocks{1000, 64}, TextBlocks{}}) {
        for (int threads : {1, 2, 3, 64}) {
            SCOPED_TRACE(std::to_string(sizes.window) + " on " + std::to_string(threads));
            pchtemp_expectsame(lines, pchtemp_readwith(punch, sizes, threads));
        }
    }
}

// Reads of the punch file fail from its second kilobyte on, as a disk or a network file
// system may fail part-way through a file.
ssize_t pchtemp_failingread(int fd, void* buf, std::size_t bytes, off_t at)
{
    if (at + static_cast<off_t>(bytes) > 1024) {
        errno = EIO;
        return -1;
    }
    return ::pread(fd, buf, bytes, at);
}

TEST(ReadPchTemp, AReadErrorStopsTheRunNamingTheFile)
{
    LensRun r;
    r.ctx.runcontrol.soltype = SolType::Dndt;
    r.ctx.iparam[6] = 1;
    r.results(manytemps());
    r.ctx.io.setpieceread(&pchtemp_failingread);
    const std::string screen = screenofstop(r.ctx, [&] { readpchtemp(r.ctx, r.ds.cases.tab, r.ds.grids, {512, 64}); });
    const std::string file(rtrim(r.ctx.dffile.name));
    EXPECT_NE(screen.find(" **Error: Read error in file " + file + "\n   " + std::strerror(EIO) + "\n"), std::string::npos)
        << screen;
    EXPECT_TRUE(contains(r.report(), " **Error: Read error in file " + file));
}

// The driver's case phase for a DNDT run: no selected temperature block, so the TEMP
// cards are read by their SIDs.
struct CardRun : LensRun {
    CardRun()
    {
        ctx.runcontrol.soltype = SolType::Dndt;
        ctx.iparam[6] = 1;
        ctx.distsel.fea = FeaSel::Ranges;
        ctx.cardcounts.dfcase = 1;
        ctx.dfcase.lo[1] = 1, ctx.dfcase.hi[1] = 6, ctx.dfcase.factor[1] = 2.0, ctx.dfcase.factor2[1] = 2.0;
        ctx.cardcounts.dfcase1 = 1;
        ctx.dfcase1.lo[1] = 7, ctx.dfcase1.hi[1] = 7, ctx.dfcase1.factor[1] = 3.0;
        ctx.dfcase1.step[1] = StepRule::Ranges;  // RANGES: plays no part for TEMP cards
    }
};

TEST(ReadTemp2, CardsMakeCasesBySid)
{
    CardRun r;
    std::vector<std::string> l = tempheader(99);  // a block the deck does not select
    appendlines(l, {readpchtemp_small(5, 1, "10.", 2, "20."), readpchtemp_small(5, 3, "30."), readpchtemp_small(7, 1, "70."), readpchtemp_small(5, 1, "11.", 4, "40."),
                    readpchtemp_small(11, 5, "5."), readpchtemp_small(0, 6, "6."), "TEMP,5,5,50.,6,60.", "TEMP,5,7", "temp,7,2,72."});
    r.results(l);
    ASSERT_TRUE(casephase(r.ctx, r.ds));
    ASSERT_EQ(r.ctx.casecnt.ndt, 2);
    EXPECT_EQ(r.ctx.casecnt.casekind, CaseKind::TempCards);
    const CaseTab& tab = r.ds.cases.tab;
    EXPECT_EQ(tab.row(1).subcase, 5);
    EXPECT_EQ(tab.row(1).scaleinp, 2.0);
    EXPECT_EQ(tab.row(1).srctype, srctype::kFea);
    EXPECT_EQ(tab.row(1).stepval, 1.0);
    EXPECT_EQ(tab.row(1).title, std::string(60, ' '));
    EXPECT_EQ(tab.row(2).subcase, 7);
    EXPECT_EQ(tab.row(2).scaleinp, 3.0);

    auto rec = r.records();
    EXPECT_DOUBLE_EQ(tz(rec, 1, 2), 20.0);  // grid 1: the first card of SID 5 wins
    EXPECT_DOUBLE_EQ(tz(rec, 1, 3), 40.0);
    EXPECT_DOUBLE_EQ(tz(rec, 1, 4), 60.0);
    EXPECT_DOUBLE_EQ(tz(rec, 1, 15), 60.0);  // grid 3 on the second lens
    EXPECT_DOUBLE_EQ(tz(rec, 1, 5), 80.0);   // grid 4 from the later card of SID 5
    EXPECT_DOUBLE_EQ(tz(rec, 1, 6), 100.0);
    EXPECT_DOUBLE_EQ(tz(rec, 1, 7), 120.0);
    EXPECT_DOUBLE_EQ(tz(rec, 1, 8), 0.0);    // free field: a card never keeps the previous values
    EXPECT_DOUBLE_EQ(tz(rec, 2, 2), 210.0);
    EXPECT_DOUBLE_EQ(tz(rec, 2, 3), 216.0);
    EXPECT_EQ(rec.count({1, 1}), 0u);        // the surface entry of grid 1

    EXPECT_NE(r.screen.find("   Begin Read of Temperatures-2"), std::string::npos);
    EXPECT_NE(r.screen.find("   Begin Read of Temp SID         =           5"), std::string::npos) << r.screen;
    auto rep = r.report();
    EXPECT_TRUE(contains(rep, "  # FEA Disturbance case=        2"));
}

TEST(ReadTemp2, SidZeroIsPassedOverWithAWarning)
{
    CardRun r;
    r.ctx.distsel.fea = FeaSel::All;
    r.results({readpchtemp_small(0, 1, "1."), readpchtemp_small(0, 2, "1."), readpchtemp_small(3, 1, "4.")});
    ASSERT_TRUE(casephase(r.ctx, r.ds));
    ASSERT_EQ(r.ctx.casecnt.ndt, 1);
    EXPECT_EQ(r.ds.cases.tab.row(1).subcase, 3);
    EXPECT_DOUBLE_EQ(tz(r.records(), 1, 2), 4.0);
    r.ctx.io.rewind(r.ctx.units.warn);
    std::string all, line;
    while (r.ctx.io.read(r.ctx.units.warn, line)) all += line + "\n";
    EXPECT_NE(all.find(" **Warning: TEMP card with SID 0 passed over"), std::string::npos) << all;
    EXPECT_NE(all.find("   TEMP cards with SID 0 in this file:           2"), std::string::npos) << all;
}

TEST(ReadTemp2, EveryFileOfTheListIsRead)
{
    CardRun r;
    r.ctx.distsel.fea = FeaSel::All;
    r.results({readpchtemp_small(1, 1, "1.")}, "first.pch");
    r.ctx.dffile.form = DfForm::List;
    r.ctx.dffile.count = 1;
    r.ctx.dffile.list.set(1, r.input("second.pch", {readpchtemp_small(2, 1, "2."), readpchtemp_small(1, 2, "3.")}));
    ASSERT_TRUE(casephase(r.ctx, r.ds));
    ASSERT_EQ(r.ctx.casecnt.ndt, 2);
    auto rec = r.records();
    EXPECT_DOUBLE_EQ(tz(rec, 1, 2), 1.0);
    EXPECT_DOUBLE_EQ(tz(rec, 1, 3), 3.0);
    EXPECT_DOUBLE_EQ(tz(rec, 2, 2), 2.0);
}

TEST(ReadTemp2, NoCardGivesNoDisturbance)
{
    CardRun r;
    r.results({readpchtemp_small(11, 1, "1.")});  // SID 11: no DFCASE covers it
    r.expectstop([&] { casephase(r.ctx, r.ds); });
    EXPECT_NE(r.screen.find("**Error: NO Disturbances found, can NOT continue"), std::string::npos);
}

}  // namespace
}  // namespace marvex
