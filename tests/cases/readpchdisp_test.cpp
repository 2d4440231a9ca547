// The punch displacement reader through the driver's case phases on a 3 x 3 quad surface
// whose grids give results in a turned CORD2R: restarts, eigenvectors, solution-set
// blocks, complex forms, DFCASE factors, the load-case table and the results array.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <bit>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <utility>

#include "casefixture.hpp"
#include "cases/readpchdisp.hpp"
#include "cases/readscr.hpp"
#include "casedata/casefound.hpp"
#include "casedata/casescr.hpp"
#include "cases/resultsarray.hpp"
#include "driver/casephase.hpp"
#include "run/warnings.hpp"
#include "surface/gridarrays.hpp"
#include "../support/onecore.hpp"

namespace marvex::testing {
namespace {

constexpr double kReadpchdispFourPiSq = 4.0 * 3.141592653589793 * 3.141592653589793;

// A complex block of the first grid only (the others absent, NODATA set by the test).
std::vector<std::string> complexblock(int subcase, const std::string& form, double freq, double a, double b)
{
    auto l = pchheader("CPLX", "$DISPLACEMENTS", subcase, form, fmt("(A,1PE14.7)", {"$FREQUENCY =  ", freq}));
    for (int n = 1; n <= 16; ++n) {
        l.push_back(pchgrid(100 + n, a, 0, 0));
        l.push_back(pchcont(0, 0, 0));
        l.push_back(pchcont(b, 0, 0));
        l.push_back(pchcont(0, 0, 0));
    }
    return l;
}

struct PchdispFitRun : DriverRun {
    PchdispFitRun()
    {
        quadmodel(ctx, ds.grids);
        ctx.runcontrol.soltype = SolType::Fit;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.outopts.diagprt = 1;
        ctx.distsel.fea = FeaSel::Ranges;
        ctx.cardcounts.dfcase = 2;
        ctx.dfcase.lo[1] = 1, ctx.dfcase.hi[1] = 2, ctx.dfcase.factor[1] = 2.0, ctx.dfcase.factor2[1] = 2.0;
        ctx.dfcase.lo[2] = 3, ctx.dfcase.hi[2] = 10, ctx.dfcase.factor[2] = 1.0, ctx.dfcase.factor2[2] = 1.0;
        ctx.dffile.form = DfForm::Single;
    }
    void punch(const std::vector<std::string>& lines) { ctx.dffile.name = input("cases.pch", lines); }
    void run()
    {
        ASSERT_TRUE(casephase(ctx, ds));
        resultsphase(ctx, ds);
    }
    // Six values of (case, entry) in the results array.
    std::array<double, 6> six(int lc, int entry)
    {
        const ResultsArray& ra = ds.cases.results;
        std::int64_t p = ra.row(ctx, RowGroup::DistFirst, lc, entry);
        return {ra.get(p + 1), ra.get(p + 2), ra.get(p + 3), ra.get(p + 4), ra.get(p + 5), ra.get(p + 6)};
    }
};

std::vector<std::string> fitpunch()
{
    std::vector<std::string> l;
    append(l, quadblock("RUN1", 1, 1e-3));
    append(l, quadblock("RUN1 B", 2, 2e-3));
    append(l, quadblock("RUN2", 1, 3e-3));  // the first block again: a second run follows
    append(l, quadblock("RUN2 B", 2, 4e-3));
    append(l, quadblock("MODE", 3, 5e-3, "$EIGENVECTOR",
                        fmt("(A,1PE14.7,A,I5)", {"$EIGENVALUE = ", kReadpchdispFourPiSq * 100.0, "  MODE = ", 1})));
    append(l, quadblock("SOLU", 4, 9.0, "$DISPLACEMENTS (SOLUTION SET)"));
    append(l, complexblock(5, "$MAGNITUDE-PHASE OUTPUT", 10.0, 2.0, 60.0));
    append(l, complexblock(6, "$REAL-IMAGINARY OUTPUT", 20.0, 3.0, 4.0));
    return l;
}

TEST(ReadPchDisp, FitDeckFillsCaseTableAndResultsArray)
{
    PchdispFitRun r;
    r.punch(fitpunch());
    r.run();
    auto& ctx = r.ctx;
    ASSERT_EQ(ctx.casecnt.ndt, 5);
    const CaseTab& tab = r.ds.cases.tab;
    EXPECT_EQ(tab.row(1).subcase, 1);
    EXPECT_EQ(tab.row(1).title.substr(0, 4), "RUN2");
    EXPECT_EQ(tab.row(3).step, 1);
    EXPECT_NEAR(tab.row(3).stepval, 10.0, 1e-6);  // the eigenvalue is printed to 8 digits
    EXPECT_EQ(tab.row(4).subcase, 5);
    EXPECT_EQ(tab.row(5).stepval, 20.0);
    EXPECT_EQ(tab.caselabel, "Frequency  =");  // the kind of the last block read

    // Grid 100 + n gave T1 = s n and R3 = s n / 100 in the turned system: T2 and R3 in the
    // vertex frame, times the DFCASE factor.
    for (int n : {1, 6, 16}) {
        auto v = r.six(1, n);
        EXPECT_DOUBLE_EQ(v[0], 0.0);
        EXPECT_DOUBLE_EQ(v[1], 2 * 3e-3 * n);
        EXPECT_DOUBLE_EQ(v[5], 2 * 3e-3 * n / 100);
        EXPECT_DOUBLE_EQ(r.six(2, n)[1], 2 * 4e-3 * n);
        EXPECT_DOUBLE_EQ(r.six(3, n)[1], 2 * 5e-3 * n);  // the eigenvector block's mode is its key
        EXPECT_NEAR(r.six(4, n)[1], 1.0, 1e-12);         // magnitude 2 at 60 degrees
        EXPECT_NEAR(r.six(5, n)[1], 3.0, 1e-12);         // 3 + 4i
    }
    // The segment's entry of grid 101 has its own record; the lens entry has none.
    EXPECT_DOUBLE_EQ(r.six(1, 17)[1], 2 * 3e-3);
    EXPECT_EQ(r.six(1, 18), (std::array<double, 6>{}));

    // The report: counts and the load-case table.
    auto rep = r.report();
    EXPECT_TRUE(contains(rep, "  # FEA Disturbance case=        5"));
    EXPECT_TRUE(contains(rep, "  Total # Dist to Fit   =        5"));
    EXPECT_TRUE(contains(rep, "  Load case data, listed by LID  In dynamic analysis, Step#=Mode#"));
    EXPECT_TRUE(contains(rep, "      LID   Type  Subcase    Step#       StepVal      ScaleInp"));
    EXPECT_TRUE(contains(rep, "        1   FEA         1        1    1.0000E+00    2.0000E+00"));
    EXPECT_TRUE(contains(rep, "        3   FEA         3        1    1.0000E+01    2.0000E+00"));
    EXPECT_TRUE(contains(rep, "        5   FEA         6        1    2.0000E+01    1.0000E+00"));
    // The results file's two description lines come first, then the load-case table.
    ASSERT_GE(tab.caselines.size(), 9u);
    EXPECT_EQ(tab.caselines[0].text.rfind(" Disturbance file # =  1", 0), 0u);
    EXPECT_EQ(tab.caselines[2].text, " Load case data, listed by LID");
    EXPECT_EQ(tab.caselines[8].text, "       5   FEA         6        1    2.0000E+01    1.0000E+00");
    EXPECT_EQ(tab.caselines[8].lc, 5);
    EXPECT_NE(r.screen.find("   Begin Read of Dist Subcase     =       3  Mode =       1"), std::string::npos);
    EXPECT_NE(r.screen.find("   Begin Read of Dist Subcase     =       6  Freq = 2.000E+01"), std::string::npos);
}

TEST(ReadPchDisp, MissingNodeWarnsAndStopsWithoutNodata)
{
    auto lines = quadblock("ONE", 1, 1e-3);
    lines.erase(lines.begin() + 6 + 2 * 4, lines.begin() + 6 + 2 * 5);  // grid 105
    for (int nodata : {0, 1}) {
        PchdispFitRun r;
        r.ctx.iparam[6] = nodata;
        r.punch(lines);
        if (nodata == 0) {
            r.expectstop([&] { r.run(); });
            auto rep = r.report();
            EXPECT_TRUE(contains(rep, " **FATAL ERROR: Missing nodal data"));
            EXPECT_TRUE(contains(rep, "   To force execution, use PARAM NODATA  YES"));
            EXPECT_NE(r.screen.find(" **FATAL ERROR: Missing nodal data"), std::string::npos) << r.screen;
            // The warnings are copied into the report as 80-character lines.
            EXPECT_TRUE(contains(rep, padto(" **Warning: Displacement data missing for nodes", 80)));
            EXPECT_TRUE(contains(rep, padto("           105", 80)));
            EXPECT_FALSE(r.ctx.io.isopen(r.ctx.units.scr1));
        } else {
            r.run();
            EXPECT_EQ(r.six(1, 5), (std::array<double, 6>{}));
            EXPECT_DOUBLE_EQ(r.six(1, 6)[1], 2 * 6e-3);
        }
    }
}

// The missing-node rule over flags set in a pattern with words of every kind (all found,
// none found, a last word part-used) names exactly the entries that the reader serves and
// that lack a value in some case, in entry order.
TEST(ReadPchDisp, MissingNodesAreTheEntriesWithoutAValueInSomeCase)
{
    for (std::int64_t ngt : {1, 64, 65, 200}) {
        for (int ndt : {0, 1, 3}) {
            DriverRun r;
            r.ctx.iparam[6] = 1;  // NODATA YES: the rule lists, the run goes on
            GridArrays g;
            creategridarrays(g, ngt, 1);
            g.ngt = ngt;
            for (std::int64_t k = 0; k < ngt; ++k) g.gridtab[static_cast<std::size_t>(k)] = {k % 5 == 4 ? -1 : 1, static_cast<std::int32_t>(1000 + k), 0, 0, 0};
            CaseFound f;
            createfound(f, ngt, 2);
            growfound(f, ndt);
            for (int lc = 1; lc <= ndt; ++lc)
                for (std::int64_t k = 1; k <= ngt; ++k)
                    if (!((k >= 70 && k <= 140) || k % (lc + 6) == 0)) f.set(k, lc);
            std::vector<std::string> want;
            std::int64_t count = 0;
            std::string line(5, ' ');
            for (std::int64_t k = 1; k <= ngt; ++k) {
                bool lacks = false;
                for (int lc = 1; lc <= ndt; ++lc) lacks |= !f.test(k, lc);
                if (!lacks || k % 5 == 0) continue;
                line += fmt_i(static_cast<int>(1000 + k - 1), 9);
                if (++count % 8 == 0) want.push_back(std::exchange(line, std::string(5, ' ')));
            }
            if (count % 8 != 0) want.push_back(line);
            EXPECT_EQ(missingnodes(r.ctx, f, g, ndt, [](std::int32_t slot) { return slot > 0; },
                                   {" **Warning: Displacement data missing for nodes", " **FATAL ERROR: Missing nodal data"}),
                      count)
                << ngt << " " << ndt;
            printwarn(r.ctx, r.ctx.units.warn, r.ctx.units.report);
            const auto rep = r.report();
            for (const std::string& l : want) EXPECT_TRUE(contains(rep, padto(l, 80))) << ngt << " " << ndt << " " << l;
            EXPECT_EQ(contains(rep, padto(" **Warning: Displacement data missing for nodes", 80)), count > 0);
        }
    }
}

TEST(ReadPchDisp, DispoldGivesTheSameRecordsAndGridOrderDoesNotMatter)
{
    auto lines = quadblock("A", 1, 1e-3);
    auto second = quadblock("B", 2, 2e-3);
    std::reverse(second.begin() + 6, second.end());  // grid and continuation lines swapped, then fixed below
    for (std::size_t i = 6; i + 1 < second.size(); i += 2) std::swap(second[i], second[i + 1]);
    append(lines, second);
    std::array<double, 6> expect{};
    for (int dispold : {0, 1}) {
        PchdispFitRun r;
        r.ctx.iparam[4] = dispold;
        r.punch(lines);
        r.run();
        auto v = r.six(2, 7);
        EXPECT_DOUBLE_EQ(v[1], 2 * 2e-3 * 7);
        if (dispold == 0) expect = v;
        EXPECT_EQ(v, expect);
    }
}

TEST(ReadPchDisp, TwoBlocksOfOneCaseFillOnlyWhatTheFirstLeftOpen)
{
    PchdispFitRun r;
    r.ctx.distsel.fea = FeaSel::All;
    std::vector<std::string> l = quadblock("A", 1, 1e-3);
    auto first = pchheader("B1", "$DISPLACEMENTS", 2);
    auto second = pchheader("B2", "$DISPLACEMENTS", 2);
    for (int n = 1; n <= 16; ++n) {
        if (n <= 8) append(first, {pchgrid(100 + n, 1.0, 0, 0), pchcont(0, 0, 0)});
        if (n >= 5) append(second, {pchgrid(100 + n, 2.0, 0, 0), pchcont(0, 0, 0)});
    }
    append(l, first);
    append(l, second);
    r.punch(l);
    r.run();
    ASSERT_EQ(r.ctx.casecnt.ndt, 2);
    EXPECT_EQ(r.ds.cases.tab.row(2).title.substr(0, 2), "B1");
    EXPECT_EQ(r.six(2, 5)[1], 1.0);
    EXPECT_EQ(r.six(2, 8)[1], 1.0);
    EXPECT_EQ(r.six(2, 9)[1], 2.0);
}

TEST(ReadPchDisp, DataLineErrorsStop)
{
    const std::string bad = "       1x1       G      1.000000E+00      0.000000E+00      0.000000E+00";
    {
        PchdispFitRun r;
        auto lines = pchheader("X", "$DISPLACEMENTS", 1);
        lines.push_back(bad);
        const std::string where = ", line " + std::to_string(lines.size());
        lines.push_back(pchcont(0, 0, 0));
        r.punch(lines);
        r.expectstop([&] { r.run(); });
        auto rep = r.report();
        EXPECT_TRUE(contains(rep, " **Format Error while reading displacements  "));
        EXPECT_TRUE(contains(rep, " **The following line cannot be read"));
        EXPECT_TRUE(contains(rep, bad));
        // the file and the line it stands on close the message
        const std::size_t at = r.screen.find("   in file ");
        ASSERT_NE(at, std::string::npos) << r.screen;
        EXPECT_NE(r.screen.find(where + "\n", at), std::string::npos) << r.screen;
    }
    {
        // a value that is not a number on the continuation line
        PchdispFitRun r;
        auto lines = pchheader("X", "$DISPLACEMENTS", 1);
        lines.push_back(pchgrid(101, 1, 0, 0));
        lines.push_back(pchcont(0, 0, 0).replace(40, 3, "x.y"));
        const std::string where = ", line " + std::to_string(lines.size());
        r.punch(lines);
        r.expectstop([&] { r.run(); });
        const std::size_t at = r.screen.find("   in file ");
        ASSERT_NE(at, std::string::npos) << r.screen;
        EXPECT_NE(r.screen.find(where + "\n", at), std::string::npos) << r.screen;
    }
    {
        PchdispFitRun r;
        auto lines = pchheader("X", "$DISPLACEMENTS", 1);
        lines.push_back(pchgrid(101, 1, 0, 0));
        lines.push_back(pchgrid(102, 1, 0, 0));  // no continuation line
        r.punch(lines);
        r.expectstop([&] { r.run(); });
        EXPECT_NE(r.screen.find("\n\n     **ERROR: format error on disp continuation line\n   in file "), std::string::npos)
            << r.screen;
    }
}

TEST(ReadPchDisp, SolutionSetEigenvectorsDropExactlyOneMillionth)
{
    for (const char* kind : {"$EIGENVECTOR (SOLUTION SET)", "$EIGENVECTOR"}) {
        PchdispFitRun r;
        r.ctx.distsel.fea = FeaSel::All;
        auto lines = pchheader("E", kind, 1, "$REAL OUTPUT", fmt("(A,1PE14.7,A,I5)", {"$EIGENVALUE = ", 1.0, "  MODE = ", 1}));
        for (int n = 1; n <= 16; ++n) {
            lines.push_back(pchgrid(100 + n, 1.0e-6, 2.0e-6, 0));
            lines.push_back(pchcont(0, 0, 0));
        }
        r.punch(lines);
        r.run();
        const bool solset = std::string(kind).size() > 13;
        EXPECT_DOUBLE_EQ(r.six(1, 1)[1], solset ? 0.0 : 1.0e-6) << kind;
        EXPECT_DOUBLE_EQ(r.six(1, 1)[0], -2.0e-6) << kind;
    }
}

TEST(ReadPchDisp, BinaryResultFilesAreNotAvailableAndMissingFilesStop)
{
    {
        PchdispFitRun r;
        r.ctx.dffile.name = padto(r.dir.file("absent.op2"), kFileLen);
        r.expectstop([&] { r.run(); });
        EXPECT_NE(r.screen.find(" **Error: DFFILE FEA Dist file NOT found:"), std::string::npos);
    }
    {
        PchdispFitRun r;
        r.ctx.dffile.name = padto(r.dir.file("absent.pch"), kFileLen);
        r.expectstop([&] { r.run(); });
        EXPECT_NE(r.screen.find(" **Error: DFFILE FEA Dist file NOT found:"), std::string::npos);
        EXPECT_TRUE(contains(r.report(), "  **Error: DFFILE FEA dist file NOT found:"));
    }
}

TEST(ReadPchDisp, FilesWithOffsetsCarryTheirOffset)
{
    PchdispFitRun r;
    r.ctx.distsel.fea = FeaSel::All;
    r.ctx.dffile.form = DfForm::Offsets;
    r.ctx.dffile.name = r.input("a.pch", quadblock("A", 1, 1e-3));
    r.ctx.dffile.offset[0] = 0;
    r.ctx.dffile.count = 1;
    r.ctx.dffile.list.set(1, rtrim(r.input("b.pch", quadblock("B", 1, 2e-3))));
    r.ctx.dffile.offset[1] = 1000;
    r.run();
    ASSERT_EQ(r.ctx.casecnt.ndt, 2);
    EXPECT_EQ(r.ds.cases.tab.row(1).subcase, 1);
    EXPECT_EQ(r.ds.cases.tab.row(2).subcase, 1001);
    EXPECT_TRUE(contains(r.report(), "  Original FE Subcase=       1  Offset=    1000    New Subcase id=    1001"));
}

TEST(ReadPchDisp, RealPunchFileMatchesItsReferenceValues)
{
    std::string dir = std::string(MARVEX_SOURCE_DIR) + "/../shared/fixtures/nastran";
    if (!std::ifstream(dir + "/README.md")) dir = std::string(MARVEX_SOURCE_DIR) + "/../../shared/fixtures/nastran";
    const std::string pch = dir + "/cbush/cbush.pch", csv = dir + "/reference/cbush_disp.csv";
    if (!std::ifstream(pch) || !std::ifstream(csv)) GTEST_SKIP() << "no NASTRAN fixtures at " << dir;

    DriverRun r;
    auto& ctx = r.ctx;
    resetcord(ctx.cordtab);
    GridArrays g;
    creategridarrays(g, 2, 1);
    g.gridtab[0] = {1, 1, 0, 0, 0};
    g.gridtab[1] = {1, 2, 0, 0, 0};
    g.ngt = 2;
    ctx.dffile.form = DfForm::Single;
    ctx.dffile.name = padto(pch, kFileLen);
    ctx.distsel.fea = FeaSel::All;
    ctx.io.open(ctx.units.scr1, "", FileStatus::Scratch);
    CaseTab tab;
    createcasetab(ctx, tab);
    readpchdisp(ctx, tab, g);
    ASSERT_EQ(ctx.casecnt.ndt, 1);  // the SPC force and strain blocks are passed over
    ResultsArray ra;
    createresults(ctx, ra, 2, 1, 0, resultplanes(ctx), 0);
    ctx.io.rewind(ctx.units.scr1);
    readscr(ctx, LoadKind::Disturbance, g, ra);

    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);
    int rows = 0;
    while (std::getline(in, line)) {
        std::vector<double> f;
        std::size_t at = 0;
        while (at <= line.size()) {
            std::size_t comma = line.find(',', at);
            if (comma == std::string::npos) comma = line.size();
            f.push_back(std::stod(line.substr(at, comma - at)));
            at = comma + 1;
        }
        ASSERT_EQ(f.size(), 8u);
        EXPECT_EQ(tab.row(1).subcase, static_cast<int>(f[0]));
        const int entry = static_cast<int>(f[1]);
        const std::int64_t p = ra.row(ctx, RowGroup::DistFirst, 1, entry);
        for (int c = 0; c < 6; ++c) {
            // The punch file prints seven significant digits.
            EXPECT_EQ(fmt_es(ra.get(p + 1 + c), 14, 6), fmt_es(f[static_cast<std::size_t>(2 + c)], 14, 6))
                << "grid " << entry << " component " << c + 1;
        }
        ++rows;
    }
    EXPECT_EQ(rows, 2);
}

// Punch lines with every value written wider than NASTRAN writes it (%18.10E), filling its
// whole 18-column field.
std::string widegrid(int id, double a, double b, double c)
{
    char line[100];
    std::snprintf(line, sizeof line, "%10d       G%18.10E%18.10E%18.10E", id, a, b, c);
    return line;
}
std::string widecont(double a, double b, double c)
{
    char line[100];
    std::snprintf(line, sizeof line, "-CONT-            %18.10E%18.10E%18.10E", a, b, c);
    return line;
}

TEST(ReadPchDisp, ValuesAreReadFromTheirWholeField)
{
    PchdispFitRun r;
    auto lines = pchheader("WIDE", "$DISPLACEMENTS", 1);
    for (int n = 1; n <= 16; ++n) {
        lines.push_back(widegrid(100 + n, 3.0E-03 * n, 0, 0));
        lines.push_back(widecont(0, 0, 1.25E-05 * n));
    }
    r.punch(lines);
    r.run();
    // T1 and R3 in the turned system are T2 and R3 of the vertex frame, times the factor 2.
    for (int n : {1, 7, 16}) {
        auto v = r.six(1, n);
        EXPECT_DOUBLE_EQ(v[1], 2 * 3.0E-03 * n);
        EXPECT_DOUBLE_EQ(v[5], 2 * 1.25E-05 * n);
    }
}

TEST(ReadPchDisp, AFieldThatIsNotANumberStopsAlsoBeforeTheNastranColumns)
{
    // Junk in columns 19-23, which the 13 columns NASTRAN fills leave out.
    std::string bad = pchgrid(101, 1, 0, 0);
    bad[19] = 'x';
    PchdispFitRun r;
    auto lines = pchheader("X", "$DISPLACEMENTS", 1);
    lines.push_back(bad);
    lines.push_back(pchcont(0, 0, 0));
    r.punch(lines);
    r.expectstop([&] { r.run(); });
    EXPECT_TRUE(contains(r.report(), bad));
}

// What a punch read left: every case scratch record as bits, the case table's rows, the
// report and the screen, and whether the run stopped.
struct PchdispOutcome {
    std::vector<std::uint64_t> records;
    std::vector<std::string> rows;
    std::vector<std::string> report;
    std::string screen;
    bool stopped = false;
};

PchdispOutcome pchdisp_readwith(const std::vector<std::string>& punch, TextBlocks sizes, bool onecore)
{
    PchdispFitRun r;
    r.punch(punch);
    RunContext& ctx = r.ctx;
    createcasetab(ctx, r.ds.cases.tab);
    ctx.casecnt = CaseCnt{};
    ctx.io.close(ctx.units.scr1);
    ctx.io.open(ctx.units.scr1, "", FileStatus::Scratch);
    PchdispOutcome out;
    {
        OneCore guard(onecore);
        try {
            readpchdisp(ctx, r.ds.cases.tab, r.ds.grids, sizes);
        } catch (const RunStop&) {
            out.stopped = true;
        }
    }
    if (!out.stopped) {
        ctx.io.rewind(ctx.units.scr1);
        CaseRec rec;
        while (getcaserec(ctx, ctx.units.scr1, rec)) {
            out.records.push_back(static_cast<std::uint64_t>(rec.lc));
            out.records.push_back(static_cast<std::uint64_t>(rec.entry));
            for (double v : rec.v) out.records.push_back(std::bit_cast<std::uint64_t>(v));
        }
        for (int lc = 1; lc <= ctx.casecnt.ndt; ++lc) {
            const CaseRow& row = r.ds.cases.tab.row(lc);
            out.rows.push_back(std::to_string(row.subcase) + " " + std::to_string(row.step) + " " + row.title);
        }
    }
    out.report = r.report();
    out.screen = r.screen;
    return out;
}

void pchdisp_expectsame(const PchdispOutcome& a, const PchdispOutcome& b)
{
    EXPECT_EQ(a.stopped, b.stopped);
    EXPECT_EQ(a.records, b.records);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.report, b.report);
    EXPECT_EQ(a.screen, b.screen);
}

