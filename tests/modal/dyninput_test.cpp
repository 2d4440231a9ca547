// The modal set-up end to end with one mode: deck records, a punch eigenvector file and a
// VECTOR load through dyninput, against the closed-form single-degree-of-freedom oscillator
// (harmonic factors on channel 201, transient displacements), and the state-space run that
// only writes ssscr and sscount.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"
#include "common/fixedfield.hpp"
#include "common/fortran_format.hpp"
#include "modal/dyninput.hpp"
#include "modal/forcetable.hpp"
#include "run/runcontext.hpp"

namespace marvex {
namespace {

// Builds a one-mode problem in memory and on disk, runs it through dyninput and compares what
// comes out with closed-form answers. OneModeRun holds the shared state: a context, a punch file
// with the mode shape and a VECTOR load, to which a test adds a force table and a step list or
// state-space options before calling run(). The results are then read back from the scratch units,
// the report file and the captured screen text. Load, shape and scale multiply to a modal force of
// 2.0 * 0.5 * 1.5 = 1.5, the p of the formulas.
constexpr double kFn = 10.0;    // natural frequency, Hz
constexpr double kZeta = 0.05;  // viscous damping ratio
constexpr double kLoad = 2.0;   // F3 at grid 2
constexpr double kShape = 0.5;  // T3 of the mode at grid 2: modal force 1.0

// The set-up has an order: the constructor writes the punch file and load, the test fills in its
// own records, then run() is called once, and only after that do factscr() and report() have
// results to read. dir is declared before ctx, so it is destroyed after it.
struct OneModeRun {
    testing::TempDir dir;
    RunContext ctx;
    std::vector<std::array<int, 2>> casemode = {{1, 1}};
    std::vector<double> freq = {kFn};
    std::string screen;

