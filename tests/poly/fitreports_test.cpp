// The outputs of the linear fit's slot walk: the report at each print level with the
// extended tables, the coefficient files in each optics program's numbering and
// normalisation, the check block, the coefficient records, the coefficient order table,
// and results that do not depend on the number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../shapes/runsupport.hpp"
#include "fitsupport.hpp"
#include "poly/coeforder.hpp"
#include "poly/fitlistings.hpp"
#include "poly/fitresidual.hpp"
#include "poly/nlfitlistings.hpp"
#include "poly/normaleq.hpp"
#include "poly/polyfit.hpp"
#include "poly/polyreport.hpp"
#include "poly/writecoef.hpp"

#include "../support/onecore.hpp"

namespace marvex {
namespace {

using testing::filelines;
using testing::Mesh;

// Puts the whole report into one string with a newline after each line, so that a test can compare
// where two texts stand even when they are on different lines.
std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// True when at least one line contains the text. Each line is searched on its own, so a match
// cannot run over a line end, and blanks inside the text count: the expected strings also pin the
// column layout.
bool has(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// One slot on a disc with data made of the given (n, m, part, value) terms of its family.
struct FitReportRun {
    // A test builds the run, adjusts the fields of call.run, calls go() once and then reads the
    // files named by the path strings below. The flags must be set before go(), because it decides
    // from them which files to open.
    RunContext ctx;
    testing::TempDir tmp;
    PolyFitCall call;
    std::vector<PolyFitSlot> slots;
    // The call's case views are built on pointers into these three vectors. Resizing them after
    // construction, or working with a copy of this struct, would leave the views on the wrong
    // storage.
    std::vector<double> data, p, q;
    std::vector<FitSlotResult> results;
    std::string report, cof1, cof2, cof3, check, records;

    // part picks the half of the term's coefficient pair that gets the value: 0 the cosine, 1 the
    // sine. So {3, 1, 1, 0.05} is pure sine coma.
    struct Term {
        int n, m, part;
        double value;
    };

    // Builds data that the fit can reproduce exactly. Case c (from 0) is the sum of the terms
    // times c + 1, so with two cases the second must give twice the coefficients of the first, and
    // a mix-up of cases shows in the numbers.
    FitReportRun(int type, int a, int b, const std::vector<Term>& terms, int ncases = 2)
    {
        PolyFitSlot s;
        s.input.slot = 1;
        s.input.sid = 42;
        s.input.family = FitFamily{type, 1.5, 0.0, 0.0, false};
        s.input.a = a, s.input.b = b;
        s.points = testing::makemesh(Mesh::Disc, 1.5, 0.0, 12, 40);
        s.nodes = static_cast<int>(s.points.x.size());
        s.fitflag = 1;
        s.info.optid = 3;
        s.info.optlabel = "PRIMARY         ";
        s.info.rnorm = 1.5;
        s.info.rb.assign(static_cast<std::size_t>(ncases), {1e-3, 2e-3, 3e-3, 1e-6, 2e-6, 3e-6});
        s.info.roc.assign(static_cast<std::size_t>(ncases), {0.5, 0.0, 0.0});
        s.info.roc0 = 100.0;
        const std::size_t n = s.points.x.size();
        // Points run fastest: point j of case c is element j + n * c. The views below state the
        // same layout with a step of 1 between points and n between cases; the two must change
        // together.
        data.assign(n * static_cast<std::size_t>(ncases), 0.0);
        for (int c = 0; c < ncases; ++c)
            for (std::size_t j = 0; j < n; ++j)
                for (const Term& t : terms)
                    data[j + n * static_cast<std::size_t>(c)] +=
                        (c + 1) * testing::termvalue(s.input.family, t.n, t.m, t.part == 0 ? t.value : 0.0,
                                                     t.part == 1 ? t.value : 0.0, s.points.x[j], s.points.y[j], 0.0);
        p.assign(data.size(), 0.0);
        q.assign(data.size(), 0.0);
        slots.push_back(s);
        call.stage = 1;
        call.settings.mxz = 200;
        call.data.ncases = ncases;
        // Results come out divided by this scale, so a data term of 0.2 is reported as 0.2 / 0.5 =
        // 0.4. The expected values in the tests below contain this factor.
        call.data.scale = 0.5;
        call.data.data = CaseView{data.data(), 1, static_cast<std::int64_t>(n)};
        call.data.partialp = CaseView{p.data(), 1, static_cast<std::int64_t>(n)};
        call.data.partialq = CaseView{q.data(), 1, static_cast<std::int64_t>(n)};
        FitRunInfo& r = call.run;
        r.maker = "MARVEX ENGINE  ", r.product = "FIT     ", r.version = "Version = 1.0       ";
        r.date = " 1-JAN-2026", r.time = "12:00:00";
        r.unitlabel = "mm";
        // The run information needs one entry per data case. With two cases the ids are 100 and
        // 101, the values 1.0 and 2.0 and the steps 1 and 2, and the tests look for these in the
        // report and in the coefficient files.
        for (int c = 0; c < ncases; ++c) {
            FitCaseInfo ci;
            ci.id = 100 + c, ci.value = c + 1.0, ci.step = c + 1;
            ci.titles = {"TITLE LINE ONE", "SUBTITLE", "LABEL"};
            r.cases.push_back(ci);
        }
    }

    // Runs the fit with its files open and closes them again, so the tests read finished files.
    // The report and the records are always written; for the others the path stays empty unless
    // the matching flag is on.
    void go(int diagprt)
    {
        // The print level is kept in two places, the context's output options and the fit's own
        // settings. Both get the same value so that no part of the output follows another level.
        ctx.outopts.diagprt = diagprt;
        call.settings.diagprt = diagprt;
        const UnitTable& u = ctx.units;
        report = testing::openfile(ctx, tmp, u.report, "job.fit");
        if (call.run.outcof1) cof1 = testing::openfile(ctx, tmp, u.cof1, "job_cof1.csv");
        if (call.run.outcof2) cof2 = testing::openfile(ctx, tmp, u.cof2, "job_cof2.csv");
        if (call.run.outcof3) cof3 = testing::openfile(ctx, tmp, u.cof3, "job_cof3.csv");
        if (call.run.check) check = testing::openfile(ctx, tmp, u.check, "job.check");
        records = testing::openfile(ctx, tmp, u.scr3, "records.txt");
        std::string screen;
        // The capture writes into the local string, so it has to be switched off before that
        // string goes out of scope. The local hides the member of the same name, hence this-> in
        // the assignment.
        ctx.io.capturescreen(&screen);
        polyfit(ctx, call, slots, results);
        ctx.io.capturescreen(nullptr);
        this->screen = screen;
        // Must come before a test reads a file: text still buffered in an open channel would be
        // missing from it.
        ctx.io.closeall();
    }
    std::string screen;
};

TEST(FitReports, ReportByPrintLevel)
{
    for (int level = 1; level <= 4; ++level) {
        FitReportRun run(12, 12, 5, {{0, 0, 0, 0.2}, {2, 0, 0, 0.1}, {3, 1, 1, 0.05}});
        run.call.run.etable = 1;
        run.go(level);
        auto rep = filelines(run.report);
        EXPECT_TRUE(has(rep, "**TABLE-INPUT-F")) << level;
        EXPECT_TRUE(has(rep, "**TABLE-INPUT-E")) << level;
        EXPECT_TRUE(has(rep, "  INPUT SURFACE: Best-Fit ZFR     Polynomial Coefficients")) << level;
        EXPECT_TRUE(has(rep, "Pri Coma")) << level;
        EXPECT_TRUE(has(rep, "Percent NOT fit by polynomials")) << level;
        EXPECT_TRUE(has(rep, "RNORM: Normalizing Radius (FE units) =  1.5000E+00")) << level;
        EXPECT_EQ(has(rep, "Begin Polynomial Fit of Surface#=    1  SID=      42"), level > 1) << level;
        EXPECT_EQ(has(rep, "  Orthogonality Check on Polynomial Fit"), level > 1) << level;
        EXPECT_EQ(has(rep, "     J   K   N   M   C   S      Diagonal     Max-Off       Ratio"), level > 1) << level;
        EXPECT_EQ(has(rep, "     K  N  M  Magnitude   Phi        Anm        Bnm        RMS        P-V"), true) << level;
        EXPECT_EQ(has(rep, "Inverse Coef check for Surface# =    1"), level > 1) << level;
        EXPECT_EQ(has(rep, "Coef Matrix H in eqn HC=F"), level > 2) << level;
        EXPECT_EQ(has(rep, "H*Hinverse - I"), level > 3) << level;
        EXPECT_EQ(has(rep, "Solution Vector - including small terms"), level > 3) << level;
        EXPECT_NE(run.screen.find("Begin Polynomial Fit"), std::string::npos);
        EXPECT_NE(run.screen.find("Epsilon check on Solution Vect ="), std::string::npos);
        // the extended tables of a pass come before its fit reports
        std::string all = joined(rep);
        // find gives the first occurrence, so this compares where the two kinds of table begin. A
        // missing text would give npos, the largest value; the two has() checks above tell that
        // case apart.
        EXPECT_LT(all.find("**TABLE-INPUT-E"), all.find("**TABLE-INPUT-F"));
        // the case block and the fitted coma in waves (0.05 / 0.5 = 0.1 in case 1)
        EXPECT_TRUE(has(rep, "    Loadcase =   1     FEA Case ID =      100      Load Step  = 1.0000E+00")) << level;
        // The coma was put in as pure sine, hence the phase of 90 degrees. The last two columns
        // are what remains after this term: piston, focus and coma are all removed by then, so
        // both are zero.
        EXPECT_TRUE(has(rep, "     5  3  1   Pri Coma            0.10000    90.0      0.0000      0.0000")) << level;
    }
}

// The expected amplitudes follow from the (2,2) term: 0.3 / 0.5 = 0.6 in case 1 and twice that,
// 1.2, in case 2.
TEST(FitReports, CoefficientTableFileAndCheckBlock)
{
    FitReportRun run(10, 2, 2, {{0, 0, 0, 0.2}, {2, 2, 0, 0.3}});
    run.call.run.outcof1 = run.call.run.outcof2 = 1;
    run.call.run.check = 1;
    run.go(0);
    auto c1 = filelines(run.cof1);
    ASSERT_EQ(c1.size(), 1u);
    EXPECT_EQ(c1[0], "$ Surface SID=      42  Rnorm=  1.5000E+00  Type=ZRN      WVL=  5.0000E-01  mm");
    auto c2 = filelines(run.cof2);
    ASSERT_GE(c2.size(), 4u);
    EXPECT_EQ(c2[1], "$ INPUT SURFACE: Best-Fit Polynomial Coefficients");
    EXPECT_EQ(c2[2].substr(0, 40), "$ LID, Subcase,Step,    StepVal,     SID");
    EXPECT_NE(c2[2].find(",       Mag      ,       Phi"), std::string::npos);
    EXPECT_EQ(c2[3].substr(0, 49), "    1,     100,   1, 1.0000E+00,      42,inp,   ,");
    int rows = 0;
    // The text picks the rows with SID 42, N = 2 and M = 2. One such row is expected per case, in
    // case order, so the running count tells which amplitude belongs to the row.
    for (const std::string& l : c2)
        if (l.find(",      42,  2,  2,") != std::string::npos) {
            ++rows;
            EXPECT_NE(l.find(rows == 1 ? " 6.000000000E-01" : " 1.200000000E+00"), std::string::npos) << l;
        }
    EXPECT_EQ(rows, 2);
    auto ck = filelines(run.check);
    ASSERT_GE(ck.size(), 2u);
    EXPECT_EQ(ck[0], "$ OUTCOF         1       1");
    EXPECT_EQ(ck[1].size(), 97u);
    EXPECT_EQ(ck[1].back(), ',');
    // coefficient records: one per case and term ((0,0), (1,1), (2,0), (2,2))
    auto rec = filelines(run.records);
    // Two cases times four terms. The records have a fixed width, here 10 + 15 + 150 + 5 = 180
    // characters, so a changed field width fails even when the values are right.
    EXPECT_EQ(rec.size(), 2u * 4u);
    EXPECT_EQ(rec[0].size(), 10u + 15u + 150u + 5u);
}

// The cof3 rows of a run: number -> values.
std::vector<std::string> cof3rows(FitReportRun& run)
{
    auto lines = filelines(run.cof3);
    std::vector<std::string> rows;
    // Lines that start with "$" are comments of the coefficient file, so only numbered rows remain
    // and row i is expected to carry number i + 1.
    for (const std::string& l : lines)
        if (!l.empty() && l[0] != '$') rows.push_back(l);
    return rows;
}

// Field k counted from 0, so 0 is the coefficient number and 1 the value of the first case. The
// row must have at least k commas. A field without text makes std::stod throw, so rows such as "
// 2," have to be compared as text instead.
double fitreports_field(const std::string& row, int k)
{
    std::size_t at = 0;
    for (int i = 0; i < k; ++i) at = row.find(',', at) + 1;
    return std::stod(row.substr(at, row.find(',', at) - at));
}

// The factor is sqrt(n + 1) for m = 0 and sqrt(2(n + 1)) otherwise: 1 for piston, sqrt(4) = 2 for
// tilt, sqrt(3) for (2,0) and sqrt(6) for (2,2). Each term has a different value, so a swapped
// order cannot pass by chance. Both programs must produce the same block.
TEST(FitReports, OpticsFileStandardOrderAmplitudeNormalised)
{
    for (OptProg optprog : {OptProg::Codev, OptProg::Oslo}) {
        // RMS-normalised fit (ZRN1) written for CODE V or OSLO: times sqrt(n+1) or sqrt(2(n+1))
        FitReportRun run(11, 2, 2, {{0, 0, 0, 0.1}, {2, 0, 0, 0.2}, {2, 2, 0, 0.3}, {1, 1, 1, 0.4}});
        run.call.run.outcof3 = 1;
        run.call.run.optprog = optprog;
        run.go(0);
        auto lines = filelines(run.cof3);
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[2], "$ CODEV/OSLO-Standard Zernike (ZRN)Order Amplitude normalized");
        // (the label group stops where the cases run out, as a formatted write does)
        EXPECT_EQ(lines[3].substr(0, 39), "$ ZRN,    LID=  1     ,    LID=  2     ");
        auto rows = cof3rows(run);
        ASSERT_EQ(rows.size(), 6u);
        const double wv = 0.5;
        EXPECT_NEAR(fitreports_field(rows[0], 1), 0.1 / wv, 1e-9);                  // 1 piston
        EXPECT_NEAR(fitreports_field(rows[2], 1), 0.4 * 2.0 / wv, 1e-9);            // 3 tilt sine
        EXPECT_NEAR(fitreports_field(rows[3], 1), 0.3 * std::sqrt(6.0) / wv, 1e-9); // 4 (2,2) cos
        EXPECT_NEAR(fitreports_field(rows[4], 1), 0.2 * std::sqrt(3.0) / wv, 1e-9); // 5 (2,0)
        // Field 2 is the second case, whose data are twice those of the first.
        EXPECT_NEAR(fitreports_field(rows[4], 2), 2 * 0.2 * std::sqrt(3.0) / wv, 1e-9);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(std::stoi(rows[static_cast<std::size_t>(i)].substr(0, 5)), i + 1);
    }
}

// The opposite direction to the test above: the fit is amplitude normalised and the file wants RMS
// normalisation, so the same factors now divide. The order differs too: (2,0) comes fourth here
// but fifth in the CODE V and OSLO file, and the (2,2) sine comes before its cosine.
TEST(FitReports, OpticsFileZemaxNollOrderRmsNormalised)
{
    FitReportRun run(10, 2, 2, {{0, 0, 0, 0.1}, {2, 0, 0, 0.2}, {2, 2, 0, 0.3}, {2, 2, 1, 0.25}});
    run.call.run.outcof3 = 1;
    run.call.run.optprog = OptProg::Zemax;
    run.go(0);
    auto lines = filelines(run.cof3);
    EXPECT_EQ(lines[2], "$ ZEMAX-Standard Zernike (ZRN1) Order RMS normalized");
    auto rows = cof3rows(run);
    ASSERT_EQ(rows.size(), 6u);
    const double wv = 0.5;
    EXPECT_NEAR(fitreports_field(rows[3], 1), 0.2 / std::sqrt(3.0) / wv, 1e-9);   // Noll 4: (2,0)
    EXPECT_NEAR(fitreports_field(rows[4], 1), 0.25 / std::sqrt(6.0) / wv, 1e-9);  // Noll 5: (2,2) sine
    EXPECT_NEAR(fitreports_field(rows[5], 1), 0.3 / std::sqrt(6.0) / wv, 1e-9);   // Noll 6: (2,2) cosine
}

TEST(FitReports, FringeSlotMissingTermsKeepsEmptyNumbers)
{
    FitReportRun run(12, 12, 5, {{0, 0, 0, 0.1}, {2, 0, 0, 0.2}});
    // Leaving out (1,1) and (3,1) removes a cosine and a sine each, which are numbers 2, 3 and 7,
    // 8. Their rows stay with the number and a comma but no value, so the later terms keep their
    // numbers: focus is still 4, and the table still has 37 rows.
    run.slots[0].input.nofit = {{1, 1}, {3, 1}};
    run.call.run.outcof3 = 1;
    run.call.run.optprog = OptProg::Zemax;
    run.go(0);
    auto lines = filelines(run.cof3);
    EXPECT_EQ(lines[2], "$ Fringe Zernike (ZFR) Order Amplitude normalized");
    auto rows = cof3rows(run);
    ASSERT_EQ(rows.size(), 37u);
    EXPECT_EQ(rows[1], "    2,");
    EXPECT_EQ(rows[2], "    3,");
    EXPECT_EQ(rows[6], "    7,");
    EXPECT_EQ(rows[7], "    8,");
    EXPECT_NEAR(fitreports_field(rows[3], 1), 0.2 / 0.5, 1e-9);
    EXPECT_EQ(rows[36].substr(0, 5), "   37");
}

// The file is not empty in this case: one line is written, but no heading of a numbering and no
// rows follow it.
TEST(FitReports, NoOpticsBlockForOtherFamiliesOrPrograms)
{
    FitReportRun run(16, 30, 7, {{0, 0, 0, 0.1}});
    run.call.run.outcof3 = 1;
    run.call.run.optprog = OptProg::Zemax;  // no ZFE block for Zemax
    run.go(0);
    EXPECT_EQ(filelines(run.cof3).size(), 1u);
}

TEST(FitReports, PolyreportLabelsAndWideNumbers)
{
    // Labels are always 15 characters, filled with blanks, and a term without a name gives 15
    // blanks. For types 40 and 44 the two numbers are printed as the x and y orders, as in "X2
    // Y1".
    EXPECT_EQ(polylabel(10, 9, 3), "Qua Trefoil    ");
    EXPECT_EQ(polylabel(10, 9, 7), std::string(15, ' '));
    EXPECT_EQ(polylabel(10, 16, 0), "R^16 Sperical  ");
    EXPECT_EQ(polylabel(40, 2, 1), "X2  Y1         ");
    EXPECT_EQ(polylabel(44, 10, 3), "AX10 AY3       ");
    EXPECT_EQ(polylabel(30, 4, 0), "AR4            ");
    EXPECT_EQ(polylabel(35, 8, 0), "QCON2          ");

    RunContext ctx;
    testing::TempDir tmp;
    std::string path = testing::openfile(ctx, tmp, 51, "table.txt");
    TermTab tab;
    zrntab(ctx, {.mxz = 20, .a = 1, .b = 1, .t = 10}, tab);
    // Both arrays hold two values per term: elements 0 and 1 belong to piston, 2 and 3 to tilt. In
    // rs the pair is the remaining RMS and P-V printed at the end of the row.
    std::vector<double> mp(static_cast<std::size_t>(tab.matsize), 0.0), rs(mp.size(), 0.0);
    // The magnitude decides the form of the whole row: at 100000 the two remainders also change to
    // exponent form, while at 99999 all of them stay fixed.
    mp[0] = 100000.0, rs[0] = 1.0, rs[1] = 2.0;   // wide magnitude: exponent form
    mp[2] = 99999.0, rs[2] = 0.5, rs[3] = 0.25;   // 99999 stays fixed
    // The unfitted share is the last term's remainder over the starting values 2.0 and 4.0: 0.5 /
    // 2.0 = 25 % for RMS and 0.25 / 4.0 = 6.25 % for P-V. The function returns the RMS share only.
    double pct = polyreport(ctx.io, 51, 1, 0, 10, tab, tab.matsize, mp, rs, {2.0, 4.0, 0, 0, 0, 0}, 0, nullptr);
    ctx.io.closeall();
    auto lines = filelines(path);
    EXPECT_TRUE(has(lines, "     1  0  0   Bias/Piston      1.0000E+05     0.0  1.0000E+00  2.0000E+00"));
    EXPECT_TRUE(has(lines, "     2  1  1   Tilt            99999.00000     0.0      0.5000      0.2500"));
    EXPECT_NEAR(pct, 25.0, 1e-12);
    EXPECT_TRUE(has(lines, "               Percent NOT fit by polynomials          25.0000%     6.2500%"));
}

TEST(FitReports, ListingsWriteThroughAChannelTableAlone)
{
    // No run is needed: the listings write to the channel they are given, and only while
    // it is open.
    testing::TempDir tmp;
    ChannelTable io;
    const std::string path = tmp.file("listing.txt");
    ASSERT_TRUE(io.open(31, path, FileStatus::Replace));
    listslotheader(io, 31, 3, 1001);
    nllistheader(io, 31, 3, 1001);
    listslotheader(io, 32, 4, 1002);  // closed channel: nothing, and no error
    io.closeall();
    // Two blanks and 78 dashes. Each heading is four lines (blank, rule, blank, title), so exactly
    // eight lines show that the call on channel 32 left no trace in this file.
    const std::string rule = "  " + std::string(78, '-');
    EXPECT_EQ(filelines(path), (std::vector<std::string>{"", rule, "", "  Begin Polynomial Fit of Surface#=    3  SID=    1001",
                                                         "", rule, "", "  Begin NL Poly Fit of Surface =    3  SID=    1001"}));
}

TEST(FitReports, CoefficientOrderTable)
{
    RunContext ctx;
    // The third number of a slot is its polynomial type and the last two are its orders. The
    // result tables are indexed like this list, so the skipped first slot keeps its position with
    // a count of 0.
    std::vector<CoefOrderSlot> slots = {{1, 1, 10, 2, 2}, {10, 1, 100, 1, 1}, {10, 1, 52, 2, 1}, {10, 1, 10, 2, 2}};
    CoefOrderTables out;
    coeforder(ctx, 100, slots, OptProg::Zemax, 1, SymmType::SS, 0, out);
    EXPECT_EQ(out.nfit[0], 0);  // one node: skipped
    ASSERT_EQ(out.nfit[1], 6);
    std::vector<int> places;
    for (const auto& e : out.order[1]) places.push_back(e[0]);
    // Places count from 1 through the coefficient pairs (1,2), (3,4) and so on. Type 100 uses only
    // the first member of its first two pairs and both members of the next two; type 52 below uses
    // only first members, which gives odd places throughout.
    EXPECT_EQ(places, (std::vector<int>{1, 3, 5, 6, 7, 8}));
    places.clear();
    for (const auto& e : out.order[2]) places.push_back(e[0]);
    EXPECT_EQ(places, (std::vector<int>{1, 3, 5, 7, 9, 11}));
    // ZRN in a Zemax run gets Noll numbers: (2,2) sine 5, cosine 6
    ASSERT_EQ(out.nfit[3], 6);
    std::vector<int> numbers;
    for (const auto& e : out.order[3]) numbers.push_back(e[1]);
    // The coefficients come as piston, tilt cosine and sine, (2,0), (2,2) cosine and sine, so the
    // last two read 6, 5. With CODE V numbering below, (2,0) is 5 and the (2,2) pair is 4 and 6.
    // These agree with the row order in the optics file tests.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 6, 5}));
    CoefOrderTables cv;
    coeforder(ctx, 100, slots, OptProg::Codev, 1, SymmType::SS, 0, cv);
    numbers.clear();
    for (const auto& e : cv.order[3]) numbers.push_back(e[1]);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 5, 4, 6}));
}

