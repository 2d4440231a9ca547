// The punch form of the modal-factor file: the three output forms in step and point
// blocks, the first block's point order, the subcase selection, the header sequence, and
// the stops for unreadable, truncated and disagreeing blocks.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "../support/onecore.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "facfilewriters.hpp"
#include "dynamics/readfacpch.hpp"
#include "run/runcontext.hpp"

namespace marvex {
namespace {

using testing::FacSet;
using testing::PchForm;

constexpr int kPchUnit = 26;

// Writes the text, opens it on the factor channel and runs both passes.
struct PchRun {
    testing::TempDir dir;
    RunContext ctx;
    FacTable t;
    void open(const std::string& text)
    {
        const std::string path = dir.file("factors.pch");
        std::ofstream(path) << text;
        ASSERT_TRUE(ctx.io.open(kPchUnit, path, FileStatus::Old));
    }
    void read(const std::string& text, int subcase = 1)
    {
        open(text);
        readfacpch(ctx, FacPass::Count, t, kPchUnit, subcase);
        readfacpch(ctx, FacPass::Read, t, kPchUnit, subcase);
    }
    std::string stopof(const std::string& text, int subcase = 1)
    {
        open(text);
        return testing::screenofstop(ctx, [&] {
            readfacpch(ctx, FacPass::Count, t, kPchUnit, subcase);
            readfacpch(ctx, FacPass::Read, t, kPchUnit, subcase);
        });
    }
};

FacSet threebyfour()
{
    FacSet s;
    s.points = {7, 3, 11, 5};
    s.steps = {10.0, 12.5, 20.0};
    for (std::size_t j = 0; j < s.steps.size(); ++j) {
        s.factors.emplace_back();
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            const double k = static_cast<double>(i + 1) + 0.1 * static_cast<double>(j);
            s.factors.back().emplace_back(0.001 * k, -0.0003 * k * k);
        }
    }
    return s;
}

// Line-wise edits of a written file.
struct PchLines {
    std::vector<std::string> lines;
    explicit PchLines(const std::string& text) { lines = testing::splitlines(text); }
    // Index of the nth (1-based) line that holds `key`.
    std::size_t find(const std::string& key, int nth = 1) const
    {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(key) != std::string::npos && --nth == 0) return i;
        }
        ADD_FAILURE() << "no line " << key;
        return 0;
    }
    PchLines& replace(const std::string& key, const std::string& from, const std::string& to, int nth = 1)
    {
        std::string& l = lines[find(key, nth)];
        l.replace(l.find(from), from.size(), to);
        return *this;
    }
    PchLines& erase(std::size_t first, std::size_t count)
    {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first),
                    lines.begin() + static_cast<std::ptrdiff_t>(first + count));
        return *this;
    }
    PchLines& insert(std::size_t at, const std::string& text)
    {
        const std::vector<std::string> add = testing::splitlines(text);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), add.begin(), add.end());
        return *this;
    }
    std::string text() const
    {
        std::string out;
        for (const std::string& l : lines) out += l + "\n";
        return out;
    }
};

TEST(ReadFacPch, EveryFormAndBlockKindGivesTheSameFactors)
{
    const FacSet complexset = threebyfour();
    FacSet realset = complexset;
    for (auto& row : realset.factors)
        for (auto& q : row) q = {q.real(), 0.0};
    struct Case {
        PchForm form;
        bool pointblocks;
        const FacSet* set;
    };
    const Case cases[] = {
        {PchForm::RealImag, false, &complexset}, {PchForm::RealImag, true, &complexset},
        {PchForm::MagPhase, false, &complexset}, {PchForm::MagPhase, true, &complexset},
        {PchForm::Real, false, &realset},        {PchForm::Real, true, &realset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.form)) + (c.pointblocks ? " point blocks" : " step blocks"));
        PchRun run;
        run.read(testing::pchfile(*c.set, c.form, c.pointblocks));
        ASSERT_EQ(run.t.nmode, 4);
        ASSERT_EQ(run.t.nstep, 3);
        EXPECT_EQ(run.t.modes, c.set->points);
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(run.t.steps[static_cast<std::size_t>(j)], c.set->steps[static_cast<std::size_t>(j)], 1e-9);
            for (int i = 0; i < 4; ++i) {
                const std::complex<double> want = c.set->factors[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
                const std::complex<float> got = run.t.at(i, j);
                // Seven digits in the punch columns: single precision within their rounding.
                EXPECT_NEAR(got.real(), want.real(), 1e-6 * std::abs(want));
                EXPECT_NEAR(got.imag(), want.imag(), 1e-6 * std::abs(want));
            }
        }
    }
}

