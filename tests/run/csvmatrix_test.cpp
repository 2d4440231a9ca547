// Comma-separated matrix tables with column statistics.
#include <gtest/gtest.h>

#include <algorithm>

#include "run/csvmatrix.hpp"
#include "run/runcontext.hpp"
#include "../support/stopcapture.hpp"
#include "../support/intempdir.hpp"

namespace marvex {
using marvex::testing::splitlines;

namespace {

// Writes small matrices through csvmatrix into a temporary directory and compares the files with
// expected text. write() rebuilds the matrix, row ids and column names and makes the call;
// entries() and lines() then show which files exist and what they hold. The directory is kept
// between writes of one test, so files of an earlier write stay unless they are removed or
// replaced.
class CsvMatrixTest : public marvex::testing::InTempDir {
protected:
    // A matrix of nrows x ncols with value r + 100 c (1-based) and its names.
    void write(std::int64_t nrows, int ncols, int mxcol, int soltype = 1, int nwave = 1, int iwave = 1)
    {
        mat.clear();
        // Stored column after column: row r of column c is at (c - 1) * nrows + r - 1. In a 2 x 2
        // matrix, 201 is the third entry.
        for (int c = 1; c <= ncols; ++c)
            for (int r = 1; r <= nrows; ++r) mat.push_back(r + 100.0 * c);
        ids.clear();
        for (int r = 1; r <= nrows; ++r) ids.push_back(1000 + r);
        names.clear();
        for (int c = 1; c <= ncols; ++c) names.push_back("T" + std::to_string(c));
        // The file name takes just the first word of the first two strings, giving
        // job_stat_01.csv, while the heading keeps "stat xyz" whole.
        CsvMatrixHeader h{"job extra", "stat xyz", "Grid", "Surface", "Case 1", static_cast<SolType>(soltype), nwave, iwave};
        csvmatrix(ctx, 30, nrows, ncols, mat, ids, names, mxcol, h);
    }
    std::vector<std::string> lines(const char* name) { return splitlines(slurp(dir / name)); }

