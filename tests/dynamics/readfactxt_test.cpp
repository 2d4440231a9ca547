// The text form of the modal-factor file: harmonic and transient files, lists of 25 and 50
// to a line, modes matched by natural frequency, steps over several lines, the short-file
// warning and the stops for files that are not what they claim.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "facfilewriters.hpp"
#include "dynamics/readfactxt.hpp"
#include "run/runcontext.hpp"

namespace marvex {
namespace {

using testing::FacSet;

// Both passes and the open in the fixture below must name the same channel, since the reader gets
// only this number and not the path.
constexpr int kTxtUnit = 26;

// One run over a factor file. The caller fills casemode and modefreq first, entry k of one
// belonging to entry k of the other, and then calls read for a good file or stopof for one that
// must stop. The table t is carried from the counting pass into the reading pass.
struct TxtRun {
    testing::TempDir dir;
    RunContext ctx;
    FacTable t;
    std::vector<std::array<int, 2>> casemode;
    std::vector<double> modefreq;
    std::string screen;
    // The stream is a temporary, so the text is flushed and the file closed before the channel
    // opens it. A failed ASSERT leaves only this function; the caller still goes on to the passes.
    void open(const std::string& text)
    {
        const std::string path = dir.file("factors.txt");
        std::ofstream(path) << text;
        ASSERT_TRUE(ctx.io.open(kTxtUnit, path, FileStatus::Old));
    }
    // The order matters: the counting pass sets the sizes in t that the reading pass relies on.
    void passes()
    {
        readfactxt(ctx, FacPass::Count, t, kTxtUnit, casemode, modefreq);
        readfactxt(ctx, FacPass::Read, t, kTxtUnit, casemode, modefreq);
    }
    // The screen is captured into the member only while the passes run and is detached afterwards,
    // so a test can search it for warnings.
    void read(const std::string& text)
    {
        open(text);
        ctx.io.capturescreen(&screen);
        passes();
        ctx.io.capturescreen(nullptr);
    }
    // Returns what the stop wrote to the screen; the member screen is left untouched.
    std::string stopof(const std::string& text)
    {
        open(text);
        return testing::screenofstop(ctx, [&] { passes(); });
    }
};

// n file modes numbered 1..n at 10, 20, ... Hz, `nstep` steps; run modes the same modes
// numbered 101.. in reverse case order.
FacSet txtset(int n, int nstep, bool harmonic, std::vector<double>& freqs, TxtRun& run)
{
    // The frequencies and the run's lists are appended to, so freqs and run must come in empty or
    // positions and modes no longer agree.
    FacSet s;
    for (int i = 1; i <= n; ++i) {
        s.points.push_back(i);
        freqs.push_back(10.0 * i);
    }
    for (int j = 0; j < nstep; ++j) {
        s.steps.push_back(harmonic ? 5.0 + j : 0.001 * j);
        s.factors.emplace_back();
        // The value depends on both mode and step, so a swapped index shows up: mode 2 of step 1
        // is 1.02, mode 1 of step 2 is 2.01. Transient factors have no imaginary part.
        for (int i = 1; i <= n; ++i) s.factors.back().emplace_back(0.01 * i + j, harmonic ? -0.002 * i * (j + 1) : 0.0);
    }
    // Case order runs against file order, so matching by position would fail. With n = 3, file
    // mode 1 at 10 Hz is found at case position 2, which holds run mode 101.
    for (int k = n; k >= 1; --k) {
        run.casemode.push_back({1, 100 + k});
        run.modefreq.push_back(10.0 * k);
    }
    return s;
}

// Expects each file mode i to have become run mode runbase + i. The counts are asserted first
// because the loops index the table by the sizes of the set.
void expectfactors(const FacTable& t, const FacSet& s, int runbase)
{
    ASSERT_EQ(t.nmode, static_cast<int>(s.points.size()));
    ASSERT_EQ(t.nstep, static_cast<int>(s.steps.size()));
    for (std::size_t i = 0; i < s.points.size(); ++i) EXPECT_EQ(t.modes[i], runbase + s.points[i]);
    for (std::size_t j = 0; j < s.steps.size(); ++j) {
        EXPECT_EQ(t.steps[j], s.steps[j]);
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            // The table stores single precision, so the expected value is narrowed the same way
            // and can then be compared exactly. The steps are compared as doubles without a
            // tolerance.
            const std::complex<float> want(static_cast<float>(s.factors[j][i].real()),
                                           static_cast<float>(s.factors[j][i].imag()));
            EXPECT_EQ(t.at(static_cast<int>(i), static_cast<int>(j)), want) << "mode " << i << " step " << j;
        }
    }
}

TEST(ReadFacTxt, HarmonicThirtyModesOnTwoListLines)
{
    TxtRun run;
    std::vector<double> freqs;
    const FacSet s = txtset(30, 3, true, freqs, run);
    const std::string text = testing::txtfile(s, freqs, true);
    run.ctx.outopts.diagprt = 1;
    // The report channel has to be open before the passes, which write the match lines to it.
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.report, run.dir.file("job.fit"), FileStatus::Replace));
    run.read(text);
    expectfactors(run.t, s, 100);
    // Closing the channel first makes the whole report visible to the stream that reads it back.
    run.ctx.io.close(run.ctx.units.report);
    std::ifstream rep(run.dir.file("job.fit"));
    const std::string report((std::istreambuf_iterator<char>(rep)), std::istreambuf_iterator<char>());
    EXPECT_NE(report.find("  # eigen modes=   30  # mode fac modes=   30"), std::string::npos);
    // File mode 30 lies at 300 Hz, which is the first case entry of the run, mode 130.
    EXPECT_NE(report.find("  ModeFact =   30  Freq= 3.000000E+02 matches Mode # =  130"), std::string::npos);
}