TEST(FitReports, ResultsDoNotDependOnTheThreadCount)
{
    // The guard needs a name: an unnamed temporary would end at once and the fit would run with
    // the old thread count.
    auto fitwith = [](std::size_t threads) {
        testing::ThreadCount guard(threads);
        RunContext ctx;
        FitSettings set;
        FitSlotInput in;
        in.family = FitFamily{12, 1.0, 0.0, 0.0, false};
        in.a = 12, in.b = 5;
        FitPoints pts = testing::makemesh(Mesh::Disc, 1.0, 0.0, 120, 400);  // 48001 points, many chunks
        std::vector<double> d(pts.x.size());
        // This surface is not a polynomial of the family, so a real residual is left and the sums
        // carry rounding that would show a different order of addition.
        for (std::size_t j = 0; j < d.size(); ++j) d[j] = std::sin(3 * pts.x[j]) + pts.y[j] * pts.y[j] * pts.x[j];
        FitCaseData data;
        data.ncases = 1;
        data.data = CaseView{d.data(), 1, 0};
        FitSlotResult res;
        FitBasis basis;
        fitslot(ctx, set, in, pts, data, false, res, basis);
        return res;
    };
    FitSlotResult one = fitwith(1), three = fitwith(3), seven = fitwith(7);
    // Compared for exact equality, not within a tolerance. Floating-point sums depend on how the
    // points are grouped, so the grouping must not follow the number of threads.
    EXPECT_EQ(one.hmat, three.hmat);
    EXPECT_EQ(one.coef, three.coef);
    EXPECT_EQ(one.termstats, three.termstats);
    EXPECT_EQ(one.coef, seven.coef);
    EXPECT_EQ(one.termstats, seven.termstats);
    for (std::size_t threads : {2, 0}) {
        const FitSlotResult many = fitwith(threads);
        EXPECT_EQ(one.hmat, many.hmat) << threads;
        EXPECT_EQ(one.coef, many.coef) << threads;
        EXPECT_EQ(one.termstats, many.termstats) << threads;
    }
}

}  // namespace
}  // namespace marvex