TEST(ReadFacPch, MagnitudeTwoAtNinetyDegrees)
{
    FacSet s;
    s.points = {1};
    s.steps = {5.0};
    s.factors = {{{0.0, 2.0}}};
    PchRun run;
    run.read(testing::pchfile(s, PchForm::MagPhase, false));
    const std::complex<float> q = run.t.at(0, 0);
    EXPECT_EQ(q.imag(), 2.0f);
    EXPECT_GT(q.real(), 1.0e-16f);
    EXPECT_LT(q.real(), 1.3e-16f);
}

TEST(ReadFacPch, TransientStepBlocksAndOtherSubcases)
{
    // $TIME blocks of subcase 2 between blocks of another result type and of subcase 1.
    FacSet s = threebyfour();
    FacSet other = s;
    other.points = {1, 2, 3, 4};
    std::string text = "$TITLE   = TRANSIENT\n$ELEMENT STRESSES\n$REAL OUTPUT\n$SUBCASE ID =           2\n"
                       "$TIME =        1.000000E+00\n         1       S      1.000000E+00\n";
    text += testing::pchfile(other, PchForm::Real, false, 1, true) + testing::pchfile(s, PchForm::Real, false, 2, true);
    PchRun run;
    run.read(text, 2);
    EXPECT_EQ(run.t.nstep, 3);
    EXPECT_EQ(run.t.modes, s.points);
    EXPECT_NEAR(run.t.at(3, 2).real(), s.factors[2][3].real(), 1e-9);
}

TEST(ReadFacPch, ResultTypeLineRightAfterDataIsNotRead)
{
    // The "$" line that ends a block is consumed: a result-type line that follows data
    // directly does not start a block, and a trailing blank line ends the file quietly.
    PchLines lines(testing::pchfile(threebyfour(), PchForm::Real, false));
    lines.erase(lines.find("$DISPLACEMENTS", 2) - 3, 3);  // $TITLE, $SUBTITLE, $LABEL of the second block
    const std::string joined = lines.text();
    PchRun run;
    run.read(joined + "\n");
    EXPECT_EQ(run.t.nstep, 2);  // the second block is lost, the third read
    EXPECT_EQ(run.t.nmode, 4);
}