    RunContext ctx;
    std::vector<double> mat;
    std::vector<int> ids;
    std::vector<std::string> names;
};

TEST_F(CsvMatrixTest, LayoutOfOneFile)
{
    write(2, 2, 200);
    EXPECT_EQ(entries(), std::vector<std::string>{"job_stat_01.csv"});
    // Column 1 holds 101 and 102: mean 101.5, spread 1. The RMS is taken about the mean and
    // divided by the number of rows, sqrt((0.25 + 0.25) / 2) = 0.5.
    EXPECT_EQ(lines("job_stat_01.csv"),
              (std::vector<std::string>{
                  "$ job_stat_01.csv",
                  "$ Surface    Case 1  ",
                  "$ stat xyz  ",
                  "Grid      ,T1               ,T2               ",
                  "      1001,  1.010000000E+02,  2.010000000E+02",
                  "      1002,  1.020000000E+02,  2.020000000E+02",
                  "Col_Max   ,  1.020000000E+02,  2.020000000E+02",
                  "Col_Min   ,  1.010000000E+02,  2.010000000E+02",
                  "Col_Avg   ,  1.015000000E+02,  2.015000000E+02",
                  "Col_PtV   ,  1.000000000E+00,  1.000000000E+00",
                  "Col_RMS   ,  5.000000000E-01,  5.000000000E-01",
              }));
    // The unit has to be free again, as several tests call write() repeatedly with the same
    // number.
    EXPECT_FALSE(ctx.io.isopen(30));
}

struct Split {
    int ncols, mxcol;
    std::vector<std::string> files;
    int lastcolumns;
};

TEST_F(CsvMatrixTest, ColumnsAreSplitAcrossFiles)
{
    // Seven columns at three per file need three files, the last with one column. Six fill two
    // files with no empty third, and zero columns still give one file.
    const Split cases[] = {
        {3, 3, {"job_stat_01.csv"}, 3},
        {6, 3, {"job_stat_01.csv", "job_stat_02.csv"}, 3},
        {7, 3, {"job_stat_01.csv", "job_stat_02.csv", "job_stat_03.csv"}, 1},
        {0, 3, {"job_stat_01.csv"}, 0},
    };
    for (const auto& c : cases) {
        // Without this, files of the case before would still be listed by entries().
        for (const auto& f : entries()) std::filesystem::remove(dir / f);
        write(4, c.ncols, c.mxcol);
        EXPECT_EQ(entries(), c.files) << c.ncols << " columns";
        auto last = lines(c.files.back().c_str());
        // The line of column names has one comma before each name, so the commas count the
        // columns.
        EXPECT_EQ(std::count(last[3].begin(), last[3].end(), ','), c.lastcolumns);
        // Four heading lines, four rows and five statistics lines.
        EXPECT_EQ(last.size(), 4u + 4u + 5u);
    }
}

TEST_F(CsvMatrixTest, LastFileHoldsTheLastColumns)
{
    write(1, 7, 3);
    auto last = lines("job_stat_03.csv");
    EXPECT_EQ(last[3], "Grid      ,T7               ");
    // Column 7 of row 1 is 1 + 700.
    EXPECT_EQ(last[4], "      1001,  7.010000000E+02");
}

TEST_F(CsvMatrixTest, SingleRowHasZeroSpread)
{
    write(1, 2, 10);
    auto l = lines("job_stat_01.csv");
    EXPECT_EQ(l[8], "Col_PtV   ,  0.000000000E+00,  0.000000000E+00");
    EXPECT_EQ(l[9], "Col_RMS   ,  0.000000000E+00,  0.000000000E+00");
}

TEST_F(CsvMatrixTest, NoRowsWritesZeroStatisticsWithoutDividing)
{
    write(0, 2, 10);
    auto l = lines("job_stat_01.csv");
    // Four heading lines and five statistics lines, with no rows between them.
    ASSERT_EQ(l.size(), 9u);
    // The label fills the first ten characters; the rest must be zeros, for the maximum and
    // minimum as well.
    for (std::size_t i = 4; i < 9; ++i) EXPECT_EQ(l[i].substr(10), ",  0.000000000E+00,  0.000000000E+00") << l[i];
}

TEST_F(CsvMatrixTest, ColumnLimitAbove500IsClamped)
{
    // The limit of 600 is lowered to 500, so column 501 moves to a second file.
    write(1, 501, 600);
    EXPECT_EQ(entries(), (std::vector<std::string>{"job_stat_01.csv", "job_stat_02.csv"}));
    auto first = lines("job_stat_01.csv");
    EXPECT_EQ(std::count(first[3].begin(), first[3].end(), ','), 500);
}

TEST_F(CsvMatrixTest, WavelengthSuffixInDndtRuns)
{
    // The suffix needs both solution type 5 and more than one wavelength. The next two calls each
    // lack one of these and write the same plain name, which leaves two files in all.
    write(1, 1, 10, 5, 2, 2);
    write(1, 1, 10, 5, 1, 1);
    write(1, 1, 10, 1, 3, 2);
    EXPECT_EQ(entries(), (std::vector<std::string>{"job_stat_01.csv", "job_stat_01_w02.csv"}));
    EXPECT_EQ(lines("job_stat_01_w02.csv")[0], "$ job_stat_01_w02.csv");
}

TEST_F(CsvMatrixTest, FileNumbersBeyond99AreWidened)
{
    write(1, 101, 1);
    auto e = entries();
    // One column per file gives 101 files; the two-digit number grows to three digits from 100 on.
    EXPECT_EQ(e.size(), 101u);
    EXPECT_TRUE(std::find(e.begin(), e.end(), "job_stat_100.csv") != e.end());
    EXPECT_TRUE(std::find(e.begin(), e.end(), "job_stat_101.csv") != e.end());
}

TEST_F(CsvMatrixTest, UnopenableFileStopsNamingIt)
{
    std::filesystem::create_directory(dir / "job_stat_01.csv");  // a directory in the way
    std::string screen = marvex::testing::screenofstop(ctx, [&] { write(1, 1, 10); });
    EXPECT_NE(screen.find(" **Error: unable to open file: job_stat_01.csv"), std::string::npos) << screen;
}

}  // namespace

}  // namespace marvex
