// The modal-force matrix of the ResVec load cases: the sparse OUTPUT4 text form, its form
// checks, the reduction to the run's modes and the records that would reach outside it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "dynamics/readmfm.hpp"
#include "sstest.hpp"

namespace marvex {
namespace {

using sstest::SsRun;

// A negative nrow marks the sparse form the reader accepts. The name is padded to its 8 columns so
// that the format text behind it starts in the right place.
std::string op4header(int ncol, int nrow, const std::string& name, const std::string& form)
{
    return fmt("(4I8,A8,A10)", {ncol, nrow, 2, 2, padto(name, 8), form}) + "\n";
}
// Serves for three kinds of record. With b = 0 it opens column a; otherwise it heads a string of a
// - 1 values starting at row b, so (5, 2, 0) announces rows 2 to 5. The trailer has column number
// ncol + 1 and a nonzero b.
std::string op4ints(int a, int b, int c) { return fmt("(3I8)", {a, b, c}) + "\n"; }
// Three values go on a line and the last line may be shorter; an empty list writes nothing, as a
// string without values needs.
std::string op4values(const std::vector<double>& v)
{
    std::string s;
    for (std::size_t k = 0; k < v.size(); k += 3) {
        std::vector<FArg> args;
        for (std::size_t j = k; j < v.size() && j < k + 3; ++j) args.emplace_back(v[j]);
        s += fmt("(1P,3E23.16)", args) + "\n";
    }
    return s;
}

// NCOL 10, six modes; stored columns 3 (rows 2-5 and 6), 4 (row 1) and 10 (empty); the
// trailer as NASTRAN writes it.
std::string sparsefile(const std::string& name = "MVXPF   ")
{
    // Six rows are written as -6. Columns 5 to 9 have no record at all, and the 99 in the trailer
    // must not reach the matrix.
    std::string s = op4header(10, -6, name, "1P,3E23.16");
    s += op4ints(3, 0, 8) + op4ints(5, 2, 0) + op4values({1.5, -2.5, 3.25, 4.0}) + op4ints(2, 6, 0) + op4values({6.5});
    s += op4ints(4, 0, 3) + op4ints(2, 1, 0) + op4values({-7.0});
    s += op4ints(10, 0, 1) + op4ints(1, 3, 0);  // a string of no values
    s += op4ints(11, 1, 1) + op4values({99.0});
    return s;
}

// The temporary stream closes at the end of the statement, so the file is complete before readmfm
// opens it.
void writefile(SsRun& run, const std::string& text)
{
    std::ofstream(run.path("mfm.op4")) << text;
}

TEST(ReadMfm, SparseColumnsAndTheRunsModes)
{
    SsRun run;
    writefile(run, sparsefile());
    const std::vector<int> modeno = {5, 1, 5};  // two cases of one mode get the same row
    // The blanks appended to the path must be ignored, as in a name padded to a fixed width. The
    // last argument is the print level, high enough here for the matrix dumps.
    const MfmMatrix m = readmfm(run.ctx, run.path("mfm.op4") + "   ", modeno, 3);
    EXPECT_EQ(m.ncol, 10);
    EXPECT_EQ(m.nrow, 6);
    EXPECT_EQ(m.firstcol, 3);
    ASSERT_EQ(m.ncolres, 8);  // file columns 3 .. 10
    // Both indices count from 1 and the column is relative to firstcol, so file column 3 is column
    // 1 here and file column 10 is column 8.
    EXPECT_EQ(m.fullat(2, 1), 1.5);
    EXPECT_EQ(m.fullat(5, 1), 4.0);
    EXPECT_EQ(m.fullat(6, 1), 6.5);
    EXPECT_EQ(m.fullat(1, 2), -7.0);
    for (int c = 3; c <= 8; ++c)
        for (int r = 1; r <= 6; ++r) EXPECT_EQ(m.fullat(r, c), 0.0) << r << "," << c;  // missing columns stay 0
    // Row k of the reduced matrix is the full row of mode modeno[k]: rows 1 and 3 both take row 5,
    // and row 2 takes row 1 with its -7 in column 2.
    EXPECT_EQ(m.reducedat(1, 1, 3), 4.0);
    EXPECT_EQ(m.reducedat(3, 1, 3), 4.0);
    EXPECT_EQ(m.reducedat(2, 2, 3), -7.0);
    EXPECT_EQ(m.reducedat(2, 1, 3), 0.0);
    const std::string rep = run.report();
    // Each text is searched for with a line break on both sides, so whole lines must agree,
    // trailing blanks included. Eight columns print as six values and a continuation line of two.
    for (const char* l : {"  Begin read of modal force matrix=MVXPF   ", "    Input size (col,row)=   10    6", "    First nonzero col   =    3",
                          "  Full Modal Force Matrix", "  Reduced Modal Force Matrix", "     2  1.5000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00",
                          "        0.0000E+00  0.0000E+00", "    ResVec forced DOF are the modal force calculated from applied ResVec load",
                          "    The state space magnitude scales the applied load"})
        EXPECT_NE(rep.find(std::string("\n") + l + "\n"), std::string::npos) << l << "\n" << rep;
}

TEST(ReadMfm, LongerNameBeginningWithMvxpfIsAccepted)
{
    SsRun run;
    writefile(run, sparsefile("MVXPF123"));
    // The name fills all 8 columns, and only its beginning is compared.
    EXPECT_EQ(readmfm(run.ctx, run.path("mfm.op4"), std::vector<int>{1}, 1).ncolres, 8);
    EXPECT_EQ(run.report().find("Full Modal Force Matrix"), std::string::npos);  // dump above print level 2 only
}

TEST(ReadMfm, FormAndRangeStops)
{
    struct Case {
        std::string text;
        std::vector<int> modes;
        std::string message;  // in the report
    };
    // A sound header for the cases whose fault lies in the records behind it.
    const std::string head = op4header(10, -6, "MVXPF", "1P,3E23.16");
    const std::string trailer = op4ints(11, 1, 1);
    // The name must begin with MVXPF, so XMVXPF fails although it contains it. A string of 4
    // values from row 4 would end at row 7 of 6. The first stored column, 3, is the lower limit
    // for later ones because the result starts there; column 2 would fall before its first column.
    const std::vector<Case> cases = {
        {op4header(10, 6, "MVXPF", "1P,3E23.16") + op4ints(1, 1, 6), {1}, "  **OP4 format is NOT FORMATTED. Cannot continue"},
        {op4header(10, -6, "MVXPF", "1P,3E16.9") + op4ints(1, 0, 6), {1}, "  **OP4 format is NOT E23.16. Cannot continue"},
        {op4header(10, -6, "XMVXPF", "1P,3E23.16") + op4ints(1, 0, 6), {1}, "  **OP4 does not contain MVXPF, Cannot continue"},
        {op4header(10, -6, "MVXP", "1P,3E23.16") + op4ints(1, 0, 6), {1}, "  **OP4 does not contain MVXPF, Cannot continue"},
        {sparsefile(), {7}, "mode number 7 of the run has no row in the modal force matrix"},
        {head + op4ints(3, 0, 4) + op4ints(5, 4, 0) + op4values({1, 2, 3, 4}) + trailer, {1}, "has a string beyond the last row 6"},
        {head + op4ints(2, 2, 0) + op4values({1.0}) + trailer, {1}, "has a string record before the first column record"},
        {head + op4ints(3, 0, 4) + op4ints(2, 0, 4) + trailer, {1}, "has column number 2 outside 3 .. 10"},
        {head + op4ints(3, 0, 4) + op4ints(11, 0, 4) + trailer, {1}, "has column number 11 outside 3 .. 10"},
        {head + op4ints(3, 0, 4) + op4ints(2, 1, 0) + op4values({1.0}), {1}, "ends before the trailer record"},
        {head + op4ints(3, 0, 4) + op4ints(5, 1, 0) + op4values({1.0, 2.0, 3.0}), {1}, "ends inside the values of a string"},
        {head + op4ints(3, 0, 4) + op4ints(2, 1, 0) + "   1.5xx\n" + trailer, {1}, "has a value that is not a number"},
    };
    for (const Case& c : cases) {
        SsRun run;
        writefile(run, c.text);
        // The stop code and the message are both checked, since the code is 1 for each of these
        // faults and cannot tell them apart.
        EXPECT_EQ(run.stopcode([&] { readmfm(run.ctx, run.path("mfm.op4"), c.modes, 1); }), 1) << c.message;
        EXPECT_NE(run.report().find(c.message), std::string::npos) << c.message << "\n" << run.report();
    }
}

TEST(ReadMfm, MissingFileStops)
{
    SsRun run;
    EXPECT_EQ(run.stopcode([&] { readmfm(run.ctx, run.path("none.op4"), std::vector<int>{1}, 1); }), 1);
    EXPECT_NE(run.screen.find(" **Error: Modal Force matrix file NOT found:"), std::string::npos);
    // The report must hold the message, the path and the system's own reason on three consecutive
    // lines.
    EXPECT_NE(run.report().find("\n  **Error: Modal Force matrix file NOT found:\n " + run.path("none.op4") +
                                "\n   No such file or directory\n"),
              std::string::npos)
        << run.report();
    // The screen names the file too.
    EXPECT_NE(run.screen.find(run.path("none.op4")), std::string::npos) << run.screen;
}

}  // namespace
}  // namespace marvex
