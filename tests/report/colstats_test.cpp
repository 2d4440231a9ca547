// The surface data table on the small plate of the array tests: its columns, the rows it
// leaves out, the value each data kind reads and the split into files of 200 columns.
#include <gtest/gtest.h>

#include <string>

#include "../arrays/arrfixture.hpp"
#include "report/colstats.hpp"

namespace marvex::testing {
namespace {

std::vector<Plane> colstats_planes(int n)
{
    std::vector<Plane> p;
    for (int c = 1; c <= n; ++c) p.push_back({1e-4 * c, 2e-5, -3e-5});
    return p;
}

TEST(ColStats, ColumnsRowsAndValuesOfEachKind)
{
    struct Row {
        int kind, value;
    };
    const Row rows[] = {{1, 9}, {2, 9}, {3, 12}, {4, 14}, {5, 17}, {6, 9}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        Plate p(5, 4.0, colstats_planes(3));
        ASSERT_EQ(colstatsvalue(r.kind), r.value);
        // A correction run's array, which holds the corrected values 14 and 17 as well.
        p.ctx.runcontrol.soltype = SolType::Act;
        createresults(p.ctx, p.ra, p.g.ngt, 3, 0, resultplanes(p.ctx), 0);
        p.ctx.runcontrol.soltype = SolType::Fit;
        // Each node's value in case c: 1000 c + entry number.
        for (std::int64_t c = 1; c <= 3; ++c)
            for (std::int64_t e = 1; e <= p.g.ngt; ++e)
                p.ra.at(p.ra.row(p.ctx, RowGroup::DistSecond, c, e, r.value - 6)) = 1000.0 * static_cast<double>(c) + static_cast<double>(e);
        p.g.gridwt[1][0] = 0.0;  // entry 2: no weight
        p.g.gridtab[2][0] = 0;   // entry 3: no slot
        p.ctx.outopts.csvcols = 0;
        colstats(p.ctx, r.kind, p.g, p.ra, "16-DEC-2026", "21:13:45", 1);
        EXPECT_EQ(p.ctx.outopts.csvcols, 200);
        const std::vector<std::string> l = readlines(p.dir.file("job_data_01.csv"));
        ASSERT_EQ(l.size(), 4u + 23u + 5u);
        // The run's date with a two-digit year, not the four-digit one cut to "20".
        EXPECT_EQ(l[1], "$ 16-DEC-26  21:13:45");
        EXPECT_EQ(l[2], "$ data      ");
        EXPECT_EQ(l[3], "      Node,            X    ,            Y    ,            Z    ,           WT    ,"
                        "            1    ,            2    ,            3    ");
        // Entry 1 (grid 1000 at the origin), then entry 4 (grid 1003 at x = 3).
        EXPECT_EQ(l[4].substr(0, 10), "      1000");
        EXPECT_EQ(l[5].substr(0, 10), "      1003");
        EXPECT_EQ(l[5], "      1003," + fmt_es(3.0, 17, 9) + "," + fmt_es(0.0, 17, 9) + "," + fmt_es(0.0, 17, 9) + "," +
                            fmt_es(1.0, 17, 9) + "," + fmt_es(1004.0, 17, 9) + "," + fmt_es(2004.0, 17, 9) + "," +
                            fmt_es(3004.0, 17, 9));
    }
}

TEST(ColStats, ManyCasesSplitIntoFilesOfTwoHundredColumns)
{
    Plate p(2, 1.0, colstats_planes(446));
    p.ctx.outopts.csvcols = 0;
    colstats(p.ctx, 1, p.g, p.ra, "16-DEC-2026", "21:13:45", 1);
    const int want[] = {200, 200, 50};
    for (int f = 1; f <= 3; ++f) {
        SCOPED_TRACE(f);
        const std::vector<std::string> l = readlines(p.dir.file("job_data_0" + std::to_string(f) + ".csv"));
        ASSERT_GE(l.size(), 4u);
        int commas = 0;
        for (char ch : l[3]) commas += ch == ',' ? 1 : 0;
        EXPECT_EQ(commas, want[f - 1]);
    }
    EXPECT_FALSE(std::ifstream(p.dir.file("job_data_04.csv")).good());
}

}  // namespace
}  // namespace marvex::testing