TEST(ReadPchDisp, WindowsAndBlocksOnTheCoresReadAsLineByLine)
{
    // Restarts, eigenvectors, a block passed over, the complex forms, wide values and a
    // block whose header lines stand between data lines of the one before.
    std::vector<std::string> punch = fitpunch();
    append(punch, pchheader("WIDE", "$DISPLACEMENTS", 7));
    for (int n = 1; n <= 16; ++n) {
        punch.push_back(widegrid(100 + n, 3.0E-03 * n, -1.5E-04, 0));
        punch.push_back(widecont(0, 0, 1.25E-05 * n));
    }
    const PchdispOutcome lines = pchdisp_readwith(punch, {0, 0}, false);
    ASSERT_FALSE(lines.stopped);
    ASSERT_FALSE(lines.records.empty());
    // Windows of a few lines, blocks of a line or two: every line end is a block's end
    // somewhere, and records run across the windows' ends.
    for (TextBlocks sizes : {TextBlocks{200, 1}, TextBlocks{333, 90}, TextBlocks{4096, 150}, TextBlocks{}}) {
        SCOPED_TRACE(std::to_string(sizes.window) + " " + std::to_string(sizes.block));
        pchdisp_expectsame(lines, pchdisp_readwith(punch, sizes, false));
        pchdisp_expectsame(lines, pchdisp_readwith(punch, sizes, true));
    }
}

