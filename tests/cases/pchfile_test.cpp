// The punch header parser on its own: header keywords, the kind filter, format errors,
// the end of a file right after the subcase line, and the restart on a repeated first
// block.
#include <gtest/gtest.h>

#include <cmath>

#include "casefixture.hpp"
#include "cases/pchfile.hpp"

namespace marvex::testing {
namespace {

// Drives the header parser directly, without the case phases. A test writes its punch lines with
// file() and then calls next() once per block; the cursor and the case table carry over between
// calls, so cases accumulate in block order.
struct ParserRun : DriverRun {
    CaseTab tab;
    PchCursor cur;
    ParserRun()
    {
        // With all FEA cases selected, a block is turned down only for its kind or its header,
        // never for its subcase number.
        ctx.distsel.fea = FeaSel::All;
        ctx.io.open(ctx.units.scr1, "", FileStatus::Scratch);
        createcasetab(ctx, tab);
    }
    void file(const std::vector<std::string>& lines)
    {
        cur.file = input("p.pch", lines);
        cur.unit = ctx.units.dist;
        // The stored file name is blank-padded, so it is trimmed before the open.
        ctx.io.open(cur.unit, std::string(rtrim(cur.file)), FileStatus::Old);
        cur.pending = false;
        cur.eof = false;
    }
    // Parses the next block header of the file.
    PchHeader next(int want = wantkind::kDisp)
    {
        // A pending title line is used as it stands. Any other pending line is dropped and reading
        // goes on to the next $TIT line, which passes over data lines left by the previous block.
        while (cur.pending ? cur.line.compare(0, 4, "$TIT") != 0 : true) {
            if (cur.pending) cur.pending = false;
            if (!pchread(ctx, cur)) return PchHeader{};
            if (cur.line.compare(0, 4, "$TIT") == 0) break;
        }
        // The title has already been read, so it is handed back as pending for the parser to start
        // from.
        cur.pending = true;
        return parsepchhdr(ctx, tab, 0, cur, want);
    }
};

TEST(PchFile, KindsAndStepLines)
{
    ParserRun r;
    std::vector<std::string> l;
    append(l, pchheader("", "$DISPLACEMENTS (SOLUTION SET)", 1));
    append(l, pchheader("", "$EIGENVECTOR (SOLUTION SET)", 2, "$REAL OUTPUT",
                        fmt("(A,1PE14.7,A,I5)", {"$EIGENVALUE = ", -4.0 * 3.141592653589793 * 3.141592653589793,
                                                 "  MODE = ", 3})));
    // The second block has no $SUBCASE line, so its header runs straight into a grid line.
    append(l, {"$TITLE   =", "$TEMPERATURE", pchsubcase(4), "$TITLE   =NO SUBCASE", "$DISPLACEMENTS", pchgrid(101, 0, 0, 0)});
    append(l, pchheader("LF", "$DISPLACEMENTS", 5, "$REAL OUTPUT", fmt("(A,1PE14.7)", {"$LOAD FACTOR = ", 0.25})));
    append(l, pchheader("T", "$DISPLACEMENTS", 6, "$REAL OUTPUT", fmt("(A,1PE14.7)", {"$TIME =  ", 0.125})));
    r.file(l);

    PchHeader h = r.next();
    EXPECT_EQ(h.pchkind, PchKind::DispSol);
    EXPECT_FALSE(h.selected);
    h = r.next();
    EXPECT_EQ(h.pchkind, PchKind::EigvecSol);
    EXPECT_TRUE(h.selected);
    EXPECT_EQ(h.casekind, CaseKind::Eigen);
    EXPECT_EQ(h.mode, 3);
    EXPECT_NEAR(h.stepval, 1.0, 1e-7);  // |eigenvalue| = 4 pi^2 is 1 Hz
    // The mode number is stored as the step. The solution-set block before it was not selected and
    // took no row, so this is row 1.
    EXPECT_EQ(r.tab.row(1).step, 3);
    EXPECT_EQ(r.tab.row(1).title, std::string(60, ' '));
    h = r.next();
    EXPECT_EQ(h.pchkind, PchKind::Temp);
    EXPECT_FALSE(h.selected);
    EXPECT_EQ(r.next(wantkind::kDisp).selected, false);  // no subcase line: never selected
    EXPECT_TRUE(r.cur.pending);                          // its grid line is left for the caller
    // The grid line still pending is dropped here on the way to the LF title.
    h = r.next();
    EXPECT_EQ(h.casekind, CaseKind::LoadFactor);
    EXPECT_EQ(h.stepval, 0.25);
    h = r.next();
    EXPECT_EQ(h.casekind, CaseKind::Time);
    EXPECT_EQ(h.stepval, 0.125);
    // Only subcases 2, 5 and 6 became cases.
    EXPECT_EQ(r.ctx.casecnt.ndt, 3);
}

TEST(PchFile, UnreadableSubcaseWarnsNamingTheLineAndSkipsTheBlock)
{
    ParserRun r;
    std::vector<std::string> l = {"$TITLE   =BAD", "$DISPLACEMENTS", "$SUBCASE ID =      1x", pchgrid(101, 1, 0, 0),
                                  pchcont(0, 0, 0)};
    append(l, pchheader("GOOD", "$DISPLACEMENTS", 2));
    append(l, {pchgrid(101, 1, 0, 0), pchcont(0, 0, 0)});
    r.file(l);
    EXPECT_FALSE(r.next().selected);
    auto rep = r.report();
    EXPECT_TRUE(contains(rep, "  ***FORMAT Error in Nastran PCH file"));
    EXPECT_TRUE(contains(rep, padto("$SUBCASE ID =      1x", 150)));
    // The grid and continuation lines of the bad block are skipped in reaching the GOOD title.
    PchHeader h = r.next();
    EXPECT_TRUE(h.selected);
    EXPECT_EQ(h.subcase, 2);
    r.ctx.io.rewind(r.ctx.units.warn);
    std::string w, all;
    while (r.ctx.io.read(r.ctx.units.warn, w)) all += w + "\n";
    EXPECT_NE(all.find(" **Warning: Punch header value cannot be read; block skipped"), std::string::npos) << all;
    EXPECT_NE(all.find(" Line           3  of file"), std::string::npos) << all;
}

TEST(PchFile, EndOfFileRightAfterSubcaseEndsTheFileWithAWarning)
{
    ParserRun r;
    // The subcase number itself is readable, but no line follows it, so the block is not selected.
    r.file({"$TITLE   =", "$DISPLACEMENTS", pchsubcase(1)});
    PchHeader h = r.next();
    EXPECT_FALSE(h.selected);
    EXPECT_TRUE(r.cur.eof);
    r.ctx.io.rewind(r.ctx.units.warn);
    std::string w;
    ASSERT_TRUE(r.ctx.io.read(r.ctx.units.warn, w));
    EXPECT_EQ(rtrim(w), " **Warning: Punch file ends right after a $SUBCASE line");
}

TEST(PchFile, RepeatedFirstBlockRestartsWithinTheStepTolerance)
{
    struct Row {
        // At 10 Hz a difference of 0.000005 still counts as the same step, while 0.00002 makes a
        // new case. F14.6 keeps six decimals, so both differences reach the parser unrounded.
        double first, again;
        bool restart;
    } rows[] = {{10.0, 10.0, true}, {10.0, 10.000005, true}, {10.0, 10.00002, false}};
    for (const Row& row : rows) {
        ParserRun r;
        std::vector<std::string> l;
        append(l, pchheader("A", "$DISPLACEMENTS", 1, "$REAL OUTPUT", fmt("(A,F14.6)", {"$FREQUENCY =  ", row.first})));
        append(l, pchheader("B", "$DISPLACEMENTS", 2));
        append(l, pchheader("A", "$DISPLACEMENTS", 1, "$REAL OUTPUT", fmt("(A,F14.6)", {"$FREQUENCY =  ", row.again})));
        r.file(l);
        r.ctx.io.write(r.ctx.units.scr1, "record");
        EXPECT_FALSE(r.next().restart);
        EXPECT_FALSE(r.next().restart);
        PchHeader h = r.next();
        EXPECT_EQ(h.restart, row.restart) << row.again;
        // A restart discards the cases counted so far, including B, and the repeated block becomes
        // case 1 again. Without a restart, A, B and the second A stand as three cases.
        EXPECT_EQ(r.ctx.casecnt.ndt, row.restart ? 1 : 3);
        EXPECT_EQ(h.caseindex, row.restart ? 1 : 3);
    }
}

}  // namespace
}  // namespace marvex