TEST(ReadFacPch, BadFilesStop)
{
    const FacSet s = threebyfour();
    const std::string good = testing::pchfile(s, PchForm::RealImag, false);
    const std::string goodpoints = testing::pchfile(s, PchForm::RealImag, true);
    const std::string extra = testing::pchentry(fmt_i(9, 10) + "       S", {1, 1}, PchForm::RealImag);
    // Every entry is four lines (REAL-IMAGINARY); a block's header is six lines.
    PchLines shortpoint(goodpoints);
    shortpoint.erase(shortpoint.find("$POINT ID", 3) - 6 - 4, 4);  // the second block's last step
    PchLines shortstep(good);
    shortstep.erase(shortstep.find(fmt_i(5, 10) + "       S", 2), 4);
    PchLines longstep(good);
    longstep.insert(longstep.find("$TITLE", 3), extra);
    PchLines truncated(good);
    truncated.erase(truncated.lines.size() - 2, 2);
    struct Case {
        const char* what;
        std::string text;
        const char* want;
    };
    const Case cases[] = {
        {"blocks of subcase 2, subcase 1 asked", testing::pchfile(s, PchForm::Real, false, 2),
         "**ERROR: requested subcase 1 not found in modal factor file"},
        {"continuation without -", PchLines(good).replace("-CONT-", "-CONT-", " CONT-", 3).text(),
         "**ERROR: format error on modal factor continuation line"},
        {"unreadable unused value", PchLines(good).replace("5.000000E-01", "5.000000E-01", "5.0000x0E-01", 2).text(),
         " **The following line cannot be read"},
        {"unreadable subcase", PchLines(good).replace("$SUBCASE", fmt_i(1, 12), fmt_i(1, 11) + "x").text(),
         " **Format Error while reading factors"},
        {"unreadable step value", PchLines(good).replace("$FREQUENCY", "E+01", "E+0y", 2).text(),
         " **Format Error while reading factors"},
        {"other point at a position", PchLines(good).replace(fmt_i(11, 10) + "       S", fmt_i(11, 10), fmt_i(12, 10), 2).text(),
         "step block lists point 12 at position 3, the first step block point 11"},
        {"one entry fewer", shortstep.text(), "block holds 3 points, the first block 4"},
        {"one entry more", longstep.text(), "holds more than the 4 points of the first block"},
        {"point block one step short", shortpoint.text(), "block holds 2 steps, the first block 3"},
        {"step and point blocks", good + goodpoints, "mixes step blocks and point blocks"},
        {"factor beyond single precision", PchLines(good).replace(fmt_i(7, 10) + "       S", "E-03", "E+50").text(),
         " **The following line cannot be read"},
        {"file ends inside an entry", truncated.text(), "ends inside an entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PchRun run;
        const std::string screen = run.stopof(c.text);
        EXPECT_NE(screen.find(c.want), std::string::npos) << screen;
        EXPECT_NE(screen.find("factors.pch"), std::string::npos) << screen;
        // a line that cannot be read is named by its file and number
        const std::string want(c.want);
        if (want.find("cannot be read") != std::string::npos || want.find("Format Error") != std::string::npos) {
            EXPECT_NE(screen.find("factors.pch, line "), std::string::npos) << screen;
        }
    }
}

}  // namespace
// A tab in a value line is refused as any unreadable value; a blank line among the data
// lines of a block is named itself, as blank, in place of an entry line or of a
// continuation line; blank lines at the end of the file end it.
TEST(ReadFacPch, TabsAndBlankLinesInABlock)
{
    const FacSet s = threebyfour();
    const std::string good = testing::pchfile(s, PchForm::RealImag, false);
    PchLines lines(good);
    const std::size_t entry = lines.find(fmt_i(3, 10) + "       S");  // the second entry of the first block
    {
        PchLines tabbed(good);
        std::string& l = tabbed.lines[entry];
        l.insert(l.find("E-03"), "\t");
        PchRun run;
        const std::string screen = run.stopof(tabbed.text());
        EXPECT_NE(screen.find(" **Format Error while reading factors"), std::string::npos) << screen;
        EXPECT_NE(screen.find("<TAB>"), std::string::npos) << screen;
        EXPECT_NE(screen.find("factors.pch, line " + std::to_string(entry + 1) + "\n"), std::string::npos) << screen;
    }
    for (std::size_t at : {entry, entry + 2}) {
        PchLines blank(good);
        blank.lines.insert(blank.lines.begin() + static_cast<std::ptrdiff_t>(at), "");
        PchRun run;
        const std::string screen = run.stopof(blank.text());
        EXPECT_NE(screen.find("\n\n     **ERROR: blank line in modal factor punch block\n     in file "), std::string::npos)
            << screen;
        EXPECT_NE(screen.find("factors.pch, line " + std::to_string(at + 1) + "\n"), std::string::npos) << screen;
        EXPECT_EQ(screen.find("continuation"), std::string::npos) << screen;
    }
    PchRun run;
    run.read(good + "\n   \n\n");
    EXPECT_EQ(run.t.nstep, 3);
    EXPECT_EQ(run.t.nmode, 4);
}