// The same at two and three threads, for a grid given twice in a case and for the first bad
// line of a later block: the records, the case table, the report and the screen of the read
// line by line.
TEST(ReadPchDisp, TwoAndThreeThreadsReadAsLineByLine)
{
    std::vector<std::string> good = fitpunch();
    append(good, quadblock("TWICE", 8, 6e-3));
    append(good, quadblock("TWICE AGAIN", 8, 7e-3));  // subcase 8 again: the first values stay
    std::vector<std::string> bad = good;
    auto at = std::find(bad.begin() + static_cast<long>(bad.size() / 2), bad.end(), pchcont(0, 0, 6e-3 * 3 / 100));
    ASSERT_NE(at, bad.end());
    at->replace(40, 3, "z.z");
    for (const auto* punch : {&good, &bad}) {
        const PchdispOutcome lines = pchdisp_readwith(*punch, {0, 0}, false);
        EXPECT_EQ(lines.stopped, punch == &bad);
        for (TextBlocks sizes : {TextBlocks{200, 1}, TextBlocks{1000, 64}, TextBlocks{}}) {
            for (int threads : {2, 3}) {
                SCOPED_TRACE(std::to_string(sizes.window) + " on " + std::to_string(threads));
                FirstCores cores(threads);
                pchdisp_expectsame(lines, pchdisp_readwith(*punch, sizes, false));
            }
        }
    }
}