TEST(ReadFacTxt, TransientFiftyModesOnOneListLine)
{
    TxtRun run;
    std::vector<double> freqs;
    const FacSet s = txtset(50, 4, false, freqs, run);
    const std::string text = testing::txtfile(s, freqs, false);
    // One mode line and one frequency line: the line after the count holds all 50.
    EXPECT_EQ(testing::splitlines(text)[4].substr(2, 9), "Frequency");
    run.read(text);
    expectfactors(run.t, s, 100);
}

TEST(ReadFacTxt, StepOverSeveralLines)
{
    TxtRun run;
    std::vector<double> freqs;
    const FacSet s = txtset(6, 3, true, freqs, run);
    run.read(testing::txtfile(s, freqs, true, 4));  // 13 values a step: three lines
    expectfactors(run.t, s, 100);
}

TEST(ReadFacTxt, UnmatchedFrequencyGetsModeZero)
{
    TxtRun run;
    std::vector<double> freqs;
    const FacSet s = txtset(3, 1, true, freqs, run);
    // Only the file's list changes: the run's frequency was stored as 20.0 by txtset, so the two
    // now differ.
    freqs[1] = 20.0001;  // 5e-6 off: outside the tolerance
    run.ctx.outopts.diagprt = 1;
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.report, run.dir.file("job.fit"), FileStatus::Replace));
    run.read(testing::txtfile(s, freqs, true));
    // An unmatched mode keeps its place with number 0; the modes after it do not move up.
    EXPECT_EQ(run.t.modes, (std::vector<int>{101, 0, 103}));
    run.ctx.io.close(run.ctx.units.report);
    std::ifstream rep(run.dir.file("job.fit"));
    const std::string report((std::istreambuf_iterator<char>(rep)), std::istreambuf_iterator<char>());
    EXPECT_NE(report.find("  ModeFact =    2  Freq= 2.000010E+01 does NOT match ANY mode, renumbered =0"),
              std::string::npos)
        << report;
}

TEST(ReadFacTxt, FrequencyMatchWithinOneMillionth)
{
    struct Case {
        std::vector<double> run;
        double f;
        int want;  // case position, -1 none
    };
    // The tolerance is relative: 10.000005 is 5e-7 away from 10 and matches, 10.0001 is 1e-5 away
    // and does not. Where several entries match, the least case position wins, whatever their
    // distance. Negative and NaN frequencies match nothing, yet they still count as positions, so
    // 20.0 behind two of them is found at 2.
    const Case cases[] = {
        {{10.0}, 10.000005, 0},
        {{10.0}, 10.0001, -1},
        {{10.0}, 9.999995, 0},
        {{10.0}, 9.9999, -1},
        {{10.000004, 10.0}, 10.000002, 0},          // both match: the first in case order
        {{10.0, 10.000004}, 10.000002, 0},
        {{5.0, 10.000004, 3.0, 10.0}, 10.000002, 1},
        {{0.0, 1e-9}, 0.0, 0},                      // a rigid-body mode: only an exact 0
        {{1e-9, 0.0}, 1e-12, -1},
        {{0.0}, 1e-30, -1},
        {{10.0, 20.0}, -10.0, -1},
        {{10.0, 20.0}, std::nan(""), -1},
        {{std::nan(""), -1.0, 20.0}, 20.0, 2},
        {{}, 10.0, -1},
    };
    for (const Case& c : cases) {
        const ModeFreqIndex x = buildmodefreqindex(c.run);
        EXPECT_EQ(matchmodefreq(x, c.f), c.want) << c.f;
    }
    // Many equal frequencies: the least case position over any run of them.
    std::vector<double> many(1000, 50.0);
    // Positions 0, 7, 14 and so on become 40, which leaves position 1 as the first 50.
    for (std::size_t k = 0; k < many.size(); k += 7) many[k] = 40.0;
    const ModeFreqIndex x = buildmodefreqindex(many);
    EXPECT_EQ(matchmodefreq(x, 50.0), 1);
    EXPECT_EQ(matchmodefreq(x, 40.0), 0);
}