    explicit OneModeRun(SolType sol)
    {
        ctx.runcontrol.soltype = sol;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.outopts.diagprt = 1;
        // Widened from single precision, so the stored value is the float nearest 0.001, about
        // 0.00100000005, and not the double 0.001.
        ctx.rparam[5] = static_cast<double>(0.001f);
        EXPECT_TRUE(ctx.io.open(ctx.units.report, dir.file("one.fit"), FileStatus::Unknown));
        const std::string pch = dir.file("modes.pch");
        // The eigenvalue is the squared circular frequency, (2 * pi * 10)^2 = 3947.84, so it must
        // agree with the 10 Hz in freq.
        std::vector<std::string> l = {"$TITLE   = ONE MODE", "$EIGENVECTOR", "$REAL OUTPUT",
                                      fmt("(A,I11)", {"$SUBCASE ID = ", 1}),
                                      fmt("(A,E14.7,A,I6)", {"$EIGENVALUE = ", std::pow(2 * M_PI * kFn, 2), "  MODE =", 1})};
        // Grids 1 and 3 carry 0.1 where grid 2 has 0.5, so a load applied at the wrong grid would
        // give a modal force of 0.2 instead of 1.0. Both line formats use 23 columns before the
        // first value, which keeps translations and rotations aligned.
        for (int g = 1; g <= 3; ++g) {
            l.push_back(fmt("(I10,7X,A1,5X,3(1P,E13.6,5X))", {g, "G", 0.0, 0.0, g == 2 ? kShape : 0.1}));
            l.push_back(fmt("(A6,17X,3(1P,E13.6,5X))", {"-CONT-", 0.0, 0.0, 0.0}));
        }
        testing::writelines(pch, l);
        ctx.dffile.name = pch;
        ctx.dyninp.viscdamp = kZeta;
        // VECTOR 5 at grid 2.
        ctx.cardcounts.vector = 1;
        // Element 1 is the first card; id 5 is what forcetable() refers to through vecid.
        ctx.vectab.id[1] = 5;
        ctx.vectab.grid[1] = 2;
        ctx.vectab.comp[1] = {0, 0, kLoad, 0, 0, 0};
    }
    // Adds one constant force table that scales VECTOR 5 by 1.5. The solution type chooses both
    // the id list and the counter, so soltype has to be set before this call.
    void forcetable(int id)
    {
        ListTab<int>& ids = ctx.runcontrol.soltype == SolType::Tran ? ctx.dyninp.tranid : ctx.dyninp.harmid;
        (ctx.runcontrol.soltype == SolType::Tran ? ctx.cardcounts.trantyp : ctx.cardcounts.harmtyp) = 1;
        ids[1] = id;
        ctx.dyninp.exc.vecsrc[1] = VecSource::Data;
        ctx.dyninp.exc.vecid[1] = 5;
        ctx.dyninp.exc.form[1] = ExcForm::Const;
        ctx.dyninp.exc.scale[1] = 1.5;
    }
    // Returns the step count from dyninput: 10 frequencies, 41 times, or 0 for a state-space run.
    // The capture is ended afterwards so that ctx keeps no pointer to screen.
    int run()
    {
        ctx.io.capturescreen(&screen);
        const int s = dyninput(ctx, casemode, freq);
        ctx.io.capturescreen(nullptr);
        return s;
    }
    std::vector<std::string> factscr()
    {
        std::vector<std::string> lines;
        ctx.io.rewind(ctx.units.modalscr);
        for (std::string l; ctx.io.read(ctx.units.modalscr, l);) lines.push_back(l);
        return lines;
    }
    std::string report()
    {
        // The file is read through a second stream, which sees only what has been flushed.
        ctx.io.flush(ctx.units.report);
        std::ifstream in(dir.file("one.fit"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// Reads one fixed-width column. A field that does not parse fails the test but still returns a
// value, so the caller's loop goes on to the other lines.
double field(const std::string& line, std::size_t at, std::size_t width)
{
    double v = 0.0;
    EXPECT_TRUE(fixedreal(std::string_view(line).substr(at, width), 10, v)) << line;
    return v;
}

TEST(DynInput, HarmonicOneModeMatchesTheOscillator)
{
    OneModeRun r(SolType::Harm);
    r.forcetable(21);
    r.ctx.cardcounts.freq = 1;
    r.ctx.dyninp.freqseg.fstart[1] = 2.0;
    r.ctx.dyninp.freqseg.fend[1] = 20.0;
    r.ctx.dyninp.freqseg.fstep[1] = 2.0;
    // 2 to 20 Hz in steps of 2 gives ten frequencies, the fifth of them exactly at resonance.
    EXPECT_EQ(r.run(), 10);
    const std::vector<std::string> lines = r.factscr();
    // The count is checked first because the loop below would pass on an empty list without
    // comparing anything.
    ASSERT_EQ(lines.size(), 10u);
    const double wn = 2 * M_PI * kFn, p = 1.5 * kLoad * kShape;
    for (const std::string& l : lines) {
        const double f = field(l, 0, 17), w = 2 * M_PI * f;
        const std::complex<double> q = p / std::complex<double>(wn * wn - w * w, 2 * kZeta * wn * w);
        // At 10 Hz the real part of q vanishes, so the tolerance is taken from the magnitude of q
        // and not from the component itself.
        EXPECT_NEAR(field(l, 17, 17), q.real(), 1e-6 * std::abs(q)) << f;
        EXPECT_NEAR(field(l, 34, 17), q.imag(), 1e-6 * std::abs(q)) << f;
    }
    const std::string rep = r.report();
    EXPECT_NE(rep.find("  Number of grids found in FORCE  =    1"), std::string::npos) << rep;
    // Mode 1, its 10 Hz, table id 21 and the modal force 2.0 * 0.5 = 1.0, printed before the
    // table's scale of 1.5 is applied.
    EXPECT_NE(rep.find("         1   1.0000E+01           21   1.0000E+00"), std::string::npos) << rep;
    for (const char* progress : {"Number of grids found in FORCE =", "Begin Read of Eigenvector", "Modal Force calc completed",
                                 "Modal damping calc completed"})
        EXPECT_NE(r.screen.find(progress), std::string::npos) << progress;
}

TEST(DynInput, TransientOneModeMatchesTheExactStepResponse)
{
    OneModeRun r(SolType::Tran);
    r.forcetable(31);
    r.ctx.cardcounts.tstep = 1;
    r.ctx.dyninp.tstep.nsteps[1] = 40;
    r.ctx.dyninp.tstep.dt[1] = 0.0025;
    r.ctx.dyninp.tstep.outskip[1] = 4;
    // 40 steps plus time zero. The count covers all computed times, while outskip 4 leaves only 0,
    // 4, ..., 40 in the file, hence 11 lines.
    EXPECT_EQ(r.run(), 41);
    const std::vector<std::string> lines = r.factscr();
    ASSERT_EQ(lines.size(), 11u);
    const double wn = 2 * M_PI * kFn, wd = wn * std::sqrt(1 - kZeta * kZeta), p = 1.5 * kLoad * kShape;
    for (const std::string& l : lines) {
        const double t = field(l, 0, 17);
        // Response to a load switched on at t = 0 from rest: the static deflection 1.5 / 3947.84 =
        // 3.8e-4 times a factor that starts at zero. The tolerance is 1e-9 of that deflection, so
        // the integration has to be exact for a constant load, not merely close.
        const double x = p / (wn * wn) *
                         (1 - std::exp(-kZeta * wn * t) * (std::cos(wd * t) + kZeta / std::sqrt(1 - kZeta * kZeta) * std::sin(wd * t)));
        EXPECT_NEAR(field(l, 17, 17), x, 1e-9 * p / (wn * wn)) << t;
    }
}

TEST(DynInput, StateSpaceRunWritesOnlySsscrAndSscount)
{
    OneModeRun r(SolType::State);
    SsOpts& so = r.ctx.ssopts;
    so.ssgen = 1;
    so.forcein = SsNodeSel::Node;
    so.nxforce = 1;
    so.xforce.id[1] = 2;
    so.nodeout = SsNodeSel::Node;
    so.nxnode = 1;
    so.xnode.id[1] = 44;  // no mode shape
    EXPECT_EQ(r.run(), 0);
    EXPECT_EQ(r.ctx.sscount, (std::array<int, 3>{6, 0, 1}));
    EXPECT_FALSE(r.ctx.io.isopen(r.ctx.units.modalscr));
    const int unit = r.ctx.units.dynscr2;
    r.ctx.io.rewind(unit);
    std::vector<double> values;
    // Each record holds a single double, copied out with memcpy because a byte buffer may not be
    // read through a double pointer.
    for (std::vector<unsigned char> rec; r.ctx.io.readrec(unit, rec);) {
        ASSERT_EQ(rec.size(), sizeof(double));
        double v = 0;
        std::memcpy(&v, rec.data(), sizeof v);
        values.push_back(v);
    }
    // Six forced rows (T3 = 0.5), six output rows (zero) and the damping record.
    ASSERT_EQ(values.size(), 13u);
    // Rows run T1 to R3, so index 2 is T3 of the forced grid and index 8 is T3 of output node 44.
    // That node still takes up its six rows, which keeps the damping at index 12.
    EXPECT_EQ(values[2], kShape);
    EXPECT_EQ(values[8], 0.0);
    EXPECT_EQ(values[12], kZeta);
    const std::string rep = r.report();
    EXPECT_NE(rep.find("state space output node not found: Id=      44"), std::string::npos) << rep;
    // The mode table must be missing although the constructor sets diagprt to 1.
    EXPECT_EQ(rep.find("Mode#     Nat-Freq"), std::string::npos);
}

}  // namespace
}  // namespace marvex