// Blocks of many thousand records, whose pairs of lines are taken on the cores in blocks:
// grids given again and again, ids of no entry, a comment line deep in a block, and a block
// of solution-set eigenvectors with values of exactly one millionth; the same records, case
// table, report and screen as line by line, at every thread count.
TEST(ReadPchDisp, LongBlocksOnTheCoresReadAsLineByLine)
{
    std::vector<std::string> punch = pchheader("LONG", "$DISPLACEMENTS", 1);
    for (int n = 0; n < 30000; ++n) {
        if (n == 21111) punch.push_back("$ a comment between two records");
        const int id = n % 7 == 3 ? 90000 + n : 101 + n % 16;
        punch.push_back(pchgrid(id, 1e-3 * (n % 97), -2e-4 * (n % 13), 0));
        punch.push_back(pchcont(1e-5 * (n % 5), 0, 3e-6 * (n % 11)));
    }
    append(punch, pchheader("SOLU", "$DISPLACEMENTS (SOLUTION SET)", 2));
    for (int n = 0; n < 20000; ++n) {
        punch.push_back(pchgrid(101 + (n * 5) % 16, n % 3 == 0 ? 1.0E-6 : 2e-3, 1.0E-6, 0));
        punch.push_back(pchcont(0, n % 2 == 0 ? 1.0E-6 : 0.5, 0));
    }
    const PchdispOutcome lines = pchdisp_readwith(punch, {0, 0}, false);
    ASSERT_FALSE(lines.stopped);
    ASSERT_FALSE(lines.records.empty());
    for (TextBlocks sizes : {TextBlocks{std::size_t{2} << 20, std::size_t{1} << 16}, TextBlocks{}}) {
        for (int threads : {1, 2, 3, 0}) {
            SCOPED_TRACE(std::to_string(sizes.window) + " on " + std::to_string(threads));
            FirstCores cores(threads > 0 ? threads : static_cast<int>(affinitycores()));
            pchdisp_expectsame(lines, pchdisp_readwith(punch, sizes, false));
        }
    }
}

