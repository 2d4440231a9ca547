// The linear optics model file: what the writer puts in `<job>_wfe_lom.csv` reads back
// through readlom to the printed digits with the attributes and per-slot counts; the
// reader's stops on files that do not match the deck or cannot be read; slots sharing an
// optic id; the first of two blocks of one field and wavelength; the bias and tilt rows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "arrays/cofreal.hpp"
#include "common/fortran_format.hpp"
#include "run/runbanner.hpp"
#include "syswfe/lomfile.hpp"
#include "syswfefixture.hpp"

namespace marvex::testing {
namespace {

// Every polynomial array of a model here has this many planes per slot. A $SPHEAD group has to
// give the same number of columns: the "Poly col" case below writes 5 and the reader stops.
constexpr int kLomtestMxz = 6;

// A value that names its own place: slot 1, row 4, column 3 gives -0.143 + 0.00000037 =
// -0.14299963. Even rows are negative, so a lost sign shows. The small last term fills the later
// printed digits and separates places whose first part is the same: row 1 with column 23 and row 3
// with column 3 both start from 0.133, yet differ by about 2.5e-6, far above the 2e-9 the tests
// allow. With slot, row and column from 1 the result is not 0, so a cleared value cannot pass for
// a stored one.
double lomtest_value(int s, int j, int c)
{
    return 1.0e-3 * (100 * s + 10 * j + c) * (j % 2 == 0 ? -1.0 : 1.0) + 1.234567891e-7 * c;
}

// A run of slots with optic ids 101, 102 and the ZRN 2 2 system polynomial (8 columns).
struct LomFileRun : SysWfeRun {
    // The row layout of the system polynomial; cols.ncol is the row count that the model and the
    // file groups must share.
    SysColumns cols;
    // Both ends of the round trip: writelom takes its values from here and readlom stores into it.
    LomModel lom;

    // Sets up two field and wavelength pairs, so that models 1 and 2 can be asked for.
    explicit LomFileRun(int nsurf = 2) : SysWfeRun(nsurf)
    {
        cols = columns();
        lom.create(nsurf, cols.ncol, kLomtestMxz);
        ctx.syspairs = {{1, 1}, {2, 1}};
        // One set of five attributes per pair; model l is found at index l - 1.
        ctx.syswfe.lomattr.assign(2, {});
        // With 0 in either switch readlom clears rows 1 or 3 and 4, and the tests that compare
        // whole models would see zeros there.
        ctx.paramcopy.wfebias = ctx.paramcopy.wfetilt = 1;
    }
    // ASSERT_TRUE needs a function that returns void. When it fails it leaves only this helper,
    // not the test that called it.
    void openinput(const std::string& text)
    {
        writefile("in.csv", text);
        ASSERT_TRUE(ctx.io.open(ctx.units.lom, dir.file("in.csv"), FileStatus::Old));
    }
    // The block is looked up by fld and wvl, while l says which model of the run it becomes, and
    // so where its attributes are stored.
    void read(int l, int fld, int wvl) { readlom(ctx, cols, LomId{l, fld, wvl}, lom); }
};

// The text of one block as the writer lays it out, with the parts a test may change.
struct LomBlock {
    // Only fld and wvl matter to the search; l is written into the $LOMNUM line but does not have
    // to agree with the model asked for.
    int l = 1, fld = 1, wvl = 1;
    // The system polynomial the file claims to be made for. These defaults agree with the run, and
    // a change to one of them makes the reader stop.
    int type = 10, n = 2, m = 2;
    struct Group {
        bool rb = true;
        int id = 101, rows = 8, cols = 7;
        // Written for surface groups only; a $RBHEAD line carries just the id, the rows and the
        // columns.
        int ptyp = 10, pn = 2, pm = 2;
        double radius = 50.0;
        // Free of the id, so a test can put one slot's values under another slot's optic id and
        // see which group was taken.
        int slot = 1;  // whose values the rows carry
    };
    // Rigid-body rows of grid 101, its surface rows, and rigid-body rows of grid 102 that
    // carry slot 2's values. (Built one by one: GCC 12 at -O1 sees the copy of a constant
    // initializer list of this struct as uninitialised.)
    static std::vector<Group> defaultgroups()
    {
        std::vector<Group> g(3);
        g[1].rb = false;
        g[1].cols = kLomtestMxz;
        g[2].id = 102;
        g[2].slot = 2;
        return g;
    }
    // Written in this order, which matters when two groups share an optic id.
    std::vector<Group> groups = defaultgroups();
    // Changes a data row's text: (group index, row, text) -> text.
    std::function<void(std::size_t, int, std::string&)> edit;
    int lastrows = -1;  // rows of the last group actually written (-1: all)

