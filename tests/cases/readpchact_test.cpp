// The NASTRAN actuator reader through the driver's case phases on the 3 x 3 quad surface:
// an AFFILE punch file whose subcases AFCASE RANGES selects, the same actuators from an
// OP2 file (with a basic-frame table passed over), repeated subcases, a block started by
// the line that ends the previous one, the normal offset, the combination of actuator
// cases, and the stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <sstream>

#include "../results/op2writer.hpp"
#include "casefixture.hpp"
#include "casedata/casescr.hpp"
#include "cases/pchfile.hpp"
#include "cases/lincomb.hpp"
#include "cases/readpchact.hpp"
#include "cases/readscr.hpp"
#include "cases/resultsarray.hpp"
#include "driver/casephase.hpp"
#include "records/cordtab.hpp"
#include "surface/gridarrays.hpp"
#include "../support/onecore.hpp"

namespace marvex::testing {
namespace {

// Actuator subcase sc gives grid 100 + n the translation T1 = sc n / 4 and R3 = sc n / 8 in
// the turned frame (short binary fractions: exact in punch text and in 4-byte OP2 reals).
double act1(int sc, int n) { return sc * n / 4.0; }
double act6(int sc, int n) { return sc * n / 8.0; }

std::vector<std::string> actblock(int sc, const std::string& kind = "$DISPLACEMENTS", int from = 1, int to = 16)
{
    std::vector<std::string> l = pchheader("ACT", kind, sc);
    for (int n = from; n <= to; ++n) {
        l.push_back(pchgrid(100 + n, act1(sc, n), 0, 0));
        l.push_back(pchcont(0, 0, act6(sc, n)));
    }
    return l;
}

struct PchactRun : DriverRun {
    PchactRun()
    {
        quadmodel(ctx, ds.grids);
        ctx.runcontrol.soltype = SolType::Act;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.outopts.diagprt = 1;
        ctx.distsel.fea = FeaSel::All;
        ctx.dffile.form = DfForm::Single;
        ctx.dffile.name = input("dist.pch", quadblock("D", 1, 1e-3));
        ctx.actctl.fea = FeaSel::Ranges;  // RANGES
        ctx.cardcounts.afcase = 1;
        ctx.afcase.lo[1] = 10;
        ctx.afcase.hi[1] = 20;
        ctx.affile.given = 1;
    }
    void affile(const std::string& name, const std::vector<std::string>& lines) { ctx.affile.name = input(name, lines); }
    void run()
    {
        ASSERT_TRUE(casephase(ctx, ds));
        resultsphase(ctx, ds);
    }
    std::array<double, 6> six(int lc, int entry)
    {
        const ResultsArray& ra = ds.cases.results;
        const std::int64_t p = ra.row(ctx, RowGroup::Act, lc, entry);
        return {ra.get(p + 1), ra.get(p + 2), ra.get(p + 3), ra.get(p + 4), ra.get(p + 5), ra.get(p + 6)};
    }
};

std::vector<std::string> rangespunch()
{
    std::vector<std::string> l;
    append(l, actblock(10));
    append(l, actblock(21));  // outside AFCASE 10 20
    append(l, actblock(20));
    append(l, actblock(15));
    return l;
}

void expectactuators(PchactRun& r, const int (&subcases)[3])
{
    ASSERT_EQ(r.ctx.casecnt.nat, 3);
    const CaseTab& tab = r.ds.cases.tab;
    for (int c = 1; c <= 3; ++c) {
        const int sc = subcases[c - 1];
        EXPECT_EQ(tab.act[static_cast<std::size_t>(c - 1)].actsub, sc);
        EXPECT_EQ(tab.act[static_cast<std::size_t>(c - 1)].actsrc, 1);
        for (int n = 1; n <= 16; ++n) {
            // The turned frame's T1 and R3 are T2 and R3 of the vertex frame.
            EXPECT_EQ(r.six(c, n), (std::array<double, 6>{0, act1(sc, n), 0, 0, 0, act6(sc, n)}))
                << "case " << c << " grid " << 100 + n;
        }
        EXPECT_EQ(r.six(c, 17)[1], act1(sc, 1));  // the segment's entry of grid 101
        EXPECT_EQ(r.six(c, 18), (std::array<double, 6>{}));  // the lens entry
    }
}

TEST(ReadPchAct, PunchSubcasesSelectedByAfcaseRanges)
{
    PchactRun r;
    r.affile("act.pch", rangespunch());
    r.run();
    expectactuators(r, {10, 20, 15});
    auto rep = r.report();
    EXPECT_TRUE(contains(rep, "  # FEA Actuator cases  =        3"));
    EXPECT_TRUE(contains(rep, "  Total # Act Used      =        3"));
    EXPECT_NE(r.screen.find("  Begin Read of Actuators\n  Begin Read of Act  Subcase     =      10\n"),
              std::string::npos)
        << r.screen;
}

// The same three actuators in an OP2 file, with a basic-frame table of subcase 12 that
// the reader passes over without taking the other tables as basic.
bool actop2(const std::string& path)
{
    Op2Writer w;
    w.label();
    w.header("OUGV1");
    for (int sc : {10, 21, 20, 15}) {
        w.logical(w.ident(1, 1, 0, sc, w.I(0), w.I(0), 8, "ACT"));
        Words d;
        for (int n = 1; n <= 16; ++n) {
            const double v[6] = {act1(sc, n), 0.0, 0.0, 0.0, 0.0, act6(sc, n)};
            w.resultentry(d, 100 + n, 1, v);
        }
        w.logical(d);
    }
    w.endblock();
    w.header("BOUGV1");
    w.logical(w.ident(1, 1, 0, 12, w.I(0), w.I(0), 8, "BASIC"));
    Words d;
    for (int n = 1; n <= 16; ++n) {
        const double v[6] = {9.0, 9.0, 9.0, 9.0, 9.0, 9.0};
        w.resultentry(d, 100 + n, 1, v);
    }
    w.logical(d);
    w.endblock();
    w.endfile();
    return w.save(path);
}

TEST(ReadPchAct, Op2FileGivesTheSameActuatorsAndPassesBasicTablesOver)
{
    PchactRun r;
    r.ctx.affile.name = padto(r.dir.file("act.op2"), kFileLen);
    ASSERT_TRUE(actop2(r.dir.file("act.op2")));
    r.ctx.affile.binform = ResultForm::Op2;
    r.run();
    expectactuators(r, {10, 20, 15});
    EXPECT_EQ(r.ctx.units.act, r.ctx.units.scr6);  // the converted text stays the actuator file
}

TEST(ReadPchAct, RepeatedSubcaseContinuesItsCaseAndADollarLineEndsABlock)
{
    PchactRun r;
    r.ctx.actctl.fea = FeaSel::All;  // ALL
    std::vector<std::string> l;
    append(l, actblock(10, "$DISPLACEMENTS", 1, 8));
    // Subcase 10 again: the first eight grids keep their first values, the rest are new.
    std::vector<std::string> again = actblock(30, "$DISPLACEMENTS", 1, 16);
    again[5] = pchsubcase(10);
    append(l, again);
    // A block whose data end at the next block's "$DISPLACEMENTS" line (no title lines),
    // and a basic-frame block that is passed over.
    append(l, actblock(11));
    l.push_back("$DISPLACEMENTS");
    l.push_back("$REAL OUTPUT");
    l.push_back(pchsubcase(12));
    for (int n = 1; n <= 16; ++n) {
        l.push_back(pchgrid(100 + n, act1(12, n), 0, 0));
        l.push_back(pchcont(0, 0, act6(12, n)));
    }
    append(l, actblock(13, "$DISP-BASIC"));
    r.affile("act.pch", l);
    r.run();
    ASSERT_EQ(r.ctx.casecnt.nat, 3);
    EXPECT_EQ(r.ds.cases.tab.act[2].actsub, 12);
    EXPECT_EQ(r.six(1, 8)[1], act1(10, 8));
    EXPECT_EQ(r.six(1, 9)[1], act1(30, 9));
    EXPECT_EQ(r.six(3, 16)[1], act1(12, 16));
}

TEST(ReadPchAct, OffsetAlongAnXNormalAddsTheRotationsLever)
{
    PchactRun r;
    r.ctx.surftab.nodeoffset[1] = 2.0;
    r.ds.grids.gridnorm[4] = {3, 0, 0};  // grid 105, not a unit vector
    r.ds.grids.gridnorm[5] = {0, 0, 0};  // grid 106: no direction, no motion
    r.affile("act.pch", rangespunch());
    r.run();
    // t + r x (2, 0, 0) with r = (0, 0, R3): T2 gains 2 R3.
    EXPECT_EQ(r.six(1, 5), (std::array<double, 6>{0, act1(10, 5) + 2 * act6(10, 5), 0, 0, 0, act6(10, 5)}));
    EXPECT_EQ(r.six(1, 6), (std::array<double, 6>{}));
    EXPECT_EQ(r.six(1, 17)[1], act1(10, 1));  // the segment slot has no offset
}

TEST(ReadPchAct, ActuatorCombinations)
{
    PchactRun r;
    r.affile("act.pch", rangespunch());
    r.ctx.actctl.comb = 1;
    auto entry = [&](int lid, int caseid, double factor) {
        const auto e = static_cast<std::size_t>(++r.ctx.cardcounts.alcomb);
        r.ctx.alcomb.lid[e] = lid;
        r.ctx.alcomb.caseid[e] = caseid;
        r.ctx.alcomb.factor[e] = factor;
        r.ctx.alcomb.source[e] = 1;
    };
    entry(5, 10, 1.0);
    entry(6, 15, -1.0);
    entry(5, 20, 2.0);
    r.run();
    ASSERT_EQ(r.ctx.casecnt.nat, 2);
    EXPECT_EQ(r.ds.cases.tab.act[0].actsub, 5);
    EXPECT_EQ(r.ds.cases.tab.act[0].actsrc, 6);
    EXPECT_EQ(r.ds.cases.tab.act[1].actsub, 6);
    EXPECT_EQ(r.six(1, 3)[1], act1(10, 3) + 2 * act1(20, 3));
    EXPECT_EQ(r.six(2, 3)[5], -act6(15, 3));
    auto rep = r.report();
    EXPECT_TRUE(contains(rep, "  # LinComb Act cases   =        2"));
    EXPECT_TRUE(contains(rep, "  Begin Linear Combination of Actuator Cases"));
    EXPECT_TRUE(contains(rep, "  Lin Comb ID=     5  FEA Case ID=    20  Factor=  2.0000E+00"));

    // An entry naming no actuator case is found by the match the combination makes (the
    // driver's pass over the deck's case references stops the run for it).
    PchactRun bad;
    bad.affile("act.pch", rangespunch());
    bad.ctx.actctl.comb = 1;
    const auto e = static_cast<std::size_t>(++bad.ctx.cardcounts.alcomb);
    bad.ctx.alcomb.lid[e] = 1, bad.ctx.alcomb.caseid[e] = 21, bad.ctx.alcomb.factor[e] = 1.0, bad.ctx.alcomb.source[e] = 1;
    ASSERT_TRUE(casephase(bad.ctx, bad.ds));
    EXPECT_EQ(combunmatched(bad.ctx, LoadKind::Actuator, bad.ds.cases.tab, bad.ds.cases.ninputact), (std::vector<int>{1}));
}

TEST(ReadPchAct, BadInputStops)
{
    struct Row {
        const char* what;
        std::vector<std::string> lines;
        const char* message;
    } rows[] = {
        {"subcase", {"$DISPLACEMENTS", "$REAL OUTPUT", "$SUBCASE ID =     x1"}, " **Format Error while reading actuators"},
        {"value", {"$DISPLACEMENTS", "$REAL OUTPUT", pchsubcase(10), pchgrid(101, 1, 2, 3).replace(30, 3, "abc")},
         " **Format Error while reading actuators"},
        {"continuation", {"$DISPLACEMENTS", "$REAL OUTPUT", pchsubcase(10), pchgrid(101, 1, 2, 3), " " + pchcont(0, 0, 1)},
         "     **ERROR: format error on act continuation line"},
        {"missing grids", actblock(10, "$DISPLACEMENTS", 1, 15), " **FATAL ERROR: Missing nodal data"},
    };
    for (const Row& row : rows) {
        PchactRun r;
        r.affile("act.pch", row.lines);
        r.expectstop([&] { casephase(r.ctx, r.ds); });
        EXPECT_NE(r.screen.find(row.message), std::string::npos) << row.what << "\n" << r.screen;
        // a line that cannot be read is named by its file and number
        if (std::string_view(row.what) != "missing grids") {
            EXPECT_NE(r.screen.find("act.pch, line " + std::to_string(row.lines.size()) + "\n"), std::string::npos)
                << row.what << "\n" << r.screen;
        }
    }

    // Three actuator cases fit a table of three; the fourth stops the run.
    PchactRun r;
    r.ctx.actctl.fea = FeaSel::All;
    std::vector<std::string> l;
    for (int sc = 1; sc <= 4; ++sc) append(l, actblock(sc));
    r.affile("act.pch", l);
    r.ds.cases.tab.mxact = 3;
    r.ctx.io.open(r.ctx.units.scr2, "", FileStatus::Scratch);
    r.expectstop([&] { readpchact(r.ctx, r.ds.cases.tab, r.ds.grids); });
    EXPECT_TRUE(contains(r.report(), "   Set PARAM MAXACT to # act cases"));

    // With NODATA YES the missing grid keeps zero.
    PchactRun ok;
    ok.ctx.iparam[6] = 1;
    ok.affile("act.pch", actblock(10, "$DISPLACEMENTS", 1, 15));
    ok.run();
    EXPECT_EQ(ok.six(1, 16), (std::array<double, 6>{}));
}

// A tab in a value line of an actuator block is refused as any unreadable value, naming the
// file and line; a blank line among the data lines is named itself, as blank, while blank
// lines at the end of the file end it.
TEST(ReadPchAct, TabsAndBlankLinesInABlock)
{
    std::string tabbed = pchgrid(101, 1, 2, 3);
    tabbed.insert(tabbed.find("E+00"), "\t");
    std::string shown = tabbed;
    shown.replace(shown.find('\t'), 1, "<TAB>");
    const std::vector<std::string> head = {"$DISPLACEMENTS", "$REAL OUTPUT", pchsubcase(10)};
    {
        std::vector<std::string> l = head;
        l.push_back(tabbed);
        l.push_back(pchcont(0, 0, 1));
        PchactRun r;
        r.affile("act.pch", l);
        r.expectstop([&] { casephase(r.ctx, r.ds); });
        EXPECT_NE(r.screen.find(" **Format Error while reading actuators\n"), std::string::npos) << r.screen;
        EXPECT_NE(r.screen.find(shown), std::string::npos) << r.screen;
        EXPECT_NE(r.screen.find("act.pch, line 4\n"), std::string::npos) << r.screen;
    }
    for (std::size_t at : {4u, 5u}) {
        // the blank line in place of a grid line, or of a continuation line
        std::vector<std::string> l = actblock(10);
        l.insert(l.begin() + static_cast<std::ptrdiff_t>(6 + at), "");
        PchactRun r;
        r.affile("act.pch", l);
        r.expectstop([&] { casephase(r.ctx, r.ds); });
        EXPECT_NE(r.screen.find("\n\n     **ERROR: blank line in act punch block\n   in file "), std::string::npos)
            << r.screen;
        EXPECT_NE(r.screen.find("act.pch, line " + std::to_string(7 + at) + "\n"), std::string::npos) << r.screen;
        EXPECT_EQ(r.screen.find("continuation"), std::string::npos) << r.screen;
    }
    std::vector<std::string> l = actblock(10);
    l.push_back("");
    l.push_back("  ");
    PchactRun r;
    r.affile("act.pch", l);
    r.run();
    EXPECT_EQ(r.ctx.casecnt.nat, 1);
    EXPECT_DOUBLE_EQ(r.six(1, 16)[1], act1(10, 16));
}

// A subcase of more records than the note's count gets the report's note on a large case,
// once per read; the actuators are read as ever.
TEST(ReadPchAct, ASubcaseOfMoreRecordsThanTheNoteCountIsNoted)
{
    for (std::int64_t count : {std::int64_t{10}, std::int64_t{16}}) {
        PchactRun r;
        r.ctx.actctl.fea = FeaSel::All;
        std::vector<std::string> l = actblock(10);
        append(l, actblock(11));
        r.affile("act.pch", l);
        createcasetab(r.ctx, r.ds.cases.tab);
        r.ctx.io.open(r.ctx.units.scr2, "", FileStatus::Scratch);
        readpchact(r.ctx, r.ds.cases.tab, r.ds.grids, count);
        EXPECT_EQ(r.ctx.casecnt.nat, 2);
        const std::vector<std::string> rep = r.report();
        const auto notes = std::count(rep.begin(), rep.end(), " ***File contains data for more than 10,000,000");
        EXPECT_EQ(notes, count < 16 ? 1 : 0) << count;
        if (notes == 1) {
            const auto at = std::find(rep.begin(), rep.end(), " ***File contains data for more than 10,000,000");
            ASSERT_NE(at + 1, rep.end());
            EXPECT_EQ(*(at + 1), "    nodes. Efficient read option set turned off");
        }
    }
}

// Real NASTRAN output as actuator files: the punch and OP2 files of the cbush model and the
// OP2 file of the plate model give the displacements of their reference tables.
TEST(ReadPchAct, RealFilesGiveTheirReferenceDisplacements)
{
    std::string dir = std::string(MARVEX_SOURCE_DIR) + "/../shared/fixtures/nastran";
    if (!std::ifstream(dir + "/README.md")) dir = std::string(MARVEX_SOURCE_DIR) + "/../../shared/fixtures/nastran";
    if (!std::ifstream(dir + "/reference/cbush_disp.csv")) GTEST_SKIP() << "no NASTRAN fixtures at " << dir;
    const struct {
        const char* file;
        ResultForm binform;
        const char* reference;
    } rows[] = {{"cbush/cbush.pch", ResultForm::Punch, "cbush_disp.csv"},
                {"cbush/cbush.op2", ResultForm::Op2, "cbush_disp.csv"},
                {"plate/plate.op2", ResultForm::Op2, "plate_disp.csv"}};
    for (const auto& row : rows) {
        // The reference rows: subcase, grid, six values.
        std::ifstream in(dir + "/reference/" + row.reference);
        std::string line;
        std::getline(in, line);
        std::vector<std::vector<double>> ref;
        while (std::getline(in, line)) {
            std::vector<double> f;
            std::stringstream ss(line);
            for (std::string item; std::getline(ss, item, ',');) f.push_back(std::stod(item));
            ASSERT_EQ(f.size(), 8u);
            ref.push_back(f);
        }
        ASSERT_FALSE(ref.empty());

        DriverRun r;
        auto& ctx = r.ctx;
        resetcord(ctx.cordtab);
        GridArrays g;
        creategridarrays(g, static_cast<std::int64_t>(ref.size()), 1);
        for (std::size_t k = 0; k < ref.size(); ++k) g.gridtab[k] = {1, static_cast<int>(ref[k][1]), 0, 0, 0};
        g.ngt = static_cast<std::int64_t>(ref.size());
        ctx.runcontrol.soltype = SolType::Act;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.actctl.fea = FeaSel::All;
        ctx.affile.given = 1;
        ctx.affile.name = padto(dir + "/" + row.file, kFileLen);
        ctx.affile.binform = row.binform;
        ctx.io.open(ctx.units.scr2, "", FileStatus::Scratch);
        CaseTab tab;
        createcasetab(ctx, tab);
        readpchact(ctx, tab, g);
        ASSERT_EQ(ctx.casecnt.nat, 1) << row.file;
        EXPECT_EQ(tab.act[0].actsub, static_cast<int>(ref[0][0])) << row.file;
        ResultsArray ra;
        createresults(ctx, ra, g.ngt, 1, 1, resultplanes(ctx), 0);
        ctx.io.rewind(ctx.units.scr2);
        readscr(ctx, LoadKind::Actuator, g, ra);
        for (std::size_t k = 0; k < ref.size(); ++k) {
            const std::int64_t p = ra.row(ctx, RowGroup::Act, 1, static_cast<std::int64_t>(k) + 1);
            for (int c = 0; c < 6; ++c) {
                // Punch text and the converted OP2 text hold seven significant digits.
                const double want = ref[k][static_cast<std::size_t>(2 + c)];
                EXPECT_NEAR(ra.get(p + 1 + c), want, 1e-6 * std::abs(want))
                    << row.file << " grid " << ref[k][1] << " component " << c + 1;
            }
        }
    }
}

// What an actuator read left: every actuator scratch record as bits, the actuator cases,
// the report and the screen, and whether the run stopped.
struct PchactOutcome {
    std::vector<std::uint64_t> records;
    std::vector<int> cases;
    std::vector<std::string> report;
    std::string screen;
    bool stopped = false;
};

PchactOutcome pchact_readwith(const std::vector<std::string>& punch, TextBlocks sizes, int threads)
{
    PchactRun r;
    r.ctx.actctl.fea = FeaSel::All;  // ALL
    r.ctx.iparam[6] = 1;   // NODATA YES
    r.affile("act.pch", punch);
    RunContext& ctx = r.ctx;
    createcasetab(ctx, r.ds.cases.tab);
    ctx.io.open(ctx.units.scr2, "", FileStatus::Scratch);
    PchactOutcome out;
    {
        FirstCores cores(threads);
        try {
            readpchact(ctx, r.ds.cases.tab, r.ds.grids, kPchBigCase, sizes);
        } catch (const RunStop&) {
            out.stopped = true;
        }
    }
    if (!out.stopped) {
        ctx.io.rewind(ctx.units.scr2);
        CaseRec rec;
        while (getcaserec(ctx, ctx.units.scr2, rec)) {
            out.records.push_back(static_cast<std::uint64_t>(rec.lc));
            out.records.push_back(static_cast<std::uint64_t>(rec.entry));
            for (double v : rec.v) out.records.push_back(std::bit_cast<std::uint64_t>(v));
        }
        for (int c = 1; c <= ctx.casecnt.nat; ++c) out.cases.push_back(r.ds.cases.tab.act[static_cast<std::size_t>(c - 1)].actsub);
    }
    out.report = r.report();
    out.screen = r.screen;
    return out;
}

void pchact_expectsame(const PchactOutcome& a, const PchactOutcome& b)
{
    EXPECT_EQ(a.stopped, b.stopped);
    EXPECT_EQ(a.records, b.records);
    EXPECT_EQ(a.cases, b.cases);
    EXPECT_EQ(a.report, b.report);
    EXPECT_EQ(a.screen, b.screen);
}

// Subcases in several blocks, one of them again (its grids keep their first values), grids
// given twice in a block, grids on no surface, step lines inside a block, and a
// basic-frame block passed over.
std::vector<std::string> manyactuators()
{
    std::vector<std::string> l;
    for (int sc : {10, 11, 12, 10, 13}) {
        append(l, pchheader("ACT", "$DISPLACEMENTS", sc));
        for (int pass = 0; pass < 2; ++pass) {
            for (int n = 1; n <= 20; ++n) {
                const int grid = 100 + 1 + (n * (sc % 7 + 2) + pass) % 20;  // 117..120 are on no surface
                l.push_back(pchgrid(grid, act1(sc, n) + pass, -act6(sc, n), 0.5 * n));
                l.push_back(pchcont(act6(sc, n), 0, act1(sc, n) / 3));
                if (n == 7) l.push_back("$LOAD FACTOR =  1.0000000E+00");
            }
        }
    }
    append(l, actblock(14, "$DISP-BASIC"));
    append(l, actblock(15));
    return l;
}

TEST(ReadPchAct, WindowsAndBlocksOnTheCoresReadAsLineByLine)
{
    const std::vector<std::string> punch = manyactuators();
    const PchactOutcome lines = pchact_readwith(punch, {0, 0}, 1);
    ASSERT_FALSE(lines.stopped) << lines.screen;
    ASSERT_EQ(lines.cases, (std::vector<int>{10, 11, 12, 13, 15}));
    for (TextBlocks sizes : {TextBlocks{200, 1}, TextBlocks{333, 90}, TextBlocks{4096, 150}, TextBlocks{}}) {
        for (int threads : {1, 2, 3, 64}) {
            SCOPED_TRACE(std::to_string(sizes.window) + " " + std::to_string(sizes.block) + " on " + std::to_string(threads));
            pchact_expectsame(lines, pchact_readwith(punch, sizes, threads));
        }
    }
}

TEST(ReadPchAct, TheFirstBadLineInFileOrderStopsWhateverTheBlocks)
{
    for (const std::string bad : {"value", "continuation"}) {
        std::vector<std::string> punch = manyactuators();
        // Two bad lines in the fourth block: the first stops the run.
        std::size_t at = punch.size() * 7 / 10;
        while (punch[at][0] != ' ') ++at;
        if (bad == "value") {
            punch[at].replace(30, 3, "abc");
        } else {
            punch[at + 1] = " " + punch[at + 1];
        }
        punch[at + 4].replace(50, 3, "x2y");
        const PchactOutcome lines = pchact_readwith(punch, {0, 0}, 1);
        ASSERT_TRUE(lines.stopped);
        ASSERT_NE(lines.screen.find("act.pch, line " + std::to_string(at + (bad == "value" ? 1 : 2)) + "\n"), std::string::npos)
            << lines.screen;
        for (TextBlocks sizes : {TextBlocks{200, 1}, TextBlocks{1000, 64}, TextBlocks{}}) {
            for (int threads : {1, 2, 3, 64}) {
                SCOPED_TRACE(bad + " " + std::to_string(sizes.window) + " on " + std::to_string(threads));
                pchact_expectsame(lines, pchact_readwith(punch, sizes, threads));
            }
        }
    }
}

}  // namespace
}  // namespace marvex