TEST(ReadPchDisp, TheFirstBadLineInFileOrderStopsWhateverTheBlocks)
{
    std::vector<std::string> punch = fitpunch();
    // Two bad lines in the fourth block: the first one stops the run.
    auto at = std::find(punch.begin() + 1, punch.end(), pchgrid(105, 4e-3 * 5, 0, 0));
    ASSERT_NE(at, punch.end());
    *at = "       105       G      4.000000E-03      0.0000x0E+00      0.000000E+00";
    *(at + 4) = "       107       G      4.000000E-03      0.000000E+00      0.0000y0E+00";
    const PchdispOutcome lines = pchdisp_readwith(punch, {0, 0}, false);
    ASSERT_TRUE(lines.stopped);
    ASSERT_TRUE(contains(lines.report, *at));
    for (TextBlocks sizes : {TextBlocks{200, 1}, TextBlocks{1000, 64}, TextBlocks{}}) {
        pchdisp_expectsame(lines, pchdisp_readwith(punch, sizes, false));
        pchdisp_expectsame(lines, pchdisp_readwith(punch, sizes, true));
    }
}

// Reads of the punch file fail from its third kilobyte on, as a disk or a network file
// system may fail part-way through a file.
ssize_t pchdisp_failingread(int fd, void* buf, std::size_t bytes, off_t at)
{
    if (at + static_cast<off_t>(bytes) > 2048) {
        errno = EIO;
        return -1;
    }
    return ::pread(fd, buf, bytes, at);
}