    // Lays the block out as $LOMNUM, $LOMDAT with five attributes, $WFDATA, then each group's
    // header followed by its rows. Headers are built from the same fields a test changes, so most
    // mismatches need no editing of text.
    std::string text() const
    {
        std::string t = fmt("('$LOMNUM=',3I8)", {l, fld, wvl}) + "\n$LOMDAT=";
        for (double a : {0.5, -0.25, 1.0, 632.8, 2.0}) t += cofreal(a, 14, 6);
        t += "\n" + fmt("('$WFDATA=',3I8)", {type, n, m}) + cofreal(1.0, 14, 6) + "\n";
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const Group& gr = groups[g];
            if (gr.rb) t += fmt("('$RBHEAD=',3I8)", {gr.id, gr.rows, gr.cols}) + "\n";
            else t += fmt("('$SPHEAD=',6I8)", {gr.id, gr.rows, gr.cols, gr.ptyp, gr.pn, gr.pm}) + cofreal(gr.radius, 16, 6) + cofreal(1.0, 16, 6) + "\n";
            // Only the last group can be cut short, since after it the text ends. With lastrows =
            // 5 its header still promises 8 rows and the file ends after the fifth.
            const int rows = g + 1 == groups.size() && lastrows >= 0 ? lastrows : gr.rows;
            for (int j = 1; j <= rows; ++j) {
                // A row is a 5 character number, then a comma and 17 characters per value. The
                // first value thus stands at offsets 6 to 22, and a row of 7 values is 5 + 7 * 18
                // = 131 characters long. The edits in the bad file cases count on these offsets.
                std::string row = fmt_i(j, 5);
                // Surface columns take their values from c + 10, so a surface row read into a
                // rigid-body plane would not match.
                for (int c = 1; c <= gr.cols; ++c) row += "," + cofreal(lomtest_value(gr.slot, j, gr.rb ? c : c + 10), 17, 9);
                // Runs on the finished row, before the line end is added, so an edit can shorten
                // or replace the whole line.
                if (edit) edit(g, j, row);
                t += row + "\n";
            }
        }
        return t;
    }
};

TEST(LomFile, WrittenModelsReadBackToThePrintedDigits)
{
    LomFileRun run;
    RunBanner banner{"2020R1e", "MARVEX", "Marvex Optics", "Version = 2020R1e", " 7-Mar-2021", "10:11:12"};
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.wfelom, run.dir.file("out_wfe_lom.csv"), FileStatus::Unknown));
    // Entry 0 is unused, as slots count from 1. Slot 2 has no rigid-body columns although its
    // planes are filled below: the writer goes by these counts, not by the values.
    run.ctx.syswfe.lomnrb = {0, 7, 0};
    run.ctx.syswfe.lomnpol = {0, kLomtestMxz, kLomtestMxz};
    for (int l = 1; l <= 2; ++l) {
        for (int s = 1; s <= 2; ++s)
            for (int j = 1; j <= run.cols.ncol; ++j) {
                // The factor l makes the two models differ, so reading the wrong block cannot
                // pass.
                for (int p = 1; p <= 7; ++p) run.lom.rbat(s, j, p) = l * lomtest_value(s, j, p);
                for (int t = 1; t <= kLomtestMxz; ++t) run.lom.znat(s, j, t) = -l * lomtest_value(s, j, t + 20);
            }
        // Model l is written for field l, which is why the second block is later asked for as
        // field 2, wavelength 1.
        writelom(run.ctx, banner, run.cols, LomId{l, l, 1}, {0.1 * l, 0.2, 1.0, 500.0 + l, 1.5}, run.lom);
    }
    run.ctx.io.close(run.ctx.units.wfelom);
    const std::string text = SysWfeRun::slurp(run.dir.file("out_wfe_lom.csv"));
    // Position 0 means the text begins with this header, not merely that it contains it.
    EXPECT_EQ(text.find("$MARVEX=Version = 2020R1e\n$DATE  = 7-Mar-21  10:11:12\n"
                        "$System WFE polynomials are standard Zernikes normalized to unit mag at R=1.0\n"),
              0u)
        << text;
    EXPECT_NE(text.find("$  "), std::string::npos);
    EXPECT_NE(text.find("$LOMNUM=       2       2       1\n"), std::string::npos);
    // The search starts past the first header, so a hit would be a second one, written with model
    // 2.
    EXPECT_EQ(text.find("$MARVEX=", 10), std::string::npos);  // one header per pass

    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.lom, run.dir.file("out_wfe_lom.csv"), FileStatus::Old));
    // Cleared so that the counts checked below can only come from the file's group headers.
    run.ctx.syswfe.lomnrb = {0, 0, 0};
    run.ctx.syswfe.lomnpol = {0, 0, 0};
    run.read(2, 2, 1);
    EXPECT_EQ(run.ctx.syswfe.lomnrb, (std::vector<int>{0, 7, 0}));
    EXPECT_EQ(run.ctx.syswfe.lomnpol, (std::vector<int>{0, kLomtestMxz, kLomtestMxz}));
    const std::array<double, 5> attr = run.ctx.syswfe.lomattr[1];
    EXPECT_NEAR(attr[0], 0.2, 1e-7);
    EXPECT_NEAR(attr[3], 502.0, 1e-4);
    EXPECT_NEAR(attr[4], 1.5, 1e-7);
    for (int s = 1; s <= 2; ++s)
        for (int j = 1; j <= run.cols.ncol; ++j) {
            for (int p = 1; p <= 7; ++p) {
                // Slot 2 still holds the rigid-body values it was filled with before writing. The
                // allowed difference is relative to want and so is 0 here: the reader has to
                // replace those values with exact zeros.
                const double want = s == 1 ? 2 * lomtest_value(s, j, p) : 0.0;
                EXPECT_NEAR(run.lom.rbat(s, j, p), want, 1e-9 * std::fabs(want));
            }
            for (int t = 1; t <= kLomtestMxz; ++t) {
                const double want = -2 * lomtest_value(s, j, t + 20);
                EXPECT_NEAR(run.lom.znat(s, j, t), want, 1e-9 * std::fabs(want));
            }
        }
    // The file is indexed once: the first model read through the same index.
    run.read(1, 1, 1);
    EXPECT_NEAR(run.lom.rbat(1, 3, 2), lomtest_value(1, 3, 2), 2e-9);
}

