// The results file opener: the reader chosen by the last extension, a list of punch, OP2,
// binary OP4 and text OP4 files whose cases come out in order with their subcase
// offsets, the report and case description lines, and missing files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/fortran_format.hpp"
#include "resultstest.hpp"
#include "results/opendffile.hpp"

namespace marvex::testing {

namespace {

// Checks how opendffile picks a reader from a file name, brings punch, OP2 and both OP4 forms to
// punch lines on one unit, and reports files it cannot use. The fixture fills the file list of the
// context, opendffile is called with a file number counted from 1, and the lines are read back
// from the unit it returns. Subcase numbers in those lines are the file's own; the offset is
// returned beside them, and the subcases helper adds it. The tests of unusable files take a new
// context for each name and compare the lines of the stop.
TEST(DfFile, ReaderChosenByTheLastExtensionOnly)
{
    struct Case {
        const char* name;
        ResultForm code;
    };
    // Letter case does not matter, trailing blanks are ignored, and a dot in a folder name is no
    // extension: run.op4x/results is read as punch, like a name with no extension or an unknown
    // one.
    for (Case c : {Case{"a.pch", ResultForm::Punch}, Case{"A.PCH", ResultForm::Punch}, Case{"a.op2", ResultForm::Op2}, Case{"A.OP2", ResultForm::Op2}, Case{"x.op4", ResultForm::Op4},
                   Case{"X.OP4", ResultForm::Op4}, Case{"x.op4x", ResultForm::Op4Text}, Case{"X.OP4X", ResultForm::Op4Text}, Case{"a.op2.pch", ResultForm::Punch}, Case{"a.op2.bak", ResultForm::Punch},
                   Case{"run.op4x/results", ResultForm::Punch}, Case{"noextension", ResultForm::Punch}, Case{"a.op4x.op2", ResultForm::Op2},
                   Case{"/d/a.op2                    ", ResultForm::Op2}}) {
        EXPECT_EQ(dfformatof(c.name), c.code) << c.name;
    }
    // The companion keeps the letter case of the name and its earlier dots, and drops the trailing
    // blanks.
    EXPECT_EQ(op4companion("/r/run.v1.op4x   "), "/r/run.v1.op2x");
    EXPECT_EQ(op4companion("/r/RUN.OP4X"), "/r/RUN.OP2X");
}

struct Opener : ::testing::Test {
    TempDir tmp;
    RunContext ctx;
    std::string screen;