TEST(ReadPchDisp, AReadErrorStopsTheRunNamingTheFile)
{
    for (int threads : {1, 3}) {
        PchdispFitRun r;
        r.punch(fitpunch());
        RunContext& ctx = r.ctx;
        createcasetab(ctx, r.ds.cases.tab);
        ctx.io.close(ctx.units.scr1);
        ctx.io.open(ctx.units.scr1, "", FileStatus::Scratch);
        ctx.io.setpieceread(&pchdisp_failingread);
        FirstCores cores(threads);
        r.expectstop([&] { readpchdisp(ctx, r.ds.cases.tab, r.ds.grids, {1000, 100}); });
        const std::string file(rtrim(ctx.dffile.name));
        EXPECT_NE(r.screen.find(" **Error: Read error in file " + file + "\n   " + std::strerror(EIO) + "\n"),
                  std::string::npos)
            << r.screen;
        EXPECT_TRUE(contains(r.report(), " **Error: Read error in file " + file));
    }
}

// A tab in a value line is no blank: where it stands for blanks or pushed the exponent past
// column 72 (-6.328000<TAB>E-05, which read as -6.328 when the tab counted as a blank), the
// line is refused as any unreadable one, with the file and line, read line by line or a
// window at a time; the message shows the tab as <TAB>.
TEST(ReadPchDisp, ATabInAValueLineStopsAsAnyUnreadableLine)
{
    const std::string grid = pchgrid(105, 4e-3 * 5, 0, -6.328e-05);
    const std::string cont = pchcont(0, 0, 1e-3);
    std::vector<std::pair<std::string, bool>> spoilt;  // the spoilt line, on the grid line
    {
        std::string s = grid;
        s.insert(s.find("E-05"), "\t");  // the exponent past column 72
        spoilt.emplace_back(s, true);
        s = grid;
        s.replace(18, 1, "\t");  // a tab for a blank before a value
        spoilt.emplace_back(s, true);
        s = grid;
        s.replace(2, 1, "\t");  // in the grid id
        spoilt.emplace_back(s, true);
        s = cont;
        s.replace(60, 1, "\t");
        spoilt.emplace_back(s, false);
    }
    for (const auto& [line, ongrid] : spoilt) {
        SCOPED_TRACE(line);
        std::vector<std::string> punch = quadblock("TAB", 1, 4e-3);
        const auto at = std::find(punch.begin(), punch.end(), pchgrid(105, 4e-3 * 5, 0, 0));
        ASSERT_NE(at, punch.end());
        *at = ongrid ? line : grid;
        if (!ongrid) *(at + 1) = line;
        const std::size_t lineno = static_cast<std::size_t>(at - punch.begin()) + (ongrid ? 1 : 2);
        for (TextBlocks sizes : {TextBlocks{0, 0}, TextBlocks{200, 1}, TextBlocks{}}) {
            const PchdispOutcome out = pchdisp_readwith(punch, sizes, false);
            ASSERT_TRUE(out.stopped);
            EXPECT_TRUE(contains(out.report, " **Format Error while reading displacements  "));
            // the line as read, its tab made visible
            std::string shown = line;
            shown.replace(shown.find('\t'), 1, "<TAB>");
            EXPECT_TRUE(contains(out.report, shown)) << shown;
            EXPECT_NE(out.screen.find("cases.pch, line " + std::to_string(lineno) + "\n"), std::string::npos) << out.screen;
        }
    }
}