// One way to spoil a block that would otherwise be read, with the words that must come out.
struct BadFile {
    const char* name;
    std::function<void(LomBlock&, LomFileRun&)> change;
    const char* text;  // expected in the report or on the screen
};

// Starts each time from a valid block and changes one thing, so the message found belongs to that
// change. A reader that accepted the file would give no such text and fail the case.
TEST(LomFile, FilesThatDoNotMatchOrCannotBeReadStopTheRun)
{
    const BadFile cases[] = {
        {"block not found", [](LomBlock& b, LomFileRun&) { b.fld = 9; }, "Requested field/wvl value not found in LOM"},
        {"optic id not in the model", [](LomBlock& b, LomFileRun&) { b.groups[2].id = 999; }, "LOM file optic id =  999"},
        {"polytyp", [](LomBlock& b, LomFileRun&) { b.type = 11; }, "LOM file polytyp does not match current input"},
        {"max N", [](LomBlock& b, LomFileRun&) { b.n = 4; }, "LOM file max N does not match"},
        {"max M", [](LomBlock& b, LomFileRun&) { b.m = 0; }, "LOM file max M does not match"},
        {"RB row", [](LomBlock& b, LomFileRun&) { b.groups[0].rows = 9; }, "LOM file RB row does not match"},
        {"Poly row", [](LomBlock& b, LomFileRun&) { b.groups[1].rows = 7; }, "LOM file Poly row does not match"},
        {"Poly col", [](LomBlock& b, LomFileRun&) { b.groups[1].cols = 5; }, "LOM file Poly col does not match"},
        {"Poly typ", [](LomBlock& b, LomFileRun&) { b.groups[1].ptyp = 11; }, "LOM file Poly typ does not match"},
        {"Poly nmax", [](LomBlock& b, LomFileRun&) { b.groups[1].pn = 3; }, "LOM file Poly nmax does not match"},
        {"Poly mmax", [](LomBlock& b, LomFileRun&) { b.groups[1].pm = 1; }, "LOM file Poly mmax does not match"},
        {"Norm Radius", [](LomBlock& b, LomFileRun&) { b.groups[1].radius = 50.1; }, "LOM file Norm Radius does not match"},
        {"eight RB columns", [](LomBlock& b, LomFileRun&) { b.groups[0].cols = 8; }, "LOM file RB col does not match"},
        {"truncated row", [](LomBlock& b, LomFileRun&) { b.lastrows = 5; }, "the file ends inside the group's rows"},
        {"unreadable row",
         [](LomBlock& b, LomFileRun&) {
             // Puts a letter inside the first number of row 3 of the surface group, keeping the
             // width of the field so that only the number is unreadable.
             b.edit = [](std::size_t g, int j, std::string& row) {
                 if (g == 1 && j == 3) row.replace(6, 17, "  1.0x0000000E+00");
             };
         },
         "row= 3"},
        {"short row",
         [](LomBlock& b, LomFileRun&) {
             // Forty characters hold the row number, one whole value and the second one without
             // its last character, where the header promises seven.
             b.edit = [](std::size_t g, int j, std::string& row) {
                 if (g == 0 && j == 4) row.resize(40);
             };
         },
         "the row holds fewer values than its header gives"},
        {"value not finite",
         [](LomBlock& b, LomFileRun&) {
             // Well formed as a number, but beyond the range of a double, which ends near
             // 1.8E+308.
             b.edit = [](std::size_t g, int j, std::string& row) {
                 if (g == 2 && j == 2) row.replace(6, 17, "          1.0E+999");
             };
         },
         "row= 2"},
        {"header where a row is due",
         [](LomBlock& b, LomFileRun&) {
             b.groups[0].rows = 8;
             // Replaces the last row, so the group has its 8 lines but the eighth begins with a
             // key.
             b.edit = [](std::size_t g, int j, std::string& row) {
                 if (g == 0 && j == 8) row = "$SPHEAD=";
             };
         },
         "a key line stands where a data row is expected"},
        {"surplus group of a shared optic id",
         [](LomBlock& b, LomFileRun&) { b.groups.push_back(b.groups[0]); }, "LOM file optic id =  101"},
    };
    for (const BadFile& bf : cases) {
        SCOPED_TRACE(bf.name);
        // A fresh run and block per case, so neither a change nor an open file carries over to the
        // next one.
        LomFileRun run;
        LomBlock b;
        bf.change(b, run);
        // The title line in front is not a key the reader acts on; the search has to pass over it
        // to reach $LOMNUM.
        run.openinput("$ title\n" + b.text());
        const std::string screen = run.stopof([&] { run.read(1, 1, 1); });
        // Some messages go to the report and others to the screen, so the two texts are searched
        // together.
        const std::string all = screen + run.report();
        EXPECT_NE(all.find(bf.text), std::string::npos) << all;
    }
}