namespace {

// What the two passes over a modal-factor file left: the counts, modes, steps and factors as
// bits, the screen, and whether the run stopped.
struct FacpchOutcome {
    std::vector<std::uint64_t> bits;
    std::string screen;
    bool stopped = false;
};

FacpchOutcome facpch_readwith(const std::string& text, TextBlocks sizes, int threads)
{
    PchRun run;
    run.open(text);
    FacpchOutcome out;
    run.ctx.io.capturescreen(&out.screen);
    {
        testing::FirstCores cores(threads);
        try {
            readfacpch(run.ctx, FacPass::Count, run.t, kPchUnit, 1, sizes);
            readfacpch(run.ctx, FacPass::Read, run.t, kPchUnit, 1, sizes);
        } catch (const RunStop&) {
            out.stopped = true;
        }
    }
    run.ctx.io.capturescreen(nullptr);
    out.bits = {static_cast<std::uint64_t>(run.t.nmode), static_cast<std::uint64_t>(run.t.nstep)};
    for (int m : run.t.modes) out.bits.push_back(static_cast<std::uint64_t>(m));
    for (double v : run.t.steps) out.bits.push_back(std::bit_cast<std::uint64_t>(v));
    for (const std::complex<float>& q : run.t.fac) {
        out.bits.push_back(std::bit_cast<std::uint32_t>(q.real()));
        out.bits.push_back(std::bit_cast<std::uint32_t>(q.imag()));
    }
    return out;
}

// Twelve points and nine steps.
FacSet twelvebynine()
{
    FacSet s;
    for (int i = 0; i < 12; ++i) s.points.push_back(100 + 7 * i % 12);
    for (int j = 0; j < 9; ++j) {
        s.steps.push_back(10.0 + 2.5 * j);
        s.factors.emplace_back();
        for (int i = 0; i < 12; ++i) s.factors.back().emplace_back(0.001 * (i + 1) + 0.0001 * j, -0.0002 * (i + 1) * (j + 1));
    }
    return s;
}

TEST(ReadFacPch, WindowsAndBlocksOnTheCoresReadAsLineByLine)
{
    const FacSet s = twelvebynine();
    const std::string good = testing::pchfile(s, PchForm::MagPhase, false);
    std::vector<std::pair<std::string, std::string>> files;
    for (PchForm form : {PchForm::Real, PchForm::RealImag, PchForm::MagPhase})
        for (bool points : {false, true})
            files.emplace_back(std::to_string(static_cast<int>(form)) + (points ? " points" : " steps"),
                               testing::pchfile(s, form, points));
    // Faults deep in a later block, a second fault after each: the first stops the run. A
    // block is its six header lines and step line, then entries of four lines.
    const std::size_t late = PchLines(good).find("$TITLE", 7);
    const std::size_t entry2 = late + 7 + 4 * 2;
    auto spoiled = [&](std::size_t at, const std::string& from, const std::string& to) {
        PchLines l(good);
        std::string& line = l.lines[at];
        line.replace(line.find(from), from.size(), to);
        std::string& after = l.lines[at + 9];
        after.replace(after.find("E"), 1, "x");
        return l.text();
    };
    files.emplace_back("unreadable value", spoiled(entry2, "E", "y"));
    files.emplace_back("continuation without -", spoiled(entry2 + 5, "-CONT-", " CONT-"));
    files.emplace_back("other point", spoiled(entry2, fmt_i(s.points[2], 10), fmt_i(999, 10)));
    {
        PchLines l(good);
        l.lines.insert(l.lines.begin() + static_cast<std::ptrdiff_t>(entry2 + 2), "");
        files.emplace_back("blank line", l.text());
    }
    for (const auto& [what, text] : files) {
        const FacpchOutcome lines = facpch_readwith(text, {0, 0}, 1);
        const bool bad = !what.ends_with("points") && !what.ends_with("steps");
        EXPECT_EQ(lines.stopped, bad) << what << "\n" << lines.screen;
        for (TextBlocks sizes : {TextBlocks{200, 1}, TextBlocks{333, 90}, TextBlocks{}}) {
            for (int threads : {1, 2, 3, 64}) {
                SCOPED_TRACE(what + " " + std::to_string(sizes.window) + " on " + std::to_string(threads));
                const FacpchOutcome got = facpch_readwith(text, sizes, threads);
                EXPECT_EQ(got.stopped, lines.stopped);
                EXPECT_EQ(got.bits, lines.bits);
                EXPECT_EQ(got.screen, lines.screen);
            }
        }
    }
}

}  // namespace
}  // namespace marvex
