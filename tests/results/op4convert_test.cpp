// OP4 displacement matrices converted to punch text with their OP2 grid list and case
// control or eigenvalue table: text and binary forms, dense, packed and two-word sparse
// columns, skipped columns, case selection, and the stops on matrices that cannot be used.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "common/fortran_format.hpp"
#include "resultstest.hpp"
#include "results/op4convert.hpp"

namespace marvex::testing {

namespace {

// Writes small displacement matrices and their OP2 tables to temporary files, runs readop4 on them
// and compares the punch lines it leaves on unit 63 with lines built here. In the text form the
// matrix is read from unit 13 and its tables from a separate OP2 stream; in the binary form the
// matrix follows the tables in one file. Ramp values of 100 c + r name their own column and row,
// so a misplaced number shows where it came from. Where a loop tries several matrices that must
// stop, each gets its own context, and the lines of the stop are searched for the expected text.
constexpr int kOp4convertOut = 63, kText = 13;

// Sparse text matrix: per column, strings (first row, values).
using TextColumn = std::pair<int, std::vector<std::pair<int, std::vector<double>>>>;

// The row count is written as given, so callers pass it negative for the form the reader accepts.
// The strings are not checked against nrow or ncol, which lets a test write rows outside the
// matrix or leave a column out.
std::string textop4(int ncol, int nrow, const std::string& name, const std::string& format,
                    const std::vector<TextColumn>& cols)
{
    std::string t = fmt_i(ncol, 8) + fmt_i(nrow, 8) + fmt_i(2, 8) + fmt_i(2, 8) + padto(name, 8) + padto(format, 10) + "\n";
    for (const auto& [col, strings] : cols) {
        int words = 0;
        // Each string counts two words for its own header and two for each double: the 12 values
        // of a ramp make 2 + 24 = 26.
        for (const auto& s : strings) words += 2 + 2 * static_cast<int>(s.second.size());
        t += fmt_i(col, 8) + fmt_i(0, 8) + fmt_i(words, 8) + "\n";
        for (const auto& [row, values] : strings) {
            t += fmt_i(static_cast<int>(values.size()) + 1, 8) + fmt_i(row, 8) + "\n";
            for (std::size_t i = 0; i < values.size(); ++i) {
                t += fmt_e(values[i], 23, 16, 0, 1);
                // Three values fill a line, as 3E23.16 says. The second condition ends a short
                // last line, and the two together give a single line end when the count is a
                // multiple of three.
                if (i % 3 == 2 || i + 1 == values.size()) t += "\n";
            }
        }
    }
    // The matrix is closed by a column numbered one past the last, holding a single 1.0 that
    // belongs to no case.
    t += fmt_i(ncol + 1, 8) + fmt_i(1, 8) + fmt_i(1, 8) + "\n" + fmt_e(1.0, 23, 16, 0, 1) + "\n";
    return t;
}

// Column c of a 12-row matrix: row r holds 100 c + r.
std::vector<double> ramp(int c, int rows = 12)
{
    std::vector<double> v;
    for (int r = 1; r <= rows; ++r) v.push_back(100.0 * c + r);
    return v;
}

std::string line22(long grid, const std::vector<double>& v)
{
    // Eight columns for the grid, then a comma and 22 columns for each value: six values give 8 +
    // 6 x 23 = 146 characters.
    std::string l = fmt_i(grid, 8);
    for (double x : v) l += "," + fmt_e(x, 22, 15, 0, 1);
    return l;
}

// Holds the context, the OP2 stream and the two file names that the helpers share. The order is
// writetext and then runtext, since runtext opens the names writetext stored; runbinary saves and
// opens its file itself.
struct Op4 : ::testing::Test {
    TempDir tmp;
    RunContext ctx;
    Op2Stream s;
    std::string text, op2;

    Op4() { ctx.distsel.fea = FeaSel::All; }
    // Also runs after tests that opened a stream of their own or closed s already, so op2close has
    // to accept a stream that is not open.
    ~Op4() override { op2close(s); }

