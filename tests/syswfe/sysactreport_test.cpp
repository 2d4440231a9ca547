// The report lines and files of the system active control: the TABLE-ACTUATION section
// with its stroke blocks, labels and summaries, the gain matrix rows and the SUBSEQ blocks
// of the system's load cases.
#include "syswfe/sysactreport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actuators/actfiles.hpp"
#include "run/runcontext.hpp"
#include "shapes/termtab.hpp"

namespace marvex::testing {
namespace {

// Checks the text that the report builders return, without writing a report file: the tests fill
// the inputs by hand and compare the result with literal strings, so column widths, blank lines
// and number formats are all pinned. The helper ends every line with a newline, the last one
// included, which lets a search string run across several lines. The tests share no state.
std::string sysrep_join(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

TEST(SysActReport, ActuationTableBlocksLabelsAndSummaries)
{
    struct Case {
        const char* what;
        int ndt, limits, naug;
    } cases[] = {{"eight cases, LIMIT, augmented", 8, 1, 1}, {"two cases, NOLIMIT", 2, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const int nat = 3;
        Eigen::MatrixXd c(nat, k.ndt);
        // Strokes are (d + 1) * (a + 1), negative for the second actuator, so a swapped row or
        // column shows: the third actuator in the eighth case has 8 * 3 = 24, printed as
        // 2.4000E+01.
        for (int a = 0; a < nat; ++a)
            for (int d = 0; d < k.ndt; ++d) c(a, d) = (a == 1 ? -1.0 : 1.0) * (d + 1) * (a + 1);
        SysActuationTable t;
        t.stamp = RunStamp{"MARVEX", "ENGINE", "1.0", "18-DEC-2026", "09:00:00"};
        t.lambda = 5e-4;
        t.limits = k.limits;
        t.naug = k.naug;
        t.actids = {101, 102, 103};
        t.sel = {1, 0, 1};
        t.c = &c;
        for (int d = 0; d < k.ndt; ++d) {
            // The first case has a zero input RMS, which leaves no ratio to take, and its
            // reduction must read 0.000. The second gives 100 * (1 - 0.5 / 2.0) = 75.000.
            t.inrms.push_back(d == 0 ? 0.0 : 2.0);
            t.corrrms.push_back(0.5);
            // These summaries do not match c: in case 7 actuator 103 has a stroke of 21 but smax
            // is 7, and the Max row expected below shows 7. The rows print these fields and are
            // not worked out from the matrix.
            t.smax.push_back(d + 1.0);
            t.smin.push_back(-(d + 1.0));
            t.sabs.push_back(d + 1.0);
            t.boundstat.push_back(d == 1 ? StrokeFlag::Bounded : StrokeFlag::Unbounded);
        }
        const std::string out = sysrep_join(sysactuationlines(t));
        EXPECT_EQ(out.rfind("\n**TABLE-ACTUATION\n\n  ====", 0), 0u) << out;
        EXPECT_NE(out.find("  MARVEX               ENGINE   1.0" + std::string(24, ' ') + "18-DEC-26  09:00:00\n"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("\n  Results of Actuator Correction on System Response     Wavelength= 5.0000E-04\n"), std::string::npos);
        EXPECT_NE(out.find("       1  0.0000E+00  5.0000E-01     0.000   1.000E+00\n"), std::string::npos) << out;
        EXPECT_NE(out.find("       2  2.0000E+00  5.0000E-01    75.000   2.000E+00\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("Augmented: -S01") != std::string::npos, k.naug > 0);
        // A block holds up to six cases, rounded up: (8 + 5) / 6 = 2 blocks and (2 + 5) / 6 = 1.
        const int blocks = (k.ndt + 5) / 6;
        int heads = 0;
        for (std::size_t p = out.find("  Act_Id "); p != std::string::npos; p = out.find("  Act_Id ", p + 1)) ++heads;
        EXPECT_EQ(heads, blocks);
        // Case 2 is marked Bounded in both runs, but without limits the mark must stay out of the
        // table.
        EXPECT_EQ(out.find("**bounded") != std::string::npos, k.limits > 0);
        EXPECT_EQ(out.find("     102") , std::string::npos);  // actuator 2 takes no part
        if (k.ndt == 8) {
            EXPECT_NE(out.find("\n  Act_Id        1           2           3           4           5           6\n"
                               "           unbounded   **bounded   unbounded   unbounded   unbounded   unbounded\n"
                               "     101  1.0000E+00  2.0000E+00  3.0000E+00  4.0000E+00  5.0000E+00  6.0000E+00\n"
                               "     103  3.0000E+00  6.0000E+00  9.0000E+00  1.2000E+01  1.5000E+01  1.8000E+01\n"),
                      std::string::npos)
                << out;
            EXPECT_NE(out.find("\n  Act_Id        7           8\n           unbounded   unbounded\n"
                               "     101  7.0000E+00  8.0000E+00\n     103  2.1000E+01  2.4000E+01\n"
                               "     Max  7.0000E+00  8.0000E+00\n     Min -7.0000E+00 -8.0000E+00\n"
                               "     Abs  7.0000E+00  8.0000E+00\n"),
                      std::string::npos)
                << out;
        }
    }
}

TEST(SysActReport, GainRowsFollowTheSystemTermFlags)
{
    TermTab terms;
    terms.rows = {TermRow{1, 0, 0, 1, 1, 0}, TermRow{2, 1, 1, 1, 1, 1}, TermRow{3, 2, 0, 1, 0, 1}};
    terms.nzc = 3;
    Eigen::MatrixXd g(2, 6);
    // The 9.0 values sit in columns whose flag is 0 and must not be printed. The last two flags of
    // a term row choose from its pair of columns: {1, 0}, {1, 1} and {0, 1} keep columns 1, 3, 4
    // and 6.
    g << 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, -1.0, 9.0, 1e-120, 0.25, 9.0, -2.0;
    const std::vector<std::string> rows = sysgainrows(g, terms, 3);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "  1.00000000E+00,  3.00000000E+00,  4.00000000E+00,  6.00000000E+00,");
    // A three-digit exponent costs one decimal, so the field stays 16 characters wide.
    EXPECT_EQ(rows[1], " -1.00000000E+00,  1.0000000E-120,  2.50000000E-01, -2.00000000E+00,");
    EXPECT_EQ(sysgainline(2, 6), "  Matrix=G    #rows=   2 #cols=   6");
}

// With no fields the block is the warning and the actuator total. Six fields fill one SUBSEQ line;
// a seventh goes to a continuation line, and the line before it then ends in a comma.
TEST(SysActReport, SubseqBlocksOfTheSystemLoadCases)
{
    RunContext ctx;
    struct Case {
        const char* what;
        std::vector<double> v;
        std::int64_t nat;
        std::string want;
    } cases[] = {
        {"no FE actuator", {}, 2,
         "\n$ WARNING: ONLY NASTRAN SUBCASES INCLUDED\n$ # SUBSEQ=    0,  Total actuators=    2\n\n$ LOADCASE=    3\n"},
        {"six fields", {1, 2, 3, 4, 5, 6}, 6, "\n$ LOADCASE=    3\nSUBSEQ = 1.00000, 2.00000, 3.00000, 4.00000, 5.00000, 6.00000\n"},
        {"seven fields", {1, 2, 3, 4, 5, 6, 7}, 7,
         "\n$ LOADCASE=    3\nSUBSEQ = 1.00000, 2.00000, 3.00000, 4.00000, 5.00000, 6.00000,\n         7.00000\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<double> v = k.v;
        EXPECT_EQ(sysrep_join(subseqsystemlines(ctx, 3, v, k.nat)), k.want);
    }
}

}  // namespace
}  // namespace marvex::testing