// A blank line among the data lines of a block is named itself, as blank: in place of a grid
// line, of a continuation line, or before the next block's header. Blank lines that run to
// the end of the file end it, as a file without them ends.
TEST(ReadPchDisp, ABlankLineInABlockIsNamedAsBlank)
{
    const std::vector<std::string> block = quadblock("B", 1, 1e-3);
    struct Case {
        const char* what;
        std::size_t before;  // the blank line goes before this line of the block (0-based)
    };
    const Case cases[] = {{"between two grids", 6 + 2 * 4}, {"before a continuation line", 6 + 2 * 4 + 1}};
    for (const Case& c : cases) {
        std::vector<std::string> punch = block;
        punch.insert(punch.begin() + static_cast<std::ptrdiff_t>(c.before), "");
        for (TextBlocks sizes : {TextBlocks{0, 0}, TextBlocks{200, 1}, TextBlocks{}}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(sizes.window));
            const PchdispOutcome out = pchdisp_readwith(punch, sizes, false);
            ASSERT_TRUE(out.stopped);
            EXPECT_NE(out.screen.find("\n\n     **ERROR: blank line in disp punch block\n   in file "), std::string::npos)
                << out.screen;
            EXPECT_NE(out.screen.find("cases.pch, line " + std::to_string(c.before + 1) + "\n"), std::string::npos)
                << out.screen;
            EXPECT_EQ(out.screen.find("continuation"), std::string::npos) << out.screen;
            EXPECT_TRUE(contains(out.report, "     **ERROR: blank line in disp punch block"));
        }
    }
    {
        // Blank lines (one of them of blanks) between two blocks.
        std::vector<std::string> punch = block;
        punch.push_back("       ");
        punch.push_back("");
        append(punch, quadblock("C", 2, 2e-3));
        const PchdispOutcome out = pchdisp_readwith(punch, {0, 0}, false);
        ASSERT_TRUE(out.stopped);
        EXPECT_NE(out.screen.find("     **ERROR: blank line in disp punch block\n   in file "), std::string::npos) << out.screen;
        EXPECT_NE(out.screen.find("cases.pch, line " + std::to_string(block.size() + 1) + "\n"), std::string::npos)
            << out.screen;
    }
    // Blank lines at the end of the file.
    const PchdispOutcome plain = pchdisp_readwith(block, {0, 0}, false);
    ASSERT_FALSE(plain.stopped);
    for (int n : {1, 3}) {
        std::vector<std::string> punch = block;
        for (int k = 0; k < n; ++k) punch.push_back(k == 1 ? "   " : "");
        for (TextBlocks sizes : {TextBlocks{0, 0}, TextBlocks{200, 1}, TextBlocks{}}) {
            const PchdispOutcome out = pchdisp_readwith(punch, sizes, false);
            EXPECT_FALSE(out.stopped) << n << " " << out.screen;
            EXPECT_EQ(out.records, plain.records) << n;
        }
    }
}

