// The modal factors of MODFAC READ as the response routines receive them: the scratch
// channel against the factors written into punch and text files, the run's mode order,
// the checks of the file's modes against the run's under SKIPFAC and SKIPMOD, the
// multiplier table and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "common/fortran_read.hpp"
#include "dynamics/readfacfile.hpp"
#include "facfilewriters.hpp"
#include "run/runcontext.hpp"

namespace marvex {
namespace {

using testing::FacSet;
using testing::PchForm;

struct ScratchLine {
    double step = 0.0;
    double re = 0.0;
    double im = 0.0;
};

struct FacRun {
    testing::TempDir dir;
    RunContext ctx;
    std::vector<std::array<int, 2>> casemode;
    std::vector<double> modefreq;
    std::string screen;

    FacRun(FeaProg prog, int diagprt, int skipfac, int skipmod)
    {
        ctx.runcontrol.feaprog = prog;
        ctx.outopts.diagprt = diagprt;
        ctx.iparam[45] = skipfac;
        ctx.iparam[53] = skipmod;
        EXPECT_TRUE(ctx.io.open(ctx.units.report, dir.file("job.fit"), FileStatus::Replace));
        EXPECT_TRUE(ctx.io.open(ctx.units.warn, dir.file("job.warn"), FileStatus::Replace));
    }
    void runmodes(const std::vector<int>& modes, const std::vector<double>& freqs)
    {
        for (int m : modes) casemode.push_back({1, m});
        modefreq = freqs;
    }
    void file(const std::string& text)
    {
        const std::string path = dir.file("factors.dat");
        std::ofstream(path) << text;
        ctx.filenames.facfile = path;
        ctx.cardcounts.facfile = 1;
    }
    int read()
    {
        ctx.io.capturescreen(&screen);
        const int n = readfacfile(ctx, casemode, modefreq);
        ctx.io.capturescreen(nullptr);
        return n;
    }
    std::string stop()
    {
        return testing::screenofstop(ctx, [&] { readfacfile(ctx, casemode, modefreq); });
    }
    std::vector<ScratchLine> scratch()
    {
        std::vector<ScratchLine> out;
        ctx.io.rewind(ctx.units.modalscr);
        for (std::string line; ctx.io.read(ctx.units.modalscr, line);) {
            EXPECT_EQ(line.size(), 51u);
            ScratchLine s;
            EXPECT_TRUE(readfmt(line, "(3E17.10)", {s.step, s.re, s.im}));
            out.push_back(s);
        }
        return out;
    }
    // The text of a file this run wrote (its channels closed first).
    std::string text(const std::string& name)
    {
        ctx.io.closeall();
        std::ifstream in(dir.file(name));
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// q(f) = 1 / (wn^2 - w^2 + 2 i zeta wn w) of two modes at 12 and 30 Hz.
FacSet qofset(bool harmonic)
{
    FacSet s;
    s.points = {1, 2};
    const double fn[] = {12.0, 30.0};
    for (int j = 1; j <= 8; ++j) {
        const double f = 5.0 * j;
        s.steps.push_back(harmonic ? f : 0.01 * j);
        s.factors.emplace_back();
        for (double n : fn) {
            const double wn = 2 * std::numbers::pi * n;
            const double w = 2 * std::numbers::pi * f;
            const std::complex<double> q = 1.0 / std::complex<double>(wn * wn - w * w, 2 * 0.02 * wn * w);
            s.factors.back().push_back(harmonic ? q : std::complex<double>(q.real(), 0.0));
        }
    }
    return s;
}

TEST(ReadFacFile, ScratchHoldsTheFileFactorsInEveryForm)
{
    struct Case {
        const char* what;
        FeaProg prog;
        bool harmonic;
        std::string (*write)(const FacSet&);
        double rel;  // 0: exact in single precision (nine digits in the file)
    };
    const Case cases[] = {
        {"punch real-imaginary step blocks", FeaProg::Nastran, true,
         [](const FacSet& s) { return testing::pchfile(s, PchForm::RealImag, false); }, 1e-6},
        {"punch magnitude-phase point blocks", FeaProg::Nastran, true,
         [](const FacSet& s) { return testing::pchfile(s, PchForm::MagPhase, true); }, 2e-6},
        {"punch real time blocks", FeaProg::Nastran, false,
         [](const FacSet& s) { return testing::pchfile(s, PchForm::Real, false, 1, true); }, 1e-6},
        {"text harmonic", FeaProg::Ansys, true,
         [](const FacSet& s) { return testing::txtfile(s, {12.0, 30.0}, true); }, 0.0},
        {"text transient", FeaProg::Ansys, false,
         [](const FacSet& s) { return testing::txtfile(s, {12.0, 30.0}, false); }, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FacRun run(c.prog, 0, 1, 0);
        run.runmodes({1, 2}, {12.0, 30.0});
        const FacSet s = qofset(c.harmonic);
        run.file(c.write(s));
        EXPECT_EQ(run.read(), 8);
        const std::vector<ScratchLine> lines = run.scratch();
        ASSERT_EQ(lines.size(), 16u);
        for (std::size_t j = 0; j < 8; ++j) {
            for (std::size_t k = 0; k < 2; ++k) {
                const ScratchLine& l = lines[2 * j + k];
                const std::complex<double> q = s.factors[j][k];
                EXPECT_NEAR(l.step, s.steps[j], 1e-12);
                if (c.rel == 0.0) {
                    EXPECT_EQ(static_cast<float>(l.re), static_cast<float>(q.real()));
                    EXPECT_EQ(static_cast<float>(l.im), static_cast<float>(q.imag()));
                } else {
                    EXPECT_NEAR(l.re, q.real(), c.rel * std::abs(q));
                    EXPECT_NEAR(l.im, q.imag(), c.rel * std::abs(q));
                }
            }
        }
        EXPECT_TRUE(has(run.screen, "   Number eigenvectors  in DFFILE  =     2\n"
                                    "   Number mode factors  in FACFILE =     2\n"
                                    "   # freq or time steps in FACFILE =     8\n"));
        EXPECT_FALSE(has(run.screen, "NOT"));
    }
}

// Three modes and two steps; factor of file mode m at step j: (m + j/10, -m).
FacSet threemodes(const std::vector<int>& points)
{
    FacSet s;
    s.points = points;
    s.steps = {10.0, 20.0};
    for (int j = 0; j < 2; ++j) {
        s.factors.emplace_back();
        for (int m : points) s.factors.back().emplace_back(m + 0.1 * j, -m);
    }
    return s;
}

TEST(ReadFacFile, FileModesInAnotherOrder)
{
    FacRun run(FeaProg::Nastran, 1, 1, 0);
    std::vector<int> modes;
    for (int m = 1; m <= 12; ++m) modes.push_back(m);
    run.runmodes(modes, std::vector<double>(12, 1.0));
    std::vector<int> reversed(modes.rbegin(), modes.rend());
    run.file(testing::pchfile(threemodes(reversed), PchForm::RealImag, false));
    EXPECT_EQ(run.read(), 2);
    EXPECT_FALSE(has(run.screen, "NOT"));
    const std::vector<ScratchLine> lines = run.scratch();
    ASSERT_EQ(lines.size(), 24u);
    for (std::size_t j = 0; j < 2; ++j) {
        for (std::size_t k = 0; k < 12; ++k) {
            EXPECT_NEAR(lines[12 * j + k].re, static_cast<double>(k + 1) + 0.1 * static_cast<double>(j), 1e-6);
            EXPECT_EQ(lines[12 * j + k].im, -static_cast<double>(k + 1));
        }
    }
    const std::string report = run.text("job.fit");
    EXPECT_TRUE(has(report, "\n  Modes from disturbance file\n\n"
                            "        1      2      3      4      5      6      7      8      9     10\n"
                            "       11     12\n\n  Modes from mode factor file\n\n"
                            "       12     11     10      9      8      7      6      5      4      3\n"
                            "        2      1\n"));
    EXPECT_TRUE(has(report, "  Number eigenvectors  in DFFILE  =    12\n"));
    EXPECT_TRUE(has(report, "  PARAM SKIPFAC= 1   0=no, 1=yes\n  PARAM SKIPMOD= 0   0=no, 1=yes\n"));
}

TEST(ReadFacFile, ExtraFileModeIsIgnoredByDefault)
{
    FacRun run(FeaProg::Nastran, 1, 1, 0);
    run.runmodes({1, 2}, {5.0, 6.0});
    run.file(testing::pchfile(threemodes({1, 9, 2}), PchForm::RealImag, true));
    EXPECT_EQ(run.read(), 2);
    EXPECT_TRUE(has(run.screen, "   This FACFILE mode NOT in DFFILE =     9\n"));
    const std::vector<ScratchLine> lines = run.scratch();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].im, -2.0);  // run mode 2 takes file mode 2, the third of the file
    EXPECT_TRUE(has(run.text("job.fit"), "  This FACFILE mode NOT in DFFILE =     9\n"));
    EXPECT_TRUE(has(run.text("job.warn"), "\n\n  **User has forced execution with missing modes\n"
                                          "    More mode factors in FACFILE than mode shapes  in DFFILE\n"
                                          "    Those mode factors will be set to zero\n\n"));
}

TEST(ReadFacFile, InconsistentModesStop)
{
    struct Case {
        const char* what;
        std::vector<int> runmodes;
        std::vector<int> filemodes;
        int skipfac;
        const char* want;
    };
    const Case cases[] = {
        {"file mode not run, SKIPFAC NO", {1, 2}, {1, 2, 9}, 0,
         "\n   **Error: can NOT continue     Missing Eigenvectors\n"
         "     Modes run and Response run inconsistent\n"
         "     Add PARAM,SKIPFAC,YES to force solution\n"},
        {"run mode not in file, SKIPMOD NO", {1, 2, 3}, {1, 2}, 1,
         "   Mode NOT in mode factor list =     3\n\n"
         "  **Error: can NOT continue    Missing Mode Factors\n"
         "    Modes run and Response run inconsistent\n"
         "    Add PARAM,SKIPMOD,YES to force solution\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FacRun run(FeaProg::Nastran, 1, c.skipfac, 0);
        run.runmodes(c.runmodes, std::vector<double>(c.runmodes.size(), 1.0));
        run.file(testing::pchfile(threemodes(c.filemodes), PchForm::Real, false));
        const std::string screen = run.stop();
        EXPECT_TRUE(has(screen, c.want)) << screen;
        EXPECT_FALSE(run.ctx.io.isopen(run.ctx.units.modalscr));
    }
}

TEST(ReadFacFile, MissingRunModeRunsOnWithZeroFactorsAndTheMultiplierTable)
{
    FacRun run(FeaProg::Nastran, 3, 1, 1);
    run.runmodes({1, 2, 3}, {5.0, 6.0, 7.0});
    FacSet s;
    s.points = {2, 1};
    s.steps = {10.0};
    s.factors = {{{1.5, 0.125}, {0.5, -0.25}}};
    run.file(testing::pchfile(s, PchForm::RealImag, false));
    EXPECT_EQ(run.read(), 1);
    EXPECT_TRUE(has(run.screen, "   Mode NOT in mode factor list =     3\n"));
    const std::vector<ScratchLine> lines = run.scratch();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].re, 0.0);
    EXPECT_EQ(lines[2].im, 0.0);
    EXPECT_EQ(lines[2].step, 10.0);
    const std::string warn = run.text("job.warn");
    EXPECT_TRUE(has(warn, "  **Warning: Eigenvector NOT used in Analysis=     3\n\n\n"
                          "  **User has forced execution with missing factors\n"
                          "    More mode shapes in DFFILE than mode factors  in FACFILE\n"
                          "    Those mode shapes will be ignored\n"));
    const std::string report = run.text("job.fit");
    EXPECT_TRUE(has(report, "\n\n\n  Modal multipliers\n"
                            "  Step# Mode Fact ForFreq   Real Fact   Imag Fact\n"
                            "      1    1    2   10.00 5.00000E-01-2.50000E-01\n"
                            "      1    2    1   10.00 1.50000E+00 1.25000E-01\n"
                            "      1    3 zero   10.00 0.00000E+00 0.00000E+00\n"))
        << report;
}

TEST(ReadFacFile, TextFileModesAreTheRunModesOfTheirFrequencies)
{
    FacRun run(FeaProg::Ansys, 1, 1, 0);
    run.runmodes({7, 8}, {30.0, 12.0});
    FacSet s = qofset(true);
    run.file(testing::txtfile(s, {12.0, 30.0}, true));
    EXPECT_EQ(run.read(), 8);
    const std::vector<ScratchLine> lines = run.scratch();
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(static_cast<float>(lines[0].re), static_cast<float>(s.factors[0][1].real()));  // run mode 7: 30 Hz
    EXPECT_EQ(static_cast<float>(lines[1].re), static_cast<float>(s.factors[0][0].real()));
    EXPECT_TRUE(has(run.text("job.fit"), "  Modes from mode factor file, implied by freq\n\n        8      7\n"));
}

TEST(ReadFacFile, Stops)
{
    struct Case {
        const char* what;
        FeaProg prog;
        bool file;
        const char* want;
    };
    const Case cases[] = {
        {"FE program without a factor-file form", FeaProg::Cosmos, true,
         " **Error: Modal-factor files are read for NASTRAN (punch form) and ANSYS (text form) only"},
        {"no FACFILE% card", FeaProg::Nastran, false, "**Error: FACFILE Modal Factor file NOT found:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FacRun run(c.prog, 1, 1, 0);
        run.runmodes({1}, {5.0});
        if (c.file) run.file(testing::pchfile(threemodes({1}), PchForm::Real, false));
        EXPECT_TRUE(has(run.stop(), c.want));
    }
    FacRun missing(FeaProg::Ansys, 1, 1, 0);
    missing.runmodes({1}, {5.0});
    missing.ctx.filenames.facfile = missing.dir.file("absent.txt");
    missing.ctx.cardcounts.facfile = 1;
    const std::string screen = missing.stop();
    EXPECT_TRUE(has(screen, "FACFILE Modal Factor file NOT found:")) << screen;
    EXPECT_TRUE(has(screen, "absent.txt"));
}

}  // namespace
}  // namespace marvex