TEST(ReadFacTxt, ShortFileKeepsTheStepsRead)
{
    TxtRun run;
    std::vector<double> freqs;
    const FacSet s = txtset(2, 4, true, freqs, run);
    std::string text = testing::txtfile(s, freqs, true);
    // The last step loses its last value: three steps complete, the fourth never read.
    text.erase(text.rfind(' '));
    // The cut ran to the end of the text and took the line end with it, so the shortened last line
    // gets a new one.
    text += "\n";
    run.read(text);
    // The incomplete step is dropped whole and the arrays shrink to what was read: 3 steps of 2
    // modes leave 6 factors, although 4 steps were counted.
    EXPECT_EQ(run.t.nstep, 3);
    EXPECT_EQ(run.t.steps.size(), 3u);
    EXPECT_EQ(run.t.fac.size(), 6u);
    EXPECT_NE(run.screen.find("  **Warning: modal factor file ends after step 3 of 4 counted"), std::string::npos)
        << run.screen;
    EXPECT_NE(run.screen.find("factors.txt"), std::string::npos);
}

TEST(ReadFacTxt, BadFilesStop)
{
    // Serves only to build the case lists once; each case below copies them into its own run.
    TxtRun proto;
    std::vector<double> freqs;
    const FacSet s = txtset(30, 2, true, freqs, proto);
    const std::string good = testing::txtfile(s, freqs, true);
    const std::vector<std::string> lines = testing::splitlines(good);
    // Joins lines first up to but not including last; a last beyond the end of the file is cut to
    // it.
    auto joined = [&](std::size_t first, std::size_t last) {
        std::string out;
        for (std::size_t i = first; i < last && i < lines.size(); ++i) out += lines[i] + "\n";
        return out;
    };
    std::string badvalue = good;
    badvalue.replace(badvalue.rfind("E-"), 2, "X-");
    std::string badrange = good;
    // Three characters replace three, so the columns stay put. An exponent such as E-01 becomes
    // E+51, which a double can hold but single precision, ending near 3.4E+38, cannot.
    badrange.replace(badrange.rfind("E-0"), 3, "E+5");
    std::string nokind = good;
    // Offset 25 counts from zero, so this overwrites columns 26-29, where the file kind is looked
    // for.
    nokind.replace(25, 4, "Mode");
    // A tab in a value line: in the last step, and in the first value line of the
    // frequency list.
    std::string tabdata = good;
    // The inner search finds the last negative exponent and the outer one the nearest blank before
    // it, so the tab lands just ahead of that number.
    tabdata.replace(tabdata.rfind(" ", tabdata.rfind("E-")), 1, "\t");
    std::string tabfreq = good;
    // Starting 16 characters past the start of the label skips the blanks that belong to the label
    // itself.
    tabfreq.replace(tabfreq.find(" ", tabfreq.find("Frequency") + 16), 1, "\t");
    std::string tabcount = lines[0] + "\nNumber of Modes:\t  3\n";
    // Counted from zero: 0 kind, 1 text, 2 count, 3-4 modes, 5-6 frequencies, 7 blank, 8 header.
    // The assertion below guards this, as the cuts in the cases depend on it.
    const std::size_t header = 8;  // after kind, text, count, 2 mode lines, 2 frequency lines, blank
    ASSERT_NE(lines[header].find("Coordinates"), std::string::npos);
    struct Case {
        const char* what;
        std::string text;
        const char* want;
    };
    const Case cases[] = {
        {"neither Tran nor Harm", nokind, "neither \"Tran\" nor \"Harm\" in columns 26-29"},
        {"empty file", "", "neither \"Tran\" nor \"Harm\""},
        {"no count line", joined(0, 2), "ends before its \"Number of Modes:\" line"},
        {"no data header", joined(0, header), "ends before its \"Coordinates\" header"},
        {"frequency list runs into the header", joined(0, 6) + joined(header, lines.size()),
         " **The following line cannot be read"},
        {"unreadable count", lines[0] + "\nNumber of Modes:  3x\n", " **Format Error while reading factors"},
        {"unreadable data", badvalue, " **The following line cannot be read"},
        {"factor beyond single precision", badrange, " **The following line cannot be read"},
        {"tab in a step", tabdata, "<TAB>"},
        {"tab in the frequency list", tabfreq, "<TAB>"},
        {"tab in the count", tabcount, " **Format Error while reading factors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A stop leaves the channel and the table partway through, so each case starts with a
        // fresh run.
        TxtRun run;
        run.casemode = proto.casemode;
        run.modefreq = proto.modefreq;
        const std::string screen = run.stopof(c.text);
        EXPECT_NE(screen.find(c.want), std::string::npos) << screen;
        EXPECT_NE(screen.find("factors.txt"), std::string::npos) << screen;
    }
}

}  // namespace
}  // namespace marvex