// A case of more than the note's count of records gets the note on the efficient read,
// once per read, at any window; the records are those of any other read. The count is a
// parameter so that a small file shows it; at the 10,000,000 of a run no block of the
// tests reaches it.
TEST(ReadPchDisp, ACaseOfMoreRecordsThanTheNoteCountIsNoted)
{
    std::vector<std::string> punch = quadblock("BIG", 1, 1e-3);
    append(punch, quadblock("BIG2", 2, 2e-3));
    const PchdispOutcome plain = pchdisp_readwith(punch, {0, 0}, false);
    ASSERT_FALSE(plain.stopped);
    EXPECT_FALSE(contains(plain.report, " ***File contains data for more than 10,000,000"));
    for (TextBlocks sizes : {TextBlocks{0, 0}, TextBlocks{200, 1}, TextBlocks{}}) {
        for (std::int64_t count : {std::int64_t{10}, std::int64_t{15}}) {
            PchdispFitRun r;
            r.punch(punch);
            RunContext& ctx = r.ctx;
            createcasetab(ctx, r.ds.cases.tab);
            ctx.casecnt = CaseCnt{};
            ctx.io.close(ctx.units.scr1);
            ctx.io.open(ctx.units.scr1, "", FileStatus::Scratch);
            readpchdisp(ctx, r.ds.cases.tab, r.ds.grids, sizes, count);
            const std::vector<std::string> rep = r.report();
            std::size_t notes = 0;
            for (std::size_t i = 0; i < rep.size(); ++i) {
                if (rep[i] != " ***File contains data for more than 10,000,000") continue;
                ++notes;
                ASSERT_GE(i, 1u);
                ASSERT_LT(i + 2, rep.size());
                EXPECT_EQ(rep[i - 1], " ");
                EXPECT_EQ(rep[i + 1], "    nodes. Efficient read option set turned off");
                EXPECT_EQ(rep[i + 2], " ");
            }
            EXPECT_EQ(notes, 1u) << count;
            ctx.io.rewind(ctx.units.scr1);
            std::size_t n = 0;
            for (CaseRec rec; getcaserec(ctx, ctx.units.scr1, rec);) ++n;
            EXPECT_EQ(n * 8, plain.records.size());
        }
        // 16 records a case: a count of 16 is not exceeded.
        PchdispFitRun r;
        r.punch(punch);
        createcasetab(r.ctx, r.ds.cases.tab);
        r.ctx.casecnt = CaseCnt{};
        r.ctx.io.close(r.ctx.units.scr1);
        r.ctx.io.open(r.ctx.units.scr1, "", FileStatus::Scratch);
        readpchdisp(r.ctx, r.ds.cases.tab, r.ds.grids, sizes, 16);
        EXPECT_FALSE(contains(r.report(), " ***File contains data for more than 10,000,000"));
    }
}

}  // namespace
}  // namespace marvex
