// The readers' stops at a line they cannot take: the format error in each way a reader
// shows the line, and where the continuation-line and blank-line stops are written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/readerstops.hpp"
#include "run/runcontext.hpp"
#include "../support/intempdir.hpp"
#include "../support/stopcapture.hpp"

namespace marvex {
using marvex::testing::screenofstop;
using marvex::testing::splitlines;

namespace {

// Provokes each reader stop against a fresh report and compares both places its lines can reach,
// the screen and the report file. The order is fixed: openreport() first, then the stop inside
// screenofstop, then report(), which reads the file from disk under the name set last. The two
// texts are compared apart because the screen drops trailing blanks that the report keeps, and
// because some stops leave the report empty.
class ReaderStopsTest : public marvex::testing::InTempDir {
protected:
    // A report of its own for each stop.
    void openreport()
    {
        // The count rises before it is used, so the files are job1.fit, job2.fit and so on, and no
        // stop finds the lines of an earlier one.
        name = "job" + std::to_string(++count) + ".fit";
        ASSERT_TRUE(ctx.io.open(ctx.units.report, name, FileStatus::Replace));
    }
    // The report as the stop left it (the stop closes every channel).
    std::vector<std::string> report() { return splitlines(slurp(dir / name)); }
    // The lines as the screen ends them: at their last character.
    static std::vector<std::string> trimmed(std::vector<std::string> lines)
    {
        // Without this the padded heading, such as "loads" filled with blanks to 15 columns, would
        // never match the screen.
        for (std::string& l : lines) l = std::string(rtrim(l));
        return lines;
    }
    RunContext ctx;
    std::string name;
    int count = 0;
};

TEST_F(ReaderStopsTest, FormatErrorShowsTheLineAsTheReaderAsks)
{
    using Layout = ShownLine::Layout;
    const std::string head = " **The following line cannot be read";
    struct Case {
        const char* name;
        std::string word, line, where, note;
        ShownLine shown;
        std::vector<std::string> want;
    };
    // A record is filled after its tabs are spelled out: "1<TAB>2" has 7 characters, so width 12
    // adds 5 blanks. Width 4 cuts "123456789" to "1234". The blank put in front does not count
    // towards the width.
    const Case cases[] = {
        {"text readers: after a blank, trimmed, tabs shown",
         "loads", "  12\t3.5   ", "   in file a.pch, line 7", "", {},
         {" **Format Error while reading loads          ", head, "   12<TAB>3.5", "   in file a.pch, line 7"}},
        {"stresses: the note, then a record of the given width",
         "stress", "1\t2", "   in file s.pch, line 3", "   Only linear static stress supported", {Layout::Record, 12},
         {" **Format Error while reading stress         ", head, "   Only linear static stress supported",
          " 1<TAB>2     ", "   in file s.pch, line 3"}},
        {"a record cuts a longer line", "temperatures", "123456789", "   in file t.pch, line 1", "",
         {Layout::Record, 4}, {" **Format Error while reading temperatures   ", head, " 1234", "   in file t.pch, line 1"}},
        {"displacements: the line as read, without the blank", "displacements", "  7\t ", "   in file d.pch, line 2", "",
         {Layout::AsRead}, {" **Format Error while reading displacements  ", head, "  7<TAB> ", "   in file d.pch, line 2"}},
        {"weights: tabs as they are, no place when none is given", "loads", "a\tb  ", "", "",
         {Layout::Trimmed, 0, false}, {" **Format Error while reading loads          ", head, " a\tb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openreport();
        const std::string screen =
            screenofstop(ctx, [&] { formaterrorstop(ctx, c.word, c.line, c.where, c.shown, c.note); });
        // The report is compared with its trailing blanks, which is what tells the Record and
        // AsRead layouts from the trimmed one.
        EXPECT_EQ(report(), c.want);
        EXPECT_EQ(splitlines(screen), trimmed(c.want));
    }
}

TEST_F(ReaderStopsTest, ContinuationStopReachesTheReportOnlyAboveDiagprtZero)
{
    const std::vector<std::string> want{"", "", "     **ERROR: format error on disp continuation line",
                                        inthefile("d.pch", 12)};
    // want takes this line from inthefile itself, so its wording is pinned here once.
    EXPECT_EQ(want.back(), "   in file d.pch, line 12");
    for (const int diag : {0, 1}) {
        SCOPED_TRACE(diag);
        openreport();
        // Has to be set before the stop, which consults it to choose where its lines go; the
        // screen gets them at either value.
        ctx.outopts.diagprt = diag;
        const std::string screen = screenofstop(ctx, [&] { continuationstop(ctx, "disp", want.back()); });
        EXPECT_EQ(splitlines(screen), want);
        EXPECT_EQ(report(), diag > 0 ? want : std::vector<std::string>{});
    }
}

TEST_F(ReaderStopsTest, BlankLineStopGoesWhereTheReaderSays)
{
    const std::vector<std::string> want{"", "", "     **ERROR: blank line in OLOAD punch block", "   in file o.pch, line 4"};
    // Here the caller chooses the destination by argument and diagprt is left alone; the report
    // opened for the Screen case must stay empty.
    for (const StopTo to : {StopTo::ScreenAndReport, StopTo::Screen}) {
        openreport();
        const std::string screen = screenofstop(ctx, [&] { blanklinestop(ctx, "OLOAD", want.back(), to); });
        EXPECT_EQ(splitlines(screen), want);
        EXPECT_EQ(report(), to == StopTo::Screen ? std::vector<std::string>{} : want);
    }
}

}  // namespace
}  // namespace marvex