// The optic id alone cannot tell the slots apart here. The first group with id 101 goes to slot 1
// and the second to slot 2; a third one has no slot left and stops the run, as the last bad file
// case shows.
TEST(LomFile, SlotsSharingAnOpticIdTakeTheGroupsInSlotOrder)
{
    LomFileRun run;
    run.ctx.surftab.opticid[2] = 101;
    LomBlock b;
    // The last number in each group is the slot whose values it carries: row 4, column 3 is about
    // -0.143 in the first group and -0.243 in the second, so swapped groups would be noticed.
    b.groups = {{true, 101, 8, 7, 10, 2, 2, 50.0, 1}, {true, 101, 8, 7, 10, 2, 2, 50.0, 2}};
    run.openinput(b.text());
    run.read(1, 1, 1);
    EXPECT_NEAR(run.lom.rbat(1, 4, 3), lomtest_value(1, 4, 3), 2e-9);
    EXPECT_NEAR(run.lom.rbat(2, 4, 3), lomtest_value(2, 4, 3), 2e-9);
    EXPECT_EQ(run.ctx.syswfe.lomnrb, (std::vector<int>{0, 7, 7}));
}

TEST(LomFile, TheFirstBlockOfAFieldAndWavelengthWins)
{
    LomFileRun run;
    LomBlock first, second, other;
    // Its row 5, column 1 is about 0.251 against 0.151 in the first block, so taking the later
    // block would show.
    second.groups[0].slot = 2;  // different values in the second block
    other.fld = 2;
    other.groups[0].slot = 2;
    // The block of field 2 comes first, so the reader cannot simply take whatever stands at the
    // top. All three blocks carry the number 1.
    run.openinput(other.text() + first.text() + second.text());
    run.read(1, 1, 1);
    EXPECT_NEAR(run.lom.rbat(1, 5, 1), lomtest_value(1, 5, 1), 2e-9);
    run.read(2, 2, 1);  // the block's number in the file is not used
    // Slot 2's values under optic id 101 land in slot 1, because the id decides the slot.
    EXPECT_NEAR(run.lom.rbat(1, 5, 1), lomtest_value(2, 5, 1), 2e-9);
}