    Opener()
    {
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.distsel.fea = FeaSel::All;
        // The list is blanked before a test sets entries in it, so entries not set hold blanks.
        ctx.dffile.list.fillblank();
    }
    // Needs at least one name. The first goes to the single name field with offset 0 of the array,
    // the others to list entries from 1 on, each at the same index as its offset.
    void files(const std::vector<std::pair<std::string, int>>& names)
    {
        ctx.dffile.form = DfForm::Offsets;
        ctx.dffile.name = padto(names[0].first, kFileLen);
        ctx.dffile.offset[0] = names[0].second;
        for (std::size_t k = 1; k < names.size(); ++k) {
            ctx.dffile.list.set(k, names[k].first);
            ctx.dffile.offset[k] = names[k].second;
        }
        // The count leaves out the first name: four files give 3.
        ctx.dffile.count = static_cast<int>(names.size()) - 1;
    }
};

// Each subcase gives a full block for grid 7 with 1.0 as its first component. Six components take
// two lines, the -CONT- line holding the last three.
void writepunch(const std::string& path, std::initializer_list<int> subcases)
{
    std::ofstream out(path);
    for (int sc : subcases) {
        out << "$TITLE   = PUNCH\n$SUBTITLE=\n$LABEL   =\n$DISPLACEMENTS\n$REAL OUTPUT\n";
        out << "$SUBCASE ID =" << fmt_i(sc, 12) << "\n";
        out << "         7       G      1.000000E+00      0.000000E+00      0.000000E+00\n";
        out << "-CONT-                  0.000000E+00      0.000000E+00      0.000000E+00\n";
    }
}

void oug(Op2Writer& w, const std::string& name, std::initializer_list<int> subcases)
{
    w.header(name);
    for (int sc : subcases) {
        // The last argument is the entry length of 8 words, which the entry below must match: 7, 1
        // and the six values.
        w.logical(w.ident(1, 1, 0, sc, w.I(0), w.I(0), 8));
        Words d;
        double v[6] = {1, 2, 3, 4, 5, 6};
        w.resultentry(d, 7, 1, v);
        w.logical(d);
    }
    w.endblock();
}

// Collects the case numbers in the order the lines hold them, so comparing the result checks order
// as well as content.
std::vector<long> subcases(const std::vector<std::string>& lines, int offset)
{
    std::vector<long> out;
    // The prefix is 13 characters long, and stol skips the blanks after it, so the differing
    // widths of the punch file and the converted lines both work.
    for (const auto& l : lines)
        if (l.rfind("$SUBCASE ID =", 0) == 0) out.push_back(std::stol(l.substr(13)) + offset);
    return out;
}

TEST_F(Opener, ListOfPunchOp2Op4AndTextOp4FilesInOrder)
{
    writepunch(tmp.file("a.pch"), {1, 2});
    Op2Writer b;
    b.label();
    oug(b, "BOUGV1", {1, 2});
    b.endfile();
    ASSERT_TRUE(b.save(tmp.file("b.op2")));
    Op2Writer c;
    c.label();
    c.gridlist({7});
    c.casecontrol({1, 2});
    c.op4header(2, 6, 2, 2, "UG");
    std::vector<std::uint32_t> col;
    Op2Writer::pushdouble(col, 1.0);
    // The word vector holds one double, reused for row 1 of column 1, row 2 of column 2 and the
    // closing column 3, which must not show up as a case.
    c.op4column(1, 1, col);
    c.op4column(2, 2, col);
    c.op4column(3, 1, col);
    ASSERT_TRUE(c.save(tmp.file("c.op4")));
    Op2Writer d;
    d.label();
    d.gridlist({7});
    d.casecontrol({5});
    // The companion of d.OP4X is looked for as d.OP2X, in capitals; on a file system that tells
    // letter case apart, d.op2x would not be found.
    ASSERT_TRUE(d.save(tmp.file("d.OP2X")));
    // One column of six rows with a single string: length field 2, row 3, value 2.5. That row is
    // the third component of grid 7, which the check of the last line below relies on.
    std::ofstream(tmp.file("d.OP4X")) << fmt_i(1, 8) << fmt_i(-6, 8) << fmt_i(2, 8) << fmt_i(2, 8) << "UG      1P,3E23.16\n"
                                      << fmt_i(1, 8) << fmt_i(0, 8) << fmt_i(4, 8) << "\n"
                                      << fmt_i(2, 8) << fmt_i(3, 8) << "\n"
                                      << fmt_e(2.5, 23, 16, 0, 1) << "\n"
                                      << fmt_i(2, 8) << fmt_i(1, 8) << fmt_i(1, 8) << "\n"
                                      << fmt_e(1.0, 23, 16, 0, 1) << "\n";
    files({{tmp.file("a.pch"), 0}, {tmp.file("b.op2"), 1000}, {tmp.file("c.op4"), 2000}, {tmp.file("d.OP4X"), 3000}});

    std::vector<long> all;
    const ResultForm codes[4] = {ResultForm::Punch, ResultForm::Op2, ResultForm::Op4, ResultForm::Op4Text};
    for (int n = 1; n <= 4; ++n) {
        DfFileOpen r = opendffile(ctx, n, 1, std::vector<int>{7});
        EXPECT_EQ(r.dfformat, codes[n - 1]) << n;
        // A punch file is read directly on unit 13, while the other three forms arrive as
        // converted lines on unit 63.
        EXPECT_EQ(r.unit, n == 1 ? 13 : 63) << n;
        EXPECT_EQ(ctx.units.dist, r.unit) << n;
        EXPECT_EQ(r.pchbasic, n == 2 ? 1 : 0) << n;
        EXPECT_EQ(r.offset, 1000 * (n - 1));
        std::vector<std::string> lines = channellines(ctx, r.unit);
        std::vector<long> got = subcases(lines, r.offset);
        all.insert(all.end(), got.begin(), got.end());
        if (n == 4) {
            std::string last = fmt_i(7, 8);
            for (double x : {0.0, 0.0, 2.5, 0.0, 0.0, 0.0}) last += "," + fmt_e(x, 22, 15, 0, 1);
            EXPECT_EQ(lines.back(), last);
        }
    }
    // Each file's own numbers plus its offset: subcase 5 of the last file, at offset 3000, gives
    // 3005.
    EXPECT_EQ(all, (std::vector<long>{1, 2, 1001, 1002, 2001, 2002, 3005}));
}

TEST_F(Opener, ReportAndCaseDescriptionLinesNameTheFile)
{
    writepunch(tmp.file("first.pch"), {1});
    writepunch(tmp.file("second.pch"), {1});
    files({{tmp.file("first.pch"), 0}, {tmp.file("second.pch"), 1000}});
    ctx.outopts.diagprt = 1;
    ASSERT_TRUE(ctx.io.open(ctx.units.report, tmp.file("job.fit"), FileStatus::Replace));
    // File 1 is opened first so that the second call has to take over from a file already open;
    // the lines checked below are those of file 2.
    opendffile(ctx, 1, 1, std::vector<int>{7});
    DfFileOpen r = opendffile(ctx, 2, 1, std::vector<int>{7});
    EXPECT_EQ(r.offset, 1000);
    EXPECT_EQ(r.caselines[0], padto(" Disturbance file # =  2  Subcase Id offset =    1000", 80));
    // The line has 80 columns: a leading blank, at most 78 characters of the name, then padding,
    // so a long temporary path is cut and not wrapped.
    EXPECT_EQ(r.caselines[1], padto(" " + tmp.file("second.pch").substr(0, 78), 80));
    auto report = channellines(ctx, ctx.units.report);
    EXPECT_TRUE(anyline(report, "  Disturbance file # =  2"));
    EXPECT_TRUE(anyline(report, "  " + tmp.file("second.pch").substr(0, 78)));
}

TEST_F(Opener, TextOp4NameOfAnotherFeProgramIsReadAsText)
{
    writepunch(tmp.file("x.op4x"), {1});
    files({{tmp.file("x.op4x"), 0}});
    // With this program the op4x extension does not select the matrix reader. No companion x.op2x
    // is written, so taking the file as text OP4 would stop instead of returning its punch lines.
    ctx.runcontrol.feaprog = FeaProg::Ansys;
    DfFileOpen r = opendffile(ctx, 1, 1, std::vector<int>{7});
    EXPECT_EQ(r.dfformat, ResultForm::Punch);
    EXPECT_EQ(r.unit, 13);
    EXPECT_EQ(subcases(channellines(ctx, 13), 0), std::vector<long>{1});
}

TEST_F(Opener, MissingFilesStopWithTheResultsFileName)
{
    // This file exists but its companion does not, so the name must be reported as not found
    // although the results file itself is there.
    std::ofstream(tmp.file("only.OP4X")) << "x\n";
    for (std::string name : {tmp.file("none.pch"), tmp.file("none.op2"), tmp.file("none.op4"), tmp.file("only.OP4X")}) {
        RunContext run;
        run.runcontrol.feaprog = FeaProg::Nastran;
        run.dffile.form = DfForm::Single;
        run.dffile.name = padto(name, kFileLen);
        ASSERT_TRUE(run.io.open(run.units.report, tmp.file("job.fit"), FileStatus::Replace));
        auto lines = stoplines(run, [&] { opendffile(run, 1, 1, std::vector<int>{7}); });
        EXPECT_TRUE(anyline(lines, " **Error: DFFILE FEA Dist file NOT found:")) << name;
        EXPECT_TRUE(anyline(lines, name)) << name;
        // Read through a second stream while the context still exists, so the stop must already
        // have brought the report to disk.
        std::ifstream fit(tmp.file("job.fit"));
        std::string text((std::istreambuf_iterator<char>(fit)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("  **Error: DFFILE FEA dist file NOT found:"), std::string::npos) << name;
        // The name without the blanks of its field, then the system's reason.
        EXPECT_NE(text.find(" " + name + "\n   No such file or directory\n"), std::string::npos) << name;
    }
    // A missing companion: the message names the results file, and the companion after it.
    RunContext run;
    run.runcontrol.feaprog = FeaProg::Nastran;
    run.dffile.form = DfForm::Single;
    run.dffile.name = padto(tmp.file("only.OP4X"), kFileLen);
    auto lines = stoplines(run, [&] { opendffile(run, 1, 1, std::vector<int>{7}); });
    // The whole output is compared here, so an extra or missing line fails as well.
    EXPECT_EQ(lines, (std::vector<std::string>{"  **Error: DFFILE FEA Dist file NOT found:", " " + tmp.file("only.OP4X"),
                                               "   No such file or directory",
                                               "   its companion " + tmp.file("only.OP2X")}));
}

// A results file that is there but cannot be read is not called missing: a folder named as
// the punch file, and an OP2 name through a file used as a folder.
TEST_F(Opener, AResultsFileThatCannotBeReadIsNamedWithItsReason)
{
    // A folder can be found by name but not read as a file, which separates this case from a
    // missing one.
    std::filesystem::create_directories(tmp.file("folder.pch"));
    std::ofstream(tmp.file("plain.txt")) << "x\n";
    struct Case {
        std::string name;
        const char* reason;
    } cases[] = {{tmp.file("folder.pch"), "   Is a directory"}, {tmp.file("plain.txt/run.op2"), "   Not a directory"}};
    for (const Case& c : cases) {
        RunContext run;
        run.runcontrol.feaprog = FeaProg::Nastran;
        run.dffile.form = DfForm::Single;
        run.dffile.name = padto(c.name, kFileLen);
        auto lines = stoplines(run, [&] { opendffile(run, 1, 1, std::vector<int>{7}); });
        // Comparing all lines also shows that the message for a file not found does not appear.
        EXPECT_EQ(lines, (std::vector<std::string>{"  **Error: DFFILE FEA Dist file cannot be read:", " " + c.name,
                                                   c.reason}));
    }
}

}  // namespace

}  // namespace marvex::testing
