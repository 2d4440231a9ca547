// Mode-shape fitting errors: the two RMS blocks of the scratch channel and the fit's
// residual RMS give ErrPol and ErrNet per slot and mode, the report table at DIAGPRT above
// STD, the same ErrNet at every print level, and a clear stop on a short scratch file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dynamics/fitmodes.hpp"
#include "dyntest.hpp"

namespace marvex {
namespace {

using dyntest::DynRun;

// Slot 1 (SID 10) fitted, slot 2 (SID 20) without a fit; three modes. RMS in FE units with
// the wavelength 0.5: before, after the rigid-body subtraction, and the fit residual (waves).
struct FitModesRun {
    DynRun r;
    std::vector<FitSlotResult> fits;
    std::vector<double> freq{11.0, 22.5, 40.25};
    std::vector<int> modes{7, 8, 9};

    FitModesRun()
    {
        RunContext& c = r.ctx;
        r.slots({10, 20}, 0, 3);
        c.solreals.wavelength = 0.5;
        c.surftab.fitflag[1] = 1;
        c.surftab.fitflag[2] = 0;
        fits.resize(2);
        FitSlotResult& f = fits[0];
        f.fitted = true;
        f.ncases = 3;
        f.fitstats.assign(18, 0.0);
        // mode 1: an exact term of the family; mode 2: a term outside it; mode 3: rigid body.
        const double resid[3] = {1.0e-9, 0.8, 0.0};
        for (int m = 0; m < 3; ++m) f.fitstats[static_cast<std::size_t>(4 + 6 * m)] = resid[m];
    }

    // Writes both blocks: (slot, mode) -> before, after (FE units).
    void scratch(int records)
    {
        const double before[2][3] = {{1.0, 0.5, 2.0}, {0.25, 0.0, 0.5}};
        const double after[2][3] = {{0.5, 0.4, 1.0e-12}, {0.125, 0.0, 0.25}};
        const int u = r.ctx.units.statscr;
        r.ctx.io.close(u);
        ASSERT_TRUE(r.ctx.io.open(u, "", FileStatus::Scratch));
        int n = 0;
        for (int b = 0; b < 2; ++b)
            for (int s = 1; s <= 2; ++s)
                for (int m = 1; m <= 3; ++m)
                    if (n++ < records)
                        r.ctx.io.writelist(u, {s, m, b == 0 ? before[s - 1][m - 1] : after[s - 1][m - 1]});
    }

    ErrNetTable run()
    {
        FitModesIn in;
        in.nslot = 2;
        in.ndt = 3;
        in.modeno = modes;
        in.modefreq = freq;
        in.fits = fits;
        ErrNetTable e;
        fitmodes(r.ctx, in, e);
        return e;
    }
};

TEST(FitModes, ErrorsPerSlotAndMode)
{
    FitModesRun f;
    f.scratch(12);
    const ErrNetTable e = f.run();
    ASSERT_EQ(e.v.size(), 6u);
    struct Case {
        int slot, mode;
        double errnet;
    } cases[] = {
        {1, 1, 100.0 * 1.0e-9 / 2.0},  // exact term: nothing left
        {1, 2, 100.0 * 0.8 / 1.0},     // outside the family: the whole shape after subtraction
        {1, 3, 0.0},                   // rigid body: no residual
        {2, 1, 100.0 * 0.25 / 0.5},    // no fit: RMS after counts as residual
        {2, 2, 0.0},                   // no motion at all
        {2, 3, 100.0 * 0.5 / 1.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(e.at(c.slot, c.mode), c.errnet, 1e-12) << c.slot << " " << c.mode;
}

TEST(FitModes, ReportTableAboveStdAndSameErrorsAtEveryLevel)
{
    std::vector<double> levels[3];
    std::string reports[3];
    for (int diag = 0; diag <= 2; ++diag) {
        FitModesRun f;
        f.r.ctx.outopts.diagprt = diag;
        f.scratch(12);
        fitmodesbegin(f.r.ctx);
        levels[diag] = f.run().v;
        reports[diag] = f.r.report();
        EXPECT_NE(f.r.screen.find("  Begin Fit Mode Shapes"), std::string::npos);
    }
    EXPECT_EQ(levels[0], levels[2]);
    EXPECT_EQ(levels[1], levels[2]);
    EXPECT_EQ(reports[0].find("Mode Shape Fitting error"), std::string::npos);
    EXPECT_EQ(reports[1].find("Begin Fit Mode Shapes"), std::string::npos);
    const std::string& rep = reports[2];
    const std::string dash = "  " + std::string(78, '-');
    EXPECT_NE(rep.find("\n" + dash + "\n\n  Begin Fit Mode Shapes\n\n" + dash + "\n\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("\n  Mode shape fitting error may have little impact on SYS WFE \n"
                       "  if a mode does not contribute. To find error in SYS WFE,\n"
                       "  must multiply mode err by that modes contribution to SYS WFE\n"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("\n\n  Mode Shape Fitting error:  Surf#=    1  SID=      10\n"
                       "  RMS input = mode shape before RB Subt (waves)\n"
                       "  RMS after = mode shape  after RB Subt (waves)\n"
                       "  RMS resid = RMS not fit by polynomials(waves)\n"
                       "  ErrPol    = % RMS NOT fit by polynomials\n"
                       "  ErrNet    = % RMS NOT fit by RB and polynomials\n\n"
                       "   Lid  Mode     Freq   RMS input   RMS after   RMS resid   ErrPol   ErrNet\n"),
              std::string::npos)
        << rep;
    // Rows: ErrPol 80 % and ErrNet 40 % for mode 2; the rigid-body mode is below the threshold.
    for (const char* row : {"     1     7    11.00  2.0000E+00  1.0000E+00  1.0000E-09    0.000    0.000\n",
                            "     2     8    22.50  1.0000E+00  8.0000E-01  8.0000E-01  100.000   80.000\n",
                            "     3     9    40.25  4.0000E+00  2.0000E-12  0.0000E+00    0.000    0.000\n",
                            "     1     7    11.00  5.0000E-01  2.5000E-01  2.5000E-01    0.000   50.000\n",
                            "     2     8    22.50  0.0000E+00  0.0000E+00  0.0000E+00    0.000    0.000\n"})
        EXPECT_NE(rep.find(row), std::string::npos) << row << rep;
}

TEST(FitModes, ShortOrMissingScratchStops)
{
    for (int records : {0, 6, 11}) {
        FitModesRun f;
        f.scratch(records);
        EXPECT_EQ(f.r.stopcode([&] { f.run(); }), 1) << records;
        EXPECT_NE(f.r.screen.find("mode-shape RMS scratch file (channel 88): the file ends early"), std::string::npos) << f.r.screen;
        EXPECT_NE(f.r.screen.find("it holds " + std::to_string(records) + " of the 12 records"), std::string::npos) << f.r.screen;
    }
    FitModesRun f;
    EXPECT_EQ(f.r.stopcode([&] { f.run(); }), 1);
    EXPECT_NE(f.r.screen.find("(channel 88) is not open"), std::string::npos) << f.r.screen;
}

}  // namespace
}  // namespace marvex