TEST(LomFile, BiasAndTiltRows)
{
    for (int bias : {0, 1})
        for (int tilt : {0, 1}) {
            SCOPED_TRACE(std::to_string(bias) + " " + std::to_string(tilt));
            LomFileRun run;
            run.ctx.paramcopy.wfebias = bias;
            run.ctx.paramcopy.wfetilt = tilt;
            LomBlock b;
            run.openinput(b.text());
            run.read(1, 1, 1);
            // ZRN 2 2: row 1 the bias, rows 3 and 4 the tilt term (N 1, M 1); row 2, the
            // piston's empty sine row, is no tilt and stays.
            for (int s = 1; s <= 2; ++s)
                for (int j = 1; j <= 8; ++j) {
                    // Row 1 follows the bias switch, rows 3 and 4 the tilt switch, and the other
                    // rows stay in all four combinations.
                    const bool kept = j == 1 ? bias == 1 : j == 3 || j == 4 ? tilt == 1 : true;
                    for (int p = 1; p <= 7; ++p) {
                        const double want = kept ? lomtest_value(s, j, p) : 0.0;
                        EXPECT_NEAR(run.lom.rbat(s, j, p), want, 2e-9) << s << " " << j << " " << p;
                    }
                    if (s == 1) {
                        // Only slot 1 is looked at, as the default block has surface rows for
                        // optic id 101 alone. The file's values are not 0, so a 0 here means the
                        // row was cleared.
                        EXPECT_EQ(run.lom.znat(s, j, 2) != 0.0, kept) << j;
                    }
                }
        }
}

// Rows of more than 500 values go on in lines that start with the comma, and read back.
TEST(LomFile, LongRowsContinueOnFollowingLines)
{
    LomFileRun run;
    // Just past the limit of 500: values 1 to 500 stand on the first line and 501 to 503 on the
    // continuation.
    const int mxz = 503;
    run.lom.create(2, run.cols.ncol, mxz);
    for (int j = 1; j <= run.cols.ncol; ++j)
        for (int t = 1; t <= mxz; ++t) run.lom.znat(1, j, t) = lomtest_value(1, j, t);
    run.ctx.syswfe.lomnpol = {0, mxz, 0};
    RunBanner banner{"2020R1e", "MARVEX", "Marvex Optics", "Version = 2020R1e", " 7-Mar-2021", "10:11:12"};
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.wfelom, run.dir.file("long.csv"), FileStatus::Unknown));
    writelom(run.ctx, banner, run.cols, LomId{1, 1, 1}, {}, run.lom);
    run.ctx.io.close(run.ctx.units.wfelom);
    const std::vector<std::string> lines = splitlines(SysWfeRun::slurp(run.dir.file("long.csv")));
    std::size_t continued = 0;
    // The test for an empty line must come first, since l[0] is the character that is looked at
    // next.
    for (const std::string& l : lines) continued += !l.empty() && l[0] == ',' ? 1 : 0;
    // One continuation per row, so as many as the system polynomial has rows.
    EXPECT_EQ(continued, static_cast<std::size_t>(run.cols.ncol));
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.lom, run.dir.file("long.csv"), FileStatus::Old));
    run.ctx.syswfe.lomnpol = {0, 0, 0};
    run.read(1, 1, 1);
    EXPECT_EQ(run.ctx.syswfe.lomnpol[1], mxz);
    // Columns 502 and 503 stand on the continuation lines, so these two checks fail if the reader
    // stops at the end of a row's first line.
    EXPECT_NEAR(run.lom.znat(1, 7, 502), lomtest_value(1, 7, 502), 2e-9);
    EXPECT_NEAR(run.lom.znat(1, 8, 503), lomtest_value(1, 8, 503), 2e-9);
}

}  // namespace
}  // namespace marvex::testing