namespace marvex {
namespace {

TEST(FitReports, GratingDataFittedInASecondPass)
{
    FitReportRun run(10, 2, 2, {{0, 0, 0, 0.2}});
    // a second slot carries a grating whose diffractive data are fitted with slot 1's polynomial
    PolyFitSlot second = run.slots[0];
    // The copy is changed before it is added. A reference to slots[0] would not do, since
    // push_back may move the elements.
    second.input.slot = 2;
    second.input.sid = 43;
    second.input.family.type = 0;
    second.fitflag = 0;
    run.slots.push_back(second);
    const std::size_t n = run.slots[0].points.x.size();
    std::vector<double> diff(2 * n), dp(2 * n), dq(2 * n);
    for (std::size_t j = 0; j < n; ++j) {
        // Divided by the radius 1.5, so x runs from -1 to 1 and 0.7 is directly the tilt
        // coefficient. The second case has the opposite sign.
        double x = run.slots[1].points.x[j] / 1.5;
        diff[j] = 0.7 * x, diff[j + n] = -0.7 * x;
    }
    PolyFitGrating g;
    // walked and fitted are positions in the slot list counted from 0: the data belong to slot 2
    // and the polynomial to slot 1. The report therefore names surface 2 with SID 43, while the
    // coefficients land in results[0] and results[1] stays unfitted.
    g.walked = 1, g.fitted = 0, g.scale = 2.0, g.optid = 9;
    g.data = CaseView{diff.data(), 1, static_cast<std::int64_t>(n)};
    g.partialp = CaseView{dp.data(), 1, static_cast<std::int64_t>(n)};
    g.partialq = CaseView{dq.data(), 1, static_cast<std::int64_t>(n)};
    run.call.gratings.push_back(g);
    run.go(1);
    const FitSlotResult& res = run.results[0];
    ASSERT_TRUE(res.fitted);
    // Index 2 is the first coefficient after the piston pair 0 and 1, and the second argument is
    // the case. The grating's own scale applies, not the call's 0.5. The slot's input surface had
    // only piston, so a nonzero tilt shows that the result now holds the grating pass.
    EXPECT_NEAR(res.coefat(2, 0), 0.35, 1e-10);   // tilt cosine: 0.7 / scale 2
    EXPECT_NEAR(res.coefat(2, 1), -0.35, 1e-10);
    EXPECT_NEAR(dp[0], 0.0, 1e-10);               // nothing left after piston and tilt
    auto rep = filelines(run.report);
    EXPECT_TRUE(has(rep, "  Diffractive Delta-OPD: Best-Fit ZRN     Polynomial Coefficients"));
    EXPECT_TRUE(has(rep, "    Surface# =   2     Surface SID =       43"));
    EXPECT_TRUE(has(rep, "     Fit: Diffractive Delta-OPD vs Radial position (r)"));
    EXPECT_FALSE(run.results[1].fitted);
}

}  // namespace
}  // namespace marvex

