// Result-file lines of the actuator correction: the check-file blocks, the SUBSEQ entries
// and the correctability rows and headings.
#include "actuators/actfiles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actuators/actreport.hpp"
#include "casedata/casetab.hpp"
#include "report/reportfields.hpp"
#include "run/runcontext.hpp"

namespace marvex {
namespace {

// The report keeps a pointer to c, not a copy, so callers must pass a named vector that outlives
// the report. Slot 2 and surface id 40 reappear in the expected lines of the tests below.
ActSurfaceReport actfiles_report(std::int64_t nat, std::int64_t ndt, const std::vector<double>& c)
{
    ActSurfaceReport r;
    r.slot = 2;
    r.sid = 40;
    r.nat = nat;
    r.ndt = ndt;
    r.c = &c;
    r.stats.resize(static_cast<std::size_t>(ndt));
    return r;
}

TEST(ActFiles, ActuatorValueBlocksEndFullLinesWithAComma)
{
    // Six values fill a line. Eight values give a full line with a comma and a short one without;
    // twelve give two full lines, and even the last ends in a comma.
    struct Case {
        std::int64_t nat;
        std::vector<bool> comma;  // per value line
    } cases[] = {{8, {true, false}}, {12, {true, true}}, {3, {false}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nat);
        std::vector<double> c(static_cast<std::size_t>(k.nat), 1.5);
        const ActSurfaceReport r = actfiles_report(k.nat, 1, c);
        const std::vector<std::string> lines = checkforceblocks(r);
        ASSERT_EQ(lines.size(), k.comma.size() + 1);
        EXPECT_EQ(lines[0], "$ ACTFORC        0       1");
        for (std::size_t i = 0; i < k.comma.size(); ++i) EXPECT_EQ(lines[i + 1].back() == ',', k.comma[i]) << lines[i + 1];
        EXPECT_EQ(lines[1].substr(0, 16), "  1.50000000E+00");
    }
}

TEST(ActFiles, CorrectionBlockCarriesTheSlotNumber)
{
    std::vector<double> c(2, 0.0);
    ActSurfaceReport r = actfiles_report(1, 2, c);
    r.stats[0].rms = {1.0, 0.5, 0.25};
    const std::vector<std::string> lines = checkcorrblock(r);
    // One heading is followed by one line for each of the two surfaces.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "$ ACTCORR        2       0");
    // Six fields of 16 characters and the closing comma make 97.
    EXPECT_EQ(lines[1].size(), 97u);
    EXPECT_EQ(lines[1].substr(0, 32), "  1.00000000E+00  5.00000000E-01");
    EXPECT_EQ(lines[1].back(), ',');
}

TEST(ActFiles, SubseqFieldsAreSeparatedAndOnlyContinuedLinesEndInAComma)
{
    RunContext ctx;
    // The warning appears when fewer values than nat are given, as with 7 of 8 or 0 of 2. With no
    // values the SUBSEQ entry is left out altogether.
    struct Case {
        std::size_t k;
        std::int64_t nat;
        std::vector<std::string> tail;  // the lines after "$ LOADCASE=..."
        bool warning;
    } cases[] = {
        {3, 3, {"SUBSEQ = 1.00000,-2.00000,0.500000"}, false},
        {7, 8, {"SUBSEQ = 1.00000,-2.00000,0.500000, 1.00000,-2.00000,0.500000,", "         1.00000"}, true},
        {0, 2, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        std::vector<double> v;
        // The three values repeat in turn, so the seventh is 1.0 again and lands alone on the
        // continuation line, under the first value.
        for (std::size_t i = 0; i < c.k; ++i) v.push_back(std::vector<double>{1.0, -2.0, 0.5}[i % 3]);
        const std::vector<std::string> lines = subseqlines(ctx, 4, 17, v, c.nat);
        // Other lines may precede the load case line, so it is searched for. The comparison then
        // runs to the end, and a surplus line after the entry fails the test.
        const auto at = std::find(lines.begin(), lines.end(), "$ LOADCASE=    4,  SURFACE ID=        17");
        ASSERT_NE(at, lines.end());
        EXPECT_EQ(std::vector<std::string>(at + 1, lines.end()), c.tail);
        EXPECT_EQ(std::find(lines.begin(), lines.end(), "$ WARNING: ONLY NASTRAN SUBCASES INCLUDED") != lines.end(),
                  c.warning);
    }
}

TEST(ActFiles, CorrectabilityHeadingColumnsLineUpWithTheRows)
{
    const RunStamp stamp{"MAKER", "PRODUCT", "Version = 1", " 1-JAN-2026", "00:00:00"};
    const std::vector<std::string> h = corheadings(stamp);
    ASSERT_EQ(h.size(), 5u);
    EXPECT_EQ(h[1], "$ ACTUATOR CORRECTION");
    std::vector<double> c(1, 0.25);
    ActSurfaceReport r = actfiles_report(1, 1, c);
    r.stats[0].rms = {2.0, 1.0, 0.5};
    // The row takes its subcase, step and step value from the case table, and its surface id from
    // the report. Surface number 1 in the call matches element 0 of both lists.
    CaseTab tab;
    tab.dist.resize(1);
    tab.dist[0].subcase = 101;
    tab.dist[0].step = 1;
    tab.dist[0].stepval = 1.0;
    const std::string row = corrow(r, tab, 1);
    EXPECT_EQ(row.substr(0, 44), "    1,     101,     1, 1.00000E+00,      40,");
    EXPECT_EQ(h[3].size(), row.size());
    EXPECT_EQ(h[4].size(), row.size());
    // Equal lengths alone would not show a shifted column, so each comma of the row must also have
    // a comma at the same position in the last heading line.
    for (std::size_t i = 0; i < row.size(); ++i)
        if (row[i] == ',') {
            EXPECT_EQ(h[4][i], ',') << i;
        }
}

}  // namespace
}  // namespace marvex
