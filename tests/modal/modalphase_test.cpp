// The phases as the dynamics set-up calls them: from the deck's records to the modal-factor
// scratch records, with the step listing in the report.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/tempdir.hpp"
#include "common/fixedfield.hpp"
#include "modal/forcetable.hpp"
#include "modal/modalphase.hpp"
#include "run/runcontext.hpp"

namespace marvex {
namespace {

// Runs the harmonic and transient phases of the dynamics set-up on one 10 Hz mode and checks what
// they leave behind. Each test fills deck records in a RunContext, from entry 1 upward, and takes
// the mode's arrays from OneMode through modes(). The phase call returns step counts and leaves
// one record per step on the modal scratch unit. scratchlines then reads those records back, and
// their 17-column fields are compared with closed-form answers. The harmonic test also checks the
// report and the captured screen text.
struct OneMode {
    std::vector<int> label = {3};
    std::vector<double> freq = {10.0}, damp = {0.05}, struc = {0.0}, ratio = {0.05}, coef, force = {2.0};
    OneMode() { coef = {4.0 * M_PI * 10.0 * 0.05}; }
    ModalModes modes(Coupling couple) const
    {
        ModalModes m;
        m.nmode = 1;
        m.modelabel = label;
        m.modefreq = freq;
        m.damptotal = damp;
        m.dampstruc = struc;
        m.dampratio = ratio;
        m.dampcoef = coef;
        m.modeforce = force;
        m.couple = couple;
        return m;
    }
};

std::vector<std::string> scratchlines(RunContext& ctx)
{
    std::vector<std::string> lines;
    // The phase leaves the unit where its writing ended, so reading has to start over from the
    // first record.
    ctx.io.rewind(ctx.units.modalscr);
    for (std::string l; ctx.io.read(ctx.units.modalscr, l);) lines.push_back(l);
    return lines;
}

TEST(ModalPhase, HarmonicRunFromTheDeckRecords)
{
    testing::TempDir dir;
    RunContext ctx;
    ctx.outopts.diagprt = 1;
    ASSERT_TRUE(ctx.io.open(ctx.units.report, dir.file("h.fit"), FileStatus::Unknown));
    ctx.cardcounts.freq = 1;
    ctx.dyninp.freqseg.fstart[1] = 5.0;
    ctx.dyninp.freqseg.fend[1] = 15.0;
    ctx.dyninp.freqseg.fstep[1] = 5.0;
    // Three points around the mode match 10 Hz times 0.95, 1 and 1.05, its damping ratio being
    // 0.05. The segment gives 5, 10 and 15, and the shared 10 counts once, which leaves five
    // steps.
    ctx.dyninp.freq4 = 3;
    ctx.cardcounts.harmtyp = 1;
    ctx.dyninp.harmid[1] = 21;
    ctx.dyninp.exc.form[1] = ExcForm::Const;
    ctx.dyninp.exc.scale[1] = 1.5;
    ctx.dyninp.exc.phase[1] = 90.0;
    const OneMode m;
    std::string screen;
    ctx.io.capturescreen(&screen);
    EXPECT_EQ(harmonicphase(ctx, m.modes(Coupling::Uncoupled)), 5);  // 5, 9.5, 10, 10.5, 15
    ctx.io.capturescreen(nullptr);
    const std::vector<std::string> lines = scratchlines(ctx);
    ASSERT_EQ(lines.size(), 5u);
    double f = 0, re = 0, im = 0;
    // With one mode there is one record per step, so index 2 is the third step, 10 Hz. Its fields
    // are frequency, real part and imaginary part.
    ASSERT_TRUE(fixedreal(std::string_view(lines[2]).substr(0, 17), 10, f));
    ASSERT_TRUE(fixedreal(std::string_view(lines[2]).substr(17, 17), 10, re));
    ASSERT_TRUE(fixedreal(std::string_view(lines[2]).substr(34, 17), 10, im));
    EXPECT_EQ(f, 10.0);
    // At resonance: q = i P / (2 zeta w^2) with P = 3 i.
    const double w = 2 * M_PI * 10.0;
    EXPECT_NEAR(re, 3.0 / (2 * 0.05 * w * w), 1e-6 * 3.0 / (2 * 0.05 * w * w));
    EXPECT_NEAR(im, 0.0, 1e-9);
    // The report is closed before a second stream opens it, so that buffered lines have reached
    // the disk.
    ctx.io.close(ctx.units.report);
    std::ifstream in(dir.file("h.fit"));
    const std::string rep((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(rep.find("Force vs Freq Input Table for HarmId=      21"), std::string::npos) << rep;
    EXPECT_NE(rep.find("  Listing of frequency steps used in analysis"), std::string::npos);
    EXPECT_NE(rep.find("         3   1.0000E+01   1.5000E+00"), std::string::npos) << rep;
    EXPECT_NE(rep.find("  Uncoupled Solution"), std::string::npos);
    EXPECT_NE(screen.find("Begin Uncoupled Solution"), std::string::npos);
}

TEST(ModalPhase, TransientRunFromTheDeckRecords)
{
    RunContext ctx;
    ctx.cardcounts.tstep = 1;
    // Four steps of 0.5 give five records, because time zero is written too: t runs 0, 0.5, 1,
    // 1.5, 2 and x ends at 4.
    ctx.dyninp.tstep.nsteps[1] = 4;
    ctx.dyninp.tstep.dt[1] = 0.5;
    ctx.dyninp.tstep.outskip[1] = 0;
    ctx.cardcounts.trantyp = 1;
    ctx.dyninp.tranid[1] = 4;
    ctx.dyninp.exc.form[1] = ExcForm::Const;
    ctx.dyninp.exc.scale[1] = 1.0;
    OneMode m;
    // Only the frequency changes; coef keeps its 10 Hz value. The expected t squared therefore
    // holds only if that coefficient plays no part in this uncoupled run.
    m.freq = {0.0};  // a free mass: x = F t^2 / 2 with F = 2
    const TranPhaseResult r = transientphase(ctx, m.modes(Coupling::Uncoupled));
    EXPECT_EQ(r.nstep, 5);
    EXPECT_EQ(r.nmarked, 5);
    EXPECT_EQ(ctx.dyninp.tstep.outskip[1], 1);  // the interval 0 became 1 in the deck record
    const std::vector<std::string> lines = scratchlines(ctx);
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t s = 0; s < 5; ++s) {
        double t = 0, x = 0;
        ASSERT_TRUE(fixedreal(std::string_view(lines[s]).substr(0, 17), 10, t));
        ASSERT_TRUE(fixedreal(std::string_view(lines[s]).substr(17, 17), 10, x));
        EXPECT_DOUBLE_EQ(t, 0.5 * static_cast<double>(s));
        EXPECT_NEAR(x, t * t, 1e-9 * (1 + t * t));
    }
}

}  // namespace
}  // namespace marvex