namespace marvex {
namespace {

// Only the stage differs from an ordinary run. It changes the table names and headings and puts
// "act" in the coefficient file where the input stage writes "inp".
TEST(FitReports, ActuatorCorrectedStage)
{
    FitReportRun run(10, 2, 2, {{0, 0, 0, 0.2}, {2, 2, 0, 0.1}});
    run.call.stage = 2;
    run.call.run.etable = 1;
    run.call.run.outcof2 = 1;
    run.go(1);
    auto rep = filelines(run.report);
    EXPECT_TRUE(has(rep, "**TABLE-CORR-E"));
    EXPECT_TRUE(has(rep, "**TABLE-CORR-F"));
    EXPECT_TRUE(has(rep, "  ACTUATOR CORRECTED SURFACE: Best-Fit ZRN     Polynomial Coefficients"));
    EXPECT_TRUE(has(rep, "     Inp-RB "));
    EXPECT_TRUE(has(rep, "     Actuatd"));
    EXPECT_TRUE(has(rep, "               Input - RigidBody"));
    EXPECT_TRUE(has(rep, "               Actuated Surface "));
    // stage 2 keeps the statistics of the corrected data in planes 5 and 6
    EXPECT_GT(run.results[0].stat(4, 0), 0.0);
    EXPECT_EQ(run.results[0].stat(0, 0), 0.0);
    auto c2 = filelines(run.cof2);
    EXPECT_EQ(c2[1], "$ ACTUATOR CORRECTED SURFACE: Best-Fit Polynomial Coefficients");
    EXPECT_NE(c2[3].find(",act,"), std::string::npos);
}

TEST(FitReports, TermTableListingAtMediumPrint)
{
    FitReportRun run(16, 30, 7, {{0, 0, 0, 0.1}});
    run.go(2);
    auto rep = filelines(run.report);
    EXPECT_TRUE(has(rep, "  Coefficients to be fit: reodered & compressed"));
    EXPECT_TRUE(has(rep, "     Number of polynomial terms =  44"));
    // Each of the 44 terms has a cosine and a sine place, which makes 88.
    EXPECT_TRUE(has(rep, "     Number of coef=matrix size =  88"));
    EXPECT_TRUE(has(rep, "     K    N    M    A    B    ptype=  16"));
    // The last term has m = 0 and so no sine, shown as B = 0. Its A is 72 and not 87 because
    // unused places are closed up: the 16 terms with m = 0 (n = 0, 2, ... 30) each drop one, and
    // 88 - 16 = 72.
    EXPECT_TRUE(has(rep, "    44   30    0   72    0"));
}

}  // namespace
}  // namespace marvex