    // A failed assertion here leaves this helper but not the test calling it; the test goes on and
    // fails again when it opens the files.
    void writetext(const std::string& contents, Op2Writer& tables)
    {
        text = tmp.file("m.op4x");
        op2 = tmp.file("m.op2x");
        // The unnamed stream is destroyed at the end of this statement, so the text is on disk
        // before the reader opens it.
        std::ofstream(text) << contents;
        ASSERT_TRUE(tables.save(op2));
    }
    std::vector<std::string> runtext(Op4Select selmode, const std::vector<int>& ids)
    {
        // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which does not
        // compile in a function that returns a vector.
        EXPECT_TRUE(ctx.io.open(kText, text, FileStatus::Old));
        EXPECT_TRUE(op2open(ctx, s, op2));
        readop4(ctx, ResultForm::Op4Text, selmode, s, kText, kOp4convertOut, ids);
        return channellines(ctx, kOp4convertOut);
    }
    std::vector<std::string> runbinary(Op2Writer& file, Op4Select selmode, const std::vector<int>& ids)
    {
        op2 = tmp.file("m.op4");
        EXPECT_TRUE(file.save(op2));
        EXPECT_TRUE(op2open(ctx, s, op2));
        // Text unit 0 goes with the binary form, where matrix and tables both come from the stream
        // s.
        readop4(ctx, ResultForm::Op4, selmode, s, 0, kOp4convertOut, ids);
        return channellines(ctx, kOp4convertOut);
    }
};

// The order of the grid list fixes the rows of the matrix: the grid at position p owns rows 6p - 5
// to 6p, so of {17, 18} grid 18 has rows 7 to 12. Subcase k of the list belongs to column k.
// Binary tests append their matrix to the writer returned.
Op2Writer statictables(const std::vector<std::int64_t>& grids, const std::vector<std::int64_t>& subcases)
{
    Op2Writer w;
    w.label();
    w.gridlist(grids);
    w.casecontrol(subcases);
    return w;
}

// Expected lines of one static case: six header lines, then one line for each grid. Positions in
// gridpos count from 1 and run parallel to ids, which must be at least as long. Column 0 stands
// for a case of zeros.
std::vector<std::string> staticblock(int subcase, int col, const std::vector<int>& gridpos, const std::vector<long>& ids)
{
    std::vector<std::string> e{"$TITLE   =" + padto("TITLE " + std::to_string(subcase), 60),
                               "$SUBTITLE=" + padto("SUB " + std::to_string(subcase), 60),
                               "$LABEL   =" + padto("LABEL " + std::to_string(subcase), 60),
                               "$DISPLACEMENTS  ", "$REAL OUTPUT    ", "$SUBCASE ID =    " + fmt_i(subcase, 8)};
    for (std::size_t i = 0; i < gridpos.size(); ++i) {
        std::vector<double> v;
        // Position 2 gives r from 7 to 12, so column 1 is expected to hold 107 to 112 there.
        for (int r = 6 * gridpos[i] - 5; r <= 6 * gridpos[i]; ++r) v.push_back(col ? 100.0 * col + r : 0.0);
        e.push_back(line22(ids[i], v));
    }
    return e;
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(Op4, TextStaticMatrixOfTwoGrids)
{
    Op2Writer t = statictables({17, 18}, {101, 102});
    writetext(textop4(2, -12, "UG", "1P,3E23.16", {{1, {{1, ramp(1)}}}, {2, {{1, ramp(2)}}}}), t);
    // The grids are asked for as 18, 17, but the lines must come in the order of the matrix, 17
    // first.
    auto lines = runtext(Op4Select::Deck, {18, 17});
    EXPECT_EQ(lines, join({staticblock(101, 1, {1, 2}, {17, 18}), staticblock(102, 2, {1, 2}, {17, 18})}));
    // Index 6 is the first value line, after the six header lines; this pins its width apart from
    // the helper that built the expected text.
    EXPECT_EQ(lines[6].size(), 146u);
    EXPECT_EQ(ctx.casecnt.pchkind, PchKind::Disp);
    EXPECT_EQ(ctx.casecnt.casekind, CaseKind::Static);
}

TEST_F(Op4, OnlyListedGridsAreWritten)
{
    Op2Writer t = statictables({17, 18}, {101, 102});
    // Column 2 has one string starting at row 7, which is the first component of grid 18; its
    // other four rows are not in the file and must come out as 0.
    writetext(textop4(2, -12, "UGV", "1P,3E23.16", {{1, {{1, ramp(1)}}}, {2, {{7, {707, 708}}}}}), t);
    auto lines = runtext(Op4Select::Deck, {18});
    std::vector<std::string> second = staticblock(102, 0, {2}, {18});
    second.back() = line22(18, {707, 708, 0, 0, 0, 0});
    EXPECT_EQ(lines, join({staticblock(101, 1, {2}, {18}), second}));
}

TEST_F(Op4, ModalMatrixWithEigenvalueTable)
{
    // Neither a label nor case control is written: the eigenvalue table alone makes the analysis
    // modal, and the titles are expected blank.
    Op2Writer t;
    t.gridlist({5});
    t.lama({10.0, 20.0});
    writetext(textop4(2, -6, "UGEIG", "1P,3E23.16", {{1, {{1, {1, 2, 3, 4, 5, 6}}}}, {2, {{2, {9}}}}}), t);
    auto lines = runtext(Op4Select::Deck, {5});
    const std::string blank = std::string(60, ' ');
    std::vector<std::string> e{"$TITLE   =" + blank, "$SUBTITLE=" + blank, "$LABEL   =" + blank,
                               "$EIGENVECTOR    ", "$REAL OUTPUT    ", "$SUBCASE ID =           1",
                               "$EIGENVALUE =  0.3947842E+04  MODE =     1", line22(5, {1, 2, 3, 4, 5, 6}),
                               "$TITLE   =" + blank, "$SUBTITLE=" + blank, "$LABEL   =" + blank,
                               "$EIGENVECTOR    ", "$REAL OUTPUT    ", "$SUBCASE ID =           1",
                               "$EIGENVALUE =  0.1579137E+05  MODE =     2", line22(5, {0, 9, 0, 0, 0, 0})};
    EXPECT_EQ(lines, e);
    EXPECT_EQ(ctx.casecnt.pchkind, PchKind::Eigvec);
    EXPECT_EQ(ctx.casecnt.casekind, CaseKind::Eigen);
}

TEST_F(Op4, CaseSelectionOfTheDeckOrEveryCase)
{
    Op2Writer t = statictables({17, 18}, {101, 102});
    writetext(textop4(2, -12, "UG", "1P,3E23.16", {{1, {{1, ramp(1)}}}, {2, {{1, ramp(2)}}}}), t);
    ctx.distsel.fea = FeaSel::Ranges;
    // The ranges are stored from index 1, so a count of 1 means lo[1] to hi[1]. With both ends at
    // 102 the single case 102 is taken, which shows that the ends are included.
    ctx.cardcounts.dfcase = 1;
    ctx.dfcase.lo[1] = 102;
    ctx.dfcase.hi[1] = 102;
    EXPECT_EQ(runtext(Op4Select::Deck, {17}), staticblock(102, 2, {1}, {17}));
    // The second runtext opens the same stream again, so the first use is closed here.
    op2close(s);
    ctx.distsel.fea = FeaSel::None;  // NONE: selection mode 2 writes every column all the same
    EXPECT_EQ(runtext(Op4Select::All, {17}), join({staticblock(101, 1, {1}, {17}), staticblock(102, 2, {1}, {17})}));
}

TEST_F(Op4, ColumnLeftOutOfTheMatrixIsACaseOfZeros)
{
    Op2Writer t = statictables({17, 18}, {101, 102, 103});
    // The header says three columns but just 1 and 3 are written. Case 102 must still appear, and
    // column 3 must go to case 103 and not move up to 102.
    writetext(textop4(3, -12, "UG", "1P,3E23.16", {{1, {{1, ramp(1)}}}, {3, {{1, ramp(3)}}}}), t);
    auto lines = runtext(Op4Select::Deck, {17, 18});
    EXPECT_EQ(lines, join({staticblock(101, 1, {1, 2}, {17, 18}), staticblock(102, 0, {1, 2}, {17, 18}),
                           staticblock(103, 3, {1, 2}, {17, 18})}));
}

TEST_F(Op4, TextMatricesThatCannotBeUsedStop)
{
    struct Case {
        std::string contents;
        const char* expect;
    };
    // Each entry breaks one condition: a positive row count, another number format, a name without
    // UG, 6 rows where two grids need 12, a string of three values from row 11 that reaches row 13
    // of 12, and a column header announcing 4 words with nothing after it.
    std::vector<Case> cases{
        {textop4(1, 12, "UG", "1P,3E23.16", {}), "  **OP4 format is NOT FORMATTED. Cannot continue"},
        {textop4(1, -12, "UG", "1P,5E16.9", {}), "  **OP4 format is NOT E23.16. Cannot continue"},
        {textop4(1, -12, "PG", "1P,3E23.16", {}), "  **OP4 does not contain UG, Cannot continue"},
        {textop4(1, -6, "UG", "1P,3E23.16", {}), "fewer than 6 for each of the 2 grids"},
        {textop4(2, -12, "UG", "1P,3E23.16", {{1, {{11, {1, 2, 3}}}}}), "rows beyond the 12 of the matrix"},
        {fmt_i(1, 8) + fmt_i(-12, 8) + fmt_i(2, 8) + fmt_i(2, 8) + "UG      1P,3E23.16\n" + fmt_i(1, 8) + fmt_i(0, 8) +
             fmt_i(4, 8) + "\n",
         "the file ends before the end of the matrix"},
    };
    for (const Case& c : cases) {
        RunContext run;
        run.distsel.fea = FeaSel::All;
        Op2Writer t = statictables({17, 18}, {101, 102});
        // Uses the fixture's file names although the context and stream are local; each round
        // overwrites the files of the one before.
        writetext(c.contents, t);
        ASSERT_TRUE(run.io.open(kText, text, FileStatus::Old));
        Op2Stream st;
        ASSERT_TRUE(op2open(run, st, op2));
        auto lines = stoplines(run, [&] { readop4(run, ResultForm::Op4Text, Op4Select::Deck, st, kText, kOp4convertOut, std::vector<int>{17}); });
        EXPECT_TRUE(anyline(lines, c.expect)) << c.expect;
        op2close(st);
    }
}

TEST_F(Op4, RealTextMatrixOfDenseFormIsRefused)
{
    MARVEX_NEED_FIXTURES();
    Op2Writer t = statictables({1}, {1});
    // Just the OP2 tables are written; the matrix is read from the fixture folder. The stop
    // expected is the one a positive row count gives in the crafted matrices.
    ASSERT_TRUE(t.save(tmp.file("m.op2x")));
    ASSERT_TRUE(ctx.io.open(kText, nastrandir() + "/op4/mat_t_dn.op4", FileStatus::Old));
    ASSERT_TRUE(op2open(ctx, s, tmp.file("m.op2x")));
    auto lines = stoplines(ctx, [&] { readop4(ctx, ResultForm::Op4Text, Op4Select::Deck, s, kText, kOp4convertOut, std::vector<int>{1}); });
    EXPECT_TRUE(anyline(lines, "  **OP4 format is NOT FORMATTED. Cannot continue"));
}

// The real binary matrices (10 x 10 identities, dense and two-word sparse) after OP2
// tables of one grid and ten subcases: column k puts 1 in row k of case k.
TEST_F(Op4, RealBinaryIdentityMatricesDenseAndSparse)
{
    MARVEX_NEED_FIXTURES();
    for (const char* name : {"mat_b_dn.op4", "mat_b_s2.op4"}) {
        RunContext run;
        run.distsel.fea = FeaSel::All;
        std::vector<std::int64_t> subcases;
        for (int k = 1; k <= 10; ++k) subcases.push_back(k);
        Op2Writer w = statictables({42}, subcases);
        std::ifstream in(nastrandir() + "/op4/" + name, std::ios::binary);
        // The matrix file is added byte for byte behind the tables, which gives the single stream
        // the binary form is read from.
        w.bytes.append(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        const std::string path = tmp.file(std::string("real_") + name);
        ASSERT_TRUE(w.save(path));
        Op2Stream st;
        ASSERT_TRUE(op2open(run, st, path));
        readop4(run, ResultForm::Op4, Op4Select::Deck, st, 0, kOp4convertOut, std::vector<int>{42});
        op2close(st);
        auto lines = channellines(run, kOp4convertOut);
        // Ten cases of six header lines and one grid line. The assertion is fatal because the loop
        // below indexes up to 69.
        ASSERT_EQ(lines.size(), 70u) << name;
        for (int k = 1; k <= 10; ++k) {
            std::vector<double> v(6, 0.0);
            // One grid covers rows 1 to 6, so the ones in rows 7 to 10 belong to no grid and cases
            // 7 to 10 are all zeros.
            if (k <= 6) v[static_cast<std::size_t>(k - 1)] = 1.0;
            EXPECT_EQ(lines[static_cast<std::size_t>(7 * k - 2)], "$SUBCASE ID =    " + fmt_i(k, 8)) << name;
            EXPECT_EQ(lines[static_cast<std::size_t>(7 * k - 1)], line22(42, v)) << name << " column " << k;
        }
    }
}

// Crafted binary matrices: dense double columns, packed sparse single-precision strings,
// and a column left out.
TEST_F(Op4, BinaryColumnsAreTakenAsTheColumnTheySay)
{
    Op2Writer w = statictables({17, 18}, {101, 102, 103});
    w.op4header(3, 12, 2, 1, "UG");
    // Column 1: packed strings (h = row + 65536 L) of single-precision values.
    std::vector<std::uint32_t> c1;
    // L is the number of value words plus one: two single-precision values give 3, so the word is
    // 1 + 196608 = 196609.
    c1.push_back(1 + 65536 * 3);  // rows 1-2
    c1.push_back(std::bit_cast<std::uint32_t>(1.5f));
    c1.push_back(std::bit_cast<std::uint32_t>(2.5f));
    c1.push_back(12 + 65536 * 2);  // row 12
    c1.push_back(std::bit_cast<std::uint32_t>(-4.0f));
    // Start row 0 marks the column as sparse, its rows coming from the string headers; a start row
    // of 1 or more, as in column 3, means dense values from that row on.
    w.op4column(1, 0, c1);
    // Column 3 (column 2 left out): dense single values from row 7.
    std::vector<std::uint32_t> c3;
    for (float f : {7.0f, 8.0f, 9.0f}) c3.push_back(std::bit_cast<std::uint32_t>(f));
    w.op4column(3, 7, c3);
    // Column 4 of a three-column matrix is the closing column and must not become a case.
    w.op4column(4, 1, {std::bit_cast<std::uint32_t>(1.0f)});
    auto lines = runbinary(w, Op4Select::Deck, {17, 18});
    // Three cases of eight lines, so the blocks start at 0, 8 and 16, and the subcase lines stand
    // at 5, 13 and 21.
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[5], "$SUBCASE ID =    " + fmt_i(101, 8));
    EXPECT_EQ(lines[6], line22(17, {1.5, 2.5, 0, 0, 0, 0}));
    EXPECT_EQ(lines[7], line22(18, {0, 0, 0, 0, 0, -4.0}));
    EXPECT_EQ(lines[13], "$SUBCASE ID =    " + fmt_i(102, 8));
    EXPECT_EQ(lines[14], line22(17, {0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(lines[21], "$SUBCASE ID =    " + fmt_i(103, 8));
    EXPECT_EQ(lines[23], line22(18, {7, 8, 9, 0, 0, 0}));
}

TEST_F(Op4, BinaryMatricesThatCannotBeUsedStop)
{
    struct Case {
        std::function<void(Op2Writer&)> matrix;
        const char* expect;
    };
    // The first two stop on the header's row count. The others have a good header and fail later:
    // columns out of order, a string with L = 9, so 8 value words, where two follow, and a file
    // that ends after column 1 of 2.
    std::vector<Case> cases{
        {[](Op2Writer& w) { w.op4header(1, 200000000, 2, 2, "UG"); }, " MSC.Nastran matrix too large."},
        {[](Op2Writer& w) { w.op4header(1, 6, 2, 2, "UG"); }, "fewer than 6 for each of the 2 grids"},
        {[](Op2Writer& w) {
             w.op4header(2, 12, 2, 2, "UG");
             w.op4column(2, 1, {0, 0});
             w.op4column(1, 1, {0, 0});
         },
         "OP4 column 1 follows column 2"},
        {[](Op2Writer& w) {
             w.op4header(2, 12, 2, 2, "UG");
             w.op4column(1, 0, {65536 * 9 + 1, 0, 0});
         },
         "longer than its column"},
        {[](Op2Writer& w) {
             w.op4header(2, 12, 2, 2, "UG");
             w.op4column(1, 1, {0, 0});
         },
         "the file ends where this record is expected"},
    };
    for (const Case& c : cases) {
        RunContext run;
        run.distsel.fea = FeaSel::All;
        Op2Writer w = statictables({17, 18}, {101, 102});
        c.matrix(w);
        const std::string path = tmp.file("bad.op4");
        ASSERT_TRUE(w.save(path));
        Op2Stream st;
        ASSERT_TRUE(op2open(run, st, path));
        auto lines = stoplines(run, [&] { readop4(run, ResultForm::Op4, Op4Select::Deck, st, 0, kOp4convertOut, std::vector<int>{17}); });
        EXPECT_TRUE(anyline(lines, c.expect)) << c.expect;
        op2close(st);
    }
}

// The column count of a valid matrix header set beyond the cases of its OP2 tables (two
// subcases, or two modes): the matrix stops before the count sizes anything, also at the
// largest counts the header can give.
TEST_F(Op4, MoreColumnsThanTheTablesHaveCasesStop)
{
    struct Case {
        int ncol;
        bool modal;
        bool binary;
    };
    // 99999999 is the largest count that fits the eight-column text field, and 0x7FFFFFFF the
    // largest a signed 32-bit word holds.
    for (const Case& c : {Case{3, false, false}, Case{99999999, false, false}, Case{3, true, false},
                          Case{3, false, true}, Case{0x7FFFFFFF, false, true}, Case{5, true, true}}) {
        RunContext run;
        run.distsel.fea = FeaSel::All;
        Op2Writer w;
        w.gridlist({17, 18});
        if (c.modal) {
            w.lama({10.0, 20.0});
        } else {
            w.casecontrol({101, 102});
        }
        Op2Stream st;
        const std::string reason = "the matrix has " + std::to_string(c.ncol) + " columns, more than the 2 cases of its OP2 tables";
        std::vector<std::string> lines;
        if (c.binary) {
            w.op4header(c.ncol, 12, 2, 2, "UG");
            // One column is enough, whatever the header says, because the stop is due before the
            // columns are used.
            w.op4column(1, 1, {0, 0});
            ASSERT_TRUE(w.save(tmp.file("many.op4")));
            ASSERT_TRUE(op2open(run, st, tmp.file("many.op4")));
            lines = stoplines(run, [&] { readop4(run, ResultForm::Op4, Op4Select::Deck, st, 0, kOp4convertOut, std::vector<int>{17}); });
            EXPECT_TRUE(anyline(lines, " MSC.Nastran matrix too large.")) << c.ncol;
            EXPECT_TRUE(anyline(lines, " **Error: OP4 file: " + tmp.file("many.op4"))) << c.ncol;
            EXPECT_TRUE(anyline(lines, "   " + reason)) << reason;
        } else {
            writetext(textop4(c.ncol, -12, "UG", "1P,3E23.16", {{1, {{1, ramp(1)}}}}), w);
            ASSERT_TRUE(run.io.open(kText, text, FileStatus::Old));
            ASSERT_TRUE(op2open(run, st, op2));
            lines = stoplines(run, [&] { readop4(run, ResultForm::Op4Text, Op4Select::Deck, st, kText, kOp4convertOut, std::vector<int>{17}); });
            EXPECT_TRUE(anyline(lines, " **Error: OP4 file cannot be read: " + text)) << c.ncol;
            // The column count stands in the first line of the text file, so that is the line the
            // message names.
            EXPECT_TRUE(anyline(lines, "   line 1: " + reason)) << reason;
        }
        op2close(st);
    }
}

// Rows beyond those of the grid points (scalar points, or a row count far larger than the
// grid list needs) are read and left out; the row count sizes nothing.
TEST_F(Op4, RowsBeyondTheGridPointsAreLeftOut)
{
    for (int nrow : {-14, -9999999}) {
        Op2Writer t = statictables({17, 18}, {101});
        // The string covers rows 11 to 14. Rows 11 and 12 are the last two components of grid 18;
        // rows 13 and 14 lie inside the stated row count but past the 12 rows of the two grids, so
        // they are dropped without a stop.
        writetext(textop4(1, nrow, "UG", "1P,3E23.16", {{1, {{11, {11, 12, 13, 14}}}}}), t);
        auto lines = runtext(Op4Select::Deck, {18});
        op2close(s);
        std::vector<std::string> e = staticblock(101, 0, {2}, {18});
        e.back() = line22(18, {0, 0, 0, 0, 11, 12});
        EXPECT_EQ(lines, e) << nrow;
    }
}

TEST_F(Op4, GridListCountedTwiceAndReported)
{
    ctx.outopts.diagprt = 1;
    ASSERT_TRUE(ctx.io.open(ctx.units.report, tmp.file("job.fit"), FileStatus::Replace));
    Op2Writer t = statictables({17, 18}, {101});
    writetext(textop4(1, -12, "UG", "1P,3E23.16", {{1, {{1, ramp(1)}}}}), t);
    runtext(Op4Select::Deck, {17});
    auto report = channellines(ctx, ctx.units.report);
    EXPECT_TRUE(anyline(report, "  Number grids  in OP4 =       2  limit = 10,000,000"));
    EXPECT_TRUE(anyline(report, "  Number cases  in OP4 =       1  no limit"));
    EXPECT_TRUE(anyline(report, "  Analysis type in OP4 =       1  1=statics, 3=modes"));
    // The report shows the row count as the header has it, with the minus sign of the text form.
    EXPECT_TRUE(anyline(report, "    nrow=     -12"));
}

}  // namespace

}  // namespace marvex::testing
